#include "fw/AtomicFile.h"

#include "fw/ReplacementFile.h"
#include "fw/SystemFileName.h"

#include <QDir>

#include <unistd.h>

#include <cerrno>

namespace fw::AtomicFile {

namespace {

// Every byte, or false with errno at the first write that fails (a full disk takes a short
// write, then an error).
bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// The failure's reason to the caller that asked for it; false.
bool failed(const QString& reason, QString* error)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool write(const QString& path, QByteArrayView bytes, QString* error)
{
    ReplacementFile file(path);
    if (!file.open())
        return failed(file.errorString(), error);
    if (!writeAll(file.handle(), bytes))
        return failed(QStringLiteral("%1 (%2)").arg(qt_error_string(errno), QDir::toNativeSeparators(SystemFileName::shown(path))),
                      error);
    return file.commit() || failed(file.errorString(), error);
}

} // namespace fw::AtomicFile
