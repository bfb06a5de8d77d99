/*
 * Tests the group parametrization dialog against the SetupT38A table held by the fixture. Each
 * test opens the dialog for a family number, reads and types into its cells by id, then accepts or
 * rejects and checks the set-up rows. Unless a test passes its own text dialog, the fixture's one
 * fails the test, so an unexpected name edit shows up. The layout test loads each language file
 * into the application's strings and compares where the labels' dark pixels fall with the centres
 * of the cells below them, in a picture of the window.
 */
#include "app/SetupT38A.h"
#include "tests/support/TestApplication.h"
#include "ui/NombrePctoDispensadorT38A.h"
#include "ui/ParametrizGrupoT38ADlg.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Dlg = ParametrizGrupoT38ADlg;

class ParametrizGrupoT38ADlgTest : public ::testing::Test {
protected:
    // Shows the dialog because the tests check isVisible and grab the window, which needs the
    // layout a shown dialog has.
    std::unique_ptr<Dlg> open(int family, Dlg::TextDialog textDialog = nullptr)
    {
        // The default text dialog counts its calls and returns false, so the record it was handed
        // is not taken.
        if (!textDialog)
            textDialog = [this](NombrePctoDlgData& record) {
                ++textDialogs;
                ADD_FAILURE() << "unexpected text dialog for " << record.name.constData();
                return false;
            };
        // No parent: the returned unique_ptr alone owns the dialog.
        auto dialog = std::make_unique<Dlg>(setup, family, nullptr, textDialog);
        dialog->show();
        return dialog;
    }
    static QString text(const Dlg& d, int id) { return d.item<QLineEdit>(id)->text(); }
    static void type(Dlg& d, int id, const QString& value) { d.item<QLineEdit>(id)->setText(value); }
    // Reads the first count ids of a five-id column; a four-dispenser family passes 4, so its
    // hidden fifth cell is never read.
    static QStringList column(const Dlg& d, const std::array<int, 5>& ids, int count)
    {
        QStringList texts;
        for (int k = 0; k < count; ++k)
            texts << text(d, ids[std::size_t(k)]);
        return texts;
    }
    // Dispensers are numbered from 1, so dispenser 1 maps to ProductCombos[0]; 0 would index
    // before the array.
    static QComboBox* combo(const Dlg& d, int dispenser) { return d.item<QComboBox>(Dlg::ProductCombos[std::size_t(dispenser - 1)]); }
    // Copies row r, changes three fields and writes the row back, so its other fields, such as the
    // valve and whipper numbers, keep their values; tests call it before opening the dialog.
    void setRow(int r, int mg, int product, int speed)
    {
        SetupT38A::SetupRow row = *setup.GetSetupRow(r);
        row.mgPerTurn = mg;
        row.productIndex = product;
        row.whipSpeed = speed;
        setup.SetSetupRow(r, row);
    }

    // Declared first, so the application is built before setup and destroyed after it.
    TestApplication app;
    SetupT38A setup;
    int textDialogs = 0;
};

// The middle of what a widget's text draws: its first and last columns of dark pixels in the
// window's picture.
int inkCentre(const QImage& shot, const QWidget& window, const QWidget& widget)
{
    // The widget's rectangle in the window's coordinates, which are those of the picture grabbed
    // from the window.
    const QRect place(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    int first = -1;
    int last = -1;
    // Scans columns left to right and stops each at its first pixel darker than gray 128; first
    // keeps the first inked column, last moves to each later one. Ink in columns 40 to 60 gives
    // (40 + 60) / 2 = 50.
    for (int x = place.left(); x <= place.right(); ++x) {
        for (int y = place.top(); y <= place.bottom(); ++y) {
            if (qGray(shot.pixel(x, y)) < 128) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    // With no ink both stay -1 and the result is -1, after the expectation has failed.
    EXPECT_GE(first, 0) << "no text drawn";
    return (first + last) / 2;
}

// The x of the widget's centre in the window's coordinates, the point the inked text is measured
// against.
int centre(const QWidget& window, const QWidget& widget) { return widget.mapTo(&window, widget.rect().center()).x(); }

} // namespace

TEST_F(ParametrizGrupoT38ADlgTest, EachFamilyOpensWithItsTitleRowsAndDefaultValvesAndWhippers)
{
    struct Case {
        int family;
        QString title;
        int dispensers;
        const char* hotWater;
        const char* groupValve;
        QStringList valves;
        QStringList whippers;
    };
    // Families 1 and 5 have five dispensers and the T52C title, 3 has four and T53C, and 0 has
    // four, T38A, hot water valve 2 and group valve 0; the row count is the dispensers plus one.
    const Case cases[] = {
        {1, QStringLiteral("Parametrización T52C"), 5, "6", "5", {"1", "1", "2", "3", "4"}, {"1", "1", "2", "3", "4"}},
        {5, QStringLiteral("Parametrización T52C"), 5, "6", "5", {"1", "1", "2", "3", "4"}, {"1", "1", "2", "3", "4"}},
        {3, QStringLiteral("Parametrización T53C"), 4, "6", "5", {"1", "1", "2", "3"}, {"1", "1", "2", "3"}},
        {0, QStringLiteral("Parametrización T38A"), 4, "2", "0", {"1", "1", "2", "3"}, {"1", "1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        auto dialog = open(c.family);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(dialog->GetRowCount(), c.dispensers + 1);
        EXPECT_EQ(text(*dialog, Dlg::HotWaterValveEdit), c.hotWater);
        EXPECT_EQ(text(*dialog, Dlg::GroupValveEdit), c.groupValve);
        EXPECT_EQ(text(*dialog, Dlg::GroupNameEdit), "GRUPO DE CAFE");
        EXPECT_EQ(column(*dialog, Dlg::ValveEdits, c.dispensers), c.valves);
        EXPECT_EQ(column(*dialog, Dlg::WhipperEdits, c.dispensers), c.whippers);
        // The ten ids must be visible exactly when the family has five dispensers; three of them
        // have their texts checked even while hidden.
        const bool sixthRow = c.dispensers == 5;
        for (int id : {1621, 1622, 1636, 1637, 1650, 1638, 1639, 1640, 1641, 1648})
            EXPECT_EQ(dialog->GetDlgItem(id)->isVisible(), sixthRow) << id;
        EXPECT_EQ(text(*dialog, 1638), "Producto dispensador 5");
        EXPECT_EQ(text(*dialog, 1640), QStringLiteral("Nº Electroválvula"));
        EXPECT_EQ(text(*dialog, 1639), "Miligramos/vuelta");
        // The defaults are in the tables from the opening on, whatever the user then does.
        dialog->reject();
        // Row 0 takes the hot water valve shown: 6 for families 1, 5 and 3, and 2 for family 0.
        EXPECT_EQ(setup.GetSetupRow(0)->valveNumber, QByteArray(c.hotWater).toInt());
        EXPECT_EQ(setup.GetSetupRow(2)->whipperNumber, 1);
    }
}

// The sixth row repeats the column labels above its cells; they stood at the left of their
// columns ("Quirl Nr." 30 px left of its column in German).
TEST_F(ParametrizGrupoT38ADlgTest, TheColumnLabelsAndTheSixthRowsRepeatedOnesAreCentredOnTheirCellsInEveryLanguage)
{
    // Index c pairs a repeated label, a sixth-row cell and ColumnLabels[c] of the same column.
    const std::array<int, 4> repeated = {1639, 1640, 1641, 1648};
    const std::array<int, 4> sixthRowCells = {1622, 1636, 1637, 1650};
    // The empty name runs with the strings the application starts with; each other file is loaded
    // before its dialog opens.
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        auto dialog = open(1);
        // One picture per language, taken after show, so every label is measured in the same
        // layout.
        const QImage shot = dialog->grab().toImage();
        for (std::size_t c = 0; c < repeated.size(); ++c) {
            const QWidget& cell = *dialog->GetDlgItem(sixthRowCells[c]);
            const QWidget& label = *dialog->GetDlgItem(Dlg::ColumnLabels[c]);
            const QWidget& repeatedLabel = *dialog->GetDlgItem(repeated[c]);
            SCOPED_TRACE(text(*dialog, repeated[c]).toStdString());
            // Both the top label and its repeat must centre their ink within 2 px of the cell's
            // centre.
            EXPECT_NEAR(inkCentre(shot, *dialog, label), centre(*dialog, cell), 2);
            EXPECT_NEAR(inkCentre(shot, *dialog, repeatedLabel), centre(*dialog, cell), 2);
            // A repeated label at least as wide as its text draws all of it, so its ink centre is
            // the text's.
            EXPECT_GE(repeatedLabel.width(), repeatedLabel.fontMetrics().horizontalAdvance(text(*dialog, repeated[c])));
        }
    }
}

TEST_F(ParametrizGrupoT38ADlgTest, CellsShowTheTablesAndReachThemOnlyOnOk)
{
    // Dispenser k holds the product of set-up row k; its cells are those of row k + 1.
    setRow(1, 90, 2, 150); // the coffee group's whipping speed is hidden and kept
    // By the rule above, rows 2 and 6 give the cells of dispensers 1 and 5, while the combos read
    // rows 1 to 5; these NoProduct values are not what the combos show.
    setRow(2, 250, SetupT38A::NoProduct, 80);
    setRow(5, 0, 4, 100);
    setRow(6, 300, SetupT38A::NoProduct, 40);
    auto dialog = open(1);
    EXPECT_EQ(text(*dialog, Dlg::GroupMgEdit), "90");
    EXPECT_EQ(text(*dialog, Dlg::MgEdits[0]), "250");
    EXPECT_EQ(text(*dialog, Dlg::SpeedEdits[0]), "80");
    EXPECT_EQ(combo(*dialog, 1)->currentText(), "LECHE");
    EXPECT_EQ(combo(*dialog, 5)->currentText(), "TE");
    type(*dialog, Dlg::MgEdits[0], "260");
    type(*dialog, Dlg::ValveEdits[1], "6");
    type(*dialog, Dlg::WhipperEdits[4], "5");
    type(*dialog, Dlg::SpeedEdits[4], "100");
    // Picking CHOCOLATE in dispenser 2's combo stores product index 3 in row 2 once OK is pressed.
    combo(*dialog, 2)->setCurrentIndex(combo(*dialog, 2)->findText("CHOCOLATE"));
    // Typed cells do not reach the table before OK: row 2 still holds 250.
    EXPECT_EQ(setup.GetSetupRow(2)->mgPerTurn, 250);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(setup.GetSetupRow(2)->mgPerTurn, 260);
    EXPECT_EQ(setup.GetSetupRow(3)->valveNumber, 6);
    EXPECT_EQ(setup.GetSetupRow(2)->productIndex, 3);
    // Dispenser 1's combo was left alone, so row 1 keeps product 2.
    EXPECT_EQ(setup.GetSetupRow(1)->productIndex, 2);
    EXPECT_EQ(setup.GetSetupRow(6)->whipperNumber, 5);
    EXPECT_EQ(setup.GetSetupRow(6)->whipSpeed, 100);
    EXPECT_EQ(setup.GetSetupRow(1)->whipSpeed, 150);
    EXPECT_EQ(setup.GetSetupRow(1)->mgPerTurn, 90);
    // A valve changed and saved shows its default again at the next opening.
    auto again = open(1);
    EXPECT_EQ(text(*again, Dlg::ValveEdits[1]), "1");
}

TEST_F(ParametrizGrupoT38ADlgTest, OutOfRangeCellsAreRefusedAndCancelLeavesTheTables)
{
    struct Case {
        int id;
        const char* value;
        QString message;
    };
    // The limits: valves 0 to 6, whippers 0 to 5, speeds 0 to 100 and milligrams 0 to 15999; text
    // that is not a number gets the shorter message.
    const Case cases[] = {
        {Dlg::ValveEdits[0], "7", "Especifique un entero entre 0 y 6."},
        {Dlg::WhipperEdits[3], "6", "Especifique un entero entre 0 y 5."},
        {Dlg::SpeedEdits[4], "101", "Especifique un entero entre 0 y 100."},
        {Dlg::MgEdits[2], "x", "Especifique un entero."},
        // Four packed-BCD digits carry up to 15999 milligrams.
        {Dlg::MgEdits[1], "16000", "Especifique un entero entre 0 y 15999."},
        {Dlg::MgEdits[4], "-1", "Especifique un entero entre 0 y 15999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared per case, so each case sees only its own message.
        app.messages().clear();
        auto dialog = open(1);
        // A valid change typed first shows that a refused OK writes nothing: after reject, row 2
        // still has 0 milligrams.
        type(*dialog, Dlg::MgEdits[0], "777");
        type(*dialog, c.id, c.value);
        dialog->accept();
        // A refused OK keeps the dialog open, shows one message and puts the focus on the bad
        // cell.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(app.messages().texts(), QStringList{c.message});
        EXPECT_EQ(dialog->focusWidget(), dialog->GetDlgItem(c.id));
        dialog->reject();
        // The fresh table's values in rows 2, 5 and 6 stay as they were after every refusal.
        EXPECT_EQ(setup.GetSetupRow(2)->mgPerTurn, 0);
        EXPECT_EQ(setup.GetSetupRow(2)->valveNumber, 1);
        EXPECT_EQ(setup.GetSetupRow(5)->whipperNumber, 3);
        EXPECT_EQ(setup.GetSetupRow(6)->whipSpeed, 100);
    }
    // The hidden sixth row of a four-dispenser family is not judged.
    app.messages().clear();
    // Both 20000 milligrams and speed 150 are out of range, but family 0 hides the sixth row, so
    // OK passes without a message.
    setRow(6, 20000, SetupT38A::NoProduct, 150);
    auto dialog = open(0);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(app.messages().shown().isEmpty());
}

TEST_F(ParametrizGrupoT38ADlgTest, AGapInTheNamesEndsTheListAndTheCombosButKeepsAnUnlistedProduct)
{
    setup.SetName2(3, "");       // second set: products 0..2 remain
    setup.SetProductName(4, ""); // first set: name indices 0..5 remain
    setRow(1, 0, 7, 100);        // dispenser 1 holds a product past the gap
    setRow(2, 0, 1, 100);
    auto dialog = open(0);
    // Dispenser 1's combo lists the three products before the gap; its product 7 is past the gap,
    // so no item is current, and on OK row 1 still keeps 7.
    EXPECT_EQ(combo(*dialog, 1)->count(), 3);
    EXPECT_EQ(combo(*dialog, 1)->currentIndex(), -1);
    EXPECT_EQ(combo(*dialog, 2)->currentText(), "CAFE DESCAFEINADO");
    QTreeWidget* list = dialog->item<QTreeWidget>(Dlg::NamesList);
    // Six names, indices 0 to 5: column 0 shows the index, column 1 the name, and the header of
    // column 2 reads TEXTO.
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "GRUPO DE CAFE");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "AGUA CALIENTE");
    EXPECT_EQ(list->topLevelItem(5)->text(0), "5");
    EXPECT_EQ(list->topLevelItem(5)->text(1), "CHOCOLATE");
    EXPECT_EQ(list->headerItem()->text(2), "TEXTO");
    // The name column is wider than the index column.
    EXPECT_GT(list->columnWidth(1), list->columnWidth(0));
    dialog->accept();
    EXPECT_EQ(setup.GetSetupRow(1)->productIndex, 7);
    EXPECT_EQ(setup.GetSetupRow(2)->productIndex, 1);
}

TEST_F(ParametrizGrupoT38ADlgTest, EditingATextUpdatesTheListTheTablesAndRefillsTheCombosKeepingTheirProducts)
{
    setRow(1, 0, 2, 100);
    setRow(2, 0, 1, 100);
    NombrePctoDlgData seen;
    // The callback keeps a copy of what the dialog passed and returns true with a new name, as a
    // user's OK would.
    auto dialog = open(1, [&](NombrePctoDlgData& record) {
        seen = record;
        record.name = "LECHE \xC9X";
        return true;
    });
    combo(*dialog, 2)->setCurrentIndex(combo(*dialog, 2)->findText("LECHE"));
    QTreeWidget* list = dialog->item<QTreeWidget>(Dlg::NamesList);
    QTreeWidgetItem* milk = list->topLevelItem(4); // name index 4: product 2
    list->setCurrentItem(milk);
    // Emitting the double click on column 2 takes the path a user's double click takes.
    emit list->itemDoubleClicked(milk, 2);
    EXPECT_EQ(seen.caption, "Introduzca nombre de producto");
    EXPECT_EQ(seen.name, "LECHE");
    // The list shows the new name as text, while the table keeps the bytes the callback wrote.
    EXPECT_EQ(milk->text(2), QStringLiteral("LECHE ÉX"));
    EXPECT_EQ(setup.GetName2(2), QByteArray("LECHE \xC9X"));
    // Both combos are refilled and still select product 2 under its new name: dispenser 1 through
    // row 1, dispenser 2 through the pick made before the edit; dispenser 3 had no item and still
    // has none.
    EXPECT_EQ(combo(*dialog, 1)->currentText(), QStringLiteral("LECHE ÉX"));
    EXPECT_EQ(combo(*dialog, 2)->currentText(), QStringLiteral("LECHE ÉX"));
    EXPECT_EQ(combo(*dialog, 3)->currentIndex(), -1);
    // The text stays even when the dialog is then cancelled; the cells do not.
    dialog->reject();
    // Row 2 still holds product 1 though dispenser 2's combo was set to LECHE, because the dialog
    // was cancelled.
    EXPECT_EQ(setup.GetName2(2), QByteArray("LECHE \xC9X"));
    EXPECT_EQ(setup.GetSetupRow(2)->productIndex, 1);
}

TEST_F(ParametrizGrupoT38ADlgTest, EditarWithoutACurrentItemDoesNothingAndACancelledTextChangesNothing)
{
    auto dialog = open(0);
    // With no current item OnEditar returns before the text dialog; the default callback would
    // count the call and fail the test.
    dialog->item<QTreeWidget>(Dlg::NamesList)->setCurrentItem(nullptr);
    dialog->OnEditar();
    EXPECT_EQ(textDialogs, 0);

    // This callback changes the record but returns false, so neither the table nor the list may
    // take OTRO.
    auto other = open(0, [](NombrePctoDlgData& record) {
        record.name = "OTRO";
        return false;
    });
    QTreeWidget* list = other->item<QTreeWidget>(Dlg::NamesList);
    list->setCurrentItem(list->topLevelItem(0));
    other->OnEditar();
    EXPECT_EQ(setup.GetGroupName2(0), "GRUPO DE CAFE");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "GRUPO DE CAFE");
}

TEST(NombrePctoDispensadorT38ATest, ShowsTheTextAndTakesTheTypedOrConvertedOneOnOk)
{
    TestApplication app;
    NombrePctoDlgData record;
    record.caption = "Introduzca nombre de producto";
    // The byte 0x81 of the name is shown as the character U+0081.
    record.name = "TE \x81";
    record.codePage = 1251;
    record.wideName = QString(40, QLatin1Char('W'));
    NombrePctoDispensadorT38A dialog(record);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Introduzca nombre de producto");
    auto* name = dialog.item<QLineEdit>(NombrePctoDispensadorT38A::NameEdit);
    auto* wide = dialog.item<QLineEdit>(NombrePctoDispensadorT38A::WideNameEdit);
    EXPECT_EQ(name->text(), QStringLiteral("TE \u0081"));
    // Forty units are given and the edit keeps 37.
    EXPECT_EQ(wide->text().size(), 37);
    auto* codePages = dialog.item<QComboBox>(NombrePctoDispensadorT38A::CodePageList);
    EXPECT_EQ(codePages->currentText(), QStringLiteral("Cirílico (Eslavo) 1251"));
    // The combo names the record's code page but is disabled, so it cannot be changed here.
    EXPECT_FALSE(codePages->isEnabled());

    wide->setText(QStringLiteral("Чай"));
    // Converts the wide text through code page 1251 into the name; no message means it was taken,
    // and accept writes it to the record.
    dialog.OnConvertir();
    EXPECT_TRUE(app.messages().shown().isEmpty());
    dialog.accept();
    EXPECT_EQ(record.name, QByteArray("\xD7\xE0\xE9"));
    EXPECT_EQ(record.codePage, 1251u);
}

// Names are cut only when written: one read longer than a machine shows would otherwise widen
// the dialog past a small screen, out of reach of its buttons.
TEST_F(ParametrizGrupoT38ADlgTest, ALongProductNameDoesNotWidenTheDialog)
{
    // The dialog is destroyed at the end of this statement; only its width with the usual names is
    // kept.
    const int usual = open(1)->width();
    const QByteArray longName(85, 'W');
    // The same 85 bytes go into product name 0 and group name 0.
    ASSERT_TRUE(setup.SetName2(0, longName));
    ASSERT_TRUE(setup.SetGroupName2(0, longName));
    setRow(1, 0, 0, 100); // dispenser 1 holds it
    auto dialog = open(1);
    EXPECT_EQ(combo(*dialog, 1)->currentText(), QString(longName));
    // The width does not grow, and the frame fits in 1024 px.
    EXPECT_EQ(dialog->width(), usual);
    EXPECT_LE(dialog->frameGeometry().width(), 1024);
}
