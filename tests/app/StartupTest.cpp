/*
 * Runs COrmiApp start-up end to end against a temporary catalogue and program folder, then checks
 * what it left behind: the main frame, the messages the test application recorded, the model held
 * by the program-wide CCfg, the exit code and any files written or printed. Each test builds the
 * application through makeApp from a command line, the fixture's printer list and its
 * StartPlatform, and then calls InitInstance. The probeOpener seam copies start-up's state at the
 * moment it looks for the internal file, so tests can check what had already happened by then. A
 * failed start shows up as InitInstance returning false, exit code 1 and no visible window. A
 * command-line print also returns false, but with exit code 0.
 */
#include "app/CCfg.h"
#include "app/CMainFrame.h"
#include "app/COrmiApp.h"
#include "app/COrmiDoc.h"
#include "app/DocumentFile.h"
#include "app/SetupT38A.h"
#include "fw/ButtonMarginStyle.h"
#include "fw/DialogFit.h"
#include "fw/FileNamePrompt.h"
#include "fw/SingleDocTemplate.h"
#include "fw/SystemFileName.h"
#include "fw/WidgetFileNamePrompt.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/LegacyNames.h"
#include "tests/support/ScriptedFileNamePrompt.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Watchdog.h"
#include "ui/CMySplashWnd.h"
#include "ui/WidgetModelDialogHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Relay table written into both relay files that the catalogue names, so that either configuration
// can load.
const QByteArray Relays = "| 1 | SOLTADOR VASOS | 0xF6 | 1 |\r\n| 2 | VALVULA 1 | 0xF4 | 1 |\r\n";
// A single dispenser row, shared by both configurations through DISP_C1.TXT.
const QByteArray Dispensers = "|    1 |     3 |        1 |       1 |      1 |       0 |       0 |\r\n";

// What start-up had done when it came to probe for the internal file.
struct SeenAtProbe {
    // Stays false when start-up ends before the probe; the tests of failed starts rely on this.
    bool probed = false;
    bool windowShown = false;
    bool splashShown = false;
    // A plain start records 1 here, which shows the catalogue was loaded before the probe ran.
    int catalogueModel = 0;
    // Equals the command-line path when the document was opened before the probe.
    QString document;
};

// Start-up on a catalogue of models 1 and 8 beside a temporary program folder.
class StartupTest : public ::testing::Test {
protected:
    // Both configurations belong to machine type 1 and share a dispenser file, but each names its
    // own relay file, so removing RELES_C200.TXT breaks model 1 alone.
    StartupTest()
    {
        catalogue.AddMachineType(1, "Dravolino C-200");
        catalogue.AddConfiguration({.code = 1, .machineType = 1, .description = "C",
                                    .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_C200.TXT"});
        catalogue.AddConfiguration({.code = 8, .machineType = 1, .description = "F",
                                    .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_F8.TXT"});
        catalogue.WriteFile("RELES_C200.TXT", Relays);
        catalogue.WriteFile("RELES_F8.TXT", Relays);
        catalogue.WriteFile("DISP_C1.TXT", Dispensers);
        catalogue.AddProductName(1, "CAFE", 0);
    }

    // The application with the command line; the probe records what start-up had done.
    std::unique_ptr<COrmiApp> makeApp(const QStringList& arguments, bool internalFilePresent = false,
                                      QPrinter* printer = nullptr)
    {
        COrmiApp::Options options;
        options.printer = printer;
        // The list is read when start-up asks for it, not copied here, so a test can assign
        // printers before it calls InitInstance.
        options.printers = [this] { return printers; };
        // The platform is copied at this point, so a test must set it before calling makeApp.
        options.platform = platform;
        options.arguments = arguments;
        options.internalFile = "//servidor/interno.exe";
        // Runs inside InitInstance when start-up looks for the internal file. It reaches the
        // application through started, which is set below before InitInstance can run, and answers
        // with internalFilePresent whatever path it receives.
        options.probeOpener = [this, internalFilePresent](const QString&) {
            seen.probed = true;
            // The frame is checked for null first, because a start can reach this point before any
            // window exists.
            seen.windowShown = started->frame() && started->frame()->isVisible();
            seen.splashShown = started->splash() != nullptr;
            seen.catalogueModel = cfg.object().GetModel();
            seen.document = started->document().GetPathName();
            return internalFilePresent;
        };
        auto created = std::make_unique<COrmiApp>(app.application(), options);
        // Kept as a plain pointer because the probe lambda above needs it; the returned unique_ptr
        // stays the owner.
        started = created.get();
        return created;
    }

    // A document of 30 rows: two pages of A4.
    QString writeLongDocument(const QString& name)
    {
        COrmiDoc doc;
        // Thirty rows fill two pages at the 24 rows per A4 page the print tests count on.
        for (int i = 0; i < 30; ++i)
            doc.AddDevice();
        const QString path = app.tempPath(name);
        // A failed save is only reported here, and the path is still returned, so the test that
        // called it fails later on its own checks.
        EXPECT_TRUE(DocumentFile::Save(doc, path));
        return path;
    }

    // A printer that writes a PDF file.
    static void printToPdf(QPrinter& printer, const QString& path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // A4 keeps the page count at two for the 30-row document.
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    // Writes the stored bytes directly, for a document that sets only its machine model and has no
    // rows.
    QString writeDocument(const QString& name, int model)
    {
        COrmiDoc doc;
        doc.SetMachineModel(model);
        const QString path = app.tempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DocumentFile::Store(doc));
        return path;
    }

    // Members are built in declaration order, so app exists before catalogue, which is constructed
    // from it.
    TestApplication app;
    fw::ProgramWide<CCfg>::Scope cfg{30, 10};
    fw::ProgramWide<SetupT38A>::Scope setup;
    CatalogueFixture catalogue{app};
    SeenAtProbe seen;
    COrmiApp* started = nullptr;
    // What the print system lists.
    PrinterList printers{{"Oficina", "Planta 2"}, "Oficina", {}};
    StartPlatform platform;
};

} // namespace

TEST_F(StartupTest, StartsOnModelOneWithANewDocumentThenWindowSplashAndInternalMode)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    // With no document on the command line, the catalogue stays on model 1.
    EXPECT_EQ(cfg.object().GetModel(), 1);
    EXPECT_NE(cfg.object().GetDeviceType(0), nullptr);
    EXPECT_EQ(ormi->frame()->windowTitle(), "Sin título - Ormi");
    EXPECT_TRUE(ormi->frame()->isVisible());
    ASSERT_NE(ormi->splash(), nullptr);
    EXPECT_TRUE(ormi->splash()->isVisible());
    // The probe answers false by default, so internal mode stays 0.
    EXPECT_EQ(ormi->GetInternalMode(), 0);

    // The snapshot shows the window and the splash were already up, and model 1 loaded, when the
    // probe ran.
    ASSERT_TRUE(seen.probed);
    EXPECT_TRUE(seen.windowShown);
    EXPECT_TRUE(seen.splashShown);
    EXPECT_EQ(seen.catalogueModel, 1);
}

// Every window's buttons, message boxes and Qt's own dialogs included, take their width from
// their text in the chosen language.
TEST_F(StartupTest, StartUpPutsTheButtonMarginStyleOverThePlatformsStyle)
{
    // Fusion is set first, so the check shows that start-up places its style over whatever style
    // was already there.
    QApplication::setStyle(QStringLiteral("Fusion"));
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    EXPECT_NE(qobject_cast<const fw::ButtonMarginStyle*>(QApplication::style()), nullptr);
}

TEST_F(StartupTest, TheCommandCommandsOfTheDocumentLayerAndAboutAreEnabled)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    // Each of these action ids must be enabled as soon as start-up ends.
    for (int id : {57600, 57601, 57603, 57604, 57664, 57665})
        EXPECT_TRUE(ormi->frame()->action(id)->isEnabled()) << id;
    // This one stays disabled until the profile holds a recent file.
    EXPECT_FALSE(ormi->frame()->action(57616)->isEnabled()) << "no recent file yet";
}

TEST_F(StartupTest, TheInstalledSeamsAreTheRealOnes)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    // Start-up installs the widget-based prompt and model dialog host as the program-wide seams.
    EXPECT_NE(dynamic_cast<fw::WidgetFileNamePrompt*>(&fw::ProgramWide<fw::FileNamePrompt>::get()), nullptr);
    EXPECT_NE(dynamic_cast<WidgetModelDialogHost*>(&fw::ProgramWide<ModelDialogHost>::get()), nullptr);
    // The document template itself serves as the program-wide save-changes host.
    EXPECT_EQ(&fw::ProgramWide<fw::SaveChangesHost>::get(), static_cast<fw::SaveChangesHost*>(ormi->docTemplate()));
    ormi->document().AddDevice();
    // Cancel makes SaveModified return false after asking once.
    app.messages().queueAnswer(fw::MessageAnswer::Cancel);
    EXPECT_FALSE(fw::ProgramWide<fw::SaveChangesHost>::get().SaveModified());
    EXPECT_EQ(app.messages().texts(), QStringList({"¿Desea guardar los cambios efectuados en Sin título?"}));
    // Compares addresses only; the view is never used through the cast pointer.
    EXPECT_EQ(ormi->frame()->centralWidget(), reinterpret_cast<QWidget*>(ormi->view()));
    EXPECT_EQ(&COrmiApp::get(), ormi.get());
}

TEST_F(StartupTest, TheInternalModeFollowsTheFileAndTheProfileSwitch)
{
    const struct {
        const char* name;
        bool filePresent;
        int switchedOff;
        // Internal mode is 1 only when the file is present and the profile switch is 0.
        quint8 mode;
    } cases[] = {
        {"absent file", false, 0, 0},
        {"present file", true, 0, 1},
        {"present file, switched off", true, 1, 0},
    };
    for (const auto& c : cases) {
        // Written before makeApp, so InitInstance reads the value for this case.
        app.profile().WriteInt("Ormi", "DesactivarModoPemvora", c.switchedOff);
        auto ormi = makeApp({}, c.filePresent);
        ASSERT_TRUE(ormi->InitInstance()) << c.name;
        EXPECT_EQ(ormi->GetInternalMode(), c.mode) << c.name;
    }
}

TEST_F(StartupTest, ADocumentOfAnotherModelOpensAfterModelOneAndLeavesTheCatalogueOnItsModel)
{
    // A model-8 document: start-up loads model 1 first and then switches the catalogue to the
    // document's model.
    const QString path = writeDocument("otro.caf", 8);
    auto ormi = makeApp({path});
    ASSERT_TRUE(ormi->InitInstance());
    EXPECT_EQ(ormi->document().GetMachineModel(), 8);
    EXPECT_EQ(cfg.object().GetModel(), 8);
    EXPECT_EQ(ormi->frame()->windowTitle(), "otro.caf - Ormi");
    // The document was already open when the internal file was probed.
    EXPECT_EQ(seen.document, path);
    // Opening from the command line also enters the file at the top of the recent list.
    EXPECT_EQ(app.profile().GetString("Recent File List", "File1"), path);
}

TEST_F(StartupTest, ADamagedDocumentEndsTheStartWithoutAWindow)
{
    const QString path = app.tempPath("roto.caf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes that are not a stored document, so opening ends with the format message.
    file.write("no es un documento");
    file.close();
    auto ormi = makeApp({path});
    EXPECT_FALSE(ormi->InitInstance());
    EXPECT_EQ(app.messages().texts(), QStringList({"Formato de archivo inesperado."}));
    EXPECT_FALSE(ormi->frame()->isVisible());
    // The start ends before the probe, and so before the window is shown.
    EXPECT_FALSE(seen.probed);
    EXPECT_EQ(ormi->ExitCode(), 1);
}

TEST_F(StartupTest, AMissingRelayFileEndsTheStartAfterTheCataloguesOwnMessage)
{
    // The model-1 relay file is removed after the fixture wrote it, so loading the catalogue fails
    // on a missing file.
    QFile::remove(catalogue.catalogueFolder() + "/RELES_C200.TXT");
    auto ormi = makeApp({});
    EXPECT_FALSE(ormi->InitInstance());
    // Exactly one message: the catalogue's own report, with no final message added after it.
    ASSERT_EQ(app.messages().shown().size(), 1);
    EXPECT_TRUE(app.messages().texts().first().startsWith("Fichero ")) << app.messages().texts().first().toStdString();
    EXPECT_FALSE(ormi->frame()->isVisible());
    // No splash either: the start ended before one was made.
    EXPECT_EQ(ormi->splash(), nullptr);
    EXPECT_EQ(ormi->ExitCode(), 1);
}

TEST_F(StartupTest, ACatalogueThatNamesNoFileEndsTheStartWithTheFinalMessage)
{
    // Leaves configuration 1 without a relay file name, so the catalogue fails and the final
    // message is the only one shown.
    CatalogueFixture::Run(catalogue.configurationsPath(), "UPDATE CONFIGURACIONES SET FICHERO_RELES = NULL WHERE CODIGO = 1");
    auto ormi = makeApp({});
    EXPECT_FALSE(ormi->InitInstance());
    EXPECT_EQ(app.messages().texts(),
              QStringList({"No se ha podido cargar el catálogo de máquinas del modelo 1. El programa se cerrará."}));
    EXPECT_FALSE(ormi->frame()->isVisible());
    EXPECT_FALSE(seen.probed);
    EXPECT_EQ(ormi->ExitCode(), 1);
}

TEST_F(StartupTest, TheDocumentLayerSavesTheConfigurationAndExitAsksFirst)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    ScriptedFileNamePrompt files;
    ormi->document().AddDevice();
    ASSERT_TRUE(ormi->document().IsModified());

    // Exit with unsaved changes asks; Cancel keeps the window, Yes saves under a name asked for.
    app.messages().queueAnswer(fw::MessageAnswer::Cancel);
    // With Cancel queued, this first exit asks and then keeps the window.
    ormi->frame()->action(57665)->trigger();
    EXPECT_TRUE(ormi->frame()->isVisible());
    EXPECT_EQ(app.messages().texts(), QStringList({"¿Desea guardar los cambios efectuados en Sin título?"}));

    // Queued without an extension; the save adds .caf, as the reread below shows.
    files.queueAnswer(app.tempPath("guardado"));
    app.messages().queueAnswer(fw::MessageAnswer::Yes);
    ormi->frame()->action(57665)->trigger();
    EXPECT_FALSE(ormi->frame()->isVisible());
    // The proposed name is the document title with .caf added.
    EXPECT_EQ(files.requests().first().proposedName, "Sin título.caf");
    COrmiDoc reread;
    ASSERT_TRUE(DocumentFile::Open(reread, app.tempPath("guardado.caf")));
    // The one row added before the exit was saved.
    EXPECT_EQ(reread.GetRowCount(), 1);
    EXPECT_EQ(ormi->frame()->windowTitle(), "guardado.caf - Ormi");
}

// However the window is closed the question comes once and its answer holds: Alt+F4 and the
// title bar reach the program as close requests of the window system, which a held key or a
// slow answer can repeat while the question is open or after the window has closed.
TEST_F(StartupTest, EveryWayOfClosingAsksOnceAndTheAnswerHolds)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    ScriptedFileNamePrompt files;
    CMainFrame* frame = ormi->frame();
    // Sends the close to the QWindow rather than the widget, the way a close request from the
    // window system arrives.
    const auto requestClose = [frame] {
        QCloseEvent request;
        QCoreApplication::sendEvent(frame->windowHandle(), &request);
    };
    const struct {
        const char* name;
        std::function<void()> close;
        // Runs through onShow while the question is on screen, repeating the request at that
        // moment.
        std::function<void()> whileAsked = {};
    } ways[] = {
        {"Archivo > Salir", [frame] { frame->action(57665)->trigger(); }},
        {"the window's close", [frame] { frame->close(); }},
        {"a request of the window system", requestClose},
        {"a request while the question is open", requestClose, requestClose},
    };
    using fw::MessageAnswer;
    // Four ways times three answers gives twelve cases, all on the same frame and document.
    const MessageAnswer answers[] = {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    // Gives each Yes its own file name; the four Yes cases write cerrado0 to cerrado3.
    int saves = 0;
    for (const auto& way : ways) {
        for (MessageAnswer answer : answers) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            // A previous case may have closed the window, and requestClose needs its window
            // handle.
            frame->show();
            ASSERT_NE(frame->windowHandle(), nullptr);
            // Marks the document modified, so that every close asks.
            ormi->document().AddDevice();
            app.messages().clear();
            app.messages().queueAnswer(answer);
            // Set for this case only and cleared right after the close, so later closes run
            // without it.
            app.messages().onShow = way.whileAsked;
            if (answer == MessageAnswer::Yes)
                files.queueAnswer(app.tempPath(QStringLiteral("cerrado%1").arg(saves++)));

            way.close();
            app.messages().onShow = nullptr;
            // One more, late: it finds the window as the answer left it.
            if (!frame->isVisible())
                requestClose();

            // Exactly one question, even when requests repeat while it is open or after the window
            // has closed.
            EXPECT_EQ(app.messages().texts(), QStringList({"¿Desea guardar los cambios efectuados en Sin título?"}));
            // Only Cancel keeps the window; Yes and No close it.
            EXPECT_EQ(frame->isVisible(), answer == MessageAnswer::Cancel);
            // Only Yes saves and clears the modified flag; No leaves it set.
            EXPECT_EQ(ormi->document().IsModified(), answer != MessageAnswer::Yes);
            if (answer == MessageAnswer::Yes) {
                EXPECT_TRUE(QFile::exists(app.tempPath(QStringLiteral("cerrado%1.caf").arg(saves - 1))));
                // Untitled again for the next case.
                ormi->document().SetPathName(QString());
                // The next case then proposes Sin título again and gets the same question text.
                ormi->document().SetTitle(QStringLiteral("Sin título"));
            }
        }
    }
}

// 800 by 600 at a scale factor of 2 on a 1920 by 1200 screen is taller than the screen: the status
// bar was cut. The first size leaves room for the title bar and borders on the screen's
// available area.
TEST_F(StartupTest, TheWindowFirstOpensWithinTheScreensAvailableArea)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    const CMainFrame* frame = ormi->frame();
    // First checks the real screen; the cases below test the fitting rule on given sizes.
    const QSize available = frame->screen()->availableGeometry().size();
    EXPECT_LT(frame->width(), available.width());
    EXPECT_LT(frame->height(), available.height());

    // One text line is the unit for the title-bar room and the shrink limit checked below.
    const int line = frame->fontMetrics().height();
    const struct {
        QSize available;
        QSize wanted;
    } screens[] = {{{960, 570}, {800, 600}}, {{1280, 1000}, {800, 600}}, {{700, 500}, {800, 600}}};
    for (const auto& screen : screens) {
        const QSize first = fw::DialogFit::fittedSize(*frame, screen.wanted, screen.available);
        // Two pixels of border in width and one line of title bar in height must still fit on the
        // available area.
        EXPECT_LE(first.width() + 2, screen.available.width()) << screen.available.width();
        EXPECT_LE(first.height() + line, screen.available.height()) << screen.available.height();
        // Nothing smaller than it must be.
        EXPECT_TRUE(first.width() == screen.wanted.width() || first.width() >= screen.available.width() - 4 * line);
        EXPECT_TRUE(first.height() == screen.wanted.height() || first.height() >= screen.available.height() - 4 * line);
    }
    // When the screen has room, the wanted size is returned unchanged.
    EXPECT_EQ(fw::DialogFit::fittedSize(*frame, {800, 600}, {1280, 1000}), QSize(800, 600));
}

// Alt+F4 is the window manager's: the program's own keys add no second way to close.
TEST_F(StartupTest, TheAltF4KeyItselfDoesNotCloseTheWindow)
{
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    ormi->document().AddDevice();
    // The key event goes to the widget itself; nothing asks, and the window stays.
    QTest::keyClick(ormi->frame(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    EXPECT_TRUE(ormi->frame()->isVisible());
}

TEST_F(StartupTest, PrintingFromTheCommandLinePrintsThePagesAndEnds)
{
    const QString path = writeLongDocument("imprimir.caf");
    QPrinter printer;
    printToPdf(printer, app.tempPath("impreso.pdf"));

    // InitInstance returns false because no editor runs after a print; exit code 0 marks the print
    // a success.
    auto ormi = makeApp({"/p", path}, false, &printer);
    EXPECT_FALSE(ormi->InitInstance());
    EXPECT_EQ(ormi->ExitCode(), 0);
    EXPECT_FALSE(ormi->frame()->isVisible());
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    QFile pdf(app.tempPath("impreso.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // 30 rows at 24 a page of A4.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2);
}

TEST_F(StartupTest, ACommandLineDocumentThatIsNoRegularFileEndsTheStartAtOnceWithoutAWindow)
{
    const QString fifo = app.tempPath("fifo.caf");
    const QString huge = app.tempPath("enorme.caf");
    ASSERT_TRUE(DamagedFiles::MakeFifo(fifo));
    // One byte over DocumentFile::MaxBytes, without using that much disk.
    ASSERT_TRUE(DamagedFiles::MakeSparseFile(huge, DocumentFile::MaxBytes + 1));
    const QList<QStringList> commandLines = {{fifo}, {"/p", fifo}, {"/pt", fifo, "impresora"}, {huge}, {"/p", huge}};
    for (const QStringList& arguments : commandLines) {
        const std::string line = arguments.join(' ').toStdString();
        app.messages().clear();
        auto ormi = makeApp(arguments);
        {
            // Lives only across InitInstance and is labelled with the command line.
            const Watchdog bound(line);
            EXPECT_FALSE(ormi->InitInstance()) << line;
        }
        // The file is the second argument after a print switch and the first otherwise; for
        // example {"/pt", fifo, "impresora"} names fifo.
        EXPECT_EQ(app.messages().texts(),
                  QStringList({"No se puede abrir el archivo " + QDir::toNativeSeparators(arguments.at(arguments.size() > 1 ? 1 : 0)) + "."}))
            << line;
        EXPECT_FALSE(ormi->frame()->isVisible()) << line;
        EXPECT_EQ(ormi->ExitCode(), 1) << line;
    }
}

TEST_F(StartupTest, APrintWithoutAFileSaysWhatTheCommandLineExpects)
{
    // All three print switches without a file give the same usage message and exit code.
    for (const QStringList& arguments : QList<QStringList>{{"/p"}, {"/pt"}, {"-P"}}) {
        const std::string line = arguments.join(' ').toStdString();
        app.messages().clear();
        auto ormi = makeApp(arguments);
        EXPECT_FALSE(ormi->InitInstance()) << line;
        EXPECT_EQ(app.messages().texts(),
                  QStringList({"Para imprimir hace falta el nombre del archivo: ormi /p archivo.caf, u ormi /pt "
                               "archivo.caf impresora."}))
            << line;
        EXPECT_FALSE(ormi->frame()->isVisible()) << line;
        EXPECT_EQ(ormi->ExitCode(), 1) << line;
    }
}

TEST_F(StartupTest, ARecentFileOrAFileChosenToOpenThatIsAFifoIsReportedAndNeverWaitedFor)
{
    const QString fifo = app.tempPath("fifo.caf");
    ASSERT_TRUE(DamagedFiles::MakeFifo(fifo));
    // A recent entry pointing at the FIFO: opening it reports the file and drops the entry, as
    // checked below.
    app.profile().WriteString("Recent File List", "File1", fifo);
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    const QStringList cannotOpen{"No se puede abrir el archivo " + QDir::toNativeSeparators(fifo) + "."};
    {
        const Watchdog bound("the recent file");
        ormi->docTemplate()->OnOpenRecentFile(0);
    }
    EXPECT_EQ(app.messages().texts(), cannotOpen);
    EXPECT_TRUE(app.profile().GetString("Recent File List", "File1").isEmpty());

    app.messages().clear();
    ScriptedFileNamePrompt files;
    files.queueAnswer(fifo);
    {
        const Watchdog bound("File > Open");
        // The same FIFO chosen in File > Open gets the same message, and the window stays.
        ormi->docTemplate()->OnFileOpen();
    }
    EXPECT_EQ(app.messages().texts(), cannotOpen);
    EXPECT_TRUE(ormi->frame()->isVisible());
}

TEST_F(StartupTest, APrintOnAPrinterThePrintSystemDoesNotListOrThatRefusesJobsIsRefusedBeforeAnythingIsPrinted)
{
    const QString path = writeLongDocument("imprimir.caf");
    const QString needsPrinter =
        "Para imprimir con /pt hace falta el nombre de la impresora: ormi /pt archivo.caf impresora.";
    // The third list names printers that refuse jobs: here the non-default one, below the default.
    const PrinterList closed{{"Oficina", "Planta 2"}, "Oficina", {"Planta 2"}};
    const PrinterList defaultClosed{{"Oficina", "Planta 2"}, "Oficina", {"Oficina"}};
    const struct {
        QStringList arguments;
        PrinterList listed;
        QString message;
    } cases[] = {
        {{"/pt", path, "NOSUCHPRINTER"}, printers, "No se encuentra la impresora NOSUCHPRINTER."},
        // Qt takes a name only as listed; another spelling would print on the default printer.
        {{"/pt", path, "oficina"}, printers, "No se encuentra la impresora oficina."},
        {{"/pt", path, "Oficina"}, {}, "No se encuentra la impresora Oficina."},
        {{"/p", path}, {}, "No hay ninguna impresora predeterminada."},
        {{"/p", path}, {{"Oficina"}, "", {}}, "No hay ninguna impresora predeterminada."},
        {{"/pt", path}, printers, needsPrinter},
        {{"/pt", path, ""}, printers, needsPrinter},
        // Listed, but not accepting jobs (cupsreject).
        {{"/pt", path, "Planta 2"}, closed, "La impresora Planta 2 no acepta trabajos."},
        {{"/p", path}, defaultClosed, "La impresora Oficina no acepta trabajos."},
    };
    for (const auto& c : cases) {
        const std::string line = c.arguments.join(' ').toStdString();
        const QString pdf = app.tempPath("impreso.pdf");
        QPrinter printer;
        printToPdf(printer, pdf);
        // Assigned before makeApp, and read by its printer lambda during the start.
        printers = c.listed;
        app.messages().clear();
        auto ormi = makeApp(c.arguments, false, &printer);
        EXPECT_FALSE(ormi->InitInstance()) << line;
        EXPECT_EQ(ormi->ExitCode(), 1) << line;
        EXPECT_EQ(app.messages().texts(), QStringList{c.message}) << line;
        // No PDF exists, so each refusal came before any page was printed.
        EXPECT_FALSE(QFile::exists(pdf)) << line;
        EXPECT_FALSE(ormi->frame()->isVisible()) << line;
    }
}

TEST_F(StartupTest, APrintOnAListedPrinterPrintsThere)
{
    const QString path = writeLongDocument("imprimir.caf");
    QPrinter printer;
    printToPdf(printer, app.tempPath("impreso.pdf"));
    // Planta 2 is listed and accepting in the fixture's list, so the job reaches the PDF printer.
    auto ormi = makeApp({"/pt", path, "Planta 2"}, false, &printer);
    EXPECT_FALSE(ormi->InitInstance());
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    EXPECT_EQ(ormi->ExitCode(), 0);
    QFile pdf(app.tempPath("impreso.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Subtracts the /Type /Pages count because /Type /Page also matches inside it; 30 rows at 24 a
    // page leaves 2.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2);
}

TEST_F(StartupTest, WithoutADisplayItCanReachTheEditorSaysSoAndEndsBeforeAnythingElse)
{
    const struct {
        StartPlatform platform;
        QString message;
    } cases[] = {
        {{StartPlatform::Mode::NoDisplay, "offscreen", {}},
         "No hay ninguna pantalla en la que mostrar el editor. Indique un servidor X en DISPLAY, o arránquelo sin "
         "ventana con QT_QPA_PLATFORM=offscreen."},
        {{StartPlatform::Mode::DisplayUnreachable, "offscreen", "DISPLAY=:99"},
         "No se puede mostrar el editor en la pantalla indicada (DISPLAY=:99): no responde o no existe. Indique en "
         "DISPLAY un servidor X que responda, o arránquelo sin ventana con QT_QPA_PLATFORM=offscreen."},
    };
    for (const auto& c : cases) {
        app.messages().clear();
        // Set before makeApp, because makeApp copies the platform into the options.
        platform = c.platform;
        auto ormi = makeApp({writeDocument("otro.caf", 8)});
        EXPECT_FALSE(ormi->InitInstance());
        EXPECT_EQ(ormi->ExitCode(), 1);
        EXPECT_EQ(app.messages().texts(), QStringList{c.message});
        // No frame is even made, and the catalogue model stays 0: the display check comes before
        // all other start-up work.
        EXPECT_EQ(ormi->frame(), nullptr);
        EXPECT_EQ(cfg.object().GetModel(), 0) << "no catalogue loaded";
        EXPECT_FALSE(seen.probed);
    }
}

TEST_F(StartupTest, ADocumentNameNotInUtf8IsNeitherOpenedNorSavedAndNoOtherFileIsTakenForIt)
{
    // A legacy document of model 8, and one of model 1 under the UTF-8 name Qt reads it as.
    const QByteArray folder = LegacyNames::bytes(app.tempPath());
    const QByteArray legacy = folder + "/" + LegacyNames::Document;
    const QByteArray twin = folder + "/" + LegacyNames::TwinDocument;
    // The legacy name holds a model-8 document and its UTF-8 twin a model-1 one, so any mix-up
    // would show in the model or in the bytes.
    ASSERT_TRUE(LegacyNames::makeFile(legacy, LegacyNames::contents(LegacyNames::bytes(writeDocument("otro.caf", 8))).value()));
    ASSERT_TRUE(LegacyNames::makeFile(twin, LegacyNames::contents(LegacyNames::bytes(writeDocument("uno.caf", 1))).value()));
    const auto refusal = [](const QString& shown) {
        return QStringList{"No se puede usar el nombre " + shown +
                           ": no está en UTF-8 y podría tomarse por el de otro archivo. Dé al archivo (o a su carpeta) un "
                           "nombre en UTF-8."};
    };

    // From the command line, by its bytes.
    for (const QStringList& before : QList<QStringList>{{}, {"/p"}}) {
        app.messages().clear();
        // The legacy bytes are turned into the command-line argument the program would receive for
        // them.
        auto ormi = makeApp(before + QStringList{fw::SystemFileName::decode(legacy)});
        EXPECT_FALSE(ormi->InitInstance());
        // The message shows the folder followed by the escaped form of the name.
        EXPECT_EQ(app.messages().texts(), refusal(QString::fromUtf8(folder) + "/\\xFF\\xFE.caf"));
        EXPECT_EQ(ormi->ExitCode(), 1);
        EXPECT_TRUE(ormi->document().GetPathName().isEmpty());
    }

    // From the dialogs, as Qt reads it.
    app.messages().clear();
    auto ormi = makeApp({});
    ASSERT_TRUE(ormi->InitInstance());
    ScriptedFileNamePrompt files;
    // The name Qt reports for the legacy file, which is also the twin's UTF-8 name.
    const QString asRead = LegacyNames::asQtReadsIt(legacy);
    files.queueAnswer(asRead);
    ormi->docTemplate()->OnFileOpen();
    // The open was refused; model 1 is that of the new document start-up made, not the twin's.
    EXPECT_EQ(ormi->document().GetMachineModel(), 1);
    ormi->document().SetMachineModel(8);
    ormi->document().SetModifiedFlag();
    files.queueAnswer(asRead);
    // Save As under the same name is refused too, so the path stays empty and the document stays
    // modified.
    EXPECT_FALSE(ormi->docTemplate()->OnFileSaveAs());
    EXPECT_EQ(app.messages().texts(), refusal(asRead) + refusal(asRead));
    EXPECT_TRUE(ormi->document().GetPathName().isEmpty());
    EXPECT_TRUE(ormi->document().IsModified());
    // Both files keep their bytes: neither was overwritten or taken for the other.
    EXPECT_EQ(LegacyNames::contents(legacy), LegacyNames::contents(LegacyNames::bytes(app.tempPath("otro.caf"))));
    EXPECT_EQ(LegacyNames::contents(twin), LegacyNames::contents(LegacyNames::bytes(app.tempPath("uno.caf"))));
}
