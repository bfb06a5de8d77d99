/*
 * Tests fw::SingleDocTemplate, which ties one document to a main window's file menu, its recent
 * files list, the save-changes question, the window title and the command line. A fake document
 * records each open, save and new it is asked for, and fails for the paths listed in failing. The
 * fixture builds a file menu whose actions carry command numbers as data, builds the template over
 * the document, frame and recent list, then starts an untitled document and clears its record. The
 * scripted file-name prompt and the application's message queue supply dialog answers; a request
 * with no queued answer acts as a cancel.
 */
#include "fw/Document.h"
#include "fw/RecentFileList.h"
#include "fw/SingleDocTemplate.h"
#include "fw/SystemFileName.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/LegacyNames.h"
#include "tests/support/ScriptedFileNamePrompt.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using fw::MessageAnswer;

namespace {

// A document that records what the layer asked of it; files in failing fail to open or save.
class FakeDocument : public fw::Document {
public:
    void newDocument() override
    {
        // A new document has no path and no unsaved changes, so the title stays as the template
        // sets it.
        calls << "new";
        m_path.clear();
        modified = false;
    }
    bool openDocument(const QString& path) override { return takeFile("open", path); }
    bool saveDocument(const QString& path) override { return takeFile("save", path); }
    bool isModified() const override { return modified; }
    QString pathName() const override { return m_path; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }

    // calls lists each request in order as "command path"; failing holds paths whose open or save
    // returns false; tests set modified to force the save-changes question.
    QStringList calls;
    QStringList failing;
    bool modified = false;

private:
    // An open or a save, recorded; unless the file fails, the document takes its path and title.
    bool takeFile(const QString& command, const QString& path)
    {
        calls << command + " " + path;
        if (failing.contains(path))
            return false;
        m_path = path;
        m_title = path.section('/', -1);
        modified = false;
        return true;
    }

    QString m_path;
    QString m_title;
};

// A frame with the file menu's commands, as the program's frame carries them.
class DocTemplateTest : public ::testing::Test {
protected:
    // Builds the menu the template is given: a 0 makes a separator, every other number becomes an
    // action carrying it as data, and only 57665 starts enabled, so any other action found enabled
    // was enabled by the template.
    DocTemplateTest()
    {
        QMenu* file = m_frame.menuBar()->addMenu("&Archivo");
        for (int id : {57600, 57601, 57603, 57604, 0, 57616, 0, 57665}) {
            if (id == 0) {
                file->addSeparator();
                continue;
            }
            auto* action = file->addAction(id == 57616 ? "Archivo reciente" : QString::number(id));
            action->setData(id);
            action->setEnabled(id == 57665); // the frame's own
        }
        // The template is built from parsed strings; the tests show they give the window title
        // "Ormi" and the "*.caf" filter.
        m_template = std::make_unique<fw::SingleDocTemplate>(
            fw::DocTemplateStrings::parse("Ormi\n\nOrmi\nConfiguracion dosis Dravolino (*.caf)\n.caf\nT\nT"), m_doc,
            m_frame, m_recent);
        // Starts from an untitled document and clears its record, so each test sees only its own
        // calls.
        m_template->NewDocument();
        m_doc.calls.clear();
    }

    QAction* action(int id) const
    {
        // Searches every action under the frame, including those the template adds for recent
        // entries; returns the first whose data equals id, or nullptr.
        for (QAction* a : m_frame.findChildren<QAction*>())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }
    QStringList fileMenu() const
    {
        QStringList out;
        // Lists the first menu's visible, non-separator actions, marking disabled ones " (off)",
        // so hidden recent entries do not appear.
        for (const QAction* a : m_frame.menuBar()->actions().first()->menu()->actions())
            if (!a->isSeparator() && a->isVisible())
                out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    }
    QString path(const QString& name) const { return m_app.tempPath(name); }

    TestApplication m_app;
    ScriptedFileNamePrompt m_files;
    FakeDocument m_doc;
    QMainWindow m_frame;
    // Keeps at most four entries, stored in the application profile.
    fw::RecentFileList m_recent{m_app.profile(), 4};
    // Declared last, so it is destroyed before the document, frame and list it was built with.
    std::unique_ptr<fw::SingleDocTemplate> m_template;
};

} // namespace

TEST_F(DocTemplateTest, TheFileCommandsAreConnectedAndEnabled)
{
    for (int id : {57600, 57601, 57603, 57604})
        EXPECT_TRUE(action(id)->isEnabled()) << id;
    // No answer is queued, so the open dialog is cancelled and the document receives no call.
    action(57601)->trigger();
    ASSERT_EQ(m_files.requests().size(), 1);
    const fw::FileNameRequest& open = m_files.requests().first();
    EXPECT_EQ(open.mode, fw::FileNameRequest::Mode::Open);
    EXPECT_EQ(open.caption, "Abrir");
    // The template's own filter comes first, followed by an all-files filter.
    EXPECT_EQ(open.filters, QStringList({"Configuracion dosis Dravolino (*.caf)", "Todos los archivos (*.*)"}));
    EXPECT_TRUE(m_doc.calls.isEmpty()) << "cancelled";
}

TEST_F(DocTemplateTest, EachAnswerToTheSaveChangesQuestion)
{
    const struct {
        const char* name;
        QList<MessageAnswer> answers;
        bool failingSave;
        bool goesOn;
        QStringList calls;
    } cases[] = {
        {"yes saves", {MessageAnswer::Yes}, false, true, {"save /d/a.caf", "new"}},
        {"no discards", {MessageAnswer::No}, false, true, {"new"}},
        {"cancel stops", {MessageAnswer::Cancel}, false, false, {}},
        {"failed save stops", {MessageAnswer::Yes}, true, false, {"save /d/a.caf"}},
    };
    for (const auto& c : cases) {
        m_doc.calls.clear();
        m_doc.failing = c.failingSave ? QStringList{"/d/a.caf"} : QStringList{};
        // Called on the fake directly so the document has a path and the title "a.caf" without
        // going through the template.
        m_doc.openDocument("/d/a.caf");
        m_doc.calls.clear();
        m_doc.modified = true;
        m_app.messages().clear();
        for (MessageAnswer answer : c.answers)
            m_app.messages().queueAnswer(answer);

        action(57600)->trigger();

        ASSERT_EQ(m_app.messages().shown().size(), 1) << c.name;
        const fw::Message& question = m_app.messages().shown().first();
        EXPECT_EQ(question.text, "¿Desea guardar los cambios efectuados en a.caf?") << c.name;
        EXPECT_EQ(question.buttons, fw::MessageButtons::YesNoCancel) << c.name;
        EXPECT_EQ(m_doc.calls, c.calls) << c.name;
        // Going on either saves or starts a new document, both of which clear modified; stopping
        // leaves the document still modified.
        EXPECT_EQ(m_doc.isModified(), !c.goesOn) << c.name;
    }
}

TEST_F(DocTemplateTest, AnUnmodifiedDocumentIsNotAsked)
{
    // An unmodified document lets the caller go on without any question.
    EXPECT_TRUE(m_template->SaveModified());
    EXPECT_TRUE(m_app.messages().shown().isEmpty());
}

TEST_F(DocTemplateTest, SaveWithoutAPathAsksANameProposingTheTitleAndAddsTheExtension)
{
    // The answer has no extension: the template appends ".caf" and proposes the untitled title
    // plus that extension.
    m_files.queueAnswer(path("nueva"));
    EXPECT_TRUE(m_template->OnFileSave());
    ASSERT_EQ(m_files.requests().size(), 1);
    EXPECT_EQ(m_files.requests().first().mode, fw::FileNameRequest::Mode::Save);
    EXPECT_EQ(m_files.requests().first().proposedName, "Sin título.caf");
    EXPECT_EQ(m_doc.calls, QStringList({"save " + path("nueva.caf")}));
    EXPECT_EQ(m_frame.windowTitle(), "nueva.caf - Ormi");

    // A saved document saves into its path without asking; a typed extension stays.
    m_doc.calls.clear();
    EXPECT_TRUE(m_template->OnFileSave());
    // Still one request, so saving a document that has a path opens no dialog.
    EXPECT_EQ(m_files.requests().size(), 1);
    m_files.queueAnswer(path("copia.dat"));
    EXPECT_TRUE(m_template->OnFileSaveAs());
    // Save as proposes the document's current full path; a typed ".dat" extension is kept.
    EXPECT_EQ(m_files.requests().last().proposedName, path("nueva.caf"));
    EXPECT_EQ(m_doc.calls, QStringList({"save " + path("nueva.caf"), "save " + path("copia.dat")}));

    // Cancel in the dialog saves nothing.
    m_doc.calls.clear();
    // No answer is queued, so the dialog is cancelled and nothing is saved.
    EXPECT_FALSE(m_template->OnFileSaveAs());
    EXPECT_TRUE(m_doc.calls.isEmpty());
}

TEST_F(DocTemplateTest, TheWindowTitleNamesTheDocument)
{
    EXPECT_EQ(m_frame.windowTitle(), "Sin título - Ormi");
    m_template->OpenDocumentFile("/d/dosis.caf");
    EXPECT_EQ(m_frame.windowTitle(), "dosis.caf - Ormi");
    m_template->OnFileNew();
    EXPECT_EQ(m_frame.windowTitle(), "Sin título - Ormi");
}

TEST_F(DocTemplateTest, TheRecentFilesMenu)
{
    // With no recent files, the recent-file action stays visible but disabled.
    EXPECT_EQ(fileMenu(), QStringList({"57600", "57601", "57603", "57604", "Archivo reciente (off)", "57665"}));

    // Opening a to e and then b again: at most four remain, so a drops out, and b moves from last
    // back to first, giving b, e, d, c.
    for (const char* name : {"a.caf", "b.caf", "c.caf", "d.caf", "e.caf", "b.caf"})
        ASSERT_TRUE(m_template->OpenDocumentFile(QString::fromLatin1("/d/") + name));
    EXPECT_EQ(fileMenu(), QStringList({"57600", "57601", "57603", "57604", "&1 /d/b.caf", "&2 /d/e.caf",
                                       "&3 /d/d.caf", "&4 /d/c.caf", "57665"}));
    // Entry actions are numbered up from 57616, so 57617 is the second entry; its status tip holds
    // the full path, and the profile stores the list under "File1" onward.
    EXPECT_EQ(action(57617)->statusTip(), "/d/e.caf");
    EXPECT_EQ(m_app.profile().GetString("Recent File List", "File1"), "/d/b.caf");

    // An entry opens its file and moves to the top; one that fails to open leaves the list.
    m_doc.calls.clear();
    // 57618 is the third entry, d.caf; opening it moves it to the top: d, b, e, c.
    action(57618)->trigger();
    EXPECT_EQ(m_doc.calls, QStringList({"open /d/d.caf"}));
    EXPECT_EQ(m_recent.files(), QStringList({"/d/d.caf", "/d/b.caf", "/d/e.caf", "/d/c.caf"}));
    m_doc.failing = QStringList{"/d/e.caf"};
    // 57618 is now e.caf, which fails to open and is dropped; the fourth action is hidden and the
    // profile's "File4" is emptied.
    action(57618)->trigger();
    EXPECT_EQ(m_recent.files(), QStringList({"/d/d.caf", "/d/b.caf", "/d/c.caf"}));
    EXPECT_FALSE(action(57619)->isVisible());
    EXPECT_EQ(m_app.profile().GetString("Recent File List", "File3"), "/d/c.caf");
    EXPECT_EQ(m_app.profile().GetString("Recent File List", "File4"), "");
}

TEST_F(DocTemplateTest, ClosingTheWindowAsksAndCancelKeepsItOpen)
{
    // Closing with unsaved changes asks first; Cancel refuses the close and No allows it, so two
    // questions are shown.
    m_frame.show();
    m_doc.modified = true;
    m_app.messages().queueAnswer(MessageAnswer::Cancel);
    EXPECT_FALSE(m_frame.close());
    EXPECT_TRUE(m_frame.isVisible());
    m_app.messages().queueAnswer(MessageAnswer::No);
    EXPECT_TRUE(m_frame.close());
    EXPECT_EQ(m_app.messages().shown().size(), 2);
}

TEST_F(DocTemplateTest, TheCommandLinesDocument)
{
    using Result = fw::SingleDocTemplate::ShellResult;
    QStringList printed;
    // Records each printer asked for and fails only for "rota".
    m_template->setDirectPrint([&](const QString& printer) {
        printed << printer;
        return printer != "rota";
    });
    const QString needsFile = m_app.strings().text(fw::SingleDocTemplate::PrintNeedsFileText);
    const QString needsPrinter = m_app.strings().text(fw::SingleDocTemplate::PrintNeedsPrinterText);
    const struct {
        QStringList arguments;
        Result result;
        QStringList calls;
        QStringList printed;
        QStringList messages = {};
    } cases[] = {
        {{}, Result::Run, {"new"}, {}},
        {{"/d/a.caf"}, Result::Run, {"open /d/a.caf"}, {}},
        {{"/d/bad.caf"}, Result::Failed, {"open /d/bad.caf"}, {}},
        {{"/p", "/d/a.caf"}, Result::Done, {"open /d/a.caf"}, {""}},
        {{"/pt", "/d/a.caf", "Oficina"}, Result::Done, {"open /d/a.caf"}, {"Oficina"}},
        {{"/pt", "/d/a.caf", "rota"}, Result::Failed, {"open /d/a.caf"}, {"rota"}},
        {{"/p", "/d/bad.caf"}, Result::Failed, {"open /d/bad.caf"}, {}},
        // "/pt" without its printer would print on another one: the printer is what is missing.
        {{"/pt", "/d/a.caf"}, Result::Failed, {}, {}, {needsPrinter}},
        {{"/pt", "/d/a.caf", ""}, Result::Failed, {}, {}, {needsPrinter}},
        {{"/pt"}, Result::Failed, {}, {}, {needsFile}},
        {{"/p"}, Result::Failed, {}, {}, {needsFile}},
    };
    // A print whose open failed never reaches the printer.
    m_doc.failing = QStringList{"/d/bad.caf"};
    for (const auto& c : cases) {
        m_doc.calls.clear();
        printed.clear();
        m_app.messages().clear();
        // Completed prints return Done; a new or opened document returns Run; any failure returns
        // Failed.
        EXPECT_EQ(m_template->ProcessShellCommand(fw::CommandLineInfo::parse(c.arguments)), c.result)
            << c.arguments.join(' ').toStdString();
        EXPECT_EQ(m_doc.calls, c.calls) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(printed, c.printed) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(m_app.messages().texts(), c.messages) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(DocTemplateTest, ANameThatMayStandForAnotherFileIsRefusedNamingItWhereverItComesFrom)
{
    using Result = fw::SingleDocTemplate::ShellResult;
    // A legacy document, which a dialog or the profile gives as two replacement characters,
    // and the command line as its bytes.
    const QByteArray folder = LegacyNames::bytes(path(QString()));
    // asRead is the name as Qt reads it from a dialog or the profile, asGiven as the command line
    // passes it; both must be refused.
    ASSERT_TRUE(LegacyNames::makeFile(folder + "/" + LegacyNames::Document, "legacy"));
    const QString asRead = LegacyNames::asQtReadsIt(folder + "/" + LegacyNames::Document);
    const QString asGiven = fw::SystemFileName::decode(folder + "/" + LegacyNames::Document);
    const auto refusal = [&](const QString& shown) {
        return QStringLiteral("No se puede usar el nombre %1: no está en UTF-8 y podría tomarse por el de otro archivo. "
                              "Dé al archivo (o a su carpeta) un nombre en UTF-8.")
            .arg(shown);
    };
    // Holds a replacement character, yet no entry in the folder reads the same, so it is accepted.
    const QString newName = path(QStringLiteral("nuevo\uFFFD.caf"));
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList calls;
        QStringList messages;
    } cases[] = {
        {"the open dialog", [&] { m_files.queueAnswer(asRead); action(57601)->trigger(); }, {}, {refusal(asRead)}},
        {"save as", [&] { m_files.queueAnswer(asRead); EXPECT_FALSE(m_template->OnFileSaveAs()); }, {}, {refusal(asRead)}},
        {"a recent file",
         [&] {
             m_recent.Add(asRead);
             m_template->UpdateRecentFileMenu();
             // The refused entry is the first in the list, so it is triggered and must leave the
             // list.
             action(57616)->trigger();
             EXPECT_EQ(m_recent.files(), QStringList());
         },
         {},
         {refusal(asRead)}},
        {"the command line",
         [&] { EXPECT_EQ(m_template->ProcessShellCommand(fw::CommandLineInfo::parse({asGiven})), Result::Failed); },
         {},
         {refusal(QString::fromUtf8(folder) + "/\\xFF\\xFE.caf")}},
        {"a print",
         [&] { EXPECT_EQ(m_template->ProcessShellCommand(fw::CommandLineInfo::parse({"/p", asGiven})), Result::Failed); },
         {},
         {refusal(QString::fromUtf8(folder) + "/\\xFF\\xFE.caf")}},
        // Where no other file reads the same, a replacement character is a character.
        {"a new name read alike from no entry", [&] { m_files.queueAnswer(newName); EXPECT_TRUE(m_template->OnFileSaveAs()); },
         {"save " + newName}, {}},
    };
    bool printed = false;
    // The print callback only sets a flag, so the final check proves no refused name was ever
    // printed.
    m_template->setDirectPrint([&](const QString&) { return printed = true; });
    for (const auto& c : cases) {
        // Labels any failure with the route that produced it.
        SCOPED_TRACE(c.what);
        m_doc.calls.clear();
        m_app.messages().clear();
        c.act();
        EXPECT_EQ(m_doc.calls, c.calls);
        EXPECT_EQ(m_app.messages().texts(), c.messages);
    }
    EXPECT_FALSE(printed);
}
