#include "tests/support/StatusRefused.h"

// Not <sys/stat.h>: it declares fstatat, and this file defines it.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

struct stat;

namespace {

std::atomic<StatusRefused*> active{nullptr};

int statusAt(int folder, const char* path, struct stat* status, int flags)
{
    StatusRefused* guard = active.load();
    if (guard && guard->refuses(path))
        return -1;
    return int(::syscall(SYS_newfstatat, folder, path, status, flags));
}

} // namespace

// Take the place of the C library's fstatat, under both its names, in the test program.
extern "C" int fstatat(int folder, const char* path, struct stat* status, int flags)
{
    return statusAt(folder, path, status, flags);
}

extern "C" int fstatat64(int folder, const char* path, struct stat* status, int flags)
{
    return statusAt(folder, path, status, flags);
}

StatusRefused::StatusRefused(const QByteArray& name, int error)
    : m_name(name)
    , m_error(error)
{
    StatusRefused* none = nullptr;
    if (!active.compare_exchange_strong(none, this)) {
        std::fputs("StatusRefused: a second guard while one lives\n", stderr);
        std::abort();
    }
}

StatusRefused::~StatusRefused() { active.store(nullptr); }

bool StatusRefused::refuses(const char* path)
{
    const QByteArray whole(path);
    if (whole.mid(whole.lastIndexOf('/') + 1) != m_name)
        return false;
    ++m_refused;
    errno = m_error;
    return true;
}
