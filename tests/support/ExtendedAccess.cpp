/*
 * Gives files the test ACL and a user attribute, reports whether a folder's file system can hold
 * them, and renders a file's mode, ACL and user attributes as one line. Tests compare that line
 * before and after a writer replaces the file, against the expected states in cases().
 */
#include "tests/support/ExtendedAccess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace ExtendedAccess {

namespace {

// give() writes the value without its terminating null (sizeof - 1).
constexpr char AttributeName[] = "user.ormi.origen";
constexpr char AttributeValue[] = "maquina 7";

QString aclText(const QByteArray& path)
{
    const acl_t acl = ::acl_get_file(path.constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return QStringLiteral("(no ACL: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Comma-separated and abbreviated, the same short form as CaseAcl. Both the text and the ACL
    // are freed with acl_free.
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
    const QString shown = text ? QString::fromLatin1(text) : QStringLiteral("(unreadable ACL)");
    ::acl_free(text);
    ::acl_free(acl);
    return shown;
}

QString userAttributes(const QByteArray& path)
{
    char names[4096];
    const ssize_t length = ::listxattr(path.constData(), names, sizeof names);
    if (length < 0)
        return QStringLiteral("(no attributes: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    QStringList shown;
    // listxattr gives names separated by nulls. The empty piece after the last null, and names
    // outside the "user." namespace, are dropped.
    for (const QByteArray& name : QByteArray(names, length).split('\0')) {
        if (!name.startsWith("user."))
            continue;
        char value[256];
        const ssize_t size = ::getxattr(path.constData(), name.constData(), value, sizeof value);
        // The value is taken by the size getxattr returned, so it needs no terminating null.
        shown << QString::fromLatin1(name) + "=" + (size < 0 ? QStringLiteral("(unreadable)") : QString::fromLatin1(value, size));
    }
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(' '));
}

} // namespace

QList<Case> cases()
{
    return {
        {"kept", 0, QString()},
        {"on a file system without ACLs and attributes: the mode narrowed for the named user and group", EOPNOTSUPP,
         QStringLiteral("mode 0640; acl u::rw-,g::r--,o::---; attributes none")},
    };
}

QString whyNot(const QString& folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral("acl-probe"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no file can be made in ") + folder;
    file.close();
    // errno is taken at once because QFile::remove may change it before the message is built.
    const bool given = give(probe);
    const int error = errno;
    QFile::remove(probe);
    if (given)
        return QString();
    return QStringLiteral("files in %1 cannot hold the ACL %2 and a user attribute: %3")
        .arg(folder, QString::fromLatin1(CaseAcl), QString::fromLocal8Bit(std::strerror(error)));
}

bool give(const QString& path)
{
    // The attribute is set only once the ACL is. On failure, errno comes from whichever call
    // failed.
    return setAcl(path, CaseAcl)
        && ::setxattr(QFile::encodeName(path).constData(), AttributeName, AttributeValue, sizeof AttributeValue - 1, 0) == 0;
}

bool setAcl(const QString& path, const char* text, bool folderDefault)
{
    const acl_t acl = ::acl_from_text(text);
    if (!acl)
        return false;
    const bool set = ::acl_set_file(QFile::encodeName(path).constData(), folderDefault ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS, acl) == 0;
    const int error = errno;
    ::acl_free(acl);
    // errno is restored after acl_free so that callers such as whyNot() see the error from
    // acl_set_file.
    errno = error;
    return set;
}

QString state(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return QStringLiteral("(no file)");
    // The permission bits in octal, four digits zero-padded, for example 0640. stat follows a link
    // to its target.
    return QStringLiteral("mode %1; acl %2; attributes %3")
        .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(aclText(name), userAttributes(name));
}

} // namespace ExtendedAccess
