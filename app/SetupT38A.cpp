/*
 * Holds the T38A set-up rows and two sets of product and group names, with index-checked access
 * and the mapping from T38A rows to names. It also reads and writes these tables to an archive.
 * The writer emits the group names, a marker pair, a count and the name pairs, then five per-row
 * tables. The reader detects the current layout by that marker. Without the marker it falls back
 * to OlderLayoutPairCount, which works out the pair count by seeking through the block.
 */
#include "app/SetupT38A.h"

#include "app/CRCFile.h"
#include "app/DefaultProductNames.h"
#include "fw/ArchiveReader.h"
#include "fw/ArchiveWriter.h"
#include "fw/ByteWriter.h"
#include "link/PackedBcd.h"

#include <algorithm>
#include <string>

// The build fails if milligrams per turn no longer match what BcdDigits digits encode, or if the
// whip speed outgrows them.
static_assert(SetupT38A::MgPerTurnRange.highest == highestBcdValue(SetupT38A::BcdDigits));
static_assert(SetupT38A::WhipSpeedRange.highest <= highestBcdValue(SetupT38A::BcdDigits));

namespace {

// One default per set-up row, in row order: an extra entry fails to compile, and a missing one
// becomes 0.
constexpr std::array<int, SetupT38A::SetupRowCount> DefaultValves{2, 0, 1, 1, 2, 3, 0, 0, 0, 0};
constexpr std::array<int, SetupT38A::SetupRowCount> DefaultWhippers{0, 0, 1, 1, 2, 3, 0, 0, 0, 0};

template <class Array>
bool inside(const Array& array, int index)
{
    // The negative test runs before the size_t cast, which would turn -1 into a huge index.
    return index >= 0 && std::size_t(index) < array.size();
}

template <class Array>
QByteArray nameAt(const Array& names, int index)
{
    return inside(names, index) ? names[std::size_t(index)] : QByteArray();
}

template <class Array>
bool setNameAt(Array& names, int index, const QByteArray& name)
{
    if (!inside(names, index))
        return false;
    names[std::size_t(index)] = name;
    return true;
}

} // namespace

SetupT38A::SetupT38A()
    : m_groupNames{QByteArray("GRUPO DE CAFE"), QByteArray("AGUA CALIENTE")}
{
    // Only valve and whipper get defaults; productIndex, mgPerTurn and whipSpeed keep the SetupRow
    // initialisers.
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        m_rows[k].valveNumber = DefaultValves[k];
        m_rows[k].whipperNumber = DefaultWhippers[k];
    }
    // Made before the interface language is known: always the Spanish names of types 1..19.
    for (int k = 0; k < ProductNameCount; ++k)
        m_productNames[std::size_t(k)] = DefaultProductNames::Spanish(k + 1);
    // Copied only after the first set is filled, so both sets start equal.
    m_productNames2 = m_productNames;
    m_groupNames2 = m_groupNames;
}

// Returns a copy, so a caller edits it and stores it back through SetSetupRow.
std::optional<SetupT38A::SetupRow> SetupT38A::GetSetupRow(int setupRow) const
{
    if (!inside(m_rows, setupRow))
        return std::nullopt;
    return m_rows[std::size_t(setupRow)];
}

bool SetupT38A::SetSetupRow(int setupRow, const SetupRow& values)
{
    if (!inside(m_rows, setupRow))
        return false;
    m_rows[std::size_t(setupRow)] = values;
    return true;
}

QByteArray SetupT38A::GetProductName(int index) const { return nameAt(m_productNames, index); }
bool SetupT38A::SetProductName(int index, const QByteArray& name) { return setNameAt(m_productNames, index, name); }
QByteArray SetupT38A::GetGroupName(int group) const { return nameAt(m_groupNames, group); }
bool SetupT38A::SetGroupName(int group, const QByteArray& name) { return setNameAt(m_groupNames, group, name); }
QByteArray SetupT38A::GetName2(int index) const { return nameAt(m_productNames2, index); }
bool SetupT38A::SetName2(int index, const QByteArray& name) { return setNameAt(m_productNames2, index, name); }
QByteArray SetupT38A::GetGroupName2(int group) const { return nameAt(m_groupNames2, group); }
bool SetupT38A::SetGroupName2(int group, const QByteArray& name) { return setNameAt(m_groupNames2, group, name); }

QByteArray SetupT38A::GetMgPerTurnBcd(int setupRow) const
{
    const auto row = GetSetupRow(setupRow);
    return row ? bcd(row->mgPerTurn) : QByteArray();
}

QByteArray SetupT38A::GetWhipSpeedBcd(int setupRow) const
{
    const auto row = GetSetupRow(setupRow);
    return row ? bcd(row->whipSpeed) : QByteArray();
}

// Family 1 or 5 gives 6 product rows; any other family gives 5.
int SetupT38A::GetRowCount(quint32 family) { return family == 1 || family == 5 ? 6 : 5; }

// Family 1 spans rows 0..7 (2 + 6 - 1); family 2 spans rows 0..6.
ValueRange SetupT38A::RowRange(quint32 family) { return {0, GroupRowCount + GetRowCount(family) - 1}; }

bool SetupT38A::IsRowOfFamily(int row, quint32 family) { return RowRange(family).holds(row); }

int SetupT38A::GetCoffeeGroupValveRow() const
{
    constexpr int Candidates = 5;
    // Example: row 0 has a product and row 1 has none, so the result is 2.
    for (int k = 0; k < Candidates; ++k) {
        if (m_rows[std::size_t(k)].productIndex == NoProduct)
            return k + 1;
    }
    // Every row has a product: the group still needs a valve, the first row's.
    return 1;
}

bool SetupT38A::IsShifted() const { return m_rows[0].productIndex == NoProduct; }

QByteArray SetupT38A::CopyMachineName(int index) const
{
    const QByteArray name = GetName2(index);
    // Building from constData stops at the first zero byte, so "CAFE\0xy" gives "CAFE" before the
    // 80-byte cut.
    return QByteArray(name.constData()).left(MachineNameLength); // up to a zero byte
}

QByteArray SetupT38A::GetRowName(int row) const
{
    // Row 5 maps to product name 3; a negative row reaches the group getter and comes back empty.
    return row < GroupRowCount ? GetGroupName(row) : GetProductName(row - GroupRowCount);
}

QByteArray SetupT38A::GetRowName2(int row) const
{
    return row < GroupRowCount ? GetGroupName2(row) : GetName2(row - GroupRowCount);
}

bool SetupT38A::SetRowName2(int row, const QByteArray& name)
{
    return row < GroupRowCount ? SetGroupName2(row, name) : SetName2(row - GroupRowCount, name);
}

QByteArray SetupT38A::GetRowDisplayName(int row, quint32 family) const
{
    if (!IsRowOfFamily(row, family))
        return QByteArray();
    if (row < GroupRowCount)
        return GetGroupName(row);
    // IsRowOfFamily caps row at 7, so the index here is at most 5, inside the ten set-up rows.
    const int product = m_rows[std::size_t(row - GroupRowCount)].productIndex;
    if (product == NoProduct)
        return GetGroupName2(0);
    return GetName2(product);
}

void SetupT38A::AppendFileChecksum(fw::ByteWriter& out, const QByteArray& title, const QString& path)
{
    // An empty path gives 0 without opening any file.
    const quint32 crc = path.isEmpty() ? 0 : CRCFile().ComputeFileCrc(path);
    // Example: 0x1A2B becomes "1A2B".
    const QByteArray checksum = QByteArray::number(crc, 16).toUpper();
    QByteArray name(title.constData()); // up to a zero byte
    if (out.capacity() != fw::ByteWriter::Unbounded)
        name.truncate(std::max<qsizetype>(out.capacity() - out.size() - 1 - checksum.size(), 0));
    out.bytes(name);
    out.u8(' ');
    out.bytes(checksum);
}

QByteArray SetupT38A::bcd(int value)
{
    // Four digits always fit the conversion; a value past 9999 keeps the machines' nibble wrap.
    return IntToBcd(quint32(value), BcdDigits, false).value_or(QByteArray());
}

namespace {

// What follows the names: the product index, milligrams per turn, valve and whipper tables,
// and in all but the oldest files the whipping speeds.
constexpr qsizetype TableBytes = SetupT38A::SetupRowCount * 4;
// With 40 bytes per table, the tables take 160 bytes without speeds and 200 with them.
constexpr qsizetype TablesWithoutSpeeds = 4 * TableBytes;
constexpr qsizetype TablesWithSpeeds = 5 * TableBytes;

} // namespace

void SetupT38A::Serialize(fw::ArchiveWriter& ar) const
{
    for (const QByteArray& name : m_groupNames)
        ar.writeString(name);
    for (const QByteArray& name : m_groupNames2)
        ar.writeString(name);
    ar.writeString(NamesMarker);
    ar.writeString(NamesMarker);
    // The count stops at the first empty product name, so a name after it is not stored.
    int pairs = 0;
    while (pairs < ProductNameCount && !m_productNames[std::size_t(pairs)].isEmpty())
        ++pairs;
    ar.writeI32(pairs);
    for (int k = 0; k < pairs; ++k) {
        ar.writeString(m_productNames[std::size_t(k)]);
        ar.writeString(m_productNames2[std::size_t(k)]);
    }
    for (const SetupRow& row : m_rows)
        ar.writeI32(row.productIndex);
    for (const SetupRow& row : m_rows)
        ar.writeI32(row.mgPerTurn);
    for (const SetupRow& row : m_rows)
        ar.writeI32(row.valveNumber);
    for (const SetupRow& row : m_rows)
        ar.writeI32(row.whipperNumber);
    for (const SetupRow& row : m_rows)
        ar.writeI32(row.whipSpeed);
}

void SetupT38A::Serialize(fw::ArchiveReader& ar)
{
    for (QByteArray& name : m_groupNames)
        name = ar.readString();
    for (QByteArray& name : m_groupNames2)
        name = ar.readString();

    // Held so that the marker pair read into slot 0 can be undone.
    const QByteArray heldName = m_productNames[0];
    const QByteArray heldName2 = m_productNames2[0];
    m_productNames[0] = ar.readString();
    m_productNames2[0] = ar.readString();
    int pairs = 0;
    int first = 1; // the older layout's first pair is already read
    // The marker in the first name slot means the current layout; anything else is the older
    // layout's first real name pair.
    if (m_productNames[0] == NamesMarker) {
        pairs = ar.readI32();
        // A count outside 0..20 would index past the name arrays.
        if (pairs < 0 || pairs > ProductNameCount)
            throw fw::ArchiveError(fw::ArchiveError::Cause::BadFormat,
                                   "set-up name count " + std::to_string(pairs));
        // The marker pair is no name: without pairs the first names stay as they were.
        m_productNames[0] = heldName;
        m_productNames2[0] = heldName2;
        first = 0;
    } else {
        pairs = OlderLayoutPairCount(ar);
    }
    // In the older layout pair 0 was just read as a name pair, so the loop starts at 1.
    for (int k = first; k < pairs; ++k) {
        m_productNames[std::size_t(k)] = ar.readString();
        m_productNames2[std::size_t(k)] = ar.readString();
    }

    for (SetupRow& row : m_rows)
        row.productIndex = ar.readI32();
    for (SetupRow& row : m_rows)
        row.mgPerTurn = ar.readI32();
    for (SetupRow& row : m_rows)
        row.valveNumber = ar.readI32();
    for (SetupRow& row : m_rows)
        row.whipperNumber = ar.readI32();
    // Older files end before the whipping speeds, or within them.
    try {
        for (SetupRow& row : m_rows)
            row.whipSpeed = ar.readI32();
    } catch (const fw::ArchiveError& error) {
        if (!error.isEndOfFile())
            throw;
    }
}

int SetupT38A::OlderLayoutPairCount(fw::ArchiveReader& ar) const
{
    // The names in memory tell how many pairs the file was written with, and the rest of
    // the block must then be exactly the tables. When it is not, the count after which it
    // is wins; when no count gives that, the names in memory decide.
    int heldPairs = 1;
    // Index 0 always counts, since its slot has just been overwritten by the file's first pair.
    while (heldPairs < ProductNameCount && !m_productNames[std::size_t(heldPairs)].isEmpty())
        ++heldPairs;
    const qsizetype start = ar.position();
    // Skips pairs - 1 pairs from the saved position, because the first pair is already read. It
    // fits when exactly 160 or 200 bytes remain.
    const auto fits = [&ar, start](int pairs) {
        ar.seek(start);
        try {
            for (int k = 1; k < pairs; ++k) {
                ar.readString();
                ar.readString();
            }
        } catch (const fw::ArchiveError&) {
            return false;
        }
        return ar.remaining() == TablesWithoutSpeeds || ar.remaining() == TablesWithSpeeds;
    };
    int chosen = heldPairs;
    if (!fits(heldPairs)) {
        // The smallest count from 1 to 20 that fits wins; if none fits, the held count stays.
        for (int pairs = 1; pairs <= ProductNameCount; ++pairs) {
            if (fits(pairs)) {
                chosen = pairs;
                break;
            }
        }
    }
    // Rewinds so that the caller reads the name pairs itself.
    ar.seek(start);
    return chosen;
}
