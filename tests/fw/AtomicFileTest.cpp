/*
 * Checks fw::AtomicFile::write with gtest cases. Each case builds an old file, and often links,
 * owners, ACLs or attributes, in a temporary folder. It then calls write and checks the result,
 * the bytes, the metadata and every other name left in the folder. Support objects that probe or
 * refuse something (sync and mode recorders, refused attributes or unnamed files, a size limit, a
 * dropped capability) are made before the write in an inner scope, so they end before the checks.
 * Cases that run as another user or in a child process return a string for the parent to compare.
 * Root-only or ACL-only cases skip where the system cannot set them up.
 */
#include "fw/AtomicFile.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/AttributesRefused.h"
#include "tests/support/CapabilityDenied.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/DeepFolder.h"
#include "tests/support/ExtendedAccess.h"
#include "tests/support/FileOwners.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LinkedTargets.h"
#include "tests/support/ModeProbe.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ProtectedTargets.h"
#include "tests/support/SyncProbe.h"
#include "tests/support/UnnamedFilesRefused.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace {

// An unopenable path reads as a marker text rather than an empty array, so a vanished file never
// matches expected contents.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The two ways the new file is made: unnamed until the commit, or, where the system makes no
// unnamed files, named from the start.
struct Making {
    // Label streamed into failure messages.
    const char* what;
    // When false, the test installs UnnamedFilesRefused with EOPNOTSUPP, which pushes write onto
    // its named-from-the-start route.
    bool unnamedFiles;
};
// Tests that loop over these run each check once per route.
constexpr Making Makings[] = {{"unnamed until the commit", true}, {"named from the start", false}};

} // namespace

// The long text is written first, so any tail of it left behind by the shorter second write would
// show in the contents. The last check also proves that no temporary name is left in the folder.
TEST(AtomicFileTest, WritesANewFileAndReplacesAnOldOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dosis.caf");
    ASSERT_TRUE(fw::AtomicFile::write(path, "primero, el más largo"));
    EXPECT_EQ(contents(path), "primero, el más largo");
    ASSERT_TRUE(fw::AtomicFile::write(path, "corto"));
    EXPECT_EQ(contents(path), "corto");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"dosis.caf"});
}

// Runs once with an existing target and once with a dangling link. Either way the bytes land in
// real.caf, and the link itself must still be a link, not a regular file put in its place.
TEST(AtomicFileTest, AWriteThroughALinkReplacesOrMakesTheFileItNames)
{
    for (const bool targetThere : {true, false}) {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.caf");
        const QString link = dir.filePath("enlace.caf");
        if (targetThere) {
            ASSERT_TRUE(DamagedFiles::MakeFile(target, "viejo"));
        }
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_TRUE(fw::AtomicFile::write(link, "nuevo")) << targetThere;
        EXPECT_EQ(contents(target), "nuevo") << targetThere;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << targetThere;
    }
}

TEST(AtomicFileTest, AWriteReplacesTheFileThatOpeningTheNameGivesWhateverLinksLeadThere)
{
    // Each case names a path, the file that opening it reaches (c.opened), and the other files its
    // links pass through.
    for (const LinkedTargets::Case& c : LinkedTargets::cases()) {
        QTemporaryDir dir;
        ASSERT_TRUE(LinkedTargets::make(dir.path(), c, "viejo")) << c.what;
        // Snapshot taken before the write. Comparing it afterwards shows that no file along the
        // links other than c.opened changed.
        const QString others = LinkedTargets::others(dir.path(), c);
        EXPECT_TRUE(fw::AtomicFile::write(dir.path() + "/" + c.name, "nuevo")) << c.what;
        EXPECT_EQ(contents(dir.filePath(c.opened)), "nuevo") << c.what;
        EXPECT_EQ(LinkedTargets::others(dir.path(), c), others) << c.what;
    }
}

TEST(AtomicFileTest, LinksThatLoopOrChainFurtherThanTheSystemFollowsAreRefused)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("carpeta"));
    // As many links in a row as the system follows when it opens a name, and one more.
    ASSERT_TRUE(DamagedFiles::MakeFile(root + "/fin.caf", "viejo"));
    // enlace1 points at fin.caf, and the loop below makes enlaceN point at enlaceN-1. Opening
    // enlaceN therefore follows N links, so enlace40 follows 40 and enlace41 follows 41.
    ASSERT_TRUE(QFile::link("fin.caf", root + "/enlace1"));
    for (int i = 2; i <= 41; ++i)
        ASSERT_TRUE(QFile::link(QString("enlace%1").arg(i - 1), root + QString("/enlace%1").arg(i)));
    // bucle-a and bucle-b name each other, so resolving either never ends.
    ASSERT_TRUE(QFile::link("bucle-b", root + "/bucle-a"));
    ASSERT_TRUE(QFile::link("bucle-a", root + "/bucle-b"));
    // bucle-c leads to carpeta/bucle-c, whose ../bucle-c/x goes back through root/bucle-c, so the
    // loop sits in a folder component.
    ASSERT_TRUE(QFile::link("../bucle-c/x", root + "/carpeta/bucle-c"));
    ASSERT_TRUE(QFile::link("carpeta/bucle-c", root + "/bucle-c"));
    // a-carpeta reaches a folder. With "/" or ".." appended it still names a folder (carpeta or
    // root), never a regular file, so every form is refused.
    ASSERT_TRUE(QFile::link("carpeta", root + "/a-carpeta"));
    struct Case {
        const char* name;
        bool written;
    };
    const Case cases[] = {
        {"enlace40", true},
        {"enlace41", false},
        {"bucle-a", false},
        {"bucle-c", false},          // the loop is in a folder the last link names
        {"bucle-a/x.caf", false},    // and in the name's own folder
        {"a-carpeta", false},
        {"a-carpeta/", false},
        {"a-carpeta/..", false},
    };
    // Before each case the full root listing, hidden and system entries included, is taken. A
    // write that refused or succeeded must leave exactly the same names, with no temporary beside
    // fin.caf and no file inside carpeta.
    for (const Case& c : cases) {
        const QDir before(root);
        const QStringList names = before.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(fw::AtomicFile::write(root + "/" + c.name, "nuevo"), c.written) << c.name;
        EXPECT_EQ(contents(root + "/fin.caf"), c.written ? "nuevo" : "viejo") << c.name;
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), names) << c.name;
        EXPECT_EQ(QDir(root + "/carpeta").entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
        // Restores the old bytes so the next case starts from the same fin.caf.
        ASSERT_TRUE(DamagedFiles::MakeFile(root + "/fin.caf", "viejo"));
    }
}

TEST(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplacedThoughTheFolderWouldLetIt)
{
    // Runs write as an ordinary user and skips when no such user can be used.
    const OrdinaryUser user;
    if (!user.available())
        GTEST_SKIP() << user.whyNot().toStdString();
    QStringList notRun;
    // runnableCases adds to notRun the cases this system cannot build and returns the rest.
    for (const ProtectedTargets::Case& c : ProtectedTargets::runnableCases(notRun)) {
        QTemporaryDir dir;
        const QString path = dir.filePath("dosis.caf");
        ASSERT_TRUE(ProtectedTargets::make(path, "viejo", c, user)) << c.what;
        const QString before = ProtectedTargets::state(path);
        // The lambda's third answer separates a refusal that came only after a new file was
        // written and synced. The expectation accepts just "refused", so a refusal must come
        // before any sync.
        const QString result = user.run([&] {
            const SyncProbe probe;
            if (fw::AtomicFile::write(path, "nuevo"))
                return "written";
            return probe.syncs().isEmpty() ? "refused" : "refused once written and synced";
        });
        EXPECT_EQ(result, c.refused ? "refused" : "written") << c.what;
        if (c.refused) {
            // A refused case must leave everything ProtectedTargets::state records exactly as it
            // was.
            EXPECT_EQ(ProtectedTargets::state(path), before) << c.what;
        } else {
            EXPECT_EQ(contents(path), "nuevo") << c.what;
        }
    }
    // Skipping only after the loop lets every runnable case be checked, while the report still
    // shows that some never ran.
    if (!notRun.isEmpty())
        GTEST_SKIP() << ProtectedTargets::notRunReason(notRun);
}

TEST(AtomicFileTest, TheNewFileStaysPrivateUntilItTakesTheOldFilesMode)
{
    // ModeProbe records each mode change under the folder. Exactly one change is expected: the new
    // file, from 0600 straight to the old file's mode. The new file is therefore never readable by
    // others in between, whatever the mask.
    for (const Making& making : Makings) {
        QTemporaryDir dir;
        for (const mode_t mode : {0600, 0640, 0604}) {
            // The mode is printed in octal, so 0640 gives "dosis640.caf".
            const QString name = QString("dosis%1.caf").arg(mode, 0, 8);
            const QString path = dir.filePath(name);
            const std::string what = making.what + std::string(", ") + name.toStdString();
            ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
            QList<ModeProbe::Change> changes;
            QString described;
            // A mask that leaves a file made for all readable by all.
            const mode_t previous = ::umask(022);
            {
                // Present only on the named route. It sits in the same scope as the probe, so both
                // end before the mask is restored and the checks run.
                std::optional<UnnamedFilesRefused> refused;
                if (!making.unnamedFiles)
                    refused.emplace(EOPNOTSUPP);
                ModeProbe probe;
                EXPECT_TRUE(fw::AtomicFile::write(path, "nuevo")) << what;
                changes = probe.changesUnder(dir.path());
                described = probe.describe();
            }
            ::umask(previous);
            ASSERT_EQ(changes.size(), 1) << what << ": " << described.toStdString();
            // A named new file has the target's name and a suffix; an unnamed one has none.
            EXPECT_EQ(QFileInfo(changes[0].path).fileName().startsWith(name + "."), !making.unnamedFiles)
                << what << ": " << described.toStdString();
            EXPECT_EQ(QString::number(changes[0].before, 8), "600") << what << ": " << described.toStdString();
            EXPECT_EQ(changes[0].after, mode) << what << ": " << described.toStdString();
            // Independently of the probe, the final file must have exactly the old mode.
            EXPECT_EQ(FileOwners::status(path).st_mode & 07777, mode) << what;
        }
    }
}

TEST(AtomicFileTest, ANameThatIsNoRegularFileIsNeverReplaced)
{
    QTemporaryDir dir;
    int n = 0;
    // Each kind of non-regular file gets its own name, name1, name2 and so on. Writing to it must
    // fail and leave it the same kind of entry it was.
    for (const DamagedFiles::Unreadable& c : DamagedFiles::NotRegularFiles()) {
        const std::string what = c.what.toStdString();
        const QString path = dir.filePath(QString("name%1").arg(++n));
        ASSERT_TRUE(c.make(path)) << what;
        const QFileInfo before(path);
        EXPECT_FALSE(fw::AtomicFile::write(path, "bytes")) << what;
        const QFileInfo after(path);
        EXPECT_EQ(after.isFile(), before.isFile()) << what;
        EXPECT_EQ(after.isDir(), before.isDir()) << what;
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << what;
    }
    // An empty path and a path whose folder does not exist are refused too.
    EXPECT_FALSE(fw::AtomicFile::write(QString(), "bytes"));
    EXPECT_FALSE(fw::AtomicFile::write(dir.filePath("no-hay/carpeta"), "bytes"));
}

TEST(AtomicFileTest, OnAFullDiskTheOldFileStaysWholeAndNothingIsLeftBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.caf");
    // A 300-byte old file is easy to tell from any partial new one.
    const QByteArray old(300, 'k');
    ASSERT_TRUE(DamagedFiles::MakeFile(path, old));
    // Larger than fits, smaller than one buffered block: only the flush can fail.
    const QByteArray bytes(5000, 'n');
    {
        // Both writes run while FileSizeLimit(64) is held. The 5000-byte one can fail only when
        // its buffer is flushed; the 192 KiB one (64 * 1024 * 3 bytes) fails while writing.
        FileSizeLimit full(64);
        ASSERT_TRUE(full.held());
        EXPECT_FALSE(fw::AtomicFile::write(path, bytes));
        EXPECT_FALSE(fw::AtomicFile::write(path, QByteArray(64 * 1024 * 3, 'g')));
    }
    // Neither failure may touch the old bytes or leave a temporary, hidden names included.
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.caf"});
    // Once the limit is gone, the same write succeeds, so nothing from the failures stands in its
    // way.
    ASSERT_TRUE(fw::AtomicFile::write(path, bytes));
    EXPECT_EQ(contents(path), bytes);
}

TEST(AtomicFileTest, TheNewFileIsSyncedBeforeTheRenameAndTheFolderOnceItHoldsTheNewName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dosis.caf");
    // The first pass makes the file and the second replaces it, so both the create and the replace
    // order are checked.
    for (const QByteArray& bytes : {QByteArray("nuevo"), QByteArray("otro, sobre el viejo")}) {
        SyncProbe probe;
        ASSERT_TRUE(fw::AtomicFile::write(path, bytes));
        const QList<SyncProbe::Sync> syncs = probe.syncsUnder(dir.path());
        // Exactly two syncs are expected. The first is of a file in the same folder but not under
        // the target's name, so it came before the rename. The second is of the folder, whose
        // entries are then just dosis.caf, so it came after the rename and after any temporary
        // name was gone.
        ASSERT_EQ(syncs.size(), 2) << probe.describe().toStdString();
        EXPECT_FALSE(syncs[0].folder);
        EXPECT_EQ(QFileInfo(syncs[0].path).dir(), QDir(dir.path()));
        EXPECT_NE(QFileInfo(syncs[0].path).fileName(), "dosis.caf"); // before the rename
        EXPECT_TRUE(syncs[1].folder);
        EXPECT_EQ(syncs[1].entries, QStringList{"dosis.caf"}); // after it
        EXPECT_EQ(contents(path), bytes);
    }
}

TEST(AtomicFileTest, AFailedSyncIsAFailedWrite)
{
    struct Case {
        const char* what;
        bool folder;
        int error;
        bool written;
        bool newFileInPlace;
    };
    // A failing file sync comes before the rename, so the old bytes stay. A failing folder sync
    // (EIO or ENOSPC) comes after it, so the new bytes are in place even though write reports
    // failure. EINVAL from a folder sync counts as success.
    const Case cases[] = {
        {"the file's sync fails: the old file stays", false, EIO, false, false},
        {"the folder's sync fails after the rename", true, EIO, false, true},
        {"the folder's sync finds the disk full", true, ENOSPC, false, true},
        {"the file system has no sync of folders", true, EINVAL, true, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.caf");
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        {
            SyncProbe probe;
            (c.folder ? probe.failFolders(c.error) : probe.failFiles(c.error));
            EXPECT_EQ(fw::AtomicFile::write(path, "nuevo"), c.written) << c.what;
        }
        EXPECT_EQ(contents(path), c.newFileInPlace ? "nuevo" : "viejo") << c.what;
        // In every case, success or not, no temporary is left beside keep.caf.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.caf"}) << c.what;
    }
}

TEST(AtomicFileTest, NamesUpToTheLongestTheFolderTakesAreWrittenAndReplaced)
{
    // ene is 2 bytes in UTF-8 and euro is 3.
    const QString ene = QString::fromUtf8("\xC3\xB1");  // two bytes
    const QString euro = QString::fromUtf8("\xE2\x82\xAC"); // three bytes
    // Byte lengths: 244 d's plus ".caf" is 248, and the others are 249, 252 and 255. The ene name
    // is 1 + 125 * 2 + 4 = 255 and the euro name is 83 * 3 + 6 = 255. Each is built so that a
    // suffix would have to cut the name inside a multibyte character.
    const QString names[] = {
        "a.caf",
        QString(244, 'd') + ".caf", // 248 bytes: the name and seven characters fit
        QString(245, 'd') + ".caf",
        QString(248, 'd') + ".caf",
        QString(251, 'd') + ".caf", // 255 bytes
        "d" + ene.repeated(125) + ".caf", // 255 bytes, to be cut inside a two-byte character
        euro.repeated(83) + "dd.caf",     // 255 bytes, to be cut inside a three-byte character
    };
    for (const Making& making : Makings) {
        QTemporaryDir dir;
        std::optional<UnnamedFilesRefused> refused;
        if (!making.unnamedFiles)
            refused.emplace(EOPNOTSUPP);
        for (const QString& name : names) {
            // Label such as "named from the start, 255 bytes", using the encoded length rather
            // than the character count.
            const std::string what = making.what + (", " + QString::number(QFile::encodeName(name).size()).toStdString()) + " bytes";
            const QString path = dir.filePath(name);
            ASSERT_TRUE(fw::AtomicFile::write(path, "primero")) << what;
            // The probe is made after the first write, so it sees only the syncs of the replacing
            // write.
            SyncProbe probe;
            ASSERT_TRUE(fw::AtomicFile::write(path, "segundo")) << what;
            EXPECT_EQ(contents(path), "segundo") << what;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name}) << what;
            // The new file's own name, where it is synced under one: whole characters, as a
            // file system that checks them wants.
            const QList<SyncProbe::Sync> syncs = probe.syncsUnder(dir.path());
            ASSERT_FALSE(syncs.isEmpty()) << what;
            // If the temporary name had been cut inside a character, decoding it would show the
            // replacement character.
            EXPECT_FALSE(syncs[0].path.contains(QChar::ReplacementCharacter)) << what << ": " << syncs[0].path.toStdString();
            // Removing the file means the next name starts as a new file and the folder check sees
            // only that name.
            QFile::remove(path);
        }
        // 252 d's plus ".caf" is 256 bytes, over the limit, and must be refused without leaving
        // anything behind.
        EXPECT_FALSE(fw::AtomicFile::write(dir.filePath(QString(252, 'd') + ".caf"), "demasiado largo")) << making.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << making.what;
    }
}

TEST(AtomicFileTest, ANewFileTakesTheUsersModeAndAReplacedOneKeepsItsModeGroupAndOwner)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("nuevo.caf");
    // 0666 with a 027 mask gives 0640, which is what a new file must get.
    const mode_t previous = ::umask(027);
    const bool written = fw::AtomicFile::write(fresh, "nuevo");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(FileOwners::status(fresh).st_mode & 07777, 0640u);

    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make files of another owner";
    // After a replace as root, each mode, even the read-only 0444, must keep its owner, group and
    // mode.
    for (const mode_t mode : {0600, 0640, 0664, 0444}) {
        const QString path = dir.filePath(QString("viejo%1.caf").arg(mode, 0, 8));
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, FileOwners::OtherGroup, mode));
        ASSERT_TRUE(fw::AtomicFile::write(path, "nuevo"));
        const struct stat kept = FileOwners::status(path);
        EXPECT_EQ(kept.st_uid, FileOwners::OtherUser) << std::oct << mode;
        EXPECT_EQ(kept.st_gid, FileOwners::OtherGroup) << std::oct << mode;
        EXPECT_EQ(kept.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(contents(path), "nuevo");
    }
}

TEST(AtomicFileTest, WhatTheWriterMayNotGiveAwayStaysItsOwnWithoutWideningAccess)
{
    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make files of another owner";
    struct Case {
        gid_t group;
        mode_t mode;
        mode_t modeAfter;
    };
    // The writer (root without the right to give files away) is a member of group 0 only.
    const Case cases[] = {
        {0, 0640, 0640},                      // its own group: kept, with its access
        {FileOwners::OtherGroup, 0640, 0600}, // its group may not read what the old group could
        {FileOwners::OtherGroup, 0664, 0644}, // but keeps what it had as others
        {FileOwners::OtherGroup, 0666, 0666},
        {FileOwners::OtherGroup, 0604, 0604},
    };
    // Root without CAP_CHOWN cannot give the new file to the old owner or group, so it ends up
    // owned by the writer with group 0. The group bits become the old group bits limited to what
    // others had: 0640 gives 0600 (r limited to nothing), 0664 gives 0644 (rw limited to r), and
    // 0666 and 0604 stay as they were.
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("dosis%1.caf").arg(++n));
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, c.group, c.mode));
        {
            // The capability stays dropped only within this block, so the status checks below run
            // with root's full rights.
            const CapabilityDenied denied(CAP_CHOWN);
            ASSERT_TRUE(denied.held());
            EXPECT_TRUE(fw::AtomicFile::write(path, "nuevo")) << n;
        }
        const struct stat after = FileOwners::status(path);
        EXPECT_EQ(after.st_uid, ::geteuid()) << n;
        EXPECT_EQ(after.st_gid, 0u) << n;
        EXPECT_EQ(after.st_mode & 07777, c.modeAfter) << n << ": " << std::oct << (after.st_mode & 07777);
        EXPECT_EQ(contents(path), "nuevo") << n;
    }
}

// In a sticky folder the system lets only the file's owner, the folder's owner, or a process with
// CAP_FOWNER rename over an entry. Here both belong to another user, so root without CAP_FOWNER
// must be refused.
TEST(AtomicFileTest, AnotherUsersFileInAnotherUsersStickyFolderIsReplacedOnlyWithTheRightToActAsItsOwner)
{
    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make files and folders of another owner";
    struct Case {
        const char* what;
        bool denied;
        bool written;
    };
    const Case cases[] = {
        {"root, who may act as any file's owner", false, true},
        {"root without that right", true, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("tmp");
        const QString path = folder + "/dosis.caf";
        ASSERT_TRUE(QDir(dir.path()).mkdir("tmp"));
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, FileOwners::OtherGroup, 0666));
        ASSERT_TRUE(FileOwners::give(folder, FileOwners::OtherUser, FileOwners::OtherGroup, 01777));
        const QString before = ProtectedTargets::state(path);
        bool written = false;
        bool synced = false;
        {
            std::optional<CapabilityDenied> denied;
            if (c.denied) {
                denied.emplace(CAP_FOWNER);
                ASSERT_TRUE(denied->held()) << c.what;
            }
            const SyncProbe probe;
            written = fw::AtomicFile::write(path, "nuevo");
            // Any sync under the folder means a new file was made there. The refused case must
            // have none, so it is refused before anything is written.
            synced = !probe.syncsUnder(folder).isEmpty();
        }
        EXPECT_EQ(written, c.written) << c.what;
        // Refused before anything was written.
        EXPECT_EQ(synced, c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(contents(path), "nuevo") << c.what;
        } else {
            EXPECT_EQ(ProtectedTargets::state(path), before) << c.what;
        }
    }
}

TEST(AtomicFileTest, AReplacedFileKeepsItsAclAndAttributesOrAModeThatWidensNoOnesAccess)
{
    QTemporaryDir dir;
    if (const QString why = ExtendedAccess::whyNot(dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case {
        const char* what;
        const char* acl;
        // refusedNames is a prefix of the attribute names to refuse, and empty means every name.
        // It applies to ACLs as well.
        int refusal;            // 0: nothing refused
        QByteArray refusedNames; // the start of the names refused
        QString after;          // empty: as before
    };
    const QString attribute = "attributes user.ormi.origen=maquina 7";
    // When the ACL cannot be set, the mode alone must not widen anyone's access. For example, in
    // the named-group case g:nogroup:r-- disappears, so its members fall under others, and others
    // narrow from r-x to r--. The owning group's r-x, within the r-x mask, stays, giving 0754.
    const Case cases[] = {
        {"both kept", ExtendedAccess::CaseAcl, 0, "", ""},
        {"neither settable: the owning group gets no write from the mask, others no read the named group lacked",
         ExtendedAccess::CaseAcl, EOPNOTSUPP, "", "mode 0640; acl u::rw-,g::r--,o::---; attributes none"},
        {"a named user who may write: the owning group keeps its read alone", "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---",
         EOPNOTSUPP, "system.", "mode 0640; acl u::rw-,g::r--,o::---; " + attribute},
        {"a named user who may not read: neither the group nor others may", "u::rw-,u:nobody:---,g::rw-,m::rw-,o::r--",
         EOPNOTSUPP, "system.", "mode 0600; acl u::rw-,g::---,o::---; " + attribute},
        {"a named group that may only read: others keep that", "u::rwx,g::r-x,g:nogroup:r--,m::r-x,o::r-x", EOPNOTSUPP,
         "system.", "mode 0754; acl u::rwx,g::r-x,o::r--; " + attribute},
        {"a mask narrower than the group's entry", "u::rw-,u:nobody:rw-,g::rw-,m::r--,o::---", EOPNOTSUPP, "system.",
         "mode 0640; acl u::rw-,g::r--,o::---; " + attribute},
        {"a user attribute the process may not set is left out", ExtendedAccess::CaseAcl, EPERM, "user.",
         "mode 0664; acl " + QString(ExtendedAccess::CaseAcl) + "; attributes none"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("dosis%1.caf").arg(++n));
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo")) << c.what;
        ASSERT_TRUE(ExtendedAccess::give(path)) << c.what;
        ASSERT_TRUE(ExtendedAccess::setAcl(path, c.acl)) << c.what;
        const QString before = ExtendedAccess::state(path);
        {
            std::optional<AttributesRefused> refused;
            if (c.refusal != 0)
                refused.emplace(c.refusal, c.refusedNames);
            EXPECT_TRUE(fw::AtomicFile::write(path, "nuevo")) << c.what;
            if (refused) {
                // The refusal must actually have been hit, or the case would be testing nothing.
                EXPECT_GT(refused->refused(), 0) << c.what;
            }
        }
        EXPECT_EQ(ExtendedAccess::state(path), c.after.isEmpty() ? before : c.after) << c.what;
        EXPECT_EQ(contents(path), "nuevo") << c.what;
    }
}

TEST(AtomicFileTest, ANewFileKeepsNothingThatItsFoldersDefaultAclGaveIt)
{
    QTemporaryDir dir;
    if (const QString why = ExtendedAccess::whyNot(dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The trailing true sets the folder's default ACL, which would hand a new file a named-user
    // entry.
    ASSERT_TRUE(ExtendedAccess::setAcl(dir.path(), "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x", true));
    const QString path = dir.filePath("dosis.caf");
    ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
    // The user took the named user out of the old file's ACL.
    ASSERT_TRUE(ExtendedAccess::setAcl(path, "u::rw-,g::r--,o::---"));
    const QString before = ExtendedAccess::state(path);
    ASSERT_EQ(before, "mode 0640; acl u::rw-,g::r--,o::---; attributes none");
    ASSERT_TRUE(fw::AtomicFile::write(path, "nuevo"));
    // The replaced file must match the old ACL exactly, without the entry the folder's default
    // would have added.
    EXPECT_EQ(ExtendedAccess::state(path), before);
}

TEST(AtomicFileTest, WhereTheGroupCannotBeKeptItsAclEntryGetsNoMoreThanUsersOutsideItHad)
{
    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make files of another owner";
    QTemporaryDir dir;
    if (const QString why = ExtendedAccess::whyNot(dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString path = dir.filePath("dosis.caf");
    ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
    ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, FileOwners::OtherGroup, 0640));
    // nobody and nogroup have named entries, and the mask is rw-.
    ASSERT_TRUE(ExtendedAccess::setAcl(path, "u::rw-,u:nobody:rw-,g::rw-,g:nogroup:r--,m::rw-,o::r--"));
    {
        const CapabilityDenied denied(CAP_CHOWN);
        ASSERT_TRUE(denied.held());
        ASSERT_TRUE(fw::AtomicFile::write(path, "nuevo"));
    }
    const struct stat after = FileOwners::status(path);
    EXPECT_EQ(after.st_uid, ::geteuid());
    EXPECT_EQ(after.st_gid, 0u);
    // The writer's group was among the others, who could read.
    EXPECT_EQ(ExtendedAccess::state(path), "mode 0664; acl u::rw-,u:nobody:rw-,g::r--,g:nogroup:r--,m::rw-,o::r--; attributes none");
}

TEST(AtomicFileTest, ASecurityLabelIsKeptAndAWriteThatCannotKeepItLeavesTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may set a security module's label";
    const QByteArray label = "system_u:object_r:etc_t:s0";
    // Reads the label into a 256-byte buffer. Any getxattr failure reads as "(none)".
    const auto labelOf = [](const QString& path) {
        char value[256];
        const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "security.selinux", value, sizeof value);
        return size < 0 ? QByteArray("(none)") : QByteArray(value, size);
    };
    for (const bool refused : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("dosis.caf");
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        if (::setxattr(QFile::encodeName(path).constData(), "security.selinux", label.constData(), size_t(label.size()), 0) != 0)
            GTEST_SKIP() << "this system takes no such label: " << std::strerror(errno);
        const QString before = ProtectedTargets::state(path);
        bool written = false;
        {
            std::optional<AttributesRefused> refusal;
            if (refused)
                refusal.emplace(EPERM, "security.selinux");
            written = fw::AtomicFile::write(path, "nuevo");
        }
        // Refusing the label must fail the whole write, and the old file must keep both its label
        // and its state.
        EXPECT_EQ(written, !refused);
        EXPECT_EQ(labelOf(path), label) << refused;
        if (refused) {
            EXPECT_EQ(ProtectedTargets::state(path), before);
        } else {
            EXPECT_EQ(contents(path), "nuevo");
        }
    }
}

TEST(AtomicFileTest, OnAFileSystemWithoutAclsAndAttributesTheModeIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a file system without ACLs (ramfs), in a mount namespace of its own";
    QTemporaryDir dir;
    const QString folder = dir.filePath("ramfs");
    ASSERT_TRUE(QDir(dir.path()).mkdir("ramfs"));
    // The child unshares its mount namespace and marks every mount private, so the ramfs mounted
    // on the folder never appears in the parent's view. Setup failures come back as text in
    // parentheses.
    const QString result = ChildProcess::run([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", QFile::encodeName(folder).constData(), "ramfs", 0, nullptr) != 0)
            return QStringLiteral("(no ramfs mounted: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        const QString path = folder + "/dosis.caf";
        if (!DamagedFiles::MakeFile(path, "viejo") || ::chmod(QFile::encodeName(path).constData(), 0640) != 0)
            return QStringLiteral("(no old file)");
        // A successful give would mean ramfs took an ACL, which breaks the premise of the case.
        if (ExtendedAccess::give(path))
            return QStringLiteral("(ramfs took an ACL)");
        const mode_t previous = ::umask(022);
        const bool written = fw::AtomicFile::write(path, "nuevo");
        ::umask(previous);
        return (written ? "written: " : "not written: ") + ExtendedAccess::state(path) + "; " + contents(path);
    });
    if (result.startsWith("(no ramfs mounted"))
        GTEST_SKIP() << result.toStdString();
    // The mode 0640 is kept despite a 022 mask, reading the ACL fails with EOPNOTSUPP, there are
    // no attributes, and the bytes are new.
    EXPECT_EQ(result, "written: mode 0640; acl (no ACL: " + qt_error_string(EOPNOTSUPP) + "); attributes none; nuevo");
}

TEST(AtomicFileTest, AFileTheUserMayWriteButNotReadKeepsItsAclThoughNotTheAttributesHeMayNotRead)
{
    const OrdinaryUser user;
    if (!user.available())
        GTEST_SKIP() << user.whyNot().toStdString();
    QTemporaryDir dir;
    if (const QString why = ExtendedAccess::whyNot(dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The folder is opened to all so the ordinary user may make a new file beside the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("dosis.caf");
    ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
    ASSERT_TRUE(ExtendedAccess::give(path));
    ASSERT_TRUE(FileOwners::give(path, user.uid(), user.gid(), 0640));
    const char* acl = "u::-w-,g::---,g:nogroup:-w-,m::-w-,o::---";
    ASSERT_TRUE(ExtendedAccess::setAcl(path, acl));
    const QString result = user.run([&] { return QString(fw::AtomicFile::write(path, "nuevo") ? "written" : "refused"); });
    EXPECT_EQ(result, "written");
    // The user may write but not read, and the ACL is kept. With an ACL, the mode's group bits
    // show the mask, so u::-w- and m::-w- give 0220. The attributes that give added are expected
    // to be gone.
    EXPECT_EQ(ExtendedAccess::state(path), "mode 0220; acl " + QString(acl) + "; attributes none");
}

TEST(AtomicFileTest, AFileInAFolderDeeperThanAPathCanNameIsWrittenAndReplacedByAnyName)
{
    QTemporaryDir dir;
    const DeepFolder deep(dir.path());
    ASSERT_TRUE(deep.made()) << deep.whyNot().toStdString();
    // The folder's full name is longer than PATH_MAX, so it cannot be passed to the system as one
    // path.
    ASSERT_GT(QFile::encodeName(deep.path()).size(), PATH_MAX);
    ASSERT_TRUE(deep.write("real.caf", "viejo"));
    ASSERT_TRUE(deep.link("enlace.caf", "real.caf"));
    // By names relative to the folder, as a program started in it has them.
    const QString result = ChildProcess::run([&] {
        if (!deep.enter())
            return QStringLiteral("(not entered)");
        QStringList written;
        for (const QString& name : {QString("dosis.caf"), QString("dosis.caf"), QString("enlace.caf"),
                                    "../" + DeepFolder::lastName() + "/otra.caf", "./../" + DeepFolder::lastName() + "/otra.caf"})
            written << name + (fw::AtomicFile::write(name, name.toUtf8()) ? ": written" : ": refused");
        return written.join(", ");
    });
    const QString folder = "../" + DeepFolder::lastName();
    EXPECT_EQ(result, "dosis.caf: written, dosis.caf: written, enlace.caf: written, " + folder + "/otra.caf: written, ./" + folder
                          + "/otra.caf: written");
    // And by its whole name, longer than a path the system takes.
    EXPECT_TRUE(fw::AtomicFile::write(deep.path() + "/entero.caf", "entero"));
    EXPECT_TRUE(fw::AtomicFile::write(deep.path() + "/entero.caf", "entero otra vez"));
    // The link is still there and no temporary is left.
    EXPECT_EQ(deep.names(), (QStringList{"dosis.caf", "enlace.caf", "entero.caf", "otra.caf", "real.caf"}));
    EXPECT_EQ(deep.contents("dosis.caf"), "dosis.caf");
    // real.caf holds "enlace.caf" because that write went through the link.
    EXPECT_EQ(deep.contents("real.caf"), "enlace.caf");
    // otra.caf holds the last of its two names written.
    EXPECT_EQ(deep.contents("otra.caf"), "./" + folder.toUtf8() + "/otra.caf");
    EXPECT_EQ(deep.contents("entero.caf"), "entero otra vez");
}

TEST(AtomicFileTest, AnotherUsersLinkInAStickyFolderOpenToAllIsFollowedOnlyAsTheSystemFollowsIt)
{
    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make links of another owner";
    // Where the system is told to follow every link (fs.protected_symlinks 0), all are written.
    QFile setting("/proc/sys/fs/protected_symlinks");
    // Protection is assumed unless the setting reads exactly "0".
    const bool protectedLinks = !setting.open(QIODevice::ReadOnly) || setting.readAll().trimmed() != "0";
    struct Case {
        const char* what;
        uid_t linkOwner;
        uid_t folderOwner;
        bool written;
    };
    // In a sticky folder open to all, the system follows a link only if it is owned by the
    // follower or by the folder's owner.
    const Case cases[] = {
        {"another user's link in root's folder", FileOwners::OtherUser, 0, false},
        {"root's own link", 0, FileOwners::OtherUser, true},
        {"the folder owner's link", FileOwners::OtherUser, FileOwners::OtherUser, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath("victima.caf");
        const QString link = dir.filePath("tmp/dosis.caf");
        ASSERT_TRUE(DamagedFiles::MakeFile(target, "viejo"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("tmp"));
        ASSERT_TRUE(FileOwners::give(dir.filePath("tmp"), c.folderOwner, 0, 01777)) << c.what;
        ASSERT_TRUE(QFile::link("../victima.caf", link)) << c.what;
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, 0), 0) << c.what;
        const bool written = c.written || !protectedLinks;
        // The system's own answer.
        const int opened = ::open(QFile::encodeName(link).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(opened >= 0, written) << c.what;
        if (opened >= 0)
            ::close(opened);
        EXPECT_EQ(fw::AtomicFile::write(link, "nuevo"), written) << c.what;
        EXPECT_EQ(contents(target), written ? "nuevo" : "viejo") << c.what;
        // Whether or not the write happened, the link is never replaced by a file.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.what;
    }
}
