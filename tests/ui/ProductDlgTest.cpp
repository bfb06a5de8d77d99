/*
 * Tests the product dialog, which is given a record and a source of listed names. The names helper
 * turns a fixed list into a callback that yields one name and id per call until the list is spent.
 * Each test opens the dialog on a ProductDlgData record, works its widgets, accepts, and checks
 * what the dialog wrote back into the record. The conversion tests also read the application's
 * message log and, for a classic machine, a character table in the program's folder.
 */
#include "tests/support/TestApplication.h"
#include "ui/CProductDlg.h"
#include "ui/NombrePctoDispensadorT38A.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct NamedProduct {
    QByteArray name;
    int id;
};

// The counter lives behind a shared_ptr, so every copy of the callback moves through the list
// together; once it reaches the end, each further call returns false.
CProductDlg::NameSource names(QList<NamedProduct> list)
{
    auto next = std::make_shared<qsizetype>(0);
    return [list, next](QByteArray& name, int& id) {
        if (*next == list.size())
            return false;
        name = list[*next].name;
        id = list[*next].id;
        ++*next;
        return true;
    };
}

// Ids 7, 5, 9 and 11; the last name holds a byte above 0x7F, listed as CAFÉ SOLO.
const QList<NamedProduct> Catalogue = {{"LECHE", 7}, {"CAFE", 5}, {"Chocolate", 9}, {"CAF\xC9 SOLO", 11}};

class ProductDlgTest : public ::testing::Test {
protected:
    std::unique_ptr<CProductDlg> open(ProductDlgData& record)
    {
        auto dialog = std::make_unique<CProductDlg>(record, nullptr, names(Catalogue));
        dialog->show();
        return dialog;
    }
    static QComboBox* nameCombo(const CProductDlg& d) { return d.item<QComboBox>(CProductDlg::NameCombo); }
    static QLineEdit* wide(const CProductDlg& d) { return d.item<QLineEdit>(CProductDlg::WideNameEdit); }
    // Both numbers are 3; t38a sets the flag that shows the code page list, its label and the
    // note.
    static ProductDlgData product(const QByteArray& name, int nameIndex, bool t38a = false)
    {
        ProductDlgData record;
        record.productNumber = 3;
        record.selectionNumber = 3;
        record.name = name;
        record.nameIndex = nameIndex;
        record.t38aFlag = t38a;
        return record;
    }

    TestApplication app;
};

} // namespace

TEST_F(ProductDlgTest, TheNameListSortsIgnoringCaseAndTheRecordsNameStandsInTheEditField)
{
    ProductDlgData record = product("TE", 3);
    auto dialog = open(record);
    QStringList texts;
    for (int i = 0; i < nameCombo(*dialog)->count(); ++i)
        texts << nameCombo(*dialog)->itemText(i);
    // Sorted ignoring case, so Chocolate falls between the two CAFE names and LECHE.
    EXPECT_EQ(texts, QStringList({"CAFE", QStringLiteral("CAFÉ SOLO"), "Chocolate", "LECHE"}));
    EXPECT_EQ(nameCombo(*dialog)->currentText(), "TE");
    // TE is not listed: it stands as edit text with no current item.
    EXPECT_EQ(nameCombo(*dialog)->currentIndex(), -1);
}

TEST_F(ProductDlgTest, TheNameIndexFollowsThePickedOrEqualItemAndAChangedNameWithoutOneGets0)
{
    struct Case {
        const char* what;
        QString picked; // an item chosen from the list, or
        QString typed;  // a text typed into the edit field
        QByteArray name;
        int nameIndex;
    };
    // The index is the id of an item whose text is equal in case too; a name equal to the record's
    // keeps the record's 3, and any other unlisted or empty name gets 0.
    const Case cases[] = {
        {"picked", "LECHE", {}, "LECHE", 7},
        {"picked, 8-bit", QStringLiteral("CAFÉ SOLO"), {}, "CAF\xC9 SOLO", 11},
        {"typed as listed", {}, "CAFE", "CAFE", 5},
        {"other case", {}, "cafe", "cafe", 0},
        {"unchanged, not listed", {}, "TE", "TE", 3},
        {"changed, not listed", {}, "NUEVO", "NUEVO", 0},
        {"emptied", {}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductDlgData record = product("TE", 3);
        auto dialog = open(record);
        // A picked case selects a listed item; a typed case only sets the edit text.
        if (!c.picked.isEmpty())
            nameCombo(*dialog)->setCurrentIndex(nameCombo(*dialog)->findText(c.picked));
        else
            nameCombo(*dialog)->setEditText(c.typed);
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.nameIndex, c.nameIndex);
    }
}

TEST_F(ProductDlgTest, AnUnchangedNameComesBackByteForByteAndHiddenNumbersPassThrough)
{
    // Bytes not in the list; the product and selection numbers are not shown yet must come back.
    ProductDlgData record = product("CAF\x81\x9D", 4);
    record.productNumber = 30; // a T38A read numbers products past 24
    record.selectionNumber = 0;
    record.sugarFlag = 1;
    record.cupFlag = 1;
    auto dialog = open(record);
    // The check boxes start from the flags: sugar 1 is checked, stirrer 0 is not.
    EXPECT_TRUE(dialog->item<QCheckBox>(CProductDlg::SugarCheck)->isChecked());
    EXPECT_FALSE(dialog->item<QCheckBox>(CProductDlg::StirrerCheck)->isChecked());
    dialog->item<QCheckBox>(CProductDlg::StirrerCheck)->setChecked(true);
    dialog->item<QCheckBox>(CProductDlg::CupCheck)->setChecked(false);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(record.name, QByteArray("CAF\x81\x9D"));
    EXPECT_EQ(record.nameIndex, 4);
    EXPECT_EQ(record.productNumber, 30);
    EXPECT_EQ(record.selectionNumber, 0);
    EXPECT_EQ(record.sugarFlag, 1);
    EXPECT_EQ(record.stirrerFlag, 1);
    EXPECT_EQ(record.cupFlag, 0);
    EXPECT_TRUE(app.messages().shown().isEmpty());
}

TEST_F(ProductDlgTest, TheWideNameKeepsItsFirst16Units)
{
    // The wide name is shown in 16-point Arial; the twenty letters typed below come back as their
    // first sixteen.
    ProductDlgData record = product("X", 0, true);
    record.wideName = WideName::fromQString(QStringLiteral("שלום"));
    auto dialog = open(record);
    EXPECT_EQ(wide(*dialog)->text(), QStringLiteral("שלום"));
    EXPECT_EQ(wide(*dialog)->font().family(), "Arial");
    EXPECT_EQ(wide(*dialog)->font().pointSize(), 16);
    wide(*dialog)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    dialog->accept();
    EXPECT_EQ(record.wideName.toQString(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST_F(ProductDlgTest, TheCodePageListShowsTheDocumentsPageDisabledAndOnlyForT38A)
{
    struct Case {
        quint32 codePage;
        bool t38a;
        QString shown;
    };
    // 1252 is none of the four pages, so the list shows the first of its sorted items, while the
    // record keeps 1252.
    const Case cases[] = {
        {1255, true, "Hebreo 1255"},
        {1250, true, "Latino2 (Europa Central) 1250"},
        {1252, true, QStringLiteral("Arábico 1256")}, // none holds it: the first of the sorted list
        {1251, false, QStringLiteral("Cirílico (Eslavo) 1251")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        ProductDlgData record = product("X", 0, c.t38a);
        record.codePage = c.codePage;
        auto dialog = open(record);
        QComboBox* list = dialog->item<QComboBox>(CProductDlg::CodePageList);
        EXPECT_EQ(list->currentText(), c.shown);
        // The list is disabled in every case; it, its label and the note are shown only for T38A.
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->count(), 4);
        EXPECT_EQ(list->isVisible(), c.t38a);
        EXPECT_EQ(dialog->GetDlgItem(CProductDlg::CodePageLabel)->isVisible(), c.t38a);
        EXPECT_EQ(dialog->GetDlgItem(CProductDlg::HintText)->isVisible(), c.t38a);
        dialog->accept();
        EXPECT_EQ(record.codePage, c.codePage);
    }
}

TEST_F(ProductDlgTest, ConvertirTurnsTheWideNameIntoTheNameThroughTheCodePage)
{
    // The Hebrew word converts through page 1255 into the name, stored on accept.
    ProductDlgData record = product("VIEJO", 0, true);
    record.codePage = 1255;
    auto dialog = open(record);
    wide(*dialog)->setText(QStringLiteral("קפה"));
    dialog->OnConvertir();
    EXPECT_TRUE(app.messages().shown().isEmpty());
    dialog->accept();
    EXPECT_EQ(record.name, QByteArray("\xF7\xF4\xE4"));

    // A character the code page lacks, or a question mark, is refused; the name stays.
    for (const QString& typed : {QStringLiteral("Кофе"), QStringLiteral("קפה?")}) {
        SCOPED_TRACE(typed.toStdString());
        app.messages().clear();
        ProductDlgData other = product("VIEJO", 0, true);
        other.codePage = 1255;
        // A new record and dialog per case, so a refusal is seen against VIEJO each time.
        auto refused = open(other);
        wide(*refused)->setText(typed);
        refused->OnConvertir();
        EXPECT_EQ(app.messages().texts(),
                  QStringList{"El nombre contiene un signo de interrogación o caracteres que no existen en la página "
                              "de códigos de los nombres de productos"});
        EXPECT_EQ(nameCombo(*refused)->currentText(), "VIEJO");
    }
}

TEST_F(ProductDlgTest, ConvertirOfAClassicMachineUsesTheCharacterTableBesideTheProgram)
{
    // The program folder holds no ConvertLCD.txt yet, so the conversion fails with a message and
    // the name stays.
    app.application().setProgramFolder(app.tempPath());
    ProductDlgData record = product("VIEJO", 0, false);
    auto dialog = open(record);
    wide(*dialog)->setText(QStringLiteral("CAFÉ"));
    dialog->OnConvertir();
    EXPECT_EQ(app.messages().texts(), QStringList{"No se ha podido abrir el archivo ConvertLCD.txt"});
    EXPECT_EQ(nameCombo(*dialog)->currentText(), "VIEJO");

    QFile table(app.tempPath() + "/ConvertLCD.txt");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // A one-line table: with it, CAFÉ converts to the bytes checked after accept.
    table.write("00C9  0x90\r\n");
    table.close();
    app.messages().clear();
    // 120 letters come out as 99: the converted name is cut to 99 characters; plain letters need
    // no line of the table.
    wide(*dialog)->setText(QString(120, QLatin1Char('A')));
    dialog->OnConvertir();
    EXPECT_EQ(nameCombo(*dialog)->currentText(), QString(99, QLatin1Char('A')));
    wide(*dialog)->setText(QStringLiteral("CAFÉ"));
    dialog->OnConvertir();
    EXPECT_TRUE(app.messages().shown().isEmpty());
    dialog->accept();
    EXPECT_EQ(record.name, QByteArray("CAF\x90"));
}

namespace {

// The lines a note's text takes at a width, as its edit breaks them.
QStringList linesAt(const QPlainTextEdit& hint, int width)
{
    // Lays the note's text out with the edit's font and wrap mode and returns each line's text
    // with U+2060 removed, so lines compare with the string as loaded.
    const QString text = hint.toPlainText();
    QTextLayout layout(text, hint.font());
    QTextOption option;
    option.setWrapMode(hint.wordWrapMode());
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line gets the width before the next is created; the layout breaks the text there.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
    }
    layout.endLayout();
    return lines;
}

} // namespace

// "Configuración-" at the end of one line and ">Idioma" at the start of the next read as two
// things; at every width the note of both name dialogs breaks between words only.
TEST_F(ProductDlgTest, TheCodePageNoteNeverBreaksInsideItsArrowInAnyLanguage)
{
    // An empty record is enough for the name dialog to show its note.
    NombrePctoDlgData text;
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        // String 217 is the note, and it must hold the arrow.
        const QString table = app.strings().text(217);
        ASSERT_TRUE(table.contains("->"));
        ProductDlgData record;
        // The T38A flag shows the product dialog's note.
        record.t38aFlag = true;
        const auto product = open(record);
        NombrePctoDispensadorT38A productText(text);
        productText.show();
        for (const QPlainTextEdit* hint : {product->item<QPlainTextEdit>(CProductDlg::HintText),
                                           productText.item<QPlainTextEdit>(NombrePctoDispensadorT38A::HintText)}) {
            // The dialogs add only U+2060 marks; without them the note is the string itself.
            EXPECT_EQ(QString(hint->toPlainText()).remove(QChar(0x2060)), table);
            const QFontMetrics metrics(hint->font());
            int longestWord = 0;
            for (const QString& word : table.split(' '))
                longestWord = qMax(longestWord, metrics.horizontalAdvance(word));
            // Below one pixel past the longest word a word would have to break on its own; from
            // the whole note's width on, everything fits on one line.
            for (int width = longestWord + 1; width <= metrics.horizontalAdvance(table); ++width) {
                const QStringList lines = linesAt(*hint, width);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    // A line ending in '-' followed by one starting with '>' is the arrow split in
                    // two.
                    ASSERT_FALSE(lines[i - 1].endsWith('-') && lines[i].startsWith('>'))
                        << width << ": " << lines.join('|').toStdString();
                }
            }
        }
    }
}
