#include "fw/FileAccess.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace fw {

namespace {

constexpr mode_t AllRights = S_IROTH | S_IWOTH | S_IXOTH;
// A value that changes between its size and its read is asked again this often.
constexpr int MaxReads = 4;

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int m_fd;
};

// The rights of the classes of an ACL, each as three bits (read, write, search).
struct AclRights {
    mode_t owner = 0;
    mode_t group = 0;
    mode_t others = 0;
    mode_t mask = AllRights;
    // What every user or group that the ACL names has at least, within the mask.
    mode_t leastNamedUser = AllRights;
    mode_t leastNamedGroup = AllRights;
};

mode_t rightsOf(acl_entry_t entry)
{
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0)
        return 0;
    return (::acl_get_perm(permissions, ACL_READ) == 1 ? S_IROTH : 0) | (::acl_get_perm(permissions, ACL_WRITE) == 1 ? S_IWOTH : 0)
        | (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? S_IXOTH : 0);
}

AclRights rightsIn(acl_t acl)
{
    AclRights rights;
    bool named = false;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0)
            continue;
        const mode_t entryRights = rightsOf(entry);
        switch (tag) {
        case ACL_USER_OBJ: rights.owner = entryRights; break;
        case ACL_GROUP_OBJ: rights.group = entryRights; break;
        case ACL_OTHER: rights.others = entryRights; break;
        case ACL_MASK: rights.mask = entryRights; break;
        case ACL_USER:
            rights.leastNamedUser &= entryRights;
            named = true;
            break;
        case ACL_GROUP:
            rights.leastNamedGroup &= entryRights;
            named = true;
            break;
        default: break;
        }
    }
    if (named) {
        rights.leastNamedUser &= rights.mask;
        rights.leastNamedGroup &= rights.mask;
    }
    return rights;
}

AclRights rightsIn(mode_t mode)
{
    AclRights rights;
    rights.owner = (mode >> 6) & AllRights;
    rights.group = (mode >> 3) & AllRights;
    rights.others = mode & AllRights;
    return rights;
}

// What the members of the file's group may get, at most, once their group is another: what
// every user outside the old file's owner and group had, the others and the named groups.
mode_t rightsOfAnotherGroup(const AclRights& rights) { return rights.others & rights.leastNamedGroup; }

// An ACL with more than the mode can say: named users or groups, a mask.
bool isExtended(acl_t acl) { return ::acl_equiv_mode(acl, nullptr) != 0; }

bool hasExtendedAcl(int fd)
{
    const acl_t acl = ::acl_get_fd(fd);
    if (!acl)
        return false;
    const bool extended = isExtended(acl);
    ::acl_free(acl);
    return extended;
}

// The ACL's own group entry narrowed to the rights given.
bool narrowGroupEntry(acl_t acl, mode_t allowed)
{
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ)
            continue;
        acl_permset_t permissions = nullptr;
        if (::acl_get_permset(entry, &permissions) != 0)
            return false;
        const std::pair<acl_perm_t, mode_t> bits[] = {{ACL_READ, S_IROTH}, {ACL_WRITE, S_IWOTH}, {ACL_EXECUTE, S_IXOTH}};
        for (const auto& [perm, bit] : bits) {
            if ((allowed & bit) == 0 && ::acl_delete_perm(permissions, perm) != 0)
                return false;
        }
        return ::acl_set_permset(entry, permissions) == 0;
    }
    return true;
}

bool isPosixAcl(const QByteArray& name) { return name == "system.posix_acl_access" || name == "system.posix_acl_default"; }

// Attributes that decide who may reach a file beside its mode and owner: an ACL of another
// kind (as NFSv4's) and the labels of the security modules that control access by them. Losing
// one could open the file to more users.
bool decidesAccess(const QByteArray& name)
{
    return ::attr_copy_action(name.constData(), nullptr) == ATTR_ACTION_PERMISSIONS || name == "security.selinux"
        || name.startsWith("security.SMACK64");
}

bool isNeverCopied(const QByteArray& name)
{
    return name.isEmpty() || isPosixAcl(name) || ::attr_copy_action(name.constData(), nullptr) == ATTR_ACTION_SKIP;
}

bool unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// A list or value the system gives by size first, read whole; none with errno.
template <typename Read>
std::optional<QByteArray> readWhole(Read read)
{
    for (int attempt = 0; attempt < MaxReads; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = read(bytes.data(), size_t(size));
        if (got >= 0) {
            bytes.truncate(qsizetype(got));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

bool holds(int fd, const QByteArray& name, const QByteArray& value)
{
    const std::optional<QByteArray> held =
        readWhole([&](char* bytes, size_t size) { return ::fgetxattr(fd, name.constData(), bytes, size); });
    return held && *held == value;
}

} // namespace

bool FileAccess::read(int folder, const QByteArray& name)
{
    // Not through a link, nor waiting on anything put in the file's place since its status.
    int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    Source source{fd, QByteArray()};
    if (fd < 0) {
        if (errno != EACCES)
            return false;
        fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        source = {fd, "/proc/self/fd/" + QByteArray::number(fd)};
    }
    const Descriptor opened(fd);
    if (::fstat(fd, &m_status) != 0)
        return false;
    if (!S_ISREG(m_status.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (readAcl(source) && readAttributes(source))
        return true;
    // Without /proc, the user may not read what he may not open.
    if (!source.path.isEmpty() && errno == ENOENT)
        errno = EACCES;
    return false;
}

bool FileAccess::readAcl(const Source& source)
{
    const acl_t acl = source.path.isEmpty() ? ::acl_get_fd(source.fd) : ::acl_get_file(source.path.constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return unsupported(errno);
    m_acl.reset(acl);
    return true;
}

bool FileAccess::readAttributes(const Source& source)
{
    const bool byPath = !source.path.isEmpty();
    const char* path = source.path.constData();
    const std::optional<QByteArray> names = readWhole([&](char* bytes, size_t size) {
        return byPath ? ::listxattr(path, bytes, size) : ::flistxattr(source.fd, bytes, size);
    });
    if (!names)
        return unsupported(errno);
    for (const QByteArray& name : names->split('\0')) {
        if (isNeverCopied(name))
            continue;
        const std::optional<QByteArray> value = readWhole([&](char* bytes, size_t size) {
            return byPath ? ::getxattr(path, name.constData(), bytes, size) : ::fgetxattr(source.fd, name.constData(), bytes, size);
        });
        if (value) {
            m_attributes.append({name, *value});
        } else if (errno != ENODATA && decidesAccess(name)) {
            return false;
        }
    }
    // A label is set last: it may take from the process the right to set anything after it.
    std::stable_partition(m_attributes.begin(), m_attributes.end(), [](const Attribute& a) { return !decidesAccess(a.name); });
    return true;
}

bool FileAccess::giveTo(int fd) const
{
    // Owner and group before the rest: what was kept decides the rest. A process that may
    // not give the file away may still be a member of the old group.
    const bool groupKept = ::fchown(fd, m_status.st_uid, m_status.st_gid) == 0 || ::fchown(fd, uid_t(-1), m_status.st_gid) == 0;
    return giveAcl(fd, groupKept) && giveAttributes(fd);
}

bool FileAccess::giveAcl(int fd, bool groupKept) const
{
    // The new file may hold an ACL of its own, which its folder's default ACL gave it.
    if (!m_acl || (!isExtended(m_acl.get()) && !hasExtendedAcl(fd))) {
        // A mode that cannot be set leaves the file readable by its owner alone: narrower.
        ::fchmod(fd, narrowedMode(groupKept));
        return true;
    }
    const Acl acl(::acl_dup(m_acl.get()));
    if (!acl || (!groupKept && !narrowGroupEntry(acl.get(), rightsOfAnotherGroup(rightsIn(m_acl.get())))))
        return false;
    if (::acl_set_fd(fd, acl.get()) == 0)
        return true;
    const int error = errno;
    if (hasExtendedAcl(fd)) {
        errno = error;
        return false;
    }
    ::fchmod(fd, narrowedMode(groupKept));
    return true;
}

bool FileAccess::giveAttributes(int fd) const
{
    for (const Attribute& attribute : m_attributes) {
        // A label the system gave the new file already needs no right to set it again.
        if (holds(fd, attribute.name, attribute.value))
            continue;
        if (::fsetxattr(fd, attribute.name.constData(), attribute.value.constData(), size_t(attribute.value.size()), 0) != 0
            && decidesAccess(attribute.name))
            return false;
    }
    return true;
}

mode_t FileAccess::narrowedMode(bool groupKept) const
{
    // Without the ACL a user it named falls in the group's class or in the others', and a
    // member of a group it named in the others': each class gets the least any of them had.
    const AclRights rights = m_acl ? rightsIn(m_acl.get()) : rightsIn(m_status.st_mode);
    mode_t group = rights.group & rights.mask & rights.leastNamedUser;
    const mode_t others = rights.others & rights.leastNamedUser & rights.leastNamedGroup;
    if (!groupKept)
        group &= rightsOfAnotherGroup(rights);
    return (rights.owner << 6) | (group << 3) | others;
}

} // namespace fw
