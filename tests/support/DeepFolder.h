#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A folder deeper than the longest path the system takes whole (PATH_MAX), made with relative
// names under a root, for the writers' tests: a file in it is reached only from a folder's
// descriptor, or by a relative name from within. It removes itself, which the root's own
// removal by path could not.
class DeepFolder {
public:
    explicit DeepFolder(const QString& root);
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // False when it could not be made; whyNot() says why.
    bool made() const { return m_whyNot.isEmpty(); }
    QString whyNot() const { return m_whyNot; }
    // Its absolute path, longer than the system takes whole.
    QString path() const;
    // The name of the deepest folder in its parent.
    static QString lastName();

    // The bytes of the file under the name in it; "(unreadable)" when there are none.
    QByteArray contents(const QByteArray& name) const;
    bool write(const QByteArray& name, const QByteArray& bytes) const;
    // A link in it under the name, with the text.
    bool link(const QByteArray& name, const QByteArray& text) const;
    // The names in it, sorted.
    QStringList names() const;
    // Makes it the current folder: for a child process (ChildProcess) alone.
    bool enter() const;

private:
    QString m_root;
    QList<int> m_folders; // every level's descriptor, the root's first
    QString m_whyNot;
};
