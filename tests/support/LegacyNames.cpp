/*
 * Thin wrappers over the POSIX calls that make, read and list files by raw byte paths. No Qt file
 * class touches a path here, apart from converting to and from the text Qt would show.
 */
#include "tests/support/LegacyNames.h"

#include "tests/support/DescriptorContents.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace LegacyNames {

// Encodes with the local 8-bit encoding that QFile uses.
QByteArray bytes(const QString& path) { return QFile::encodeName(path); }

QString asQtReadsIt(const QByteArray& path) { return QFile::decodeName(path); }

bool makeFile(const QByteArray& path, const QByteArray& contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Success needs one write call to take every byte and the close to succeed. The descriptor is
    // closed even after a short write.
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    return ::close(fd) == 0 && written;
}

bool makeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; }

bool makeLink(const QByteArray& text, const QByteArray& path) { return ::symlink(text.constData(), path.constData()) == 0; }

std::optional<QByteArray> contents(const QByteArray& path)
{
    return readAndClose(::open(path.constData(), O_RDONLY | O_CLOEXEC));
}

QList<QByteArray> entries(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* list = ::opendir(folder.constData());
    if (!list)
        return names;
    while (const dirent* entry = ::readdir(list)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(list);
    // Sorted by bytes, so names that are not UTF-8 keep a fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace LegacyNames
