#include "tests/support/AttributesRefused.h"

// Not <sys/xattr.h>: it declares fsetxattr, and this file defines it.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<AttributesRefused*> active{nullptr};

} // namespace

// Takes the place of the C library's fsetxattr in the test program and in the libraries it
// loads.
extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    AttributesRefused* guard = active.load();
    if (guard && guard->refuses(name))
        return -1;
    return int(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

AttributesRefused::AttributesRefused(int error, const QByteArray& prefix)
    : m_error(error)
    , m_prefix(prefix)
{
    AttributesRefused* none = nullptr;
    if (!active.compare_exchange_strong(none, this)) {
        std::fputs("AttributesRefused: a second guard while one lives\n", stderr);
        std::abort();
    }
}

AttributesRefused::~AttributesRefused() { active.store(nullptr); }

bool AttributesRefused::refuses(const char* name)
{
    if (!QByteArray(name).startsWith(m_prefix))
        return false;
    ++m_refused;
    errno = m_error;
    return true;
}
