// Classic machines read back after the document's machine write, end to end through a
// pseudo-terminal.
#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/SetupT38A.h"
#include "fw/Clock.h"
#include "fw/ProgramWide.h"
#include "fw/WaitUi.h"
#include "link/CGrabador.h"
#include "link/SerialPort.h"
#include "tests/link/MachineTestEnvironment.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/ClassicCatalogue.h"
#include "tests/support/ClassicMachine.h"
#include "tests/support/ClassicProducts.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScriptedModelDialogHost.h"
#include "tests/support/ScriptedSaveChangesHost.h"
#include "tests/support/ScriptedWaitUi.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

// Tests reading a classic machine's configuration back into a second document, after the first
// document has been sent to a simulated machine on a pseudo-terminal. The fixture fills the
// written document with two products, sugar times and a working temperature. writeThenRead runs
// the write through the command, connects a new recorder to the same simulator and hands it to a
// lambda that does the read, then keeps only the requests and frames sent after the write.
// RowSummary and summary flatten the read document so a whole document is compared in one
// expectation. ReadCommandTest then drives the read command itself: the save question, the model
// dialog, a silent machine and a missing relay file.
struct RowSummary {
    int product, selection, type, start, end, sugar, stirrer, cup;
    bool operator==(const RowSummary&) const = default;
};

// Used by gtest in failure output; sugar, stirrer and cup are printed without separators, so flags
// 1, 0, 1 appear as "101".
std::ostream& operator<<(std::ostream& out, const RowSummary& r)
{
    return out << "{" << r.product << "," << r.selection << "," << r.type << "," << r.start << "," << r.end << ","
               << r.sugar << r.stirrer << r.cup << "}";
}

// Walks the document from its first row until GetNextRow returns null. Each header becomes
// {number, selection, -1, 0, 0, flags}, and each device row becomes {0, 0, type, start, end, 0, 0,
// 0}. The -1 type and the zero fields keep the two kinds of row apart in a comparison.
std::vector<RowSummary> summary(COrmiDoc& document)
{
    std::vector<RowSummary> rows;
    document.StartWalk();
    while (CDeviceCoffee* row = document.GetNextRow()) {
        if (row->IsProductHeader())
            rows.push_back({row->GetProductNumber(), row->GetSelectionNumber(), -1, 0, 0, row->GetSugarFlag(),
                            row->GetStirrerFlag(), row->GetCupFlag()});
        else
            rows.push_back({0, 0, row->GetTypeIndex(), row->GetStart(), row->GetEnd(), 0, 0, 0});
    }
    return rows;
}

class MachineReadTest : public MachineTestEnvironment {
protected:
    // Registers the classic model and points the work folder and COM1 at the pty slave, so the
    // application's port reaches the simulator's line.
    MachineReadTest()
    {
        addClassicModel(catalogue);
        app.profile().WriteString("Configuracion", "WorkDir", app.tempPath("work/"));
        app.profile().WriteString("Puertos", "COM1", pty.slavePath());
        written.GetSugar().SetTimes(11, 22, 33);
        written.SetWorkingTemperature(92);
        // Products 2 and 5 with selection numbers 7 and 9; times above 239 take pairs.
        addClassicProduct(written, 2, 7, 1, 0, 1, {{0, 5, 40}, {3, 250, 600}});
        // Arguments after the document are number, selection, sugar, stirrer, cup, then {type,
        // start, end} per device.
        addClassicProduct(written, 5, 9, 0, 1, 0, {{1, 0, 30}});
        // The read target starts empty under model 1, so each test sees only what the read put
        // there.
        read.OnNewDocument();
        read.SetMachineModel(1);
    }

    // The write through the command, then the read on a fresh recorder.
    template <class Read>
    void writeThenRead(ClassicMachine::Mode mode, Read readWith)
    {
        // The simulator lives only for this call. machine lets the read lambda alter its memory or
        // queue confirmations, and it is reset before the simulator is destroyed.
        ClassicMachine simulator(pty.master(), mode);
        machine = &simulator;
        // Answers the write's model dialog with model 1.
        host.queueOk(1);
        written.WriteToMachine();
        // If this fails, the helper returns before the read, and the failure stays recorded for
        // the test.
        ASSERT_EQ(wait.finalTexts, QStringList{"CAFETERA CONFIGURADA CORRECTAMENTE"});
        // These counts let the lists be cut afterwards to what the read alone caused.
        const qsizetype requestsOfTheWrite = simulator.requests().size();
        const qsizetype framesOfTheWrite = simulator.frames().size();
        // Only progress and messages are cleared here; finalTexts is left for the tests to clear.
        wait.progress.clear();
        wait.messages.clear();
        SerialPort port;
        CGrabador recorder(wait, app.profile(), fw::Clock::System());
        // Conecta gives 2 on a record-mode machine and 1 on a memory-mode one, and each test picks
        // the read method that matches.
        ASSERT_EQ(recorder.Conecta(&port), mode == ClassicMachine::Mode::Record ? 2 : 1);
        readWith(recorder);
        requests = simulator.requests().mid(requestsOfTheWrite);
        frames = simulator.frames().mid(framesOfTheWrite);
        machine = nullptr;
    }

    COrmiDoc written;
    COrmiDoc read;
    PtyPair pty;
    // While writeThenRead runs; then what it got while reading.
    ClassicMachine* machine = nullptr;
    QList<QByteArray> requests;
    QList<QByteArray> frames;
};

// Record mode renumbers products from 1 in the order read: 2/7 comes back as 1/1 and 5/9 as 2/2.
// Each product's flags, both device rows (including the 250..600 pair), the three sugar times and
// 92 survive.
TEST_F(MachineReadTest, RecordModeRoundTripRenumbersAndKeepsFlagsTimesSugarAndTemperature)
{
    writeThenRead(ClassicMachine::Mode::Record, [this](CGrabador& recorder) { read.ReadProducts(recorder); });
    const std::vector<RowSummary> expected = {
        {1, 1, -1, 0, 0, 1, 0, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {2, 2, -1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    EXPECT_EQ(read.GetSugar().GetBitter(), 11);
    EXPECT_EQ(read.GetSugar().GetNormal(), 22);
    EXPECT_EQ(read.GetSugar().GetExtraSweet(), 33);
    EXPECT_EQ(read.GetWorkingTemperature(), 92);
    EXPECT_TRUE(app.messages().shown().isEmpty());
    // Records 1..24 as "Leyendo producto 2".."25", progress 8..100.
    ASSERT_EQ(wait.progress.size(), 24);
    EXPECT_EQ(wait.progress.front(), 8);
    EXPECT_EQ(wait.progress.back(), 100);
    EXPECT_TRUE(wait.messages.filter("Leyendo producto 25").size() >= 1);
}

// Memory mode keeps product and selection numbers. Of the flags, only sugar follows the written
// product; stirrer and cup read back as 1 for both products.
TEST_F(MachineReadTest, MemoryModeRoundTripKeepsSelectionNumbersAndOnlyTheSugarFlag)
{
    writeThenRead(ClassicMachine::Mode::Memory, [this](CGrabador& recorder) { EXPECT_TRUE(read.ReadMemoryImage(recorder)); });
    const std::vector<RowSummary> expected = {
        {2, 7, -1, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {5, 9, -1, 0, 0, 0, 1, 1}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    EXPECT_EQ(read.GetSugar().GetBitter(), 11);
    EXPECT_EQ(read.GetSugar().GetNormal(), 22);
    EXPECT_EQ(read.GetSugar().GetExtraSweet(), 33);
    EXPECT_EQ(read.GetWorkingTemperature(), 92);
    // 25 steps ending at 100, starting at 4 = 100 / 25.
    ASSERT_EQ(wait.progress.size(), 25);
    EXPECT_EQ(wait.progress.front(), 4);
    EXPECT_EQ(wait.progress.back(), 100);
}

} // namespace

namespace {

// The index is read in one piece with the blocks; a product number beyond it (30 here) has its
// entry asked alone, at 0x200 + 3 · 30.
TEST_F(MachineReadTest, AMemoryModeProductNumberBeyondTheIndexHasItsEntryAskedAlone)
{
    writeThenRead(ClassicMachine::Mode::Memory, [this](CGrabador& recorder) {
        QByteArray memory = machine->memory();
        // Block n of the first copy starts at 0x1000 + 80·n. This sets byte 1 of product 2's block
        // to 30, and the read then reports that product as number 30.
        memory[0x1000 + 80 * 2 + 1] = char(30);
        // The three-byte entry for product 30 lies at 0x200 + 90 = 0x25A, past the index read in
        // one piece. The selection read back for it is 44.
        memory.replace(0x200 + 3 * 30, 3, QByteArray("\x11\x22\x2C", 3));
        // The altered image must be in place before ReadMemoryImage, so the simulator answers from
        // it.
        machine->setMemory(memory);
        EXPECT_TRUE(read.ReadMemoryImage(recorder));
    });
    const std::vector<RowSummary> expected = {
        {30, 44, -1, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {5, 9, -1, 0, 0, 0, 1, 1}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    // Asked alone, and again to close that read.
    EXPECT_EQ(requests.count(CGrabador::frame(3, 0x200 + 3 * 30, 0x40, {})), 2);
}

TEST_F(MachineReadTest, WithoutASugarRecordEveryProductTakesAllFlagsAndATemperatureOutOfRangeIs80)
{
    writeThenRead(ClassicMachine::Mode::Record, [&](CGrabador& recorder) {
        // Record 32, 0 (the sugar record) becomes 80 zero bytes, and record 33, 0 gets the byte
        // 120. The read then treats sugar as absent: every product gets all three flags and the
        // times are 0. The temperature, out of range, becomes 80.
        ASSERT_TRUE(recorder.EscribeDatos(32, 0, QByteArray(80, '\0')));
        ASSERT_TRUE(recorder.EscribeByte(33, 0, 120, 1));
        read.ReadProducts(recorder);
    });
    const std::vector<RowSummary> expected = {
        {1, 1, -1, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {2, 2, -1, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    EXPECT_EQ(read.GetSugar().GetBitter(), 0);
    EXPECT_EQ(read.GetSugar().GetNormal(), 0);
    EXPECT_EQ(read.GetSugar().GetExtraSweet(), 0);
    EXPECT_EQ(read.GetWorkingTemperature(), 80);
}

// One queued Nak makes the simulator refuse the first read request. In both modes the read resends
// it and ends with the same document an undisturbed read gives.
TEST_F(MachineReadTest, ANakedReadRequestIsAskedAgainAndGivesTheSameDocument)
{
    const std::vector<RowSummary> renumbered = {
        {1, 1, -1, 0, 0, 1, 0, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {2, 2, -1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    const std::vector<RowSummary> asIndexed = {
        {2, 7, -1, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {5, 9, -1, 0, 0, 0, 1, 1}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    for (const auto mode : {ClassicMachine::Mode::Record, ClassicMachine::Mode::Memory}) {
        const bool record = mode == ClassicMachine::Mode::Record;
        SCOPED_TRACE(record ? "record mode" : "memory mode");
        // Each pass clears the previous write's final text and resets the read document to empty
        // under model 1.
        wait.finalTexts.clear();
        read.OnNewDocument();
        read.SetMachineModel(1);
        writeThenRead(mode, [&](CGrabador& recorder) {
            machine->queueConfirmations({CGrabador::Nak});
            if (record)
                read.ReadProducts(recorder);
            else
                EXPECT_TRUE(read.ReadMemoryImage(recorder));
        });
        EXPECT_EQ(summary(read), record ? renumbered : asIndexed);
        EXPECT_EQ(read.GetWorkingTemperature(), 92);
        EXPECT_TRUE(app.messages().shown().isEmpty());
        // The refused request was sent again, and no write frame went out while reading.
        ASSERT_GE(requests.size(), 2);
        EXPECT_EQ(requests[0], requests[1]);
        EXPECT_TRUE(frames.isEmpty());
    }
}

TEST_F(MachineReadTest, AnUnclosedOrMalformedRecordStopsTheReadKeepingEarlierRows)
{
    // Both bad records are 80 bytes (3 + 77 and 5 + 3 + 72), the record size, so only their
    // contents are wrong.
    const QByteArray unclosed = QByteArray("\xF0\x05\xF7", 3) + QByteArray(77, 'A');
    const QByteArray malformed = QByteArray("\xF0\x05\xF7" "AB", 5) + QByteArray("\xF1\x01\x85", 3) + QByteArray(72, '\0');
    for (const QByteArray& bad : {unclosed, malformed}) {
        SCOPED_TRACE(bad.left(8).toHex().toStdString());
        read.OnNewDocument();
        app.messages().clear();
        wait.finalTexts.clear();
        writeThenRead(ClassicMachine::Mode::Record, [&](CGrabador& recorder) {
            // The bad record replaces 32, 5 after the write, so the products before it still read
            // normally.
            ASSERT_TRUE(recorder.EscribeDatos(32, 5, bad));
            read.ReadProducts(recorder);
        });
        // Exactly one message, naming the wrong configuration, is shown for each bad record.
        ASSERT_EQ(app.messages().texts().size(), 1);
        EXPECT_TRUE(app.messages().texts()[0].contains("Fichero de configuración erroneo"));
        // Product 2 read before stays, renumbered; the temperature is not read.
        ASSERT_GE(read.GetRowCount(), 3);
        EXPECT_EQ((summary(read)[0]), (RowSummary{1, 1, -1, 0, 0, 1, 0, 1}));
        EXPECT_EQ(read.GetWorkingTemperature(), 80);
    }
}

} // namespace

namespace {

// The command: the question about unsaved changes, the model dialog, then the read.
class ReadCommandTest : public MachineReadTest {
protected:
    // The values set here are those expectUnchanged checks when a read must not reach the
    // document.
    ReadCommandTest()
    {
        // The open document has a row, a path and another model before the read.
        read.AddDevice();
        read.SetPathName(app.tempPath("antes.caf"));
        read.SetMachineModel(7);
        read.SetWorkingTemperature(95);
    }

    // The simulator is kept in a member so the command's later read finds the same machine, then
    // all wait lists are cleared so the read's checks start empty.
    void writeFirst(ClassicMachine::Mode mode)
    {
        simulator = std::make_unique<ClassicMachine>(pty.master(), mode);
        host.queueOk(1);
        written.WriteToMachine();
        ASSERT_EQ(wait.finalTexts, QStringList{"CAFETERA CONFIGURADA CORRECTAMENTE"});
        wait.messages.clear();
        wait.finalTexts.clear();
        wait.progress.clear();
    }

    // Checks the row count, path, temperature and model the constructor set.
    void expectUnchanged()
    {
        EXPECT_EQ(read.GetRowCount(), 1);
        EXPECT_EQ(read.GetPathName(), app.tempPath("antes.caf"));
        EXPECT_EQ(read.GetWorkingTemperature(), 95);
        EXPECT_EQ(read.GetMachineModel(), 7);
    }

    std::unique_ptr<ClassicMachine> simulator;
};

// The command asks about saving once, resets the document and reads under the model chosen in the
// dialog. Rows come back renumbered, the path is empty, the document is modified and the
// configuration's model becomes 1. Unlike a write, no final text is shown.
TEST_F(ReadCommandTest, ReadsARecordModeMachineIntoTheResetDocumentUnderTheChosenModel)
{
    writeFirst(ClassicMachine::Mode::Record);
    host.queueOk(1);
    read.ReadFromMachine();
    EXPECT_EQ(saves.asked(), 1);
    const std::vector<RowSummary> expected = {
        {1, 1, -1, 0, 0, 1, 0, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {2, 2, -1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    EXPECT_EQ(read.GetWorkingTemperature(), 92);
    EXPECT_EQ(read.GetSugar().GetExtraSweet(), 33);
    EXPECT_EQ(read.GetMachineModel(), 1);
    EXPECT_TRUE(read.GetPathName().isEmpty());
    EXPECT_TRUE(read.IsModified());
    EXPECT_EQ(cfg.object().GetModel(), 1);
    EXPECT_TRUE(wait.messages.filter("LEYENDO CONFIGURACION DE LA CAFETERA").size() >= 1);
    EXPECT_TRUE(wait.finalTexts.isEmpty());
    EXPECT_GE(wait.stops, 1);
    EXPECT_TRUE(app.messages().shown().isEmpty());
}

TEST_F(ReadCommandTest, ReadsAMemoryModeMachineWithItsSelectionNumbers)
{
    writeFirst(ClassicMachine::Mode::Memory);
    host.queueOk(1);
    read.ReadFromMachine();
    const std::vector<RowSummary> expected = {
        {2, 7, -1, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 40, 0, 0, 0}, {0, 0, 3, 250, 600, 0, 0, 0},
        {5, 9, -1, 0, 0, 0, 1, 1}, {0, 0, 1, 0, 30, 0, 0, 0},
    };
    EXPECT_EQ(summary(read), expected);
    EXPECT_EQ(read.GetWorkingTemperature(), 92);
    EXPECT_TRUE(read.GetPathName().isEmpty());
}

TEST_F(ReadCommandTest, CancelInTheSaveQuestionOrTheModelDialogEndsBeforeAnyPort)
{
    // The simulator is there only to show, through announcements, that no port was opened.
    ClassicMachine machine(pty.master(), ClassicMachine::Mode::Record);
    // The save question cancelled (or its save failed): not even the model dialog opens.
    saves.queueAnswer(false);
    host.queueOk(1);
    read.ReadFromMachine();
    EXPECT_EQ(saves.asked(), 1);
    EXPECT_TRUE(host.opened().isEmpty());
    expectUnchanged();

    // The model dialog cancelled.
    host = ScriptedModelDialogHost();
    host.queueCancel();
    read.ReadFromMachine();
    EXPECT_EQ(saves.asked(), 2);
    EXPECT_EQ(host.opened().size(), 1);
    expectUnchanged();
    EXPECT_EQ(wait.starts, 0);
    EXPECT_EQ(machine.announcements(), 0);
}

TEST_F(ReadCommandTest, WithoutAMachineTheDocumentStaysAsItWasWithItsModel)
{
    ClassicMachine machine(pty.master(), ClassicMachine::Mode::Record);
    // A machine that never announces itself keeps the wait going; onPass cancels it on pass 3.
    machine.setAnnouncing(false);
    // The user gives up waiting for the machine.
    wait.onPass = [this](int pass) {
        if (pass == 3)
            wait.cancel();
    };
    host.queueOk(1);
    read.ReadFromMachine();
    expectUnchanged();
    EXPECT_GE(wait.stops, 1);
    // No request reached the machine, and the document keeps model 7 and its other values.
    EXPECT_TRUE(machine.requests().isEmpty());
}

TEST_F(ReadCommandTest, AClassicModelWithAMissingRelayFileEndsBeforeThePortOpens)
{
    // Configuration 2 names RELES_NO.TXT, which this test does not write. Choosing it ends the
    // command before the wait starts or the port opens.
    catalogue.AddConfiguration({.code = 2, .machineType = 1, .description = "C",
                                .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_NO.TXT"});
    ClassicMachine machine(pty.master(), ClassicMachine::Mode::Record);
    host.queueOk(2);
    read.ReadFromMachine();
    EXPECT_EQ(wait.starts, 0);
    EXPECT_EQ(machine.announcements(), 0);
    expectUnchanged();
}

} // namespace
