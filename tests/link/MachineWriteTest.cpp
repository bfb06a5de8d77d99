// The document's machine write, end to end: the model dialog by script, then a classic machine
// in either mode or a T38A machine on a pseudo-terminal.
#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/SetupT38A.h"
#include "fw/ByteWriter.h"
#include "fw/ProgramWide.h"
#include "fw/WaitUi.h"
#include "tests/link/MachineTestEnvironment.h"
#include "tests/link/RecordingExporter.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/ClassicMachine.h"
#include "tests/support/ClassicProducts.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScriptedModelDialogHost.h"
#include "tests/support/ScriptedWaitUi.h"
#include "tests/support/T38AMachine.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Tests the document's write to a machine, from the scripted model dialog to the bytes the
// simulated machine ends with. The fixture registers two classic configurations and one T38A
// configuration with their relay and dispenser files, sets sugar times and temperature, and points
// COM1 at a pseudo-terminal driven by a ClassicMachine or T38AMachine simulator. Each test queues
// the dialog's answer and calls WriteToMachine. It then checks the simulator's records or memory,
// the wait UI's progress and final texts, and the messages shown. Configured is the final text
// these tests expect on success.
constexpr char Configured[] = "CAFETERA CONFIGURADA CORRECTAMENTE";

class MachineWriteTest : public MachineTestEnvironment {
protected:
    // Configurations 1 and 2 are machine type 1, and 21 is type 6. Only RELES_C200.TXT and
    // DISP_C1.TXT are written, so model 2's files are missing.
    MachineWriteTest()
    {
        catalogue.AddMachineType(1, "Dravolino C-200");
        catalogue.AddMachineType(6, "Dravolino T38A-C", true);
        catalogue.AddConfiguration({.code = 1, .machineType = 1, .description = "C",
                                    .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_C200.TXT"});
        catalogue.AddConfiguration({.code = 2, .machineType = 1, .description = "C",
                                    .dispenserFile = "DISP_NO.TXT", .relayFile = "RELES_NO.TXT"});
        catalogue.AddConfiguration({.code = 21, .machineType = 6, .description = "T"});
        // These four relay rows reappear in the memory image at 0x250 as three bytes each, e.g.
        // the third row as 03 F3 01.
        catalogue.WriteFile("RELES_C200.TXT", "| 1 | DISPENSADOR 1 | 0xF1 | 1 |\r\n"
                                              "| 2 | DISPENSADOR 2 | 0xF1 | 2 |\r\n"
                                              "| 3 | BATIDOR 1 | 0xF3 | 1 |\r\n"
                                              "| 4 | ELECTROVALVULA 1 | 0xF4 | 1 |\r\n");
        // The memory test expects these two dispenser rows at 0x286 and 0x28C, 6 bytes each.
        catalogue.WriteFile("DISP_C1.TXT", "| 1 | 3 | 1 | 1 | 1 | 0 | 0 |\r\n"
                                           "| 2 | 4 | 2 | 1 | 1 | 0 | 0 |\r\n");
        app.profile().WriteString("Configuracion", "WorkDir", app.tempPath("work/"));
        app.profile().WriteString("Puertos", "COM1", pty.slavePath());
        document.GetSugar().SetTimes(11, 22, 33);
        document.SetWorkingTemperature(92);
    }

    // Product 1 (sugar only) with two devices and product 3 (all flags) with one.
    void AddTwoProducts()
    {
        addProduct(1, 1, 1, 0, 1, {{0, 5, 40}, {3, 250, 260}});
        addProduct(3, 3, 1, 1, 1, {{1, 0, 30}});
    }

    void addProduct(int number, int selection, int sugar, int stirrer, int cup,
                    std::initializer_list<std::array<int, 3>> devices)
    {
        addClassicProduct(document, number, selection, sugar, stirrer, cup, devices);
        // Clears the modified flag after each addition, so the later IsModified check depends only
        // on the write.
        document.SetModifiedFlag(false);
    }

    ClassicMachine& classic(ClassicMachine::Mode mode)
    {
        // Assigning destroys any earlier simulator, and the member keeps the new one alive behind
        // the returned reference.
        m_classic = std::make_unique<ClassicMachine>(pty.master(), mode);
        return *m_classic;
    }

    // The block of a product as the machine takes it: its rows, 0xFF and its number, zeros.
    QByteArray block(int number)
    {
        fw::ByteWriter out;
        bool inside = false;
        document.StartWalk();
        // inside changes at every header, so only rows from the wanted product's header up to the
        // next header are encoded.
        while (CDeviceCoffee* row = document.GetNextRow()) {
            if (row->IsProductHeader())
                inside = row->GetProductNumber() == number;
            if (inside)
                row->EncodeRowStandard(out);
        }
        // E.g. product 1: its header and two device rows, then FF 01, then zeros up to 80 bytes.
        // resize also cuts anything past 80.
        QByteArray bytes = out.data() + QByteArray("\xFF", 1) + char(number);
        bytes.resize(80, '\0');
        return bytes;
    }

    COrmiDoc document;
    PtyPair pty;
    std::unique_ptr<ClassicMachine> m_classic;
};

// Compiles the same document into a RecordingExporter and keys its Data and Byte events by block
// and field. The machine's records must equal that map, with nothing missing or extra.
TEST_F(MachineWriteTest, RecordModeMachineHoldsTheCompiledRecordsAndShowsSuccess)
{
    AddTwoProducts();
    ClassicMachine& machine = classic(ClassicMachine::Mode::Record);
    host.queueOk(1);
    document.WriteToMachine();

    RecordingExporter expected;
    ASSERT_TRUE(document.CompileProgram(expected));
    QMap<ClassicMachine::Key, QByteArray> records;
    for (const RecordingExporter::Event& event : expected.events())
        if (event.call == RecordingExporter::Call::Data || event.call == RecordingExporter::Call::Byte)
            records.insert({quint8(event.block), quint8(event.field)}, event.payload);
    EXPECT_EQ(machine.records(), records);
    EXPECT_EQ(wait.finalTexts, QStringList{Configured});
    EXPECT_EQ(wait.messages.value(0).section('\n', 0, 0), "CONECTANDO CON LA CAFETERA");
    EXPECT_TRUE(app.messages().shown().isEmpty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetMachineModel(), 1);
}

TEST_F(MachineWriteTest, RecordModeStopsAtARefusedRecordWithoutSuccess)
{
    AddTwoProducts();
    ClassicMachine& machine = classic(ClassicMachine::Mode::Record);
    // The fifth record is refused at every try.
    machine.queueConfirmations({0x06, 0x06, 0x06, 0x06, 0x17, 0x17, 0x17, 0x17});
    host.queueOk(1);
    document.WriteToMachine();
    EXPECT_EQ(wait.finalTexts, QStringList{"¡¡ TRANSFERENCIA ERRONEA !!"});
    EXPECT_EQ(app.messages().shown().size(), 1);
    // The four records taken before stay in the machine.
    EXPECT_EQ(machine.records().size(), 4);
}

TEST_F(MachineWriteTest, CancelInTheModelDialogOpensNoPort)
{
    AddTwoProducts();
    ClassicMachine& machine = classic(ClassicMachine::Mode::Record);
    host.queueCancel();
    document.WriteToMachine();
    EXPECT_EQ(machine.announcements(), 0);
    EXPECT_EQ(wait.starts, 0);
    // An empty line means not a byte reached the pty.
    EXPECT_TRUE(machine.line().isEmpty());
}

// No products are added. Model 2's missing relay file stops the write before the wait or the port,
// yet the document keeps model 2.
TEST_F(MachineWriteTest, AClassicModelWithAMissingRelayFileEndsBeforeThePortOpens)
{
    ClassicMachine& machine = classic(ClassicMachine::Mode::Record);
    host.queueOk(2);
    document.WriteToMachine();
    EXPECT_EQ(machine.announcements(), 0);
    EXPECT_EQ(wait.starts, 0);
    EXPECT_EQ(document.GetMachineModel(), 2);
}

TEST_F(MachineWriteTest, MemoryModeLaysTheImageInBothCopiesAndKeepsNeverWrittenBytes)
{
    AddTwoProducts();
    ClassicMachine& machine = classic(ClassicMachine::Mode::Memory);
    // Each byte is 0xA5 XOR the low address byte, so a byte the write should have left alone is
    // caught if it is zeroed or shifted.
    QByteArray pattern(ClassicMachine::MemorySize, '\0');
    for (int i = 0; i < pattern.size(); ++i)
        pattern[i] = char(0xA5 ^ (i & 0xFF));
    machine.setMemory(pattern);
    host.queueOk(1);
    document.WriteToMachine();
    ASSERT_EQ(wait.finalTexts, QStringList{Configured});
    EXPECT_TRUE(app.messages().shown().isEmpty());

    QByteArray image = pattern;
    const auto put = [&image](int address, const QByteArray& bytes) { image.replace(address, bytes.size(), bytes); };
    // The erase: 25 blocks of 80 from 0x1000, up to 0x17CF.
    for (int n = 0; n < 25; ++n)
        put(0x1000 + 80 * n, QByteArray(80, '\0'));
    // Entries sit at 0x200 + 3·n for n = 0, 1, 3. Entries 1 and 3 begin with the block addresses
    // 0x1050 = 0x1000 + 80·1 and 0x10F0 = 0x1000 + 80·3.
    put(0x200, QByteArray("\x10\x00\x00", 3));
    put(0x203, QByteArray("\x10\x50\x01", 3));
    put(0x209, QByteArray("\x10\xF0\x03", 3));
    put(0x24E, QByteArray("\x02\x50", 2));
    const QByteArray types("\x01\xF1\x01" "\x02\xF1\x02" "\x03\xF3\x01" "\x04\xF4\x01", 12);
    put(0x250, types);
    // Type slots 4..17 hold only their number, 5..18, followed by two zeros.
    for (int i = 4; i < 18; ++i)
        put(0x250 + 3 * i, QByteArray(1, char(i + 1)) + QByteArray(2, '\0'));
    // Dispenser rows: columns 0, 2, 3, 4, 5, 1.
    put(0x286, QByteArray("\x03\x01\x01\x00\x00\x01", 6));
    put(0x28C, QByteArray("\x04\x01\x01\x00\x00\x02", 6));
    // Eight unused dispenser rows of 6 bytes each.
    put(0x292, QByteArray(6 * 8, '\0'));
    // The working temperature, 92.
    put(0x2C8, QByteArray(1, char(92)));
    QByteArray sugar("\xF2\x0B\x21\x16\xFF", 5);
    sugar += QByteArray("\x01\x00\x01", 3) + QByteArray(21, '\0');
    sugar.resize(80, '\0');
    // Both copies, at 0x1000 and 0x2500, get the sugar block at offset 0 and product n's block at
    // offset 80·n.
    for (int copy : {0x1000, 0x2500}) {
        put(copy, sugar);
        put(copy + 80, block(1));
        put(copy + 240, block(3));
    }
    const QByteArray memory = machine.memory();
    // Compares byte by byte so a failure names the first wrong address.
    for (int address = 0; address < image.size(); ++address)
        ASSERT_EQ(quint8(memory[address]), quint8(image[address])) << "at 0x" << std::hex << address;
    // The erase, then the product headers counted over 24.
    EXPECT_EQ(wait.progress.mid(0, 25), [] {
        QList<int> erase;
        for (int i = 0; i < 25; ++i)
            erase.append((i + 1) * 100 / 25);
        return erase;
    }());
    EXPECT_EQ(wait.progress.mid(25), (QList<int>{0, 4, 8, 0}));
}

TEST_F(MachineWriteTest, MemoryModeWarnsOfStirrerAndCupAndGoesOn)
{
    AddTwoProducts();
    // Products 1 and 3 both set the cup flag and product 3 sets the stirrer. The warning appears
    // once and the write still succeeds.
    classic(ClassicMachine::Mode::Memory);
    host.queueOk(1);
    document.WriteToMachine();
    EXPECT_TRUE(wait.messages.filter("no soporta programación de paletinas").size() == 1);
    EXPECT_EQ(wait.finalTexts, QStringList{Configured});
}

TEST_F(MachineWriteTest, MemoryModeOfAnEmptyDocumentWritesOnlyTheSugarBlockAndTables)
{
    ClassicMachine& machine = classic(ClassicMachine::Mode::Memory);
    QByteArray pattern(ClassicMachine::MemorySize, char(0x5A));
    machine.setMemory(pattern);
    host.queueOk(1);
    document.WriteToMachine();
    ASSERT_EQ(wait.finalTexts, QStringList{Configured});
    const QByteArray memory = machine.memory();
    // Only index entry 0 is written; everything from 0x203 up to 0x24E keeps the fill byte 0x5A.
    EXPECT_EQ(memory.mid(0x200, 3), QByteArray("\x10\x00\x00", 3));
    EXPECT_EQ(memory.mid(0x203, 0x24E - 0x203), QByteArray(0x24E - 0x203, char(0x5A)));
    EXPECT_EQ(memory.mid(0x24B, 3), QByteArray(3, char(0x5A)));
    // Here the first byte is 0, where the two-product image has 2.
    EXPECT_EQ(memory.mid(0x24E, 2), QByteArray("\x00\x50", 2));
    EXPECT_EQ(memory.mid(0x2C2, 6), QByteArray(6, char(0x5A)));
    // Every first-copy product block erased, the old product 24 too; second copies kept.
    EXPECT_EQ(memory.mid(0x1050, 24 * 80), QByteArray(24 * 80, '\0'));
    EXPECT_EQ(memory.mid(0x2550, 24 * 80), QByteArray(24 * 80, char(0x5A)));
}

TEST_F(MachineWriteTest, MemoryModeRefusesAProductItCannotHoldBeforeWritingAnything)
{
    // Both cases must be refused with one message, before any frame and with memory untouched.
    // Number 25 is outside 1..24, and 40 device rows cannot fit product 24's 80-byte block.
    struct Case {
        const char* name;
        int number;
        int devices;
        QString text;
    };
    const Case cases[] = {
        {"number 25", 25, 1, "El producto 25 no se puede grabar en modo memoria (1 a 24)."},
        {"rows past the block", 24, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.OnNewDocument();
        CDeviceCoffee* header = document.AddDevice();
        header->SetProductNumber(c.number);
        header->SetSelectionNumber(c.number);
        header->SetName("TE");
        for (int d = 0; d < c.devices; ++d) {
            CDeviceCoffee* device = document.AddDevice();
            device->SetTypeIndex(0);
            device->SetStart(d);
            device->SetEnd(d + 10);
        }
        // Each case gets its own line and simulator, with COM1 pointed at the new slave.
        PtyPair line;
        app.profile().WriteString("Puertos", "COM1", line.slavePath());
        ClassicMachine machine(line.master(), ClassicMachine::Mode::Memory);
        const QByteArray before = machine.memory();
        app.messages().clear();
        host.queueOk(1);
        document.WriteToMachine();
        ASSERT_EQ(app.messages().texts().size(), 1);
        if (!c.text.isEmpty())
            EXPECT_EQ(app.messages().texts()[0], c.text);
        else
            EXPECT_TRUE(app.messages().texts()[0].startsWith("No se puede grabar el producto 24 \"TE\""));
        EXPECT_TRUE(machine.frames().isEmpty());
        EXPECT_EQ(machine.memory(), before);
        EXPECT_FALSE(wait.finalTexts.contains(Configured));
    }
}

// A write the user cancels half-way says so once, and that the machine holds part of the new
// configuration: a classic machine in either mode, and a T38A machine (which gets no end
// command).
TEST_F(MachineWriteTest, AWriteCancelledHalfWaySaysOnceThatTheMachineHoldsPartOfIt)
{
    const QString cancelled =
        "Grabación cancelada: la cafetera tiene parte de la nueva configuración hasta que se vuelva a grabar.";
    AddTwoProducts();
    // Installs a hook that cancels the wait on the first pass where the given counter has reached
    // 3, so the cancel falls after the third frame or record.
    const auto cancelOnceWritten = [this](const std::function<qsizetype()>& written) {
        wait.onPass = [this, written](int) {
            if (written() >= 3)
                wait.cancel();
        };
    };
    for (const auto mode : {ClassicMachine::Mode::Record, ClassicMachine::Mode::Memory}) {
        SCOPED_TRACE(mode == ClassicMachine::Mode::Record ? "record mode" : "memory mode");
        app.messages().clear();
        wait.finalTexts.clear();
        ClassicMachine& machine = classic(mode);
        cancelOnceWritten([&machine] { return machine.frames().size(); });
        host.queueOk(1);
        document.WriteToMachine();
        EXPECT_EQ(app.messages().texts(), QStringList{cancelled});
        EXPECT_EQ(wait.finalTexts, QStringList{"¡¡ TRANSFERENCIA ERRONEA !!"});
        EXPECT_GE(machine.frames().size(), 3);
        EXPECT_FALSE(wait.finalTexts.contains(Configured));
        // Destroys this mode's simulator before the next one is made on the same pty master.
        m_classic.reset();
    }
    app.messages().clear();
    wait.finalTexts.clear();
    T38AMachine machine(pty.master());
    cancelOnceWritten([&machine] { return machine.records().size(); });
    // Model 21 selects the T38A configuration.
    host.queueOk(21);
    document.WriteToMachine();
    // Removes the hook so no later wait is cancelled by it.
    wait.onPass = nullptr;
    EXPECT_EQ(app.messages().texts(), QStringList{cancelled});
    EXPECT_FALSE(wait.finalTexts.contains(Configured));
    EXPECT_GE(machine.records().size(), 3);
    EXPECT_FALSE(machine.commands().contains("9"));
}

TEST_F(MachineWriteTest, T38AWriteShowsSuccessThenProgress100AndEnds)
{
    // A product with all flags set and no devices is enough for the T38A write, which must end
    // with command "9" after the success text.
    addProduct(1, 1, 1, 1, 1, {});
    T38AMachine machine(pty.master());
    host.queueOk(21);
    document.WriteToMachine();
    EXPECT_EQ(wait.finalTexts, QStringList{Configured});
    EXPECT_EQ(wait.progress.value(wait.progress.size() - 1), 100);
    ASSERT_FALSE(machine.commands().isEmpty());
    EXPECT_EQ(machine.commands().last(), "9");
    EXPECT_GE(wait.stops, 1);
}

} // namespace
