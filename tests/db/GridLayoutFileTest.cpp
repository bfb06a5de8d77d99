/*
 * Checks the grid layout file from bytes to disk. Write turns a GridLayout into a fixed text form,
 * and Read parses bytes back against a grid of a given column count. Path builds the file name
 * from a folder value, a layout name and a control id, and Save and Load move the bytes to and
 * from disk. Read is fed Write's own output, copies with other line ends and hand-made damaged
 * bytes, so each test pins one rule of the format. The disk tests wrap Save in support helpers (a
 * file size limit, a sync probe, refused status or attribute calls, another user) and check both
 * its result and what it leaves on disk.
 */
#include "db/GridLayoutFile.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/AttributesRefused.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/ExtendedAccess.h"
#include "tests/support/FileOwners.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LinkedTargets.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ProtectedTargets.h"
#include "tests/support/StatusRefused.h"
#include "tests/support/SyncProbe.h"
#include "tests/support/Watchdog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

// Builds the sort section as Write lays it out: one "Ordenar slot: column" line per value, with
// slots counted from 0 in the order given and each line ended by CR LF. For {1, -1} it gives
// "Ordenar 0: 1" then "Ordenar 1: -1", each on its own CR LF line.
QByteArray ordenar(std::initializer_list<int> columns)
{
    QByteArray out;
    int slot = 0;
    for (int column : columns)
        out += "Ordenar " + QByteArray::number(slot++) + ": " + QByteArray::number(column) + "\r\n";
    return out;
}

TEST(GridLayoutFile, WritesTheExactBytes)
{
    GridLayout layout;
    layout.query = QStringLiteral("SELECT CÓDIGO, NOMBRE\nFROM T ORDER BY NOMBRE");
    layout.sort.Push(1);
    layout.columns = {{QStringLiteral("CÓDIGO"), 120, 1}, {QStringLiteral("NOMBRE"), 0, 0}};

    // The query's line break becomes '@' and its Ó is written as the single byte 0xD3, so the text
    // is stored in Latin-1. The one pushed sort entry fills slot 0, and the nine other slots are
    // written as -1. Each column line is its name, '#', then its width and order, and END closes
    // the file.
    const QByteArray expected = QByteArray("Query viewer setup file V 1.0\r\n"
                                           "SELECT C\xD3" "DIGO, NOMBRE@FROM T ORDER BY NOMBRE\r\n") +
                                ordenar({1, -1, -1, -1, -1, -1, -1, -1, -1, -1}) +
                                "C\xD3" "DIGO# -> Width:120 Order: 1\r\n"
                                "NOMBRE# -> Width:0 Order: 0\r\n"
                                "END\r\n";
    EXPECT_EQ(GridLayoutFile::Write(layout), expected);
}

TEST(GridLayoutFile, ReadsWhatItWroteWhateverItsLineEnds)
{
    GridLayout layout;
    // A query of several lines, whatever ends them, stays one line of the file.
    layout.query = QStringLiteral("SELECT A\r\nFROM T\rWHERE 1\nORDER BY A");
    layout.sort.Push(2);
    layout.sort.Push(0);
    layout.columns = {{QStringLiteral("CÓDIGO"), 120, 2}, {QStringLiteral("A B"), 7, 0}, {"C", 30, 1}};
    const QByteArray written = GridLayoutFile::Write(layout);
    // CR LF, a lone CR and a lone LF inside the query each become one '@', and the two pushed sort
    // entries fill slots 0 and 1 in push order.
    EXPECT_TRUE(written.contains("\r\nSELECT A@FROM T@WHERE 1@ORDER BY A\r\nOrdenar 0: 2\r\n"));

    const std::pair<const char*, const char*> lineEnds[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto& [what, lineEnd] : lineEnds) {
        QByteArray bytes = written;
        // Every CR LF of the written file is turned into this case's line end, and Read must still
        // give the same sort and columns, so it accepts any of the three as the end of a line.
        bytes.replace("\r\n", lineEnd);
        // 3 is the grid's column count; sort values and column orders are checked against it.
        const GridLayoutFile::Contents read = GridLayoutFile::Read(bytes, 3);
        EXPECT_EQ(read.sort[0], 2) << what;
        EXPECT_EQ(read.sort[1], 0) << what;
        // Slots past the pushed entries come back as the -1 that ends the sequence.
        EXPECT_EQ(read.sort[2], -1) << what;
        EXPECT_EQ(read.columns, layout.columns) << what;
    }
}

TEST(GridLayoutFile, RefusesWhatDoesNotFitTheGrid)
{
    // The first line is not compared with the header that Write puts there.
    const QByteArray bytes = QByteArray("anything\r\nSELECT\r\n") +
                             "Ordenar 0: 2\r\n"          // a column of the grid
                             "Ordenar 1: 3\r\n"          // no such column
                             "Ordenar x: 1\r\n"          // garbled
                             "Ordenar 3: -1\r\n"         // ends the sequence
                             "Ordenar 4: -2\r\n"         // neither
                             "Ordenar 5:\r\n"            // cut
                             "\r\n"
                             "Ordenar 7: 1 extra\r\n"    // what follows a match is not read
                             "Ordenar 8: 0\r\n"
                             "Ordenar 9: 1\r\n"          // the tenth slot always ends the sequence
                             "A# -> Width:10 Order: 0\r\n"
                             "B# -> Width:-5 Order: 1\r\n"     // negative width
                             "C# -> Width:10 Order: 3\r\n"     // outside the grid
                             "D# -> Width:10 Order: -1\r\n"
                             "E# -> Width:10\r\n"              // cut
                             "#F# -> Width:10 Order: 1\r\n"    // no header
                             "G -> Width:10 Order: 1\r\n"      // no mark
                             "X#Y# -> Width:10 Order: 1\r\n"   // cut at the first mark, the rest fits no more
                             + QByteArray(200, 'H') + "# -> Width:10 Order: 1\r\n" // beyond the buffer
                             + QByteArray(199, 'H') + "# -> Width:10 Order: 2\r\n"
                             "Z#  ->  Width: 4 Order:2\r\n"    // blanks as the pattern allows
                             "END\r\n"
                             "K# -> Width:10 Order: 0\r\n";
    // With three columns, a sort value is kept only when it is 0 to 2 or -1; anything else, or a
    // line that does not parse, leaves its slot empty.
    const GridLayoutFile::Contents read = GridLayoutFile::Read(bytes, 3);

    const std::array<std::optional<int>, 10> sort{2, std::nullopt, std::nullopt, -1, std::nullopt, std::nullopt,
                                                  std::nullopt, 1, 0, std::nullopt};
    EXPECT_EQ(read.sort, sort);
    // Of the column lines, only A, the 199-character name and Z are kept. A name holds at most 199
    // characters, a width must not be negative, and an order must name a grid column, so -1 is
    // refused here although the sort accepts it. The K line after END is not read.
    const QList<GridLayoutColumn> columns{{"A", 10, 0}, {QString(199, QLatin1Char('H')), 10, 2}, {"Z", 4, 2}};
    EXPECT_EQ(read.columns, columns);
}

// A file that stops after its first sort line still gives that slot, empty slots after it and no
// columns, rather than failing as a whole.
TEST(GridLayoutFile, ReadsAShortFileAsFarAsItGoes)
{
    const GridLayoutFile::Contents read = GridLayoutFile::Read("Query viewer setup file V 1.0\r\nQ\r\nOrdenar 0: 1\r\n", 2);
    EXPECT_EQ(read.sort[0], 1);
    EXPECT_FALSE(read.sort[1].has_value());
    EXPECT_TRUE(read.columns.isEmpty());
}

// One row of the Path table; name becomes the suffix of the generated test's name.
struct PathCase {
    const char* name;
    QString folder;
    QString layoutName;
    int controlId;
    QString expected;
};

class GridLayoutPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(GridLayoutPath, GluesTheNameToTheFolderValue)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(GridLayoutFile::Path(c.folder, c.layoutName, c.controlId), c.expected);
}

// The folder value is glued to the name as it stands, with no separator added. Without a layout
// name, the name is SETUP followed by the control id padded to three digits, so 7 gives SETUP007
// and 1035 stays four digits. DONTSAVE, or no layout name with control id 0, gives an empty path.
INSTANTIATE_TEST_SUITE_P(
    Names, GridLayoutPath,
    ::testing::Values(PathCase{"ControlId", "/v/", "", 1035, "/v/SETUP1035"},
                      PathCase{"SmallControlId", "", "", 7, "SETUP007"},
                      PathCase{"LayoutName", "/v/", "MAQUINAS", 1035, "/v/MAQUINAS"},
                      PathCase{"FolderWithoutSeparator", "/x/Vistas", "", 1035, "/x/VistasSETUP1035"},
                      PathCase{"DontSave", "/v/", "DONTSAVE", 1035, ""},
                      PathCase{"NoName", "/v/", "", 0, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(GridLayoutFile, SavesAtomicallyAndLoads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SETUP001");
    GridLayout layout;
    layout.query = "Q";
    // Load gives back exactly the bytes Write produced. A missing file gives no value, and a
    // folder that does not exist makes Save fail.
    ASSERT_TRUE(GridLayoutFile::Save(path, layout));
    EXPECT_EQ(GridLayoutFile::Load(path), GridLayoutFile::Write(layout));
    EXPECT_FALSE(GridLayoutFile::Load(dir.filePath("none")).has_value());
    EXPECT_FALSE(GridLayoutFile::Save(dir.filePath("no/such/folder/SETUP001"), layout));
}

TEST(GridLayoutFile, ASaveThatFailsOnAFullDiskLeavesTheOldLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SETUP1035");
    GridLayout old;
    old.query = "SELECT 1";
    ASSERT_TRUE(GridLayoutFile::Save(path, old));
    GridLayout wider;
    for (int c = 0; c < 40; ++c)
        wider.columns += GridLayoutColumn{QString("COLUMNA%1").arg(c), 100, c};
    {
        // The size limit allows only as many bytes as the old layout's file, so writing the
        // forty-column layout must fail inside this scope. The Load after the scope must still
        // give the old bytes, so a failed Save leaves the named file as it was.
        FileSizeLimit full(GridLayoutFile::Write(old).size());
        ASSERT_TRUE(full.held());
        EXPECT_FALSE(GridLayoutFile::Save(path, wider));
    }
    EXPECT_EQ(GridLayoutFile::Load(path), GridLayoutFile::Write(old));
}

TEST(GridLayoutFile, ALayoutOfTheLongestNameIsSavedAndReplaced)
{
    QTemporaryDir dir;
    // A folder value without its separator glued to the name: 255 bytes.
    const QString path = dir.filePath(QString(246, 'V') + "SETUP1035");
    GridLayout layout;
    layout.query = "SELECT 1";
    ASSERT_TRUE(GridLayoutFile::Save(path, layout));
    layout.query = "SELECT 2";
    // Saving twice covers both making the file and replacing it at the full 255-byte name length.
    ASSERT_TRUE(GridLayoutFile::Save(path, layout));
    EXPECT_EQ(GridLayoutFile::Load(path), GridLayoutFile::Write(layout));
}

TEST(GridLayoutFile, ASaveKeepsTheFilesGroupAndOwnerAndFailsWhenTheFolderCannotBeSynced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SETUP1035");
    GridLayout layout;
    layout.query = "SELECT 1";
    ASSERT_TRUE(GridLayoutFile::Save(path, layout));
    // This part runs only when FileOwners::mayGiveAway allows it. After the file is given to
    // another user and group with mode 0640, a second Save must keep that owner, that group and
    // those permission bits.
    if (FileOwners::mayGiveAway()) {
        ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, FileOwners::OtherGroup, 0640));
        ASSERT_TRUE(GridLayoutFile::Save(path, layout));
        const struct stat saved = FileOwners::status(path);
        EXPECT_EQ(saved.st_uid, FileOwners::OtherUser);
        EXPECT_EQ(saved.st_gid, FileOwners::OtherGroup);
        // The 07777 mask keeps the permission, set-id and sticky bits and drops the file type
        // bits.
        EXPECT_EQ(saved.st_mode & 07777, 0640u);
    }
    SyncProbe probe;
    // From here on every folder sync fails with EIO. Save must then report failure, and the last
    // sync the probe recorded under the test folder must be one of a folder.
    probe.failFolders(EIO);
    layout.query = "SELECT 2";
    EXPECT_FALSE(GridLayoutFile::Save(path, layout));
    EXPECT_TRUE(probe.syncsUnder(dir.path()).back().folder) << probe.describe().toStdString();
}

TEST(GridLayoutFile, ASaveReplacesTheFileThatOpeningItsNameGivesWhateverLinksLeadThere)
{
    GridLayout layout;
    layout.query = "SELECT 1";
    // Each LinkedTargets case puts the name behind links. Save through that name must leave the
    // new bytes in the file that opening c.opened gives, and everything that others lists must
    // stay as it was.
    for (const LinkedTargets::Case& c : LinkedTargets::cases()) {
        QTemporaryDir dir;
        ASSERT_TRUE(LinkedTargets::make(dir.path(), c, "Query viewer setup file V 1.0\r\n")) << c.what;
        const QString others = LinkedTargets::others(dir.path(), c);
        EXPECT_TRUE(GridLayoutFile::Save(dir.path() + "/" + c.name, layout)) << c.what;
        EXPECT_EQ(GridLayoutFile::Load(dir.filePath(c.opened)), GridLayoutFile::Write(layout)) << c.what;
        EXPECT_EQ(LinkedTargets::others(dir.path(), c), others) << c.what;
    }
}

TEST(GridLayoutFile, ASaveKeepsTheFilesAclAndAttributesOrAModeThatWidensNoOnesAccess)
{
    QTemporaryDir dir;
    // Skips with the helper's reason whenever it gives one.
    if (const QString why = ExtendedAccess::whyNot(dir.path()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    GridLayout layout;
    layout.query = "SELECT 2";
    int n = 0;
    for (const ExtendedAccess::Case& c : ExtendedAccess::cases()) {
        const QString path = dir.filePath(QString("SETUP%1").arg(++n));
        ASSERT_TRUE(DamagedFiles::MakeFile(path, "Query viewer setup file V 1.0\r\n")) << c.what;
        ASSERT_TRUE(ExtendedAccess::give(path)) << c.what;
        const QString before = ExtendedAccess::state(path);
        {
            // When the case has a refusal code, attribute calls are refused with it only for the
            // length of this Save, and the Save must still succeed.
            std::optional<AttributesRefused> refused;
            if (c.refusal != 0)
                refused.emplace(c.refusal);
            EXPECT_TRUE(GridLayoutFile::Save(path, layout)) << c.what;
        }
        // With no after value, the ACL and attributes must match their state before the Save;
        // otherwise the state must equal the case's after value, the mode that the test name says
        // widens no one's access.
        EXPECT_EQ(ExtendedAccess::state(path), c.after.isEmpty() ? before : c.after) << c.what;
        EXPECT_EQ(GridLayoutFile::Load(path), GridLayoutFile::Write(layout)) << c.what;
    }
}

TEST(GridLayoutFile, ASaveOverAFileWhoseStatusCannotBeReadLeavesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SETUP1035");
    GridLayout layout;
    layout.query = "SELECT 1";
    ASSERT_TRUE(GridLayoutFile::Save(path, layout));
    const QString before = ProtectedTargets::state(path);
    layout.query = "SELECT 2";
    // For each error, reading the status of SETUP1035 is refused while the guard lives. Save must
    // fail and leave everything that ProtectedTargets::state records unchanged.
    for (const int error : {EIO, EACCES}) {
        const StatusRefused refused("SETUP1035", error);
        EXPECT_FALSE(GridLayoutFile::Save(path, layout)) << error;
        EXPECT_EQ(ProtectedTargets::state(path), before) << error;
    }
}

TEST(GridLayoutFile, AFileTheUserMayNotWriteIsNotSavedOver)
{
    // The saves below run as another, ordinary user; without one the test is skipped.
    const OrdinaryUser user;
    if (!user.available())
        GTEST_SKIP() << user.whyNot().toStdString();
    GridLayout layout;
    layout.query = "SELECT 2";
    QStringList notRun;
    // Cases the system cannot set up are gathered in notRun and reported by a skip at the end,
    // after the runnable ones have run.
    for (const ProtectedTargets::Case& c : ProtectedTargets::runnableCases(notRun)) {
        QTemporaryDir dir;
        const QString path = dir.filePath("SETUP1035");
        GridLayout old;
        old.query = "SELECT 1";
        ASSERT_TRUE(ProtectedTargets::make(path, GridLayoutFile::Write(old), c, user)) << c.what;
        const QString before = ProtectedTargets::state(path);
        // run hands back the lambda's text, so the outcome of the Save crosses from the other
        // user's run as a string.
        const QString result = user.run([&] { return GridLayoutFile::Save(path, layout) ? "saved" : "not saved"; });
        EXPECT_EQ(result, c.refused ? "not saved" : "saved") << c.what;
        // A refused Save must leave the file's recorded state as before; an allowed one must leave
        // the new layout's bytes.
        if (c.refused) {
            EXPECT_EQ(ProtectedTargets::state(path), before) << c.what;
        } else {
            EXPECT_EQ(GridLayoutFile::Load(path), GridLayoutFile::Write(layout)) << c.what;
        }
    }
    if (!notRun.isEmpty())
        GTEST_SKIP() << ProtectedTargets::notRunReason(notRun);
}

TEST(GridLayoutFile, WhatIsNoRegularFileOrTooLargeIsNeitherLoadedNorReplaced)
{
    QTemporaryDir dir;
    int n = 0;
    // UnreadableFiles makes entries that are not regular files or are larger than MaxBytes, and
    // Load must give no value for each of them.
    for (const DamagedFiles::Unreadable& c : DamagedFiles::UnreadableFiles(GridLayoutFile::MaxBytes)) {
        const std::string what = c.what.toStdString();
        const QString path = dir.filePath(QString("SETUP%1").arg(++n));
        ASSERT_TRUE(c.make(path)) << what;
        // The Watchdog, named after the case, is held for the length of the Load.
        const Watchdog bound(what);
        EXPECT_FALSE(GridLayoutFile::Load(path).has_value()) << what;
    }
    // SETUP1 is the first entry the loop made. Save over it must fail and leave no regular file in
    // its place.
    const QString fifo = dir.filePath("SETUP1");
    EXPECT_FALSE(GridLayoutFile::Save(fifo, GridLayout()));
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

} // namespace
