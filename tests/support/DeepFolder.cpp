/*
 * Builds a chain of folders deeper than PATH_MAX by making and opening each level relative to the
 * descriptor of the level above, so no call is ever given a long path. The constructor fills
 * m_folders with one descriptor per level, the root's first. Every file operation then works
 * relative to m_folders.back(), and the destructor walks the list backwards to remove the folders.
 * A failed step sets m_whyNot and stops, leaving in the list only the levels opened so far.
 */
#include "tests/support/DeepFolder.h"

#include "tests/support/DescriptorContents.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Names of 200 bytes, deeper than PATH_MAX whatever the root.
constexpr int Levels = PATH_MAX / 200 + 2;

// Every level has this 200-byte name, so each level adds 201 bytes with its slash: with a PATH_MAX
// of 4096, Levels is 4096 / 200 + 2 = 22, and the levels alone add 4422 bytes.
QByteArray levelName() { return QByteArray(200, 'p'); }

} // namespace

DeepFolder::DeepFolder(const QString& root)
    : m_root(root)
{
    const int top = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        m_whyNot = QStringLiteral("the root cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_folders << top;
    for (int level = 0; level < Levels; ++level) {
        if (::mkdirat(m_folders.back(), levelName().constData(), 0700) != 0) {
            m_whyNot = QStringLiteral("no folder %1 deep: %2").arg(level + 1).arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        const int fd = ::openat(m_folders.back(), levelName().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_whyNot = QStringLiteral("the folder %1 deep does not open: %2").arg(level + 1).arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_folders << fd;
    }
}

DeepFolder::~DeepFolder()
{
    // The files in the deepest folder, then every folder from the bottom up.
    if (m_folders.size() == Levels + 1) {
        for (const QString& name : names())
            ::unlinkat(m_folders.back(), QFile::encodeName(name).constData(), 0);
    }
    // Each descriptor is closed before its folder is removed from its parent; the root is only
    // closed, never removed.
    for (qsizetype i = m_folders.size() - 1; i > 0; --i) {
        ::close(m_folders[i]);
        ::unlinkat(m_folders[i - 1], levelName().constData(), AT_REMOVEDIR);
    }
    if (!m_folders.isEmpty())
        ::close(m_folders.front());
}

QString DeepFolder::path() const
{
    QString path = m_root;
    for (int level = 0; level < Levels; ++level)
        path += QLatin1Char('/') + lastName();
    return path;
}

QString DeepFolder::lastName() { return QString::fromLatin1(levelName()); }

QByteArray DeepFolder::contents(const QByteArray& name) const
{
    return readAndClose(::openat(m_folders.back(), name.constData(), O_RDONLY | O_CLOEXEC)).value_or("(unreadable)");
}

bool DeepFolder::write(const QByteArray& name, const QByteArray& bytes) const
{
    const int fd = ::openat(m_folders.back(), name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool DeepFolder::link(const QByteArray& name, const QByteArray& text) const
{
    return ::symlinkat(text.constData(), m_folders.back(), name.constData()) == 0;
}

QStringList DeepFolder::names() const
{
    QStringList names;
    // A fresh descriptor for the deepest folder, because closedir closes the descriptor given to
    // fdopendir and m_folders.back() must stay open.
    const int fd = ::openat(m_folders.back(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!folder) {
        // fdopendir failed, so this descriptor is still to be closed here.
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << QFile::decodeName(name);
    }
    ::closedir(folder);
    names.sort();
    return names;
}

// fchdir changes the working folder of the whole process, not of one thread.
bool DeepFolder::enter() const { return ::fchdir(m_folders.back()) == 0; }
