#include "fw/SystemFileName.h"

#include "fw/Application.h"
#include "fw/MessageBoxes.h"

#include <QDir>
#include <QStringDecoder>

#include <dirent.h>

#include <cerrno>
#include <memory>

namespace fw::SystemFileName {

namespace {

// A byte b (0x80..0xFF: every byte below is UTF-8 by itself) is kept as U+DC00 + b.
constexpr char16_t KeptByteBase = 0xDC00;
constexpr char16_t FirstKeptByte = KeptByteBase + 0x80;
constexpr char16_t LastKeptByte = KeptByteBase + 0xFF;

// U+FFFD, what Qt makes of a byte that is no UTF-8.
constexpr char ReplacementBytes[] = "\xEF\xBF\xBD";

bool inRange(uchar byte, uchar low, uchar high) { return byte >= low && byte <= high; }

// The length of the well-formed UTF-8 sequence at the position (Unicode's table of them: no
// overlong form, no surrogate, nothing above U+10FFFF); 0 when none starts there.
qsizetype sequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : uchar(0); };
    const uchar lead = byte(0);
    if (lead < 0x80)
        return 1;
    const auto continued = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (!inRange(byte(i), 0x80, 0xBF))
                return false;
        }
        return true;
    };
    if (inRange(lead, 0xC2, 0xDF))
        return continued(1, 2) ? 2 : 0;
    if (inRange(lead, 0xE0, 0xEF)) {
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(byte(1), low, high) && continued(2, 3) ? 3 : 0;
    }
    if (inRange(lead, 0xF0, 0xF4)) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(byte(1), low, high) && continued(2, 4) ? 4 : 0;
    }
    return 0;
}

// The code point of a well-formed sequence of that length.
char32_t codePoint(const QByteArray& bytes, qsizetype at, qsizetype length)
{
    static constexpr uchar LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = uchar(bytes[at]) & LeadBits[length];
    for (qsizetype i = 1; i < length; ++i)
        point = (point << 6) | (uchar(bytes[at + i]) & 0x3F);
    return point;
}

bool isKeptByte(char16_t unit) { return unit >= FirstKeptByte && unit <= LastKeptByte; }

bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

// An entry's name as Qt reads it within a path: UTF-8, a byte-order mark kept (Qt drops one
// only at the start of a whole path).
QString asQtReads(const QByteArray& entry)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(entry);
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Whether the folder holds an entry whose bytes are not the part's but that Qt reads as the
// same text. A folder that is not there holds nothing the name could stand for; one that
// cannot be listed counts as holding such an entry.
bool takenForAnother(const QByteArray& folder, const QByteArray& part)
{
    const std::unique_ptr<DIR, FolderCloser> entries(::opendir(folder.constData()));
    if (!entries)
        return errno != ENOENT && errno != ENOTDIR;
    const QString text = asQtReads(part);
    while (const dirent* entry = ::readdir(entries.get())) {
        const QByteArray name(entry->d_name);
        if (name != part && asQtReads(name) == text)
            return true;
    }
    return false;
}

} // namespace

QString decode(const QByteArray& name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceLength(name, at);
        if (length == 0) {
            text += QChar(char16_t(KeptByteBase + uchar(name[at])));
            ++at;
            continue;
        }
        const char32_t point = codePoint(name, at, length);
        if (QChar::requiresSurrogates(point)) {
            text += QChar(QChar::highSurrogate(point));
            text += QChar(QChar::lowSurrogate(point));
        } else {
            text += QChar(char16_t(point));
        }
        at += length;
    }
    return text;
}

QString shown(const QString& name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar unit = name.at(i);
        if (unit.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            text += unit;
            text += name.at(++i);
        } else if (isKeptByte(unit.unicode())) {
            text += QString::asprintf("\\x%02X", unsigned(unit.unicode() - KeptByteBase));
        } else if (unit.isSurrogate()) {
            text += QChar(QChar::ReplacementCharacter);
        } else {
            text += unit;
        }
    }
    return text;
}

std::optional<QByteArray> encode(const QString& name)
{
    // An unpaired surrogate (a kept byte among them) has no UTF-8 form.
    if (hasUnpairedSurrogate(name)) {
        errno = EILSEQ;
        return std::nullopt;
    }
    const QByteArray bytes = name.toUtf8();
    if (!bytes.contains(ReplacementBytes))
        return bytes;
    const QList<QByteArray> parts = bytes.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts.at(i).contains(ReplacementBytes))
            continue;
        QByteArray folder = parts.mid(0, i).join('/');
        if (folder.isEmpty())
            folder = i == 0 ? QByteArrayLiteral(".") : QByteArrayLiteral("/");
        if (takenForAnother(folder, parts.at(i))) {
            errno = EILSEQ;
            return std::nullopt;
        }
    }
    return bytes;
}

bool accept(const QString& name)
{
    if (encode(name))
        return true;
    const QString text = Application::get().strings().format(AmbiguousNameText, {QDir::toNativeSeparators(shown(name))});
    MessageBoxes::box(text, MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

} // namespace fw::SystemFileName
