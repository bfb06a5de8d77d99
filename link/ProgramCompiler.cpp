/*
 * Turns the open document into the machine's configuration records and hands each one to the
 * exporter through Send. Run keeps a fixed order. For the T38A family it first runs the checks,
 * then the warning about cut names. It then sends the set-up or classic tables, the products, the
 * sugar and flag records, and last the temperature. Several passes restart the document's row
 * cursor with StartWalk: CheckRows, CheckProductsFit, WarnOfCutNames and SendProducts.
 * SendProducts fills m_flags and m_sent, which the later sugar and flag step reads, so that step
 * must come after it. m_currentNumber and m_currentName hold the product being collected, so
 * RefuseProduct can name it.
 */
#include "link/ProgramCompiler.h"

#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/DispositivoT38ADlgData.h"
#include "app/MachineModel.h"
#include "app/ProductDlgData.h"
#include "app/ProductNameEncoding.h"
#include "app/RowByteCode.h"
#include "app/SetupT38A.h"
#include "app/SugarDlgData.h"
#include "fw/Application.h"
#include "fw/CodePage.h"
#include "fw/MessageBoxes.h"
#include "fw/ProgramWide.h"
#include "link/ExportarProgramacion.h"
#include "link/PackedBcd.h"

#include <QStringList>

namespace {

// A product number without a header keeps sugar, stirrer and cup.
constexpr quint8 AllFlags = 7;
// The order in which a classic machine takes the six columns of a dispenser row.
constexpr int DispenserColumnOrder[] = {0, 2, 3, 4, 5, 1};
// Step numbers that COrmiDoc::StepText turns into the status line: 1 is shown at the start of
// every run, 2 before the classic device types, 3 with each product.
constexpr int DispensersStep = 1;
constexpr int RelaysStep = 2;
constexpr int ProductStep = 3;
// The names of the values a refusal names: the set-up dialog's column titles, the device
// dialog's doses, the device type and product number, the sugar doses.
constexpr int ValveColumnText = 224;
constexpr int MilligramsColumnText = 225;
constexpr int WhipperColumnText = 226;
constexpr int SpeedColumnText = 230;
constexpr int PulsesText = 1566;
constexpr int TurnsText = 20225;
constexpr int ProductNumberText = 20226;
constexpr int DeviceTypeText = 20227;
constexpr int NormalSugarText = 20228;
constexpr int ExtraSweetSugarText = 20229;
constexpr int BitterSugarText = 20230;

fw::StringTable& strings() { return fw::Application::get().strings(); }

// Always returns false, so a check can end with `return refuseValue(...)` and fail in one step.
bool refuseValue(const QString& refusal)
{
    fw::MessageBoxes::box(refusal, fw::MessageButtons::Ok, fw::MessageIcon::Stop);
    return false;
}

// A value of set-up row k within its range; else a box names it and the range.
bool checkSetupValue(int row, int label, int value, ValueRange range)
{
    // The refusal text gets, in order, the set-up row, the column's title, the value and the
    // range's lowest and highest.
    if (range.holds(value))
        return true;
    return refuseValue(strings().format(ProgramCompiler::SetupValueRefusedText,
                                        {row, strings().text(label), value, range.lowest, range.highest}));
}

// QByteArray::resize fills a shorter array with zero bytes up to length and shortens a longer one
// to length.
QByteArray padded(QByteArray data, int length)
{
    data.resize(length, '\0');
    return data;
}

// Bit 0 is sugar, bit 1 stirrer and bit 2 cup, so a header with sugar and cup set gives 1 | 4 = 5,
// and all three give AllFlags.
quint8 flagByte(const CDeviceCoffee& header)
{
    return quint8((header.GetSugarFlag() != 0 ? 1 : 0) | (header.GetStirrerFlag() != 0 ? 2 : 0) |
                  (header.GetCupFlag() != 0 ? 4 : 0));
}

} // namespace

// The document's compile step lives beside the compiler: it builds on the exporter
// interface of the link, and the document's own library must not depend on the link.
bool COrmiDoc::CompileProgram(ExportarProgramacion& exporter) { return ProgramCompiler(*this, exporter).Run(); }

// The family and the shift are read once, so every pass of this run encodes and numbers rows the
// same way.
ProgramCompiler::ProgramCompiler(COrmiDoc& document, ExportarProgramacion& exporter)
    : m_document(document)
    , m_exporter(exporter)
    , m_t38a(document.IsT38AFamily())
    , m_shift(fw::ProgramWide<SetupT38A>::get().IsShifted())
{
}

// Only the T38A family is checked; a classic document goes straight to sending.
bool ProgramCompiler::Run()
{
    if (m_t38a) {
        if (!CheckT38AValues())
            return false;
        WarnOfCutNames();
    }
    m_exporter.MuestraProgreso(0);
    m_exporter.MuestraMensaje(COrmiDoc::StepText(DispensersStep, 0));
    // The && chain stops at the first record the exporter refuses, so nothing after it is sent.
    const bool sent = (m_t38a ? SendT38ASetup() : SendClassicTables()) && SendProducts() &&
                      (m_t38a ? SendT38ASugarFlagsAndFillers() : SendClassicSugarAndFlags());
    if (!sent)
        return false;
    // The temperature goes last, as one byte in field 0 of its block; Run's result does not read
    // what EscribeByte returns.
    m_exporter.EscribeByte(quint8(Block(MachineModel::Temperature)), 0,
                           quint8(m_document.GetWorkingTemperature()), 1);
    return true;
}

// Short-circuit order means only the first failing check shows a box.
bool ProgramCompiler::CheckT38AValues()
{
    return CheckSetupValues() && CheckRows() && CheckSugar() && CheckTemperature() && CheckProductsFit();
}

// These row ranges match the loops of SendT38ASetup: milligrams per turn for rows 1..rows,
// whipping speed from row 2.
bool ProgramCompiler::CheckSetupValues() const
{
    const SetupT38A& setup = fw::ProgramWide<SetupT38A>::get();
    const int rows = SetupT38A::GetRowCount(quint32(m_document.GetProgramFamily()));
    // The rows whose values SendT38ASetup sends.
    for (int i = 1; i <= rows; ++i) {
        if (!checkSetupValue(i, MilligramsColumnText, setup.GetSetupRow(i)->mgPerTurn, SetupT38A::MgPerTurnRange))
            return false;
    }
    for (int i = 2; i <= rows; ++i) {
        if (!checkSetupValue(i, SpeedColumnText, setup.GetSetupRow(i)->whipSpeed, SetupT38A::WhipSpeedRange))
            return false;
    }
    return true;
}

// The rows as SendProducts sends them: product numbers, and of every device its type, its dose
// and the valve and whipper numbers of the set-up rows its fields carry.
bool ProgramCompiler::CheckRows() const
{
    // header always points at the current product before refuse can run, because rows above the
    // first header are skipped and a header sets it before its own number is checked.
    const SetupT38A& setup = fw::ProgramWide<SetupT38A>::get();
    const ValueRange types = SetupT38A::RowRange(quint32(m_document.GetProgramFamily()));
    const CDeviceCoffee* header = nullptr;
    const auto refuse = [&header](int label, int value, ValueRange range) {
        const QString name = fw::CodePage::decode(header->GetName(), fw::CodePage::Ansi);
        return refuseValue(strings().format(RowValueRefusedText, {header->GetProductNumber(), name,
                                                                  strings().text(label), value, range.lowest,
                                                                  range.highest}));
    };
    m_document.StartWalk();
    while (const CDeviceCoffee* row = m_document.GetNextRow()) {
        if (row->IsProductHeader()) {
            header = row;
            if (!T38AProductNumbers.holds(row->GetProductNumber()))
                return refuse(ProductNumberText, row->GetProductNumber(), T38AProductNumbers);
            continue;
        }
        // Rows above the first header are not sent.
        if (!header)
            continue;
        const int type = row->GetTypeIndex();
        if (!types.holds(type))
            return refuse(DeviceTypeText, type, types);
        // Only a product row's container turns are sent: the groups have no container.
        if (type >= SetupT38A::GroupRowCount && !DispositivoT38ADlgData::TurnsRange.holds(row->GetContainerTurns()))
            return refuse(TurnsText, row->GetContainerTurns(), DispositivoT38ADlgData::TurnsRange);
        // Water pulses are checked on every device row, group rows too, unlike the container
        // turns.
        if (!DispositivoT38ADlgData::PulsesRange.holds(row->GetWaterPulses()))
            return refuse(PulsesText, row->GetWaterPulses(), DispositivoT38ADlgData::PulsesRange);
        // The set-up rows a device names depend on the shift; when GetSetupRow gives no row, that
        // check is skipped.
        const CDeviceCoffee::T38ASetupRows carried = row->GetT38ASetupRows(m_shift);
        const auto valve = setup.GetSetupRow(carried.valve);
        if (valve && !checkSetupValue(carried.valve, ValveColumnText, valve->valveNumber, SetupT38A::ValveRange))
            return false;
        const auto whipper = setup.GetSetupRow(carried.whipper);
        if (whipper &&
            !checkSetupValue(carried.whipper, WhipperColumnText, whipper->whipperNumber, SetupT38A::WhipperRange))
            return false;
    }
    return true;
}

bool ProgramCompiler::CheckSugar() const
{
    const CSugarCoffee& sugar = m_document.GetSugar();
    // The first dose outside its range ends the check; the text gets the dose's name, the dose and
    // the range's bounds.
    const struct {
        int label;
        int dose;
        ValueRange range;
    } doses[] = {
        {NormalSugarText, sugar.GetNormal(), SugarDlgData::NormalRange},
        {ExtraSweetSugarText, sugar.GetExtraSweet(), SugarDlgData::ExtraSweetRange},
        {BitterSugarText, sugar.GetBitter(), SugarDlgData::BitterRange},
    };
    for (const auto& dose : doses) {
        if (!dose.range.holds(dose.dose))
            return refuseValue(strings().format(SugarRefusedText, {strings().text(dose.label), dose.dose,
                                                                   dose.range.lowest, dose.range.highest}));
    }
    return true;
}

bool ProgramCompiler::CheckTemperature() const
{
    // Any temperature the document holds goes, as far as its digits carry it.
    const int temperature = m_document.GetWorkingTemperature();
    // A negative temperature is refused before the cast, so the unsigned compare only sees values
    // of zero or more.
    if (temperature >= 0 && quint64(temperature) <= highestBcdValue(TemperatureDigits))
        return true;
    return refuseValue(strings().format(TemperatureRefusedText, {temperature, highestBcdValue(TemperatureDigits)}));
}

// A dry run of SendProducts' encoding. Each product is encoded into a fresh buffer of the same
// capacity, then closed with its End pair. Encoding that returns 0, or an overflow at the close,
// shows RefuseProduct and stops before anything is sent. The header row itself is encoded too, as
// in the send.
bool ProgramCompiler::CheckProductsFit()
{
    fw::ByteWriter buffer(ProductCapacity());
    bool headerMet = false;
    const auto closed = [&] {
        RowByteCode::Put(buffer, {RowByteCode::End, quint8(m_currentNumber)});
        return !buffer.overflowed();
    };
    m_document.StartWalk();
    while (const CDeviceCoffee* row = m_document.GetNextRow()) {
        if (row->IsProductHeader()) {
            // Meeting a new header closes the product before it; closed() uses m_currentNumber,
            // which still holds that earlier product.
            if (headerMet && !closed()) {
                RefuseProduct();
                return false;
            }
            buffer = fw::ByteWriter(ProductCapacity());
            m_currentNumber = row->GetProductNumber();
            m_currentName = row->GetName();
            headerMet = true;
        }
        if (!headerMet)
            continue;
        // A copy: the encoder clears a coffee group's turns, which only the send may do.
        CDeviceCoffee encoded(*row);
        if (encoded.EncodeRowT38A(buffer, m_shift) == 0) {
            RefuseProduct();
            return false;
        }
    }
    // The last product has no following header to close it, so it is closed here; a document with
    // no header passes.
    if (headerMet && !closed()) {
        RefuseProduct();
        return false;
    }
    // Cleared so SendProducts starts without a product from this pass.
    m_currentNumber = 0;
    m_currentName.clear();
    return true;
}

// Only warns: names are still sent and the run goes on. A name counts as cut when its bytes up to
// the first zero byte outnumber the bytes kept; a name exactly as long as that is not listed.
void ProgramCompiler::WarnOfCutNames()
{
    QStringList cut;
    const auto note = [&cut](const QByteArray& name, int kept) {
        const QByteArray whole(name.constData()); // the machine takes a name up to a zero byte
        if (whole.size() > kept)
            cut.append(QStringLiteral("\"%1\"").arg(fw::CodePage::decode(whole, fw::CodePage::Ansi)));
    };
    const SetupT38A& setup = fw::ProgramWide<SetupT38A>::get();
    const int rows = SetupT38A::GetRowCount(quint32(m_document.GetProgramFamily()));
    // Set-up rows 0..rows-1 are read here, the same rows whose names SendT38ASetup sends as
    // GetSetupRow(i - 1).
    for (int i = 0; i < rows; ++i) {
        const int product = setup.GetSetupRow(i)->productIndex;
        if (product != SetupT38A::NoProduct)
            note(setup.GetName2(product), SetupT38A::MachineNameLength);
    }
    m_document.StartWalk();
    while (const CDeviceCoffee* row = m_document.GetNextRow()) {
        if (row->IsProductHeader())
            note(row->GetName(), RowByteCode::T38ANameLength);
    }
    if (!cut.isEmpty())
        fw::MessageBoxes::box(strings().format(NamesCutText, {cut.join(QLatin1Char('\n'))}), fw::MessageButtons::Ok,
                              fw::MessageIcon::Warning);
}

// Each of the ten dispenser rows becomes a six-byte record, field = row index, in
// DispenserColumnOrder. Payload byte 1 is column 2 and the last byte is column 1, with empty cells
// as 0. Then each named device type i goes as i + 1, its code and its sub-code, or zeros when the
// catalogue has no such type.
bool ProgramCompiler::SendClassicTables()
{
    const CCfg& cfg = fw::ProgramWide<CCfg>::get();
    for (int i = 0; i < DispenserRows; ++i) {
        QByteArray payload;
        for (int column : DispenserColumnOrder)
            payload += char(cfg.GetDispenserTable().value(i, column).value_or(0));
        if (!Send(MachineModel::SetupNames, i, payload))
            return false;
    }
    m_exporter.MuestraMensaje(COrmiDoc::StepText(RelaysStep, 0));
    for (int i = 0; i < cfg.CountNamedTypes(); ++i) {
        const DeviceTypeRecord* type = cfg.GetDeviceType(i);
        const char payload[] = {char(i + 1), char(type ? type->code : 0), char(type ? type->subCode : 0)};
        if (!Send(MachineModel::DeviceTypes, i, QByteArrayView(payload, sizeof payload)))
            return false;
    }
    return true;
}

// The document name goes first, in field 0, with the file checksum AppendFileChecksum adds. The
// container name for loop index i comes from set-up row i - 1. With the shift it goes to field i -
// 1: i = 2 sends row 1's name in field 1. Skipping rows without a product leaves gaps in the
// fields rather than renumbering them.
bool ProgramCompiler::SendT38ASetup()
{
    const SetupT38A& setup = fw::ProgramWide<SetupT38A>::get();
    const int rows = SetupT38A::GetRowCount(quint32(m_document.GetProgramFamily()));

    fw::ByteWriter documentName(PayloadCapacity);
    SetupT38A::AppendFileChecksum(documentName, fw::CodePage::encodeLossy(m_document.GetTitle(), fw::CodePage::Ansi),
                                  m_document.GetPathName());
    if (!Send(MachineModel::DocumentName, 0, documentName.data()))
        return false;

    // With the shift the containers are numbered from 0 and those without a product are
    // left out; without it such a container is sent with an empty name.
    for (int i = 1; i <= rows; ++i) {
        const int product = setup.GetSetupRow(i - 1)->productIndex;
        if (m_shift && product == SetupT38A::NoProduct)
            continue;
        if (!Send(MachineModel::SetupNames, ContainerField(i), setup.CopyMachineName(product)))
            return false;
    }
    for (int i = 1; i <= rows; ++i) {
        if (!Send(MachineModel::MilligramsPerTurn, ContainerField(i), setup.GetMgPerTurnBcd(i)))
            return false;
    }
    for (int i = 2; i <= rows; ++i) {
        if (!Send(MachineModel::WhippingSpeed, ContainerField(i), setup.GetWhipSpeedBcd(i)))
            return false;
    }
    return true;
}

// Every flag starts at AllFlags, so a number without a header keeps sugar, stirrer and cup. A
// product is sent only when the next header or the end of the walk closes it. For that reason the
// buffer, number and name are replaced after the earlier one has gone.
bool ProgramCompiler::SendProducts()
{
    m_flags.fill(AllFlags);
    fw::ByteWriter buffer(ProductCapacity());
    bool headerMet = false;
    m_document.StartWalk();
    while (CDeviceCoffee* row = m_document.GetNextRow()) {
        if (row->IsProductHeader()) {
            const int number = row->GetProductNumber();
            m_exporter.MuestraMensaje(COrmiDoc::StepText(ProductStep, number));
            // Progress is (number + 1) * 100 / 25: product 4 gives 20 and product 24 gives 100,
            // while higher numbers go past 100, e.g. 30 gives 124.
            m_exporter.MuestraProgreso((number + 1) * 100 / 25);
            if (headerMet && !SendProduct(buffer))
                return false;
            buffer = fw::ByteWriter(ProductCapacity());
            m_currentNumber = number;
            m_currentName = row->GetName();
            headerMet = true;
            m_exporter.AsignaProducto(number, row->GetName());
            // Only numbers 1..30 have a flag slot; any other number leaves the flags as they are.
            if (number >= 1 && number <= FlagCount)
                m_flags[std::size_t(number - 1)] = flagByte(*row);
        }
        // Rows above the first header belong to no product and are not sent.
        if (!headerMet)
            continue;
        // The header row is encoded as well; a length of 0 means the row did not fit or could not
        // be encoded, and the whole run stops.
        const int length = m_t38a ? row->EncodeRowT38A(buffer, m_shift) : row->EncodeRowStandard(buffer);
        if (length == 0) {
            RefuseProduct();
            return false;
        }
    }
    return !headerMet || SendProduct(buffer);
}

// The field is the low byte of the product number: 300 gives 44. The End pair is added here; an
// overflow refuses the product without sending it. A classic payload is padded to 80 bytes. m_sent
// is marked only after the exporter took the record, and only for fields 1..30.
bool ProgramCompiler::SendProduct(fw::ByteWriter& buffer)
{
    // The record's field is the low byte of the product number.
    const quint8 field = quint8(m_currentNumber);
    RowByteCode::Put(buffer, {RowByteCode::End, field});
    // A classic product is never sent without its closing pair.
    if (buffer.overflowed()) {
        RefuseProduct();
        return false;
    }
    const QByteArray payload = m_t38a ? buffer.data() : padded(buffer.data(), ClassicRecordLength);
    if (!Send(MachineModel::Products, field, payload))
        return false;
    if (field >= 1 && field <= FlagCount)
        m_sent.set(field);
    return true;
}

// The classic record holds the sugar encoding, then the flags of products 1..24 from SendProducts,
// in one zero-padded 80-byte record in field 0 of the product block.
bool ProgramCompiler::SendClassicSugarAndFlags()
{
    fw::ByteWriter buffer(ClassicRecordLength);
    m_document.GetSugar().EncodeSugar(buffer);
    // Flags of product numbers 25..30 never go to a classic machine.
    buffer.bytes(QByteArrayView(reinterpret_cast<const char*>(m_flags.data()), ClassicFlagCount));
    return Send(MachineModel::Products, 0, padded(buffer.data(), ClassicRecordLength));
}

// Sugar times go in field 0. Each of the 30 flags follows as its own one-byte write in field i,
// whose result is not read. A filler is then sent for each field 1..30 that SendProducts did not
// get accepted; bit 0 of m_sent is never used.
bool ProgramCompiler::SendT38ASugarFlagsAndFillers()
{
    fw::ByteWriter sugar(PayloadCapacity);
    m_document.GetSugar().EncodeSugar(sugar);
    if (!Send(MachineModel::SugarTimes, 0, sugar.data()))
        return false;
    for (int i = 1; i <= FlagCount; ++i)
        m_exporter.EscribeByte(quint8(Block(MachineModel::ProductFlags)), quint8(i), m_flags[std::size_t(i - 1)], 1);
    // Every product field the document did not fill is cleared on the machine.
    for (int number = 1; number <= FlagCount; ++number) {
        if (!m_sent.test(std::size_t(number)) && !SendFiller(number))
            return false;
    }
    return true;
}

// The filler is an empty product with number and selection both productNumber, the filler name and
// all three flags. It is encoded like any T38A row and closed with its End pair.
bool ProgramCompiler::SendFiller(int productNumber)
{
    ProductDlgData record;
    record.productNumber = productNumber;
    record.selectionNumber = productNumber;
    record.name = FillerProductName;
    record.sugarFlag = 1;
    record.stirrerFlag = 1;
    record.cupFlag = 1;
    record.t38aFlag = true;
    CDeviceCoffee filler;
    filler.FillFromProductDlg(record);
    fw::ByteWriter buffer(PayloadCapacity);
    filler.EncodeRowT38A(buffer, m_shift);
    RowByteCode::Put(buffer, {RowByteCode::End, quint8(productNumber)});
    return Send(MachineModel::Products, productNumber, buffer.data());
}

// The block code comes from the document for the kind; the field is cut to its low byte.
bool ProgramCompiler::Send(int kind, int field, QByteArrayView payload)
{
    return m_exporter.EscribeDatos(quint8(Block(kind)), quint8(field), payload);
}

// With the shift set-up row 1 becomes field 0; without it the field is the row number.
int ProgramCompiler::ContainerField(int row) const { return m_shift ? row - 1 : row; }

int ProgramCompiler::Block(int kind) const { return m_document.GetBlockCode(kind); }

// 100 bytes for a T38A product, 80 for a classic record.
int ProgramCompiler::ProductCapacity() const { return m_t38a ? PayloadCapacity : ClassicRecordLength; }

void ProgramCompiler::RefuseProduct() const
{
    // The stored name is in the ANSI code page, as in the other boxes.
    const QString name = fw::CodePage::decode(m_currentName, fw::CodePage::Ansi);
    fw::MessageBoxes::box(fw::Application::get().strings().format(ProductRefusedText, {m_currentNumber, name}),
                          fw::MessageButtons::Ok, fw::MessageIcon::Stop);
}
