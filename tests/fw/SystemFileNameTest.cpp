#include "fw/SystemFileName.h"

#include "fw/AtomicFile.h"
#include "fw/InputFile.h"
#include "tests/support/LegacyNames.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The bytes a decoded name stands for: kept bytes as themselves, the rest as UTF-8.
QByteArray bytesOf(const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            bytes += char(unit - 0xDC00);
        else if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            bytes += QStringView(text).mid(i++, 2).toUtf8();
        else
            bytes += QStringView(text).mid(i, 1).toUtf8();
    }
    return bytes;
}

// A name of ASCII, well-formed UTF-8 sequences and stray bytes above 0x7F.
QByteArray randomName(QRandomGenerator& random)
{
    // A byte-order mark too, which a name may start with and no decoder may drop.
    static const QByteArray sequences[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xef\xbb\xbf"};
    QByteArray name;
    const int length = random.bounded(1, 12);
    for (int i = 0; i < length; ++i) {
        switch (random.bounded(3)) {
        case 0: name += char(random.bounded(0x20, 0x7F)); break;
        case 1: name += sequences[random.bounded(int(std::size(sequences)))]; break;
        default: name += char(random.bounded(0x80, 0x100)); break;
        }
    }
    return name;
}

} // namespace

TEST(SystemFileNameTest, DecodeKeepsEveryByteThatIsNotUtf8AndShownWritesItAsAShellDoes)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"a.caf", "a.caf"},
        {"caf\xc3\xa9.caf", "café.caf"},
        {"\xf0\x9f\x98\x80.caf", "😀.caf"},
        {"\xff\xfe.caf", "\\xFF\\xFE.caf"},
        {"caf\xe9.caf", "caf\\xE9.caf"},
        // An overlong form, a surrogate, a code above U+10FFFF, a sequence cut short.
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xe2\x82", "\\xE2\\x82"},
        {"\xe2\x82\xac\xff", "€\\xFF"},
        // The UTF-8 bytes of a replacement character are a name like any other.
        {"\xef\xbf\xbd.caf", "\xef\xbf\xbd.caf"},
        // A byte-order mark, which Qt drops at the start of a name, is part of it.
        {"\xef\xbb\xbf.caf", QStringLiteral(u"\uFEFF.caf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text = fw::SystemFileName::decode(c.bytes);
        EXPECT_EQ(fw::SystemFileName::shown(text), c.shown);
        EXPECT_EQ(bytesOf(text), c.bytes);
        // A name in UTF-8 reads as Qt reads it within a path.
        if (QByteArrayView(c.bytes).isValidUtf8()) {
            EXPECT_EQ(text, QFile::decodeName("/" + c.bytes).mid(1));
        }
    }
}

TEST(SystemFileNameTest, EncodeGivesBackTheBytesOfEveryNameInUtf8AndRefusesEveryOther)
{
    QRandomGenerator random(45);
    for (int round = 0; round < 5000; ++round) {
        const QByteArray bytes = randomName(random);
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString text = fw::SystemFileName::decode(bytes);
        // Nothing of the bytes is lost in the text.
        ASSERT_EQ(bytesOf(text), bytes);
        errno = 0;
        const std::optional<QByteArray> encoded = fw::SystemFileName::encode(text);
        if (QByteArrayView(bytes).isValidUtf8()) {
            ASSERT_EQ(encoded, bytes);
        } else {
            ASSERT_EQ(encoded, std::nullopt);
            ASSERT_EQ(errno, EILSEQ);
            ASSERT_FALSE(fw::SystemFileName::shown(text).contains(QChar(QChar::ReplacementCharacter)));
        }
    }
}

// A folder holding a legacy document, a folder of a legacy name, and documents of a name in
// UTF-8 that Qt reads as the legacy one, alone and beside it.
class SystemFileNameFolderTest : public ::testing::Test {
protected:
    SystemFileNameFolderTest()
    {
        EXPECT_TRUE(LegacyNames::makeFile(folder + "/" + LegacyNames::Document, "legacy"));
        EXPECT_TRUE(LegacyNames::makeFolder(folder + "/caf\xe9"));
        EXPECT_TRUE(LegacyNames::makeFile(folder + "/caf\xe9/a.caf", "in the legacy folder"));
        for (const char* name : {"/solo", "/ambos"}) {
            EXPECT_TRUE(LegacyNames::makeFolder(folder + name));
            EXPECT_TRUE(LegacyNames::makeFile(folder + name + "/" + LegacyNames::TwinDocument, "twin"));
        }
        EXPECT_TRUE(LegacyNames::makeFile(folder + "/ambos/" + LegacyNames::Document, "legacy beside its twin"));
    }

    // The name as a dialog gives it.
    QString name(const QByteArray& bytes) const { return LegacyNames::asQtReadsIt(folder + bytes); }

    QTemporaryDir dir;
    const QByteArray folder = LegacyNames::bytes(dir.path());
};

TEST_F(SystemFileNameFolderTest, ANameQtReadsAlikeFromAnEntryOfOtherBytesIsRefused)
{
    const struct {
        const char* what;
        QString name;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"a legacy document", name("/" + LegacyNames::Document), std::nullopt},
        {"a legacy document beside its twin", name("/ambos/" + LegacyNames::Document), std::nullopt},
        {"a document in a legacy folder", name("/caf\xe9/a.caf"), std::nullopt},
        {"bytes kept from the command line", fw::SystemFileName::decode(folder + "/" + LegacyNames::Document),
         std::nullopt},
        // Where nothing else reads the same, the name is its UTF-8 bytes.
        {"the twin alone", name("/solo/" + LegacyNames::TwinDocument), folder + "/solo/" + LegacyNames::TwinDocument},
        {"a new name", name("/nuevo\xef\xbf\xbd.caf"), folder + "/nuevo\xef\xbf\xbd.caf"},
        {"a folder that is not there", name("/otra\xef\xbf\xbd/a.caf"), folder + "/otra\xef\xbf\xbd/a.caf"},
        {"a plain name", name("/solo/a.caf"), folder + "/solo/a.caf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_EQ(fw::SystemFileName::encode(c.name), c.bytes);
        EXPECT_EQ(errno, c.bytes ? 0 : EILSEQ);
    }
}

TEST_F(SystemFileNameFolderTest, TheReaderAndTheWriterTakeNoOtherFileForAName)
{
    const QList<QByteArray> entries = LegacyNames::entries(folder + "/ambos");
    EXPECT_EQ(fw::InputFile::read(name("/ambos/" + LegacyNames::Document), 100), std::nullopt);
    EXPECT_FALSE(fw::InputFile::opens(name("/" + LegacyNames::Document)));

    QString error;
    const QString legacy = name("/ambos/" + LegacyNames::Document);
    EXPECT_FALSE(fw::AtomicFile::write(legacy, "new", &error));
    EXPECT_EQ(error, QStringLiteral("%1 (%2)").arg(qt_error_string(EILSEQ), legacy));
    EXPECT_FALSE(fw::AtomicFile::write(fw::SystemFileName::decode(folder + "/" + LegacyNames::Document), "new"));
    EXPECT_EQ(LegacyNames::entries(folder + "/ambos"), entries);
    EXPECT_EQ(LegacyNames::contents(folder + "/ambos/" + LegacyNames::Document), "legacy beside its twin");
    EXPECT_EQ(LegacyNames::contents(folder + "/ambos/" + LegacyNames::TwinDocument), "twin");
    EXPECT_EQ(LegacyNames::contents(folder + "/" + LegacyNames::Document), "legacy");

    // The twin where it is alone is a name like any other.
    EXPECT_EQ(fw::InputFile::read(name("/solo/" + LegacyNames::TwinDocument), 100), "twin");
    EXPECT_TRUE(fw::AtomicFile::write(name("/solo/" + LegacyNames::TwinDocument), "new"));
    EXPECT_EQ(LegacyNames::contents(folder + "/solo/" + LegacyNames::TwinDocument), "new");
}

TEST_F(SystemFileNameFolderTest, ASaveThroughALinkIntoALegacyFolderWritesThere)
{
    // The folder of the link's text, and one of UTF-8 bytes that Qt reads as it.
    ASSERT_TRUE(LegacyNames::makeFolder(folder + "/caf\xef\xbf\xbd"));
    for (const QByteArray& target : {QByteArray("a.caf"), QByteArray("nuevo.caf")}) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray link = folder + "/enlace-" + target;
        ASSERT_TRUE(LegacyNames::makeLink("caf\xe9/" + target, link));
        QString error;
        EXPECT_TRUE(fw::AtomicFile::write(LegacyNames::asQtReadsIt(link), "through the link", &error)) << error.toStdString();
        EXPECT_EQ(LegacyNames::contents(folder + "/caf\xe9/" + target), "through the link");
    }
    EXPECT_EQ(LegacyNames::entries(folder + "/caf\xef\xbf\xbd"), QList<QByteArray>());
    EXPECT_EQ(LegacyNames::entries(folder + "/caf\xe9"), (QList<QByteArray>{"a.caf", "nuevo.caf"}));
}
