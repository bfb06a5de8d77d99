#include "fw/TargetResolution.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace fw {

namespace {

// As many links as the system follows in one name.
constexpr int MaxLinks = 40;

// The path of the folder part within the folder at path, as text: no link is in either.
QByteArray joined(const QByteArray& path, const QByteArray& part)
{
    if (path == ".")
        return part;
    return path.endsWith('/') ? path + part : path + '/' + part;
}

QByteArray parentOf(const QByteArray& path)
{
    if (path == "/")
        return path;
    if (path == "." || path == ".." || path.endsWith("/.."))
        return path == "." ? QByteArray("..") : path + "/..";
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The current folder's path; "." when the system cannot give it (a folder deeper than the
// longest path it takes, or one removed).
QByteArray currentFolderPath()
{
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    if (!::getcwd(path.data(), size_t(path.size())))
        return ".";
    path.truncate(qsizetype(qstrlen(path.constData())));
    return path;
}

// The text of a link; none, with errno, when it cannot be read whole.
std::optional<QByteArray> linkText(int folder, const QByteArray& link)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folder, link.constData(), text.data(), size_t(text.size()));
    if (length < 0)
        return std::nullopt;
    if (length == text.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    text.truncate(length);
    return text;
}

// Whether the system follows a link in a sticky folder open to all only for the link's owner
// or the folder's (fs.protected_symlinks): yes where the setting cannot be read, as every
// distribution sets it.
bool linksInStickyFoldersProtected()
{
    const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    char setting = '1';
    const bool read = ::read(fd, &setting, 1) == 1;
    ::close(fd);
    return !read || setting != '0';
}

} // namespace

TargetResolution::~TargetResolution()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

bool TargetResolution::resolve(const QByteArray& name)
{
    m_linksFollowed = 0;
    m_file.reset();
    if (name.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    if (!start(name.startsWith('/')))
        return false;
    QByteArray remaining = name;
    for (;;) {
        const qsizetype slash = remaining.indexOf('/');
        const QByteArray part = slash < 0 ? remaining : remaining.left(slash);
        remaining = slash < 0 ? QByteArray() : remaining.mid(slash + 1);
        if (slash >= 0) {
            // A folder on the way.
            if (part.isEmpty() || part == ".")
                continue;
            if (part == "..") {
                if (!enterParent())
                    return false;
                continue;
            }
        } else if (part.isEmpty() || part == "." || part == "..") {
            errno = EISDIR;
            return false;
        }
        struct stat status {};
        if (::fstatat(m_folder, part.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only a last part that names nothing yet is a new file; any other failure (a
            // failing disk, a folder that may not be searched) says nothing of what is there.
            if (slash < 0 && errno == ENOENT) {
                m_name = part;
                return true;
            }
            return false;
        }
        if (S_ISLNK(status.st_mode)) {
            if (!followLink(part, status, slash < 0, remaining))
                return false;
            continue;
        }
        if (slash >= 0) {
            if (!S_ISDIR(status.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            if (!enterFolder(part))
                return false;
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        m_name = part;
        m_file = status;
        return true;
    }
}

bool TargetResolution::start(bool fromRoot)
{
    const int fd = ::open(fromRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    setFolder(fd);
    m_folderPath = fromRoot ? QByteArray("/") : currentFolderPath();
    return true;
}

bool TargetResolution::enterFolder(const QByteArray& part)
{
    // Not followed: a link put there since its status was read is no folder of the name.
    const int fd = ::openat(m_folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    setFolder(fd);
    m_folderPath = joined(m_folderPath, part);
    return true;
}

bool TargetResolution::enterParent()
{
    // The system's own parent of the folder reached, whatever links led there.
    const int fd = ::openat(m_folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    setFolder(fd);
    m_folderPath = parentOf(m_folderPath);
    return true;
}

bool TargetResolution::followLink(const QByteArray& part, const struct stat& link, bool last, QByteArray& remaining)
{
    if (++m_linksFollowed > MaxLinks) {
        errno = ELOOP;
        return false;
    }
    // In a sticky folder open to all, another's link may lead a user's write wherever its
    // maker chose: the system follows it only for the link's owner or the folder's, unless
    // told otherwise.
    struct stat folder {};
    if (::fstat(m_folder, &folder) != 0)
        return false;
    const uid_t self = ::geteuid();
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && link.st_uid != self && link.st_uid != folder.st_uid
        && linksInStickyFoldersProtected()) {
        errno = EACCES;
        return false;
    }
    const std::optional<QByteArray> text = linkText(m_folder, part);
    if (!text)
        return false;
    if (text->startsWith('/') && !start(true))
        return false;
    remaining = last ? *text : *text + '/' + remaining;
    return true;
}

void TargetResolution::setFolder(int fd)
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = fd;
}

} // namespace fw
