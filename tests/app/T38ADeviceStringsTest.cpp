/*
 * Checks the two steps that read a T38A machine's product strings back into the program.
 * ParseT38ARow cuts one device's fields at a time out of a byte string. ParseT38ASlots turns one
 * device's fields into a DispositivoT38ADlgData record and stores its valve and whipper numbers in
 * the program-wide SetupT38A tables. The row tests build strings from six-byte field constants and
 * compare the devices that come out; the slot tests read the record and the set-up rows
 * afterwards. A round-trip test encodes CDeviceCoffee rows and parses them back, and the last test
 * chains both steps as the reader does.
 */
#include "app/CDeviceCoffee.h"
#include "app/DispositivoT38ADlgData.h"
#include "app/SetupT38A.h"
#include "app/T38ADeviceStrings.h"
#include "fw/ByteWriter.h"
#include "fw/ProgramWide.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Each field is six bytes: the second byte is a slot, valve or whipper number and the last is the
// value. In the slot tests DispenserField's 0x0A reads back as 10 turns, DispenserWater's 0x14 as
// 20 pulses, GroupWater's 0x50 as 80 and HotWater's 0x64 as 100.
const QByteArray GroupField = bytes({0xF5, 0x01, 0x80, 0x00, 0x81, 0x00});
const QByteArray GroupWater = bytes({0xF4, 0x03, 0x80, 0x00, 0x81, 0x50});
const QByteArray DispenserField = bytes({0xF1, 0x02, 0x80, 0x00, 0x81, 0x0A});
const QByteArray DispenserWater = bytes({0xF4, 0x01, 0x80, 0x00, 0x81, 0x14});
const QByteArray WhipperField = bytes({0xF3, 0x01, 0x80, 0x00, 0x81, 0x00});
const QByteArray HotWater = bytes({0xF4, 0x02, 0x80, 0x00, 0x81, 0x64});
// Written with set-up row 0 without a product (the shift), or with one; the coffee group on
// set-up row 1's valve either way.
const T38ASlotLayout Shifted{true, 1};
const T38ASlotLayout Unshifted{false, 1};

// The parser takes no set-up argument, so any set-up it reads is the program-wide object held
// here, which setRow0Product changes through setup.object().
class T38ARowParser : public ::testing::Test {
protected:
    // Every device the string yields, in order.
    QList<QByteArray> parseAll(QByteArray string, int n)
    {
        QList<QByteArray> devices;
        QByteArray out;
        // The loop stops at the first false or at ten devices, so a parser that kept returning
        // true cannot hang a test; ten is above the five devices the longest string here yields.
        // string is a copy, so whatever the parser writes into it between calls stays out of the
        // caller's bytes, and n is the same on every call.
        while (ParseT38ARow(string, n, out) && devices.size() < 10)
            devices.append(out);
        return devices;
    }
    void setRow0Product(int productIndex)
    {
        // Reads row 0, changes only its product index and writes the row back, so the row's other
        // numbers keep their values.
        auto row = setup.object().GetSetupRow(0).value();
        row.productIndex = productIndex;
        setup.object().SetSetupRow(0, row);
    }

    fw::ProgramWide<SetupT38A>::Scope setup;
};

} // namespace

TEST_F(T38ARowParser, AnEndOrSeparatorBeforeAnyFieldGivesFalseAtOnce)
{
    for (int first : {0xFF, 0xCC}) {
        QByteArray string = bytes({first}) + GroupField + GroupWater;
        const QByteArray before = string;
        QByteArray out = "untouched";
        // n covers the whole string, so the false comes from the first byte and not from the
        // count; out must keep its old contents.
        EXPECT_FALSE(ParseT38ARow(string, int(string.size()), out));
        EXPECT_EQ(string, before);
        EXPECT_EQ(out, "untouched");
    }
}

TEST_F(T38ARowParser, CoffeeGroupAndItsWater)
{
    // The 14 bytes are two six-byte fields, then 0xFF and the product number 0x01. The first call
    // gives the group with its water; the second finds only the end and returns false.
    QByteArray string = GroupField + GroupWater + bytes({0xFF, 0x01});
    ASSERT_EQ(string.size(), 14);
    QByteArray out;
    EXPECT_TRUE(ParseT38ARow(string, 14, out));
    EXPECT_EQ(out, GroupField + GroupWater);
    EXPECT_FALSE(ParseT38ARow(string, 14, out));
}

TEST_F(T38ARowParser, TakesOneDeviceAtATimeInTheEncodersOrder)
{
    // Each device ends where the next one's leading field starts: the group's water is followed by
    // a dispenser field, and the dispenser's whipper by a hot water, which starts a device of its
    // own.
    const QByteArray string = GroupField + GroupWater + DispenserField + DispenserWater + WhipperField +
                              HotWater + bytes({0xFF, 0x03});
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0], GroupField + GroupWater);
    EXPECT_EQ(devices[1], DispenserField + DispenserWater + WhipperField);
    EXPECT_EQ(devices[2], HotWater);
}

TEST_F(T38ARowParser, FieldsOnBothSidesOfASeparatorMakeOneDevice)
{
    // The 0xF6,0xCC pair between the dispenser field and its water appears in no device, and the
    // water and whipper after it still join the dispenser.
    const QByteArray string = DispenserField + bytes({0xF6, 0xCC}) + DispenserWater + WhipperField + bytes({0xFF, 0});
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], DispenserField + DispenserWater + WhipperField);
}

// Slot 0 is the first product row's dispenser when the machine was written with the shift:
// its whipper is its own, not the next device's.
TEST_F(T38ARowParser, SlotZeroIsADispenserWithItsWhipperWhateverSetupRowZeroHolds)
{
    // Slot 0 is the dispenser's second byte. Whether row 0 holds no product or product 3, the same
    // two devices come out, each with its own whipper.
    const QByteArray slotZero = bytes({0xF1, 0x00, 0x80, 0x00, 0x81, 0x05});
    const QByteArray string = slotZero + DispenserWater + WhipperField + DispenserField + DispenserWater +
                              bytes({0xF3, 0x02, 0x80, 0x00, 0x81, 0x00, 0xFF, 0});
    for (int productIndex : {SetupT38A::NoProduct, 3}) {
        SCOPED_TRACE(productIndex);
        setRow0Product(productIndex);
        const QList<QByteArray> devices = parseAll(string, int(string.size()));
        ASSERT_EQ(devices.size(), 2);
        EXPECT_EQ(devices[0], slotZero + DispenserWater + WhipperField);
        EXPECT_EQ(devices[1], DispenserField + DispenserWater + bytes({0xF3, 0x02, 0x80, 0x00, 0x81, 0x00}));
    }
}

TEST_F(T38ARowParser, AGroupKeepsItsOwnWhipperAndAWaterAfterAWaterIsAHotWater)
{
    // A group whose row name is not the first group name is sent with a whipper field.
    const QByteArray groupWhipper = bytes({0xF3, 0x00, 0x80, 0x00, 0x81, 0x00});
    // Traced: the group, its water and its whipper make one device. The dispenser's water is
    // followed by another water, so the dispenser ends without a whipper. Each of the two waters
    // that follow is a hot water on its own, and the last dispenser takes its whipper: five
    // devices.
    const QByteArray string = GroupField + GroupWater + groupWhipper + DispenserField + DispenserWater + HotWater +
                              HotWater + DispenserField + DispenserWater + WhipperField + bytes({0xFF, 0x04});
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 5);
    EXPECT_EQ(devices[0], GroupField + GroupWater + groupWhipper);
    EXPECT_EQ(devices[1], DispenserField + DispenserWater);
    EXPECT_EQ(devices[2], HotWater);
    EXPECT_EQ(devices[3], HotWater);
    EXPECT_EQ(devices[4], DispenserField + DispenserWater + WhipperField);
}

TEST_F(T38ARowParser, AValueOf204IsAValueNotASeparator)
{
    // 0xCC appears as a turns value and again after the water's 0xEF,0x83 pair. Both times it
    // stays inside its field and does not split the device.
    const QByteArray turns204 = bytes({0xF1, 0x02, 0x80, 0x00, 0x81, 0xCC});
    const QByteArray water204 = bytes({0xF4, 0x01, 0x80, 0x00, 0x81, 0xEF, 0x83, 0xCC});
    const QByteArray string = turns204 + water204 + WhipperField + HotWater + bytes({0xFF, 0x01});
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], turns204 + water204 + WhipperField);
    EXPECT_EQ(devices[1], HotWater);
}

TEST_F(T38ARowParser, ADeviceWithoutAWhipperEndsAtTheNextDeviceOrAtTheEnd)
{
    // Dispensers on product rows without a product are sent without a whipper.
    const QByteArray otherDispenser = bytes({0xF1, 0x03, 0x80, 0x00, 0x81, 0x0C});
    // The dispenser without a whipper ends at the group field, the group ends at the next
    // dispenser field, and the last dispenser ends at the 0xFF.
    const QByteArray string = DispenserField + DispenserWater + GroupField + GroupWater + otherDispenser +
                              DispenserWater + bytes({0xFF, 0x01});
    QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0], DispenserField + DispenserWater);
    EXPECT_EQ(devices[1], GroupField + GroupWater);
    EXPECT_EQ(devices[2], otherDispenser + DispenserWater);

    // A hot water before a dispenser stays a device of its own.
    const QByteArray hotWaterFirst = HotWater + DispenserField + DispenserWater + WhipperField + bytes({0xFF, 0x02});
    devices = parseAll(hotWaterFirst, int(hotWaterFirst.size()));
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], HotWater);
    EXPECT_EQ(devices[1], DispenserField + DispenserWater + WhipperField);
}

TEST_F(T38ARowParser, AFieldWithContinuationPairsIsTakenWhole)
{
    // The 0xEF,0x83 pairs carry the value on: 239 + 239 + 0x7A (122) = 600 turns, so all ten bytes
    // belong to the turns field.
    const QByteArray turns600 = bytes({0xF1, 0x02, 0x80, 0x00, 0x81, 0xEF, 0x83, 0xEF, 0x83, 0x7A});
    const QByteArray string = turns600 + DispenserWater + WhipperField + bytes({0xFF, 0});
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], turns600 + DispenserWater + WhipperField);
}

TEST_F(T38ARowParser, AHotWaterThatRunsToTheEndOfTheBytesIsComplete)
{
    // The reader's count leaves out the closing 0xFF: the water field ends with the bytes.
    const QByteArray string = HotWater + bytes({0x09});
    // n is the full seven bytes. The parser still gives the six water bytes alone and then has
    // nothing more.
    const QList<QByteArray> devices = parseAll(string, int(string.size()));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0], HotWater);
}

// The reader hands over a product's bytes in its zero-filled work area of 180 bytes, the header
// zeroed and the count leaving out only the product number: the last device's field runs to the
// end of the bytes and ends after its time pairs, never with the zero fill behind them.
TEST_F(T38ARowParser, AFieldThatRunsIntoTheZeroFillEndsAfterItsPairs)
{
    const QByteArray turns600 = bytes({0xF1, 0x02, 0x80, 0x00, 0x81, 0xEF, 0x83, 0xEF, 0x83, 0x7A});
    const QByteArray water0 = bytes({0xF4, 0x01, 0x80, 0x00, 0x81, 0x00});
    const QByteArray dispenser = DispenserField + DispenserWater + WhipperField;
    const struct {
        const char* what;
        QList<QByteArray> devices;
    } cases[] = {
        {"hot waters", {HotWater, HotWater, HotWater}},
        {"a hot water after a dispenser", {dispenser, HotWater}},
        {"a dispenser with continuation pairs and no whipper", {HotWater, turns600 + water0}},
        {"a dispenser with its whipper", {HotWater, HotWater, dispenser}},
    };
    // Six zero bytes stand for the zeroed header, which the parser passes over before the first
    // device.
    const QByteArray header(6, '\0');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray string = header + c.devices.join() + bytes({0xFF, 0x01});
        // n leaves out only the trailing product number 0x01. The string is then padded with zeros
        // to 180 bytes, and each case must come back device by device with none of the fill in its
        // last device.
        const int n = int(string.size()) - 1;
        string.resize(180, '\0');
        EXPECT_EQ(parseAll(string, n), c.devices);
    }
}

TEST_F(T38ARowParser, NeverReadsPastTheStringOrPast180Bytes)
{
    QByteArray out;
    QByteArray shortString = GroupField + GroupWater + bytes({0xFF, 0x01});
    // A count of 1000 is far above the 14 bytes, yet the parse stops at the string's own end and
    // still gives the group.
    EXPECT_TRUE(ParseT38ARow(shortString, 1000, out));
    EXPECT_EQ(out, GroupField + GroupWater);

    QByteArray none = GroupField + GroupWater;
    // A negative count gives false.
    EXPECT_FALSE(ParseT38ARow(none, -3, out));

    // HotWater starts at byte 185, past the 180-byte limit. The zeros up to 180 are passed over,
    // nothing is found, and no byte from 180 on is changed.
    QByteArray beyond = QByteArray(185, '\0') + HotWater + bytes({0xFF});
    const QByteArray before = beyond;
    EXPECT_FALSE(ParseT38ARow(beyond, int(beyond.size()), out));
    EXPECT_EQ(beyond.mid(180), before.mid(180));

    // Here HotWater starts at 170 and its 0xFF sits at 176, inside the limit, so it is found after
    // the leading zeros.
    QByteArray inside = QByteArray(170, '\0') + HotWater + bytes({0xFF}) + QByteArray(40, '\0');
    EXPECT_TRUE(ParseT38ARow(inside, int(inside.size()), out));
    EXPECT_EQ(out, HotWater);
}

namespace {

// ParseT38ASlots takes no set-up argument, yet the numbers it stores are read back through row(k),
// so it writes into the program-wide SetupT38A held by setup. Each test starts with a fresh
// record.
class T38ASlotParser : public ::testing::Test {
protected:
    SetupT38A::SetupRow row(int k) { return setup.object().GetSetupRow(k).value(); }

    fw::ProgramWide<SetupT38A>::Scope setup;
    DispositivoT38ADlgData record;
};

} // namespace

TEST_F(T38ASlotParser, CoffeeGroup)
{
    // Slot 0x01 under the Shifted layout is type 0, the coffee group. Its water's valve byte 0x03
    // goes to set-up row 1, the row the layout names.
    ParseT38ASlots(GroupField + GroupWater, record, Shifted);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.turns, 0);
    EXPECT_EQ(record.waterPulses, 80);
    EXPECT_EQ(row(1).valveNumber, 3);
}

TEST_F(T38ASlotParser, HotWater)
{
    // Type 1 is the hot water, with no turns; its valve 0x02 lands on set-up row 0.
    ParseT38ASlots(HotWater, record, Shifted);
    EXPECT_EQ(record.type, 1);
    EXPECT_EQ(record.turns, 0);
    EXPECT_EQ(record.waterPulses, 100);
    EXPECT_EQ(row(0).valveNumber, 2);
}

TEST_F(T38ASlotParser, DispenserWithItsValveAndWhipper)
{
    // With the shift, slot 0x02 is type 4 on set-up row 3. With 250 mg per turn on row 3,
    // estimatedMilligrams is 10 turns × 250 = 2500. The water's 0x05 becomes row 3's valve and the
    // whipper's 0x04 its whipper.
    auto rates = row(3);
    rates.mgPerTurn = 250;
    setup.object().SetSetupRow(3, rates);
    // The reader's work area is blank after the fields.
    const QByteArray fields = DispenserField + bytes({0xF4, 0x05, 0x80, 0x00, 0x81, 0x14}) +
                              bytes({0xF3, 0x04, 0x80, 0x00, 0x81, 0x00}) + QByteArray(60, ' ');
    ParseT38ASlots(fields, record, Shifted);
    EXPECT_EQ(record.type, 4);
    EXPECT_EQ(record.turns, 10);
    EXPECT_EQ(record.estimatedMilligrams, 2500);
    EXPECT_EQ(record.waterPulses, 20);
    EXPECT_EQ(row(3).valveNumber, 5);
    EXPECT_EQ(row(3).whipperNumber, 4);
}

TEST_F(T38ASlotParser, WithoutTheShiftTheSlotIsOneRowLowerOnTheSameSetupRow)
{
    const QByteArray fields = DispenserField + bytes({0xF4, 0x05, 0x80, 0x00, 0x81, 0x14}) +
                              bytes({0xF3, 0x04, 0x80, 0x00, 0x81, 0x00});
    // Without the shift the same slot 0x02 is type 3 instead of 4, while the valve and whipper
    // still land on set-up row 3.
    ParseT38ASlots(fields, record, Unshifted);
    EXPECT_EQ(record.type, 3);
    EXPECT_EQ(record.turns, 10);
    EXPECT_EQ(row(3).valveNumber, 5);
    EXPECT_EQ(row(3).whipperNumber, 4);
}

TEST_F(T38ASlotParser, ASlotOutsideTheTablesChangesNothing)
{
    const SetupT38A before = setup.object();
    record.turns = 77;
    // Slots 9 and 0xEF lie past the tables: the record's type becomes NoType, its turns keep the
    // 77 set above, and no set-up row's valve or whipper changes.
    for (int slot : {9, 0xEF}) {
        const QByteArray fields = bytes({0xF1, slot, 0x80, 0x00, 0x81, 0x0A}) + DispenserWater + WhipperField;
        ParseT38ASlots(fields, record, Shifted);
        EXPECT_EQ(record.type, DispositivoT38ADlgData::NoType) << slot;
        EXPECT_EQ(record.turns, 77) << slot;
    }
    for (int k = 0; k < SetupT38A::SetupRowCount; ++k) {
        EXPECT_EQ(row(k).valveNumber, before.GetSetupRow(k)->valveNumber) << k;
        EXPECT_EQ(row(k).whipperNumber, before.GetSetupRow(k)->whipperNumber) << k;
    }
    // Set-up row 9, the last one, is still in the tables.
    ParseT38ASlots(bytes({0xF1, 8, 0x80, 0x00, 0x81, 0x0A}) + DispenserWater + WhipperField, record, Shifted);
    // Slot 8 with the shift is type 10 on set-up row 9, which takes DispenserWater's valve 1.
    EXPECT_EQ(record.type, 10);
    EXPECT_EQ(row(9).valveNumber, 1);
}

// A valve or whipper number outside the range the set-up dialog and the write keep to is
// refused: false, and no number of the device reaches the tables.
TEST_F(T38ASlotParser, AValveOrWhipperNumberOutsideItsRangeIsRefused)
{
    const SetupT38A before = setup.object();
    const struct {
        int valve, whipper;
        bool taken;
    } cases[] = {{6, 5, true}, {7, 5, false}, {6, 6, false}, {0xEF, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valve << "/" << c.whipper);
        // The tables are reset before each case because a taken case writes row 3, and every case
        // compares against the original numbers.
        setup.object() = before;
        const QByteArray fields = DispenserField + bytes({0xF4, c.valve, 0x80, 0x00, 0x81, 0x14}) +
                                  bytes({0xF3, c.whipper, 0x80, 0x00, 0x81, 0x00});
        EXPECT_EQ(ParseT38ASlots(fields, record, Shifted), c.taken);
        EXPECT_EQ(row(3).valveNumber, c.taken ? c.valve : before.GetSetupRow(3)->valveNumber);
        EXPECT_EQ(row(3).whipperNumber, c.taken ? c.whipper : before.GetSetupRow(3)->whipperNumber);
    }
}

TEST_F(T38ASlotParser, NothingForAnEmptyOrUnknownDevice)
{
    // The checks below hold after the third call, the lone 0xF1 byte.
    ParseT38ASlots(QByteArrayView(), record, Shifted);
    ParseT38ASlots(bytes({0xF3, 0x01, 0x80, 0x00, 0x81, 0x00}), record, Shifted);
    ParseT38ASlots(bytes({0xF1}), record, Shifted);
    EXPECT_EQ(record.type, 2); // the lone dispenser byte is slot 0; its missing values are 0
    EXPECT_EQ(record.turns, 0);
    EXPECT_EQ(record.waterPulses, 0);
}

TEST_F(T38ASlotParser, TurnsAndPulsesAbove239SurviveAWriteAndReadBack)
{
    struct Case {
        int type;
        int turns;
        int pulses;
    };
    // Set-up row 0 has no product, so the rows are written with the shift, as the compile
    // step does; the coffee group itself has no turns.
    const Case cases[] = {{3, 600, 300}, {3, 240, 479}, {1, 0, 1024}, {0, 0, 700}};
    for (const Case& c : cases) {
        CDeviceCoffee device;
        device.SetTypeIndex(c.type);
        device.SetContainerTurns(c.turns);
        device.SetWaterPulses(c.pulses);
        device.SetTypeName(c.type == 0 ? "GRUPO DE CAFE" : "DOSIS");
        fw::ByteWriter out;
        // true writes the row with the shift, matching the Shifted layout used to read it back;
        // the call must report more than zero.
        ASSERT_GT(device.EncodeRowT38A(out, true), 0);
        // 0xFF and a product number close the string as the reader would hand it over.
        QByteArray string = out.data() + bytes({0xFF, 0x01});
        QByteArray fields;
        ASSERT_TRUE(ParseT38ARow(string, int(string.size()), fields)) << c.type;
        DispositivoT38ADlgData read;
        ParseT38ASlots(fields, read, Shifted);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.turns, c.turns) << c.type;
        EXPECT_EQ(read.waterPulses, c.pulses) << c.type;
    }
}

TEST_F(T38ASlotParser, TheGroupsValveAndWhipperGoBackToTheRowsTheyCameFrom)
{
    const QByteArray groupWhipper = bytes({0xF3, 0x04, 0x80, 0x00, 0x81, 0x00});
    struct Case {
        T38ASlotLayout layout;
        int valveRow, whipperRow;
    };
    // With the shift the group's slot is one below set-up row 0's; without it, set-up row 3
    // stands for the first row without a product.
    const Case cases[] = {{{true, 1}, 1, 0}, {{false, 3}, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valveRow);
        // The tables are fresh for each case, so every row other than the two named must still
        // hold its default numbers.
        setup.object() = SetupT38A();
        ParseT38ASlots(GroupField + GroupWater + groupWhipper, record, c.layout);
        EXPECT_EQ(record.type, 0);
        EXPECT_EQ(record.waterPulses, 80);
        EXPECT_EQ(row(c.valveRow).valveNumber, 3);
        EXPECT_EQ(row(c.whipperRow).whipperNumber, 4);
        for (int k = 0; k < SetupT38A::SetupRowCount; ++k) {
            if (k != c.valveRow) {
                EXPECT_EQ(row(k).valveNumber, SetupT38A().GetSetupRow(k)->valveNumber) << k;
            }
            if (k != c.whipperRow) {
                EXPECT_EQ(row(k).whipperNumber, SetupT38A().GetSetupRow(k)->whipperNumber) << k;
            }
        }
    }
}

TEST_F(T38ASlotParser, WithoutTheShiftSlotZeroIsNoProductRow)
{
    // Without the shift slot 0 has no product row: the type is NoType and row 1's valve keeps its
    // default.
    ParseT38ASlots(bytes({0xF1, 0x00, 0x80, 0x00, 0x81, 0x0A}) + DispenserWater + WhipperField, record, Unshifted);
    EXPECT_EQ(record.type, DispositivoT38ADlgData::NoType);
    EXPECT_EQ(row(1).valveNumber, SetupT38A().GetSetupRow(1)->valveNumber);
}

TEST_F(T38ASlotParser, ValuesOf204AreTakenWhole)
{
    // The turns byte 0xCC reads as 204. The water's 0xEF,0x83 pair adds 239 before its 0xCC,
    // giving 443.
    const QByteArray fields = bytes({0xF1, 0x02, 0x80, 0x00, 0x81, 0xCC, 0xF4, 0x01, 0x80, 0x00, 0x81, 0xEF, 0x83, 0xCC});
    ParseT38ASlots(fields, record, Shifted);
    EXPECT_EQ(record.turns, 204);
    EXPECT_EQ(record.waterPulses, 239 + 204);
}

// Set-up row 0 without a product (the shift): the first product row's dispenser is slot 0,
// the next one slot 1; each keeps its own valve and whipper.
TEST_F(T38ASlotParser, TwoDispensersWrittenWithTheShiftKeepTheirOwnRows)
{
    QByteArray string = bytes({0xF1, 0x00, 0x80, 0x00, 0x81, 0x05, 0xF4, 0x02, 0x80, 0x00, 0x81, 0x06,
                               0xF3, 0x01, 0x80, 0x00, 0x81, 0x00, 0xF1, 0x01, 0x80, 0x00, 0x81, 0x07,
                               0xF4, 0x03, 0x80, 0x00, 0x81, 0x08, 0xF3, 0x02, 0x80, 0x00, 0x81, 0x00,
                               0xFF, 0x01});
    const int n = int(string.size()) - 1; // the reader leaves out the product number
    struct Read {
        int type, turns, pulses;
    };
    // With the shift, slot 0 is type 2 on set-up row 1 and slot 1 is type 3 on row 2. The turns
    // and pulses are each field's last byte.
    const Read expected[] = {{2, 5, 6}, {3, 7, 8}};
    QByteArray fields;
    for (const Read& want : expected) {
        // The same string and count go in on every call, and each call gives the next device.
        ASSERT_TRUE(ParseT38ARow(string, n, fields));
        DispositivoT38ADlgData device;
        ParseT38ASlots(fields, device, Shifted);
        EXPECT_EQ(device.type, want.type);
        EXPECT_EQ(device.turns, want.turns);
        EXPECT_EQ(device.waterPulses, want.pulses);
    }
    // Once both devices are taken, only the end is left and the call returns false.
    EXPECT_FALSE(ParseT38ARow(string, n, fields));
    EXPECT_EQ(row(1).valveNumber, 2);
    EXPECT_EQ(row(1).whipperNumber, 1);
    EXPECT_EQ(row(2).valveNumber, 3);
    EXPECT_EQ(row(2).whipperNumber, 2);
}
