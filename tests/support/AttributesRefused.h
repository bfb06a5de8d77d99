#pragma once

#include <QByteArray>

// A file system or a process that may not set extended attributes, seen from below: while the
// guard lives, every fsetxattr of the test program, libacl's setting of an ACL among them, on
// an attribute whose name starts with the prefix given (any, for an empty one) fails with the
// errno given, as a file system without ACLs and attributes (EOPNOTSUPP) or a process without
// the right to set one (EPERM) fails it. Every other call goes to the system unchanged. Linked
// only into the tests of the file writers. One guard at a time.
class AttributesRefused {
public:
    explicit AttributesRefused(int error, const QByteArray& prefix = QByteArray());
    ~AttributesRefused();
    AttributesRefused(const AttributesRefused&) = delete;
    AttributesRefused& operator=(const AttributesRefused&) = delete;

    // How many calls it refused so far.
    int refused() const { return m_refused; }

    // For the interposed call: whether it refuses the attribute, with errno set when it does.
    bool refuses(const char* name);

private:
    int m_error;
    QByteArray m_prefix;
    int m_refused = 0;
};
