#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <optional>

namespace fw {

// The file that opening a name gives, found as the system finds it, for a writer that replaces
// it: each folder is opened from the descriptor of the one before it, so the name may be of any
// length; a link's text counts from the folder the link lies in (".." after a linked folder
// leads above the folder the link names); at most as many links are followed as the system
// follows in one name; and a link in a sticky folder open to all is followed only when it is
// the user's or the folder owner's, as the system follows it (unless its setting
// fs.protected_symlinks says otherwise).
class TargetResolution {
public:
    TargetResolution() = default;
    ~TargetResolution();
    TargetResolution(const TargetResolution&) = delete;
    TargetResolution& operator=(const TargetResolution&) = delete;

    // False with errno when the name leads to no place for a regular file: a folder on the way
    // that is missing, no folder or may not be searched; a loop or too many links; a last part
    // that is empty, "." or ".." (a name ending in one of them or in a slash) or names anything
    // but a regular file or nothing; a status that cannot be read.
    bool resolve(const QByteArray& name);

    // After resolve(): the folder that holds the file, as a descriptor that only locates it
    // (O_PATH), and as a path for messages and for a writer by name: absolute, or relative to
    // the current folder when the current folder's own path is too long for the system.
    int folder() const { return m_folder; }
    const QByteArray& folderPath() const { return m_folderPath; }
    // The file's name in that folder.
    const QByteArray& name() const { return m_name; }
    // The file's status; none when the folder holds nothing under the name yet.
    const std::optional<struct stat>& file() const { return m_file; }

private:
    // Starts over from the root folder, or from the current one.
    bool start(bool fromRoot);
    bool enterFolder(const QByteArray& part);
    bool enterParent();
    // The link's text in place of the link (the name's last part, or a folder on the way), in
    // front of what remains; false past the links the system follows (a loop among them), or
    // at a link the system would not follow.
    bool followLink(const QByteArray& part, const struct stat& link, bool last, QByteArray& remaining);
    void setFolder(int fd);

    int m_folder = -1;
    QByteArray m_folderPath;
    QByteArray m_name;
    std::optional<struct stat> m_file;
    int m_linksFollowed = 0;
};

} // namespace fw
