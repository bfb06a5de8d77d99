/*
 * Google Test checks that every window's texts come from the string table, and that a language
 * file replaces only the texts it holds. They also check that dialogs and message boxes are wide
 * enough for their captions, that buttons leave a margin around their text, that no menu repeats a
 * mnemonic letter, and that dialogs open with the focus in their first field. The fixture lists
 * each window with a builder that constructs it as its caller would and passes it to a look
 * callback. textsOf and forEachDialog drive those builders, so each window exists only while its
 * callback runs. Loops over languages begin with an empty name, which loads no file and checks the
 * table as it stands.
 */
#include "app/CAboutDlg.h"
#include "app/CCfg.h"
#include "app/CMainFrame.h"
#include "app/SetupT38A.h"
#include "db/DBSQLListCtrl.h"
#include "db/IdiomaTextosDlg.h"
#include "db/SearchDlg.h"
#include "fw/DialogFit.h"
#include "fw/StringTable.h"
#include "fw/UpDownEdit.h"
#include "fw/WidgetMessageSink.h"
#include "link/CEspereDlg.h"
#include "link/SelPuertoDlg.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestApplication.h"
#include "ui/CDispositivoDlg.h"
#include "ui/CProductDlg.h"
#include "ui/CSugarDlg.h"
#include "ui/CTemperDlg.h"
#include "ui/DispositivoT38ADlg.h"
#include "ui/NombrePctoDispensadorT38A.h"
#include "ui/ParametrizGrupoT38ADlg.h"
#include "ui/ParametrizacionDlg.h"
#include "ui/SelIdiomaDlg.h"
#include "ui/TipoMaquinaDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>

namespace {

// Opening mark that the first test puts before each key. A shown text holding it anywhere came
// from the table; the closing mark is written only where the marked table is built and is never
// searched for.
const QString MarkOpen = QStringLiteral("\u27e6");

// The texts a user reads in a window: its caption, labels, buttons, group titles and menu items.
QStringList shownTexts(const QWidget& window)
{
    // The caption stays in the list even when empty, so the first test reports an empty caption as
    // (empty).
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // A label showing a picture has no text to check.
        if (label->pixmap().isNull())
            texts << label->text();
    }
    // findChildren searches all descendants, hidden ones included, so buttons inside group boxes
    // and nested containers are read too.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Tool buttons here are icons (and the up-down arrows).
        if (!qobject_cast<const QToolButton*>(button))
            texts << button->text();
    }
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

// Collects a menu's item texts depth first, each submenu's items right after the item that opens
// it.
QStringList menuTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        // Recurses into the submenu, so items at any depth are returned.
        if (action->menu())
            texts << menuTexts(action->menu()->actions());
    }
    return texts;
}

// Every window of the program, built as its callers build it, on a catalogue of our own.
class WindowTextsTest : public ::testing::Test {
protected:
    using Look = std::function<void(QWidget&)>;
    // One entry of the window list: a name for failure messages, a builder, and how the first test
    // treats its texts.
    struct Window {
        const char* name;
        // Builds the window as its caller does and hands it to the look.
        std::function<void(const Look&)> open;
        // Each unmarked text is compared whole and exactly against these.
        QStringList data = {}; // texts that are the window's data, not its own
        // When set, textsOf reads the widget without showing it; forEachDialog ignores this and
        // shows every dialog.
        bool readUnshown = false; // its texts are read before it opens
    };

    // Shows a window as its caller does, so that its initialisation fills it, unless its texts
    // are read before; a menu's texts are its items'.
    static QStringList textsOf(const Window& window)
    {
        QStringList texts;
        window.open([&](QWidget& widget) {
            // Menu bars and menus are never shown; only their item texts count.
            if (qobject_cast<QMenuBar*>(&widget) || qobject_cast<QMenu*>(&widget)) {
                texts = menuTexts(widget.actions());
                return;
            }
            if (!window.readUnshown)
                widget.show();
            texts = shownTexts(widget);
        });
        return texts;
    }
    // Opens every dialog of the program as its caller does and hands it to the look.
    void forEachDialog(const std::function<void(const char* name, QDialog&)>& look)
    {
        // Entries whose widget is not a QDialog (the main menu and the grid menu) are skipped.
        for (const Window& window : windows()) {
            window.open([&](QWidget& widget) {
                if (auto* dialog = qobject_cast<QDialog*>(&widget)) {
                    dialog->show();
                    look(window.name, *dialog);
                }
            });
        }
    }

    // Builds the list anew on each call. Builders that capture this use the fixture's app,
    // catalogue and setup, so the list must not outlive the fixture. The values after a builder
    // fill data and readUnshown in that order.
    std::vector<Window> windows()
    {
        return {
            {"product", [](const Look& look) {
                 ProductDlgData record;
                 // With t38aFlag set, CProductDlg keeps its code-page row visible, so that row's
                 // texts are checked too.
                 record.t38aFlag = true;
                 // The name source returns false on its first call, so the name list is empty.
                 CProductDlg dialog(record, nullptr, [](QByteArray&, int&) { return false; });
                 look(dialog);
             }},
            {"device", [this](const Look& look) {
                 DispositivoDlgData record(7);
                 CDispositivoDlg dialog(record, catalogue, nullptr, [](int) { return true; });
                 look(dialog);
             }},
            {"T38A device", [this](const Look& look) {
                 DispositivoT38ADlgData record;
                 DispositivoT38ADlg dialog(record, setup);
                 look(dialog);
             }},
            {"sugar", [](const Look& look) {
                 SugarDlgData record;
                 CSugarDlg dialog(record);
                 look(dialog);
             }},
            {"temperature", [](const Look& look) {
                 TemperDlgData record{90};
                 CTemperDlg dialog(record);
                 look(dialog);
             }},
            {"parametrisation", [this](const Look& look) {
                 ParametrizacionDlgData record;
                 ParametrizacionDlg dialog(record, catalogue);
                 look(dialog);
             }},
            {"T38A group set-up", [this](const Look& look) {
                 ParametrizGrupoT38ADlg dialog(setup, 1, nullptr, [](NombrePctoDlgData&) { return false; });
                 look(dialog);
             }},
            {"product text", [this](const Look& look) {
                 NombrePctoDlgData record;
                 // The caption is taken from the table, so in the first test it carries the mark
                 // like any other table text.
                 record.caption = app.strings().text(218);
                 NombrePctoDispensadorT38A dialog(record);
                 look(dialog);
             }},
            {"interface language", [](const Look& look) {
                 SelIdiomaDlg dialog;
                 look(dialog);
             }},
            {"product-name language", [](const Look& look) {
                 IdiomaTextosDlg dialog;
                 dialog.SetCodePageChoice(true);
                 look(dialog);
             }},
            {"machine model", [](const Look& look) {
                 TipoMaquinaDlgData record;
                 TipoMaquinaDlg dialog(record, LeeDbConfiguraciones::Mode::Normal);
                 look(dialog);
             }},
            // Before it opens: once open the caller's label replaces the template's.
            {"value prompt", [](const Look& look) {
                 SearchDlgData record;
                 SearchDlg dialog(record);
                 look(dialog);
             },
             {},
             true},
            {"serial port", [this](const Look& look) {
                 // Stores one port entry in the profile. Its device path is listed below as the
                 // window's data, because it is not a table text.
                 app.profile().WriteString("Puertos", "COM1", "/dev/null");
                 PortResolver::Roots roots{app.tempPath("dev"), app.tempPath("class-tty")};
                 SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
                 look(dialog);
             },
             {"/dev/null"}},
            // Closed: it opens only for a transfer.
            {"wait", [](const Look& look) {
                 CEspereDlg dialog;
                 look(dialog);
             },
             {},
             true},
            {"about", [](const Look& look) {
                 CAboutDlg dialog;
                 look(dialog);
             },
             {},
             true},
            {"main menu", [](const Look& look) {
                 CMainFrame frame;
                 // The menu bar belongs to the frame and is read inside the builder while the
                 // frame exists.
                 look(*frame.menuBar());
             },
             {},
             true},
            {"query grid menu", [](const Look& look) {
                 DBSQLListCtrl grid;
                 // With no parent, the menu is held by the unique_ptr and deleted once the look
                 // returns.
                 std::unique_ptr<QMenu> menu(grid.CreateContextMenu(nullptr));
                 look(*menu);
             },
             {},
             true},
        };
    }

    // Members are built in declaration order, so app exists before the fixture and the objects
    // that use it, and is destroyed after them.
    TestApplication app;
    CatalogueFixture fixture{app};
    CCfg catalogue{30, 10};
    SetupT38A setup;
};

// With every text of the table marked by its key, a text shown without the mark came from
// elsewhere, and an empty one from a key the table lacks.
TEST_F(WindowTextsTest, EveryWindowTakesEachOfItsTextsFromTheTable)
{
    // Each line is a key, a tab, then the key between the two marks; for example dialog.208
    // becomes dialog.208, a tab, and dialog.208 bracketed by the marks.
    QString marked;
    for (auto it = app.strings().entries().cbegin(); it != app.strings().entries().cend(); ++it)
        marked += it.key() + QLatin1Char('\t') + MarkOpen + it.key() + QStringLiteral("\u27e7\n");
    // Merging this text gives every entry a text that names its own key.
    app.strings().merge(marked.toUtf8());

    for (const Window& window : windows()) {
        QStringList strays;
        for (const QString& text : textsOf(window)) {
            // A text holding the mark passes even when more text surrounds it; a data text must
            // match whole.
            if (!text.contains(MarkOpen) && !window.data.contains(text))
                strays << (text.isEmpty() ? QStringLiteral("(empty)") : text);
        }
        EXPECT_TRUE(strays.isEmpty()) << window.name << ": " << strays.join(", ").toStdString();
    }
}

TEST_F(WindowTextsTest, ALanguageFileReplacesTheTextsItHoldsAndLeavesTheOthers)
{
    QFile file(app.tempPath("Test.lng"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The three lines set the device dialog's caption, its colour-list label and its OK button, as
    // the checks below read them. No other entry is given.
    file.write("dialog.208\tDevice\ndialog.208.21401\t&Kleur\ndialog.208.1\tJa\n");
    file.close();
    ASSERT_TRUE(app.strings().loadLanguage(file.fileName()));

    DispositivoDlgData record(7);
    CDispositivoDlg dialog(record, catalogue, nullptr, [](int) { return false; });
    // Finds a label by the control it is buddy to. An id with no such label gives an empty string,
    // which fails the comparison.
    const auto labelOf = [&](int id) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == dialog.GetDlgItem(id))
                return label->text();
        }
        return QString();
    };
    EXPECT_EQ(dialog.windowTitle(), "Device");
    EXPECT_EQ(labelOf(CDispositivoDlg::ColourList), "&Kleur");
    EXPECT_EQ(dialog.item<QPushButton>(fw::Dialog::IdOk)->text(), "Ja");
    // The entries the file omits keep the table's built-in texts: the type label, the Cancel
    // button and the group title.
    EXPECT_EQ(labelOf(CDispositivoDlg::TypeList), "&Tipo");
    EXPECT_EQ(dialog.item<QPushButton>(fw::Dialog::IdCancel)->text(), "Cancel");
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Tiempos de funcionamiento");
}

TEST_F(WindowTextsTest, TheShippedGermanFileRelabelsTheDialogs)
{
    // Reads the shipped file from the directory the build defines, so any change to its German
    // texts shows up here.
    ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR) + "/OrmiGerm.lng"));
    TemperDlgData record{90};
    CTemperDlg dialog(record);
    EXPECT_EQ(dialog.windowTitle(), "Arbeitstemperatur des Kaffeeautomaten");
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Temperatur wählen");
    EXPECT_EQ(dialog.item<QPushButton>(fw::Dialog::IdCancel)->text(), "Abbrechen");
}

// A title bar would cut it otherwise.
TEST_F(WindowTextsTest, ADialogIsAtLeastAsWideAsItsCaption)
{
    // A long caption is merged in before the dialog is built, so the dialog has to fit that
    // caption when it is shown.
    app.strings().merge("dialog.202\tLa temperatura de trabajo de la cafetera, en grados centígrados, de 80 a 100\n");
    TemperDlgData record{90};
    CTemperDlg dialog(record);
    // The width is measured after show, once the dialog has been laid out.
    dialog.show();
    EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()));
}

// Title bars show the window's icon and three buttons beside the caption, in a bold font of
// their own; a short caption on a narrow dialog ("Arbeitssprache") was cut by them.
TEST_F(WindowTextsTest, TheCaptionWidthLeavesRoomForTheTitleBarsIconAndButtons)
{
    QWidget window;
    window.setWindowTitle("Arbeitssprache");
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The required room is the bold caption plus four line heights for the icon and three buttons.
    // For example, with a line height of 16 the bound is the bold caption width plus 64 pixels.
    EXPECT_GE(fw::DialogFit::captionWidth(window),
              metrics.horizontalAdvance(window.windowTitle()) + 4 * metrics.height());
}

TEST_F(WindowTextsTest, EveryDialogIsAtLeastAsWideAsItsCaptionInEveryLanguage)
{
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        // Every dialog is shown here, including those the first test reads unshown, and is checked
        // at the width it takes once shown.
        forEachDialog([](const char* name, QDialog& dialog) {
            EXPECT_GE(dialog.width(), fw::DialogFit::captionWidth(dialog)) << name;
        });
    }
}

// Message boxes size themselves to their text: "No answer" left the title bar room for "Or…i".
TEST_F(WindowTextsTest, EveryMessageBoxIsAtLeastAsWideAsItsCaptionInEveryLanguage)
{
    fw::WidgetMessageSink sink;
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        // The framework's box with the shortest text, and a box of a caption of its own.
        fw::Message noAnswer;
        noAnswer.kind = fw::MessageKind::Framework;
        noAnswer.text = app.strings().text(20210);
        noAnswer.caption = app.application().name();
        fw::Message badCharacter;
        badCharacter.kind = fw::MessageKind::Information;
        badCharacter.text = "?";
        badCharacter.caption = app.strings().text(205);
        badCharacter.icon = fw::MessageIcon::Information;
        for (const fw::Message& message : {noAnswer, badCharacter}) {
            int width = 0;
            int wanted = 0;
            // The zero-delay timer runs once the event loop turns inside sink.show. It measures
            // the active modal box and closes it so that show returns.
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                width = box->width();
                wanted = fw::DialogFit::captionWidth(*box);
                box->close();
            });
            sink.show(message);
            EXPECT_GE(width, wanted) << message.caption.toStdString();
            // A value above zero shows that a box was found and measured, so the width check
            // cannot pass on two zeros.
            EXPECT_GT(wanted, 0);
        }
    }
}

// "Konvertieren" touched its button's border in German.
TEST_F(WindowTextsTest, EveryButtonOfEveryDialogShowsItsTextWithAMarginOnEachSideInEveryLanguage)
{
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        forEachDialog([](const char* name, QDialog& dialog) {
            for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
                // Hidden buttons are skipped.
                if (!button->isVisible())
                    continue;
                const QFontMetrics metrics = button->fontMetrics();
                // The text is measured with mnemonics shown, so an ampersand adds no width. The
                // bound is the text plus two average character widths: a 60-pixel text with
                // 7-pixel characters needs 74 pixels.
                const int text = metrics.size(Qt::TextShowMnemonic, button->text()).width();
                EXPECT_GE(button->width(), text + 2 * metrics.averageCharWidth()) << name << ": " << button->text().toStdString();
            }
        });
    }
}

// Alt and a letter open the menu, or take the item, that the letter marks: a letter given twice
// in one menu reaches only the first. The built-in Spanish texts keep the menu table's one repeat.
TEST_F(WindowTextsTest, NoMenuGivesALetterTwiceInAnyLanguage)
{
    // Groups the item texts of one menu level by the key of their mnemonic. For each key held by
    // more than one item, it returns those items joined with slashes.
    const auto repeats = [](const QList<QAction*>& actions) {
        std::map<int, QStringList> byLetter;
        for (const QAction* action : actions) {
            const QKeySequence letter = QKeySequence::mnemonic(action->text());
            // Items without an ampersand letter give an empty sequence and are left out.
            if (!action->isSeparator() && !letter.isEmpty())
                byLetter[letter[0].toCombined()] << action->text();
        }
        QStringList twice;
        for (const auto& [letter, texts] : byLetter) {
            if (texts.size() > 1)
                twice << texts.join(" / ");
        }
        return twice;
    };
    for (const char* file : {"", "OrmiFran.lng", "OrmiEngl.lng", "OrmiPort.lng", "OrmiGerm.lng", "OrmiEng.lng"}) {
        SCOPED_TRACE(file);
        if (*file) {
            ASSERT_TRUE(app.strings().loadLanguage(QStringLiteral(ORMI_LANGUAGE_DIR "/") + file));
        }
        CMainFrame frame;
        std::map<QString, QStringList> found;
        found["menu bar"] = repeats(frame.menuBar()->actions());
        // Every action of the menu bar is expected to open a menu, since its menu is used without
        // a check.
        for (const QAction* popup : frame.menuBar()->actions())
            found[popup->text()] = repeats(popup->menu()->actions());
        DBSQLListCtrl grid;
        const std::unique_ptr<QMenu> gridMenu(grid.CreateContextMenu(nullptr));
        found["query grid"] = repeats(gridMenu->actions());
        // The count is the bar, one entry per popup, and the grid menu. Popup texts are map keys,
        // so two popups with the same text would share one entry and change the count.
        ASSERT_EQ(found.size(), 7u);

        const std::map<QString, QStringList> table = {{"&Configuración", {"Exportar a &Zentrolux / Parametri&zación máquina"}}};
        for (const auto& [menu, twice] : found) {
            const auto allowed = table.find(menu);
            // The allowed repeat applies only to the built-in texts. After any language file is
            // loaded, every menu must be free of repeats.
            const QStringList expected = *file || allowed == table.end() ? QStringList() : allowed->second;
            EXPECT_EQ(twice.join(" | ").toStdString(), expected.join(" | ").toStdString()) << menu.toStdString();
        }
    }
}

// Typing goes to the first field: "105" and Enter in the temperature dialog is 105, not the 80
// it opened with.
TEST_F(WindowTextsTest, EveryDialogOpensWithTheFocusInItsFirstField)
{
    // The kind of field each dialog starts with, so that one whose focus is on a button fails.
    const std::map<std::string, const char*> firstKinds = {
        {"product", "QComboBox"},          {"device", "QComboBox"},         {"T38A device", "QComboBox"},
        {"sugar", "fw::UpDownEdit"},        {"temperature", "fw::UpDownEdit"}, {"parametrisation", "QLineEdit"},
        {"T38A group set-up", "QComboBox"}, {"product text", "QLineEdit"},   {"interface language", "QRadioButton"},
        {"product-name language", "QComboBox"}, {"machine model", "QTreeWidget"}, {"value prompt", "QLineEdit"},   {"serial port", "QComboBox"},
    };
    std::set<std::string> looked;
    forEachDialog([&](const char* name, QDialog& dialog) {
        QWidget* focus = dialog.focusWidget();
        // Follows any chain of focus proxies from the widget that holds the focus.
        while (focus && focus->focusProxy())
            focus = focus->focusProxy();
        const QWidget* field = fw::DialogFit::firstField(dialog);
        // A dialog with no field is skipped. The size check at the end then requires that exactly
        // the dialogs named in the map have one.
        if (!field)
            return;
        looked.insert(name);
        EXPECT_EQ(focus, field) << name << ": " << (focus ? focus->metaObject()->className() : "no focus");
        const auto kind = firstKinds.find(name);
        ASSERT_NE(kind, firstKinds.end()) << name;
        EXPECT_TRUE(field->inherits(kind->second)) << name << ": " << field->metaObject()->className();
    });
    // Fails if a listed dialog had no field or was never opened.
    EXPECT_EQ(looked.size(), firstKinds.size());
}

TEST_F(WindowTextsTest, ANumberTypedIntoTheTemperatureDialogAndEnterIsTheDialogsValue)
{
    struct Case {
        const char* typed;
        bool accepted;
        int temperature;
    };
    // 105 lies outside 80..100: the range message, never a silent 80.
    const Case cases[] = {{"95", true, 95}, {"105", false, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the messages of the previous case so that only this case's messages are counted.
        app.messages().clear();
        TemperDlgData record{80};
        CTemperDlg dialog(record);
        dialog.show();
        QWidget* focus = dialog.focusWidget();
        ASSERT_NE(focus, nullptr);
        // The keys go to whichever widget holds the focus, so this relies on the focus starting in
        // the temperature edit.
        QTest::keyClicks(focus, c.typed);
        QTest::keyClick(focus, Qt::Key_Return);
        // For 95, Return accepts the dialog and writes 95 to the record. For 105, the dialog is
        // not accepted, the record keeps 80 and one message is shown.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(record.temperature, c.temperature);
        EXPECT_EQ(app.messages().shown().size(), qsizetype(c.accepted ? 0 : 1));
        // The edit holding exactly the typed text shows that the opening 80 was replaced rather
        // than added to, and that a rejected value stays in the edit.
        EXPECT_EQ(dialog.item<fw::UpDownEdit>(CTemperDlg::TemperatureEdit)->text(), c.typed);
    }
}

} // namespace
