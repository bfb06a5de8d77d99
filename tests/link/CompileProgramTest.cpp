/*
 * Tests COrmiDoc::CompileProgram by running it against a RecordingExporter, which logs every
 * progress, message, product, data and byte call, and comparing that log, turned into text lines,
 * with the expected sequence. The Compile fixture installs program-wide CCfg and SetupT38A
 * objects, fills CCfg with three device types and ten dispenser rows, and opens an empty document.
 * Its helpers append rows in order, so each device row belongs to the header row added before it.
 * The tests cover the classic model, which uses numeric blocks 30 to 33, and the T38A families,
 * which use character blocks. They also cover refused records, record size limits, range checks
 * made before anything is sent, and names cut to fit.
 */
#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/SetupT38A.h"
#include "fw/ProgramWide.h"
#include "link/ProgramCompiler.h"
#include "tests/link/RecordingExporter.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestDeviceTypes.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>
#include <vector>

namespace {

using E = RecordingExporter;
using Events = QList<RecordingExporter::Event>;

// Classic product records and the sugar record are compared at their full 80 bytes;
// QByteArray::resize pads with zero bytes here and would truncate longer data.
QByteArray padded(QByteArray data, int length = 80)
{
    data.resize(length, '\0');
    return data;
}

// Expected T38A record for a product number from 1 to 30 that no header used; the number appears
// at two places in its nine bytes.
QByteArray filler(int number) { return bytes({0xF0, number, 0xF9, 0x03, 0x2D, 0x2D, 0x2D, 0xFF, number}); }

// Each event becomes one line of text through describe(), so a failed EXPECT_EQ on the vectors
// shows which event differs.
std::vector<std::string> lines(const Events& events)
{
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(RecordingExporter::describe(event).toStdString());
    return out;
}

// Classic and T38A are machine model numbers for SetMachineModel; Dispenser1 and Valve1 are
// indices into the device type table that the fixture fills.
constexpr int Classic = 1;
constexpr int T38A = 19; // program family 0: five product rows
constexpr int Dispenser1 = 0;
constexpr int Valve1 = 2;

class Compile : public ::testing::Test {
protected:
    Compile()
    {
        // Both tables are reset first, so every test starts from the same three types and ten rows
        // whatever the program-wide object held before.
        CCfg& c = cfg.object();
        c.ResetDeviceTypes();
        c.ResetDispenserTable();
        c.SetDeviceType(0, deviceType("DOSIFICADOR 1", 0xF1, 1));
        c.SetDeviceType(1, deviceType("BATIDOR 1", 0xF3, 1));
        c.SetDeviceType(2, deviceType("VALVULA 1", 0xF4, 1));
        // Row r holds 10r to 10r+5. classicTables expects the second column to move to the end, so
        // row 1 {10,11,12,13,14,15} is sent as {10,12,13,14,15,11}.
        for (int r = 0; r < 10; ++r)
            c.SetDispenserRow(r, {10 * r, 10 * r + 1, 10 * r + 2, 10 * r + 3, 10 * r + 4, 10 * r + 5});
        // Called after the configuration is set, so the document starts with no rows.
        doc.OnNewDocument();
    }

    // Appends a product header row; product and selection number are given the same value.
    CDeviceCoffee* addHeader(int number, const QByteArray& name)
    {
        CDeviceCoffee* row = doc.AddDevice();
        row->SetProductNumber(number);
        row->SetSelectionNumber(number);
        row->SetName(name);
        return row;
    }
    // Appends a classic device row; start and end are the values the record carries after the 0x80
    // and 0x81 bytes.
    CDeviceCoffee* addDevice(int typeIndex, int start, int end)
    {
        CDeviceCoffee* row = doc.AddDevice();
        row->SetTypeIndex(typeIndex);
        row->SetStart(start);
        row->SetEnd(end);
        return row;
    }
    // Appends a T38A device row; turns and pulses are the two values that T38A device records
    // carry.
    CDeviceCoffee* addT38ADevice(int typeIndex, int turns, int pulses, const QByteArray& typeName = "DOSIS")
    {
        CDeviceCoffee* row = doc.AddDevice();
        row->SetTypeIndex(typeIndex);
        row->SetContainerTurns(turns);
        row->SetWaterPulses(pulses);
        row->SetTypeName(typeName);
        return row;
    }
    // Reads the whole row, changes three fields and writes it back, so every other field of the
    // row keeps its value.
    void setSetupRow(int k, int productIndex, int mgPerTurn = 0, int whipSpeed = 100)
    {
        auto row = setup.object().GetSetupRow(k).value();
        row.productIndex = productIndex;
        row.mgPerTurn = mgPerTurn;
        row.whipSpeed = whipSpeed;
        setup.object().SetSetupRow(k, row);
    }
    // A saved file whose CRC-32 is CBF43926.
    QString savedFile()
    {
        // The T38A title record carries this file's checksum after a blank; a missing file gives "
        // 0" instead.
        const QString path = app.tempPath(QStringLiteral("saved.caf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("123456789");
        return path;
    }

    // What every classic compile starts with: the dispenser table and the named types.
    static Events classicTables()
    {
        // Block 31 records start with the type index plus one, followed by the type's code and
        // third value, so type 0 (0xF1, 1) goes as {1, 0xF1, 1}. Type names are not sent.
        Events out{E::progress(0), E::message(QStringLiteral("configuración dispensadores"))};
        for (int r = 0; r < 10; ++r)
            out.append(E::data(30, r, bytes({10 * r, 10 * r + 2, 10 * r + 3, 10 * r + 4, 10 * r + 5, 10 * r + 1})));
        out.append(E::message(QStringLiteral("configuración reles")));
        out.append(E::data(31, 0, bytes({1, 0xF1, 1})));
        out.append(E::data(31, 1, bytes({2, 0xF3, 1})));
        out.append(E::data(31, 2, bytes({3, 0xF4, 1})));
        return out;
    }
    static Events productStart(int number, const QByteArray& name, int percent)
    {
        // A product's own data record comes after this triple, and for classic products only once
        // the next header or the end of the rows is reached.
        return {E::message(QStringLiteral("producto %1").arg(number)), E::progress(percent), E::product(number, name)};
    }

    // Uses the fixture's exporter; tests that compile again create a fresh RecordingExporter so
    // the two logs stay apart.
    bool compile() { return doc.CompileProgram(exporter); }
    void expectEvents(const Events& expected) { EXPECT_EQ(lines(exporter.events()), lines(expected)); }

    TestApplication app;
    fw::ProgramWide<CCfg>::Scope cfg{30, 10};
    fw::ProgramWide<SetupT38A>::Scope setup;
    COrmiDoc doc;
    RecordingExporter exporter;
};

} // namespace

TEST(StepText, TheFourStepsAndNothingElse)
{
    TestApplication app;
    EXPECT_EQ(COrmiDoc::StepText(1, 0), QStringLiteral("configuración dispensadores"));
    EXPECT_EQ(COrmiDoc::StepText(2, 0), QStringLiteral("configuración reles"));
    EXPECT_EQ(COrmiDoc::StepText(3, 7), QStringLiteral("producto 7"));
    EXPECT_EQ(COrmiDoc::StepText(4, 0), QStringLiteral("configuración del azucar"));
    EXPECT_TRUE(COrmiDoc::StepText(0, 1).isEmpty());
    EXPECT_TRUE(COrmiDoc::StepText(5, 1).isEmpty());
}

TEST_F(Compile, ClassicTwoProducts)
{
    doc.SetMachineModel(Classic);
    // The sugar record sends the times in the order first, third, second: SetTimes(10, 15, 20)
    // goes as 10, 20, 15.
    doc.GetSugar().SetTimes(10, 15, 20);
    doc.SetWorkingTemperature(90);
    addHeader(1, "CAFE")->SetStirrerFlag(0);
    addDevice(Dispenser1, 0, 1024);
    addHeader(2, "TE");
    addDevice(Valve1, 10, 50);

    EXPECT_TRUE(compile());

    Events expected = classicTables();
    // Progress is four times the product number plus four: product 1 gives 8 and product 2 gives
    // 12.
    expected += productStart(1, "CAFE", 8);
    expected += productStart(2, "TE", 12);
    // The insert lands before product(2, "TE"), because product 1's record is sent only when
    // header 2 is met. The end value 1024 is split into chunks of 0xEF (239): four chunks make
    // 956, and 0x44 (68) brings the total to 1024.
    expected.insert(expected.size() - 1,
                    E::data(32, 1,
                            padded(bytes({0xF0, 1, 0xF7}) + "CAFE" +
                                   bytes({0xF1, 1, 0x80, 0, 0x81, 0xEF, 0x83, 0xEF, 0x83, 0xEF, 0x83, 0xEF, 0x83,
                                          0x44, 0xFF, 1}))));
    // Start 10 and end 50 each fit in one byte, so no chunks follow; the record closes with 0xFF
    // and the product number.
    expected.append(E::data(32, 2, padded(bytes({0xF0, 2, 0xF7}) + "TE" + bytes({0xF4, 1, 0x80, 10, 0x81, 50, 0xFF, 2}))));
    // The sugar record and the flags of products 1..24: product 1 without stirrer, the rest 7.
    expected.append(E::data(32, 0, padded(bytes({0xF2, 10, 20, 15, 0xFF, 5}) + QByteArray(23, 7))));
    // The working temperature goes as a byte record after all the data records; with no
    // temperature set, the empty document sends 80.
    expected.append(E::byte(33, 0, 90));
    expectEvents(expected);
    // After compiling, the document's row walk is left at its end.
    EXPECT_FALSE(doc.GetCurrentPosition());
}

TEST_F(Compile, ClassicEmptyDocument)
{
    doc.SetMachineModel(Classic);
    EXPECT_TRUE(compile());
    Events expected = classicTables();
    // No products: default sugar times are all zero and every one of the 24 flags is 7.
    expected.append(E::data(32, 0, padded(bytes({0xF2, 0, 0, 0, 0xFF}) + QByteArray(24, 7))));
    expected.append(E::byte(33, 0, 80));
    expectEvents(expected);
}

TEST_F(Compile, T38AOneProductWithTheShift)
{
    doc.SetMachineModel(T38A);
    doc.SetPathName(savedFile());
    doc.SetTitle("CONFIG1");
    doc.SetWorkingTemperature(92);
    doc.GetSugar().SetTimes(1, 2, 3);
    // Rows 1, 2, 3 and 5 get product indices 2, 3, 4 and -1; rows 0 and 4 keep their default,
    // which has no product.
    setSetupRow(1, 2, 1234);
    setSetupRow(2, 3, 2468, 55);
    setSetupRow(3, 4, 10);
    setSetupRow(5, -1, 9999);
    addHeader(1, "LECHE")->SetSugarFlag(0);
    addT38ADevice(1, 0, 80, "AGUA CALIENTE");

    EXPECT_TRUE(compile());

    Events expected{E::progress(0), E::message(QStringLiteral("configuración dispensadores"))};
    // Title record: the title, one blank, then the checksum of the saved file.
    expected.append(E::data('5', 0, "CONFIG1 CBF43926"));
    // Set-up rows 0 and 4 have no product: their containers are left out, the rest count from 0.
    expected.append(E::data('Q', 1, "LECHE"));
    expected.append(E::data('Q', 2, "CHOCOLATE"));
    expected.append(E::data('Q', 3, "TE"));
    // Milligrams go as decimal digits packed two to a byte: 1234 becomes {0x12, 0x34}. Fields 0 to
    // 4 carry rows 1 to 5, so row 5's 9999 is field 4.
    expected.append(E::data('6', 0, bytes({0x12, 0x34})));
    expected.append(E::data('6', 1, bytes({0x24, 0x68})));
    expected.append(E::data('6', 2, bytes({0x00, 0x10})));
    expected.append(E::data('6', 3, bytes({0x00, 0x00})));
    expected.append(E::data('6', 4, bytes({0x99, 0x99})));
    // Whip speeds of rows 2 to 5 go in fields 1 to 4: row 2's 55 as {0x00, 0x55}, and the default
    // 100 of the other rows as {0x01, 0x00}.
    expected.append(E::data('E', 1, bytes({0x00, 0x55})));
    expected.append(E::data('E', 2, bytes({0x01, 0x00})));
    expected.append(E::data('E', 3, bytes({0x01, 0x00})));
    expected.append(E::data('E', 4, bytes({0x01, 0x00})));
    expected += productStart(1, "LECHE", 8);
    // In a T38A record the name's length (5) comes before the name; the device then carries turns
    // 0 after 0x80 and pulses 80 after 0x81.
    expected.append(E::data('5', 1, bytes({0xF0, 1, 0xF9, 5}) + "LECHE" + bytes({0xF4, 2, 0x80, 0, 0x81, 80, 0xFF, 1})));
    // The sugar record keeps the classic order: SetTimes(1, 2, 3) goes as 1, 3, 2.
    expected.append(E::data('4', 0, bytes({0xF2, 1, 3, 2, 0xFF})));
    // One flag byte goes for each product number from 1 to 30; product 1's sugar flag of 0 gives 6
    // instead of 7.
    expected.append(E::byte('3', 1, 6));
    for (int i = 2; i <= 30; ++i)
        expected.append(E::byte('3', i, 7));
    // Product numbers without a header get filler records after all the flag bytes.
    for (int m = 2; m <= 30; ++m)
        expected.append(E::data('5', m, filler(m)));
    // The temperature byte is the last event of a T38A run.
    expected.append(E::byte('L', 0, 92));
    expectEvents(expected);
}

TEST_F(Compile, T38AEmptyDocument)
{
    doc.SetMachineModel(T38A);
    doc.SetTitle("Cafe1");
    EXPECT_TRUE(compile());

    // Every set-up row is without product by default: the shift is on and no container name goes.
    Events expected{E::progress(0), E::message(QStringLiteral("configuración dispensadores"))};
    // No path name, so the checksum part is 0; no 'Q' records are sent because no set-up row has a
    // product.
    expected.append(E::data('5', 0, "Cafe1 0"));
    for (int i = 0; i < 5; ++i)
        expected.append(E::data('6', i, bytes({0, 0})));
    for (int i = 1; i < 5; ++i)
        expected.append(E::data('E', i, bytes({0x01, 0x00})));
    expected.append(E::data('4', 0, bytes({0xF2, 0, 0, 0, 0xFF})));
    for (int i = 1; i <= 30; ++i)
        expected.append(E::byte('3', i, 7));
    for (int m = 1; m <= 30; ++m)
        expected.append(E::data('5', m, filler(m)));
    expected.append(E::byte('L', 0, 80));
    expectEvents(expected);
}

TEST_F(Compile, WithoutTheShiftEveryContainerIsSentAndOneWithoutProductIsEmpty)
{
    // In family 1 set-up row 0 has a product, so fields count from row 0 plus one: names and
    // milligrams use fields 1 to 6, speeds use fields 2 to 6, and rows without a product send an
    // empty name.
    doc.SetMachineModel(21); // program family 1: six product rows
    setSetupRow(0, 0);
    setSetupRow(2, 5);
    EXPECT_TRUE(compile());
    QList<QByteArray> names;
    QList<int> mgFields;
    QList<int> speedFields;
    for (const auto& record : exporter.records()) {
        if (record.block == 'Q') {
            // Name records must arrive in field order 1, 2, 3 and so on without gaps.
            EXPECT_EQ(record.field, names.size() + 1);
            names.append(record.payload);
        }
        if (record.block == '6')
            mgFields.append(record.field);
        if (record.block == 'E')
            speedFields.append(record.field);
    }
    EXPECT_EQ(names, (QList<QByteArray>{"CAFE", "", "INFUSION / SOPA", "", "", ""}));
    EXPECT_EQ(mgFields, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(speedFields, (QList<int>{2, 3, 4, 5, 6}));
}

TEST_F(Compile, TheTitleIsCutSoThatTheBlankAndTheChecksumFit)
{
    doc.SetMachineModel(T38A);
    doc.SetPathName(savedFile());
    doc.SetTitle(QString(120, QLatin1Char('T')));
    EXPECT_TRUE(compile());
    const QByteArray payload = exporter.records().first().payload;
    // Cutting the title to 91 bytes leaves room for " CBF43926", and 91 + 9 fills PayloadCapacity
    // exactly.
    EXPECT_EQ(payload, QByteArray(91, 'T') + " CBF43926");
    EXPECT_EQ(payload.size(), ProgramCompiler::PayloadCapacity);

    // A title in the system code page goes as its bytes.
    RecordingExporter second;
    doc.SetPathName(app.tempPath(QStringLiteral("missing.caf")));
    doc.SetTitle(QStringLiteral("Café"));
    EXPECT_TRUE(doc.CompileProgram(second));
    // 'é' is sent as the single byte 0xE9, and the missing file gives checksum 0.
    EXPECT_EQ(second.records().first().payload, bytes({'C', 'a', 'f', 0xE9}) + " 0");
}

TEST_F(Compile, ARefusedRecordStopsEverythingAfterIt)
{
    // Each model is compiled once in full, then recompiled once for every data record, with the
    // exporter refusing that record.
    for (int model : {Classic, T38A}) {
        doc.OnNewDocument();
        doc.SetMachineModel(model);
        addHeader(1, "A");
        addT38ADevice(model == Classic ? Dispenser1 : 1, 3, 4);
        addHeader(2, "B");
        RecordingExporter full;
        ASSERT_TRUE(doc.CompileProgram(full));
        const Events all = full.events();
        int dataIndex = 0;
        for (qsizetype e = 0; e < all.size(); ++e) {
            if (all[e].call != RecordingExporter::Call::Data)
                continue;
            RecordingExporter refusing;
            refusing.refuseData(dataIndex++);
            EXPECT_FALSE(doc.CompileProgram(refusing)) << model << " record " << dataIndex;
            // The log of a refused run must equal the full run up to and including the refused
            // call: nothing is sent after it.
            EXPECT_EQ(lines(refusing.events()), lines(all.mid(0, e + 1))) << model << " record " << dataIndex;
        }
        // Guards against a run short enough to leave the per-record loop nearly empty.
        EXPECT_GT(dataIndex, 15);
    }
    // A refused record fails the compile without showing any box.
    EXPECT_TRUE(app.messages().shown().isEmpty());
}

TEST_F(Compile, RefusedByteRecordsDoNotStopTheRun)
{
    doc.SetMachineModel(T38A);
    addHeader(1, "A");
    RecordingExporter full;
    ASSERT_TRUE(doc.CompileProgram(full));
    // Refused byte records are still logged but do not end the run, so the whole event list
    // matches the full run.
    exporter.refuseBytes(true);
    EXPECT_TRUE(compile());
    EXPECT_EQ(lines(exporter.events()), lines(full.events()));
}

TEST_F(Compile, AClassicProductThatDoesNotFitItsRecordIsRefusedByName)
{
    doc.SetMachineModel(Classic);
    addHeader(1, "CAFE");
    addDevice(Dispenser1, 0, 10);
    addHeader(2, "LECHE");
    // LECHE's record needs 3 + 5 header bytes plus 12 × 14 device bytes, far over the 80
    // available.
    for (int d = 0; d < 12; ++d)
        addDevice(Dispenser1, 0, 1024); // 14 bytes each
    addHeader(3, "TE");

    EXPECT_FALSE(compile());
    const Events events = exporter.events();
    ASSERT_FALSE(events.isEmpty());
    // The run stops right after product 2 is announced; the last record sent is product 1's, in
    // block 32 field 1.
    EXPECT_EQ(lines({events.last()}), lines({E::product(2, "LECHE")}));
    const Events records = exporter.records();
    EXPECT_EQ(records.last().block, 32);
    EXPECT_EQ(records.last().field, 1);
    ASSERT_EQ(app.messages().shown().size(), 1);
    const fw::Message& box = app.messages().shown().first();
    EXPECT_EQ(box.text.toStdString(), "No se puede grabar el producto 2 \"LECHE\": sus dispositivos no caben en el "
                                      "registro de la máquina o no son válidos.");
    EXPECT_EQ(box.icon, fw::MessageIcon::Stop);
}

TEST_F(Compile, AClassicProductIsNeverSentWithoutItsClosingPair)
{
    // Header of 4 bytes, ten 6-byte devices and one of 14: 78 bytes, and the pair makes 80.
    doc.SetMachineModel(Classic);
    addHeader(1, "A");
    for (int d = 0; d < 10; ++d)
        addDevice(Dispenser1, 1, 2);
    addDevice(Dispenser1, 0, 1024);
    EXPECT_TRUE(compile());
    // The tables use records 0 to 12 (ten dispenser rows and three types), so index 13 is the
    // first product's record.
    const QByteArray record = exporter.records().at(13).payload;
    EXPECT_EQ(record.size(), 80);
    EXPECT_EQ(record.right(2), bytes({0xFF, 1}));

    // One name byte more leaves no room for the pair inside the 80 bytes.
    doc.StartWalk();
    doc.GetNextRow()->SetName("AB");
    RecordingExporter second;
    EXPECT_FALSE(doc.CompileProgram(second));
    // Only the 13 table records went out; the oversized product's record was never sent.
    EXPECT_EQ(second.records().size(), 13);
    EXPECT_EQ(app.messages().shown().size(), 1);
}

TEST_F(Compile, AT38AProductOver100BytesIsRefused)
{
    doc.SetMachineModel(T38A);
    addHeader(1, "CAFE");
    for (int d = 0; d < 6; ++d)
        addT38ADevice(3, 1, 1); // 18 bytes each
    EXPECT_FALSE(compile());
    // Judged before anything is sent.
    EXPECT_TRUE(exporter.events().isEmpty());
    ASSERT_EQ(app.messages().shown().size(), 1);
    EXPECT_EQ(app.messages().shown().first().text.toStdString(),
              "No se puede grabar el producto 1 \"CAFE\": sus dispositivos no caben en el registro de la máquina o no "
              "son válidos.");

    // So is a device whose turns take more pairs than the record holds, and a coffee group
    // keeps its turns when the write is refused.
    doc.OnNewDocument();
    doc.SetMachineModel(T38A);
    addHeader(1, "A");
    CDeviceCoffee* group = addT38ADevice(0, 9, 40, "GRUPO DE CAFE");
    // 239 × 38 + 1 turns is inside the 0 to 30000 range but needs more chunk pairs than the record
    // holds.
    addT38ADevice(3, 239 * 38 + 1, 1);
    RecordingExporter second;
    EXPECT_FALSE(doc.CompileProgram(second));
    EXPECT_TRUE(second.events().isEmpty());
    // Contrast with T38ACoffeeGroupRowsGetZeroTurns: a refused write leaves the group's turns
    // unchanged.
    EXPECT_EQ(group->GetContainerTurns(), 9);
}

TEST_F(Compile, FillersGoOnlyToProductNumbersNotSent)
{
    doc.SetMachineModel(T38A);
    addHeader(3, "C");
    addHeader(1, "A");
    EXPECT_TRUE(compile());
    QList<int> fields;
    for (const auto& record : exporter.records()) {
        if (record.block == '5')
            fields.append(record.field);
    }
    // Field 0 is the title; products 3 and 1 go in document order, and fillers follow for 2 and
    // then 4 to 30.
    QList<int> expected{0, 3, 1, 2};
    for (int m = 4; m <= 30; ++m)
        expected.append(m);
    EXPECT_EQ(fields, expected);
}

TEST_F(Compile, RowsBeforeTheFirstHeaderAreNotSent)
{
    doc.SetMachineModel(Classic);
    addDevice(Valve1, 1, 2);
    EXPECT_TRUE(compile());
    for (const auto& record : exporter.records()) {
        if (record.block == 32) {
            // A device row with no header before it produces no product record, so only the sugar
            // record (field 0) uses block 32.
            EXPECT_EQ(record.field, 0);
        }
    }

    addHeader(1, "A");
    addDevice(Dispenser1, 3, 4);
    RecordingExporter second;
    EXPECT_TRUE(doc.CompileProgram(second));
    const QByteArray expected = padded(bytes({0xF0, 1, 0xF7, 'A', 0xF1, 1, 0x80, 3, 0x81, 4, 0xFF, 1}));
    EXPECT_EQ(second.records().at(13).payload, expected);
}

TEST_F(Compile, ProgressAndFlagsOfHighProductNumbers)
{
    doc.SetMachineModel(T38A);
    addHeader(24, "X");
    addHeader(25, "Y");
    addHeader(30, "Z")->SetSugarFlag(0);
    EXPECT_TRUE(compile());
    QList<int> progress;
    QList<int> flags;
    for (const auto& event : exporter.events()) {
        if (event.call == RecordingExporter::Call::Progress)
            progress.append(event.number);
        if (event.call == RecordingExporter::Call::Byte && event.block == '3')
            flags.append(quint8(event.payload.at(0)));
    }
    // With progress at 4n + 4, products 24, 25 and 30 give 100, 104 and 124.
    EXPECT_EQ(progress, (QList<int>{0, 100, 104, 124}));
    // The last flag byte is product 30's.
    EXPECT_EQ(flags, QList<int>(29, 7) + QList<int>{6});
}

TEST_F(Compile, T38ACoffeeGroupRowsGetZeroTurns)
{
    doc.SetMachineModel(T38A);
    addHeader(1, "CAFE");
    CDeviceCoffee* group = addT38ADevice(0, 9, 40, "GRUPO DE CAFE");
    EXPECT_TRUE(compile());
    // A successful compile writes zero turns back into a coffee group row of the document.
    EXPECT_EQ(group->GetContainerTurns(), 0);
}

// Every T38A value the write sends keeps to the range its dialog and the machine's read keep to:
// at each end it goes; past either end nothing is sent, and a box names the value and the
// range. Set-up values are judged on the rows the family sends them from, valve and whipper
// numbers on the row a device carries; the temperature as far as its two packed-BCD digits
// carry it. A device's turns are judged by their range, and then by what fits the record.
TEST_F(Compile, AT38AValueOutsideItsRangeIsRefusedBeforeAnythingIsSent)
{
    // Returns a setter fixed to one row and one field through a pointer to member; each call
    // rereads the row so its other fields keep their values.
    const auto setupValue = [this](int row, int SetupT38A::SetupRow::*field) {
        return [this, row, field](int value) {
            auto values = setup.object().GetSetupRow(row).value();
            values.*field = value;
            setup.object().SetSetupRow(row, values);
        };
    };
    // The lambdas capture these by reference, and every iteration points them at newly added rows.
    CDeviceCoffee* header = nullptr;
    CDeviceCoffee* device = nullptr;
    const struct {
        const char* what;
        std::function<void(int)> set;
        QList<int> sent;
        QList<int> refused;
        const char* text; // %1: the value
    } cases[] = {
        {"milligrams of the group's row", setupValue(1, &SetupT38A::SetupRow::mgPerTurn), {0, 15999}, {-1, 16000},
         "No se puede grabar la fila 1 de la parametrización: Miligramos/vuelta %1 está fuera de su rango (de 0 a "
         "15999)."},
        {"milligrams of the last row", setupValue(5, &SetupT38A::SetupRow::mgPerTurn), {0, 15999}, {-1, 16000},
         "No se puede grabar la fila 5 de la parametrización: Miligramos/vuelta %1 está fuera de su rango (de 0 a "
         "15999)."},
        {"speed of the first row", setupValue(2, &SetupT38A::SetupRow::whipSpeed), {0, 100}, {-1, 101},
         "No se puede grabar la fila 2 de la parametrización: Velocidad batido %1 está fuera de su rango (de 0 a "
         "100)."},
        {"speed of the last row", setupValue(5, &SetupT38A::SetupRow::whipSpeed), {0, 100}, {-1, 101, 15999},
         "No se puede grabar la fila 5 de la parametrización: Velocidad batido %1 está fuera de su rango (de 0 a "
         "100)."},
        {"valve the device carries", setupValue(2, &SetupT38A::SetupRow::valveNumber), {0, 6}, {-1, 7, 240},
         "No se puede grabar la fila 2 de la parametrización: Nº Electroválvula %1 está fuera de su rango (de 0 a "
         "6)."},
        {"whipper the device carries", setupValue(2, &SetupT38A::SetupRow::whipperNumber), {0, 5}, {-1, 6, 255},
         "No se puede grabar la fila 2 de la parametrización: Nº Batidor %1 está fuera de su rango (de 0 a 5)."},
        {"turns", [&](int v) { device->SetContainerTurns(v); }, {0, 239 * 38}, {-1, 30001},
         "No se puede grabar el producto 1 \"A\": Nº giros contenedor %1 está fuera de su rango (de 0 a 30000)."},
        {"pulses", [&](int v) { device->SetWaterPulses(v); }, {0, 1024}, {-1, 1025},
         "No se puede grabar el producto 1 \"A\": Pulsos caudalímetro %1 está fuera de su rango (de 0 a 1024)."},
        {"device type", [&](int v) { device->SetTypeIndex(v); }, {0, 6}, {-1, 7},
         "No se puede grabar el producto 1 \"A\": Tipo de dispositivo %1 está fuera de su rango (de 0 a 6)."},
        {"product number", [&](int v) { header->SetProductNumber(v); }, {1, 30}, {-1, 31, 256},
         "No se puede grabar el producto %1 \"A\": Número de producto %1 está fuera de su rango (de 1 a 30)."},
        {"normal sugar", [this](int v) { doc.GetSugar().SetTimes(0, v, 0); }, {0, 120}, {-1, 121},
         "No se puede grabar el azúcar: Normal %1 está fuera de su rango (de 0 a 120)."},
        {"extra-sweet sugar", [this](int v) { doc.GetSugar().SetTimes(0, 0, v); }, {0, 240}, {-1, 241},
         "No se puede grabar el azúcar: Extradulce %1 está fuera de su rango (de 0 a 240)."},
        {"bitter sugar", [this](int v) { doc.GetSugar().SetTimes(v, 0, 0); }, {0, 255}, {-1, 256},
         "No se puede grabar el azúcar: Amargo %1 está fuera de su rango (de 0 a 255)."},
        {"temperature", [this](int v) { doc.SetWorkingTemperature(v); }, {0, 159}, {-1, 160},
         "No se puede grabar la temperatura %1: no cabe en la máquina (de 0 a 159)."},
    };
    doc.SetMachineModel(T38A);
    for (const auto& c : cases) {
        for (const bool goes : {true, false}) {
            for (const int value : goes ? c.sent : c.refused) {
                SCOPED_TRACE(testing::Message() << c.what << " " << value);
                // One product whose device, a product row's dispenser, carries set-up row 2.
                setup.object() = SetupT38A();
                doc.OnNewDocument();
                doc.SetMachineModel(T38A);
                doc.SetWorkingTemperature(90);
                header = addHeader(1, "A");
                device = addT38ADevice(3, 1, 1);
                c.set(value);
                // Cleared just before compiling, so only a box from this compile is counted.
                app.messages().clear();
                RecordingExporter exporter;
                EXPECT_EQ(doc.CompileProgram(exporter), goes);
                if (goes) {
                    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
                    continue;
                }
                EXPECT_TRUE(exporter.events().isEmpty());
                ASSERT_EQ(app.messages().shown().size(), 1);
                // QString::arg fills every %1, so the product-number text names the value twice.
                EXPECT_EQ(app.messages().shown().first().text.toStdString(), QString(c.text).arg(value).toStdString());
                EXPECT_EQ(app.messages().shown().first().icon, fw::MessageIcon::Stop);
            }
        }
    }
}

// Values the family does not send are not judged: milligrams of a row past the family's, a
// valve no device carries. The highest values go as their nibbles.
TEST_F(Compile, T38AValuesNotSentAreNotJudgedAndTheHighestGoAsTheirNibbles)
{
    doc.SetMachineModel(T38A);
    addHeader(1, "A");
    // Field 0 takes row 1's 15999 as the nibbles 15, 9, 9, 9, which gives {0xF9, 0x99}.
    setSetupRow(1, -1, 15999);
    // Row 6 lies past the five rows of family 0, so its milligrams of 20000 and speed of -1 are
    // not checked.
    setSetupRow(6, -1, 20000, -1);
    auto row = setup.object().GetSetupRow(4).value();
    // No device uses row 4, so its valve 99 and whipper -3 pass unchecked.
    row.valveNumber = 99;
    row.whipperNumber = -3;
    setup.object().SetSetupRow(4, row);
    doc.SetWorkingTemperature(159);
    EXPECT_TRUE(compile());
    EXPECT_TRUE(app.messages().shown().isEmpty());
    QByteArray milligrams;
    for (const auto& record : exporter.records())
        if (record.block == '6' && record.field == 0)
            milligrams = record.payload;
    EXPECT_EQ(milligrams, bytes({0xF9, 0x99}));
    EXPECT_EQ(exporter.events().last().payload, QByteArray(1, char(159)));
}

// Names longer than the machine keeps go cut, after one box that lists them: a product's name
// to 51 bytes, a container's to 80.
TEST_F(Compile, T38ANamesLongerThanTheMachineKeepsGoCutAfterABoxListingThem)
{
    doc.SetMachineModel(T38A);
    // Product index 2 is the product of set-up row 1, so this 81-byte name goes as container name
    // 'Q' 1, cut to 80.
    setup.object().SetName2(2, QByteArray(81, 'N'));
    setup.object().SetName2(3, QByteArray(80, 'K'));
    setSetupRow(1, 2);
    setSetupRow(2, 3);
    addHeader(1, QByteArray(52, 'P'));
    addHeader(2, QByteArray(51, 'Q'));

    EXPECT_TRUE(compile());

    ASSERT_EQ(app.messages().shown().size(), 1);
    const fw::Message& box = app.messages().shown().first();
    EXPECT_EQ(box.text, "Estos nombres no caben en la máquina y se graban recortados:\n\"" + QString(81, 'N') + "\"\n\"" +
                            QString(52, 'P') + "\"");
    // Cut names only warn: the compile still succeeds.
    EXPECT_EQ(box.icon, fw::MessageIcon::Warning);
    QMap<std::pair<int, int>, QByteArray> sent;
    for (const auto& record : exporter.records())
        sent.insert({record.block, record.field}, record.payload);
    EXPECT_EQ(sent.value({'Q', 1}), QByteArray(80, 'N'));
    EXPECT_EQ(sent.value({'Q', 2}), QByteArray(80, 'K'));
    // The 52-byte product name goes cut to 51, and its length byte says 51.
    EXPECT_EQ(sent.value({'5', 1}), bytes({0xF0, 1, 0xF9, 51}) + QByteArray(51, 'P') + bytes({0xFF, 1}));
    EXPECT_EQ(sent.value({'5', 2}), bytes({0xF0, 2, 0xF9, 51}) + QByteArray(51, 'Q') + bytes({0xFF, 2}));

    // Within what the machine keeps: no box.
    doc.StartWalk();
    doc.GetNextRow()->SetName(QByteArray(51, 'P'));
    setup.object().SetName2(2, QByteArray(80, 'N'));
    app.messages().clear();
    RecordingExporter second;
    EXPECT_TRUE(doc.CompileProgram(second));
    EXPECT_TRUE(app.messages().shown().isEmpty());
}
