#pragma once

#include <QByteArray>
#include <QList>

#include <sys/acl.h>
#include <sys/stat.h>

#include <memory>
#include <type_traits>

namespace fw {

// Who may reach a regular file, as a writer that replaces the file takes it from the old file
// and gives it to the new one: owner, group and mode, the POSIX ACL, and the extended
// attributes (the user's, and those of the security modules and the administrator where the
// process may read and set them), less those the system's attribute list says never to copy.
class FileAccess {
public:
    // Reads the access of the regular file under the name in the folder. False with errno when
    // what decides who may reach it (its status, its ACL, a security module's label) cannot be
    // read. A file the user may write but not read is reached by the name that /proc gives its
    // descriptor; its user attributes, which only its readers may read, are left out.
    bool read(int folder, const QByteArray& name);

    // Gives the new file the access read: owner and group where the process may set them, the
    // ACL, then the attributes. Where something cannot be kept, the mode is narrowed so that
    // no one gets access the old file did not give him: a group that could not be kept gets at
    // most what every user outside the old file's owner and group had; where the ACL cannot be
    // set (a file system without ACLs), the group and others each get the least that any user
    // the ACL named had. An attribute that cannot be set is left out, but for one whose loss
    // could open the file to more users (an NFSv4 ACL, a security module's label): false then,
    // with errno.
    bool giveTo(int fd) const;

private:
    struct AclDeleter {
        void operator()(void* acl) const { ::acl_free(acl); }
    };
    using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclDeleter>;
    struct Attribute {
        QByteArray name;
        QByteArray value;
    };

    // The old file as the calls reach it: by its descriptor, or by the descriptor's name.
    struct Source {
        int fd;
        QByteArray path;
    };
    bool readAcl(const Source& source);
    bool readAttributes(const Source& source);
    // False when the new file keeps an ACL that is not the old one's.
    bool giveAcl(int fd, bool groupKept) const;
    bool giveAttributes(int fd) const;
    // The mode that gives no one more than the old file gave him, without an ACL.
    mode_t narrowedMode(bool groupKept) const;

    struct stat m_status {};
    Acl m_acl; // none: the file system has no ACLs
    QList<Attribute> m_attributes; // those that decide access last
};

} // namespace fw
