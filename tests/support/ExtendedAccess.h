#pragma once

#include <QList>
#include <QString>

// Files whose access goes beyond their mode, for the tests of every writer: a POSIX ACL that
// names another user (nobody) and another group (nogroup), with a mask, and an attribute of the
// user's. A replaced file keeps them; where the system refuses to set them (AttributesRefused),
// the new file's mode is narrowed so that no one gets access the old file did not give him.
namespace ExtendedAccess {

// The named user may write and the named group may not read, though others may: without the
// ACL both would gain, and the owning group would gain the mask's write.
inline constexpr char CaseAcl[] = "u::rw-,u:nobody:rw-,g::r--,g:nogroup:---,m::rw-,o::r--";

struct Case {
    const char* what;
    int refusal;   // the errno with which every attribute's setting fails; 0: none fails
    QString after; // the file's state afterwards; empty: as before
};

QList<Case> cases();
// Why files in the folder cannot hold the cases (a file system without ACLs or user
// attributes, a system without the user or the group named); empty when they can.
QString whyNot(const QString& folder);
// Gives the file the ACL of the cases (its mode follows from it) and a user attribute; false
// when it cannot.
bool give(const QString& path);
// Gives the file or folder the ACL, in getfacl's short form, as its own or as the default
// that new files in the folder take; false when it cannot.
bool setAcl(const QString& path, const char* acl, bool folderDefault = false);
// The file's mode, its ACL in the short form of getfacl, and its user attributes, one line.
QString state(const QString& path);

} // namespace ExtendedAccess
