/*
 * Checks that fw::ReplacementFile leaves its target untouched until commit. A write killed before
 * commit leaves only the old file, or nothing where the name was new. When the system refuses an
 * unnamed file, or /proc is hidden, the new file gets a name beginning with the target's name and
 * a dot, is synced under it, and replaces the target on commit. A target whose status cannot be
 * read makes open fail with an error naming it, and nothing is created or synced. The helpers read
 * a file's bytes, list a folder's entries and probe whether a folder takes unnamed files.
 */
#include "fw/ReplacementFile.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/ProtectedTargets.h"
#include "tests/support/StatusRefused.h"
#include "tests/support/SyncProbe.h"
#include "tests/support/UnnamedFilesRefused.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A file that cannot be opened reads as a visible marker rather than empty bytes, so it can never
// match an expected empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList namesIn(const QString& folder)
{
    // Hidden and system entries are listed too, so any leftover file counts, whatever its name;
    // sorting by name makes the list comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Why the folder's file system takes no unnamed files; empty when it does.
QString noUnnamedFilesIn(const QString& folder)
{
    // O_TMPFILE on a folder asks for a file with no name in it; success proves the file system
    // supports them, and closing the descriptor discards the file.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

} // namespace

TEST(ReplacementFileTest, AWriteKilledBeforeItsCommitLeavesNothingBesideTheTarget)
{
    // The killed-write check relies on a new file that has no name, so it is skipped where the
    // temporary folder cannot make one.
    if (const QString why = noUnnamedFilesIn(QDir::tempPath()); !why.isEmpty())
        GTEST_SKIP() << "the temporary folder's file system makes no unnamed files: " << why.toStdString();
    // Runs once over an existing target and once where the target name does not exist yet.
    for (const bool oldFile : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("dosis.caf");
        if (oldFile) {
            ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        }
        // The write runs in a child process so the kill ends only the child; the returned text
        // reports how the child ended.
        const QString result = ChildProcess::run([&] {
            fw::ReplacementFile file(path);
            if (!file.open())
                return "not opened: " + file.errorString();
            if (::write(file.handle(), "nuevo", 5) != 5)
                return QStringLiteral("not written");
            ::raise(SIGKILL);
            return QStringLiteral("not killed");
        });
        EXPECT_EQ(result, "(the child was killed by signal 9)") << oldFile;
        // With an old file only its name remains; with a new name the folder stays empty, so the
        // uncommitted file left no trace.
        EXPECT_EQ(namesIn(dir.path()), oldFile ? QStringList{"dosis.caf"} : QStringList()) << oldFile;
        if (oldFile) {
            EXPECT_EQ(contents(path), "viejo");
        }
    }
}

TEST(ReplacementFileTest, WhereTheSystemMakesNoUnnamedFilesTheNewFileIsNamedFromTheStart)
{
    // error is what the attempt at an unnamed file fails with; written is whether open, write and
    // commit should then all succeed.
    struct Case {
        const char* what;
        int error;
        bool written;
    };
    const Case cases[] = {
        {"a file system without them", EOPNOTSUPP, true},
        {"a kernel older than them, which takes the folder's flag alone", EISDIR, true},
        {"a kernel that takes their flag for an invalid one", EINVAL, true},
        {"a kernel that finds no such file", ENOENT, true},
        {"a full disk: a named file finds no room either", ENOSPC, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("dosis.caf");
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
        fw::ReplacementFile file(path);
        // Makes each attempt at an unnamed file fail with c.error; refused() counting exactly one
        // shows open tries once and then falls back.
        UnnamedFilesRefused refused(c.error);
        SyncProbe probe;
        // The && chain stops at the first failure, so handle() is written to only after open
        // succeeded.
        const bool written = file.open() && ::write(file.handle(), "nuevo", 5) == 5 && file.commit();
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(refused.refused(), 1) << c.what;
        if (c.written) {
            // Synced under its name, before the rename.
            const QList<SyncProbe::Sync> syncs = probe.syncsUnder(dir.path());
            ASSERT_FALSE(syncs.isEmpty()) << c.what;
            // The first sync under the folder is on a name starting with "dosis.caf.", so the new
            // file was synced under its own name before taking the target's.
            EXPECT_TRUE(QFileInfo(syncs[0].path).fileName().startsWith("dosis.caf.")) << c.what << ": " << probe.describe().toStdString();
            EXPECT_EQ(contents(path), "nuevo") << c.what;
        } else {
            // On a full disk the error names the folder where the named file could not be made, as
            // its canonical path in native separators.
            EXPECT_EQ(file.errorString(), qt_error_string(c.error) + " (" + QDir::toNativeSeparators(QDir(dir.path()).canonicalPath()) + ")") << c.what;
            EXPECT_EQ(contents(path), "viejo") << c.what;
        }
        // In every case only the target remains: no temporary name outlives a commit or a failure.
        EXPECT_EQ(namesIn(dir.path()), QStringList{"dosis.caf"}) << c.what;
    }
}

TEST(ReplacementFileTest, WithoutProcTheNewFileIsNamedFromTheStart)
{
    // Hiding /proc needs a mount namespace and mounts, which only root may make.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may hide /proc, in a mount namespace of its own";
    QTemporaryDir dir;
    const QString path = dir.filePath("dosis.caf");
    ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo"));
    const QString result = ChildProcess::run([&] {
        // The child's own view of the mounts, where an empty folder covers /proc.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return QStringLiteral("(no /proc hidden: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // If /proc/self/fd still shows, the child would not be testing the case without /proc.
        if (QFileInfo::exists("/proc/self/fd"))
            return QStringLiteral("(/proc still there)");
        fw::ReplacementFile file(path);
        const bool written = file.open() && ::write(file.handle(), "nuevo", 5) == 5 && file.commit();
        return written ? QStringLiteral("written") : "not written: " + file.errorString();
    });
    // Only a failure to hide /proc skips; any other result is checked.
    if (result.startsWith("(no /proc hidden"))
        GTEST_SKIP() << result.toStdString();
    EXPECT_EQ(result, "written");
    EXPECT_EQ(contents(path), "nuevo");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"dosis.caf"});
}

TEST(ReplacementFileTest, ATargetWhoseStatusCannotBeReadIsRefusedNamingItAndNeverTakenForANewFile)
{
    struct Case {
        const char* what;
        int error;
        bool oldFile;
    };
    const Case cases[] = {
        {"a failing disk, over an old file", EIO, true},
        {"a failing disk, where the name may be new", EIO, false},
        {"no right to search the folder, over an old file", EACCES, true},
        {"no right to search the folder, where the name may be new", EACCES, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("dosis.caf");
        if (c.oldFile) {
            ASSERT_TRUE(DamagedFiles::MakeFile(path, "viejo")) << c.what;
        }
        // A snapshot of the target before open, compared afterwards to show the refused open
        // changed nothing.
        const QString before = ProtectedTargets::state(path);
        fw::ReplacementFile file(path);
        {
            // Makes reading the status of "dosis.caf" fail with c.error; the block ends the
            // refusal and the probe before the later checks.
            const StatusRefused refused("dosis.caf", c.error);
            const SyncProbe probe;
            EXPECT_FALSE(file.open()) << c.what;
            EXPECT_GT(refused.refused(), 0) << c.what;
            EXPECT_EQ(probe.syncs().size(), 0) << c.what << ": " << probe.describe().toStdString();
        }
        // Unlike the full-disk case, the error names the target path itself.
        EXPECT_EQ(file.errorString(), qt_error_string(c.error) + " (" + QDir::toNativeSeparators(path) + ")") << c.what;
        EXPECT_EQ(ProtectedTargets::state(path), before) << c.what;
        // Where the name was new, nothing is created: a status that cannot be read is not taken
        // for a missing file.
        EXPECT_EQ(namesIn(dir.path()), c.oldFile ? QStringList{"dosis.caf"} : QStringList()) << c.what;
    }
}
