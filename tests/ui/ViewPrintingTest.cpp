/*
 * Tests ViewPrinting, which prints the fixture's view through a QPrinter and a PrintDialogs
 * object. ScriptedPrintDialogs counts the dialogs asked for and lets each test choose the page
 * range and printer. The first fixture prints into a PDF file and counts its pages. The second
 * points this thread's CUPS requests at a private server and reads the jobs it took. Pages follow
 * from rows per page: 24 on bare A4, 15 on A5, 22 with 10 mm margins.
 */
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/ui/ViewFixture.h"
#include "ui/PrintDialogs.h"
#include "ui/ViewPrinting.h"

#include <QAction>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include <cups/cups.h>

#include <climits>
#include <functional>

namespace {

// Dialogs answered by the test: the print dialog runs the test's choice, the preview is
// laid out without being shown.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    // Accepts without changing the printer.
    bool PageSetup(QPrinter&) override
    {
        ++pageSetups;
        return true;
    }
    // Records the last page offered before the choice; with no choose set it returns false, as a
    // cancel does.
    bool Print(QPrinter& printer, CPrintInfo& info) override
    {
        ++prints;
        offeredMaxPage = info.maxPage;
        return choose ? choose(printer, info) : false;
    }
    // updatePreview lays the pages out without running the dialog, so their count and view mode
    // can be read.
    void Preview(QPrintPreviewDialog& preview) override
    {
        ++previews;
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        pages->updatePreview();
        previewPageCount = pages->pageCount();
        previewMode = pages->viewMode();
    }
    // Every dialog asked for, of the three kinds.
    int shown() const { return pageSetups + prints + previews; }

    std::function<bool(QPrinter&, CPrintInfo&)> choose;
    int pageSetups = 0;
    int prints = 0;
    int previews = 0;
    int offeredMaxPage = 0;
    int previewPageCount = 0;
    QPrintPreviewWidget::ViewMode previewMode = QPrintPreviewWidget::SinglePageView;
};

// The view's printing into a PDF file of A4 paper without margins: 24 rows a page.
class ViewPrintingTest : public ViewFixture {
protected:
    // Zero margins on A4 give the 24 rows a page that the tests count on.
    ViewPrintingTest()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    // The pages of the PDF file printed, -1 when there is none.
    int pdfPages() const
    {
        // A missing file gives -1, telling that nothing was printed.
        QFile file(pdfPath);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString content = QString::fromLatin1(file.readAll());
        // Counts page objects; the lookahead keeps /Pages, the tree node, out of the count.
        return int(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }

    // printer and dialogs are declared before printing, which is built with them.
    QString pdfPath = app.tempPath(QStringLiteral("print.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    ScriptedPrintDialogs dialogs;
    ViewPrinting printing{view, printer, dialogs};
};

} // namespace

TEST_F(ViewPrintingTest, DirectPrintPrintsEveryPageWithoutADialog)
{
    // 30 rows at 24 a page make 2 pages.
    addDevices(30);
    CMainFrame frame;
    printing.ConnectCommands(frame);
    for (int id : {CommandIds::FilePrintSetup, CommandIds::FilePrint, CommandIds::FilePrintDirect,
                   CommandIds::FilePrintPreview})
        EXPECT_TRUE(frame.action(id)->isEnabled()) << id;

    frame.action(CommandIds::FilePrintDirect)->trigger();
    // Direct printing asks for no dialog at all.
    EXPECT_EQ(dialogs.shown(), 0);
    EXPECT_EQ(pdfPages(), 2);
    EXPECT_EQ(view.rowsPerPage(), 24);
    EXPECT_TRUE(app.messages().shown().isEmpty());
}

TEST_F(ViewPrintingTest, PrintingCountsItsPagesOnThePrinterChosenInTheDialog)
{
    addDevices(40);
    struct Case {
        const char* what;
        int from;
        int to;
        int pages;
    } const cases[] = {{"all", 1, INT_MAX, 3}, {"the second", 2, 2, 1}, {"past the last", 3, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdfPath);
        // Reset to A4 per case, since the choice turned the printer to A5 in the case before.
        printer.setPageSize(QPageSize(QPageSize::A4));
        // A5 gives 15 rows a page.
        dialogs.choose = [&](QPrinter& chosen, CPrintInfo& info) {
            chosen.setPageSize(QPageSize(QPageSize::A5));
            info.fromPage = c.from;
            info.toPage = c.to;
            return true;
        };
        EXPECT_TRUE(printing.OnFilePrint());
        // The range is offered on A4, where 40 rows make 2 pages; printing on A5 then makes 3.
        EXPECT_EQ(dialogs.offeredMaxPage, 2);
        EXPECT_EQ(view.GetPageCount(), 3);
        EXPECT_EQ(pdfPages(), c.pages);
    }

    QFile::remove(pdfPath);
    // With no choice the dialog cancels: OnFilePrint returns false and no file is written.
    dialogs.choose = nullptr; // cancelled
    EXPECT_FALSE(printing.OnFilePrint());
    EXPECT_EQ(pdfPages(), -1);
}

TEST_F(ViewPrintingTest, ThePreviewShowsThePagesOfItsPrinterTwoSideBySide)
{
    addDevices(46);
    // 277 mm: 22 rows a page, where the 23 of a view never printed give two pages.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printing.OnFilePrintPreview();
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_EQ(view.rowsPerPage(), 22);
    // 46 rows at 22 a page give the preview the view's 3 pages.
    EXPECT_EQ(dialogs.previewPageCount, view.GetPageCount());
    EXPECT_EQ(dialogs.previewPageCount, 3);
    EXPECT_EQ(dialogs.previewMode, QPrintPreviewWidget::FacingPagesView);
}

TEST_F(ViewPrintingTest, PrinterSetUpOpensOnTheProgramsPrinter)
{
    CMainFrame frame;
    printing.ConnectCommands(frame);
    // The setup command opens the page setup once and prints nothing.
    frame.action(CommandIds::FilePrintSetup)->trigger();
    EXPECT_EQ(dialogs.pageSetups, 1);
    EXPECT_EQ(pdfPages(), -1);
}

TEST_F(ViewPrintingTest, APrinterThatCannotStartIsReported)
{
    addDevices(2);
    // The folder does not exist, so printing cannot start and the message is shown.
    printer.setOutputFileName(app.tempPath(QStringLiteral("missing/folder/print.pdf")));
    EXPECT_FALSE(printing.OnFilePrintDirect());
    EXPECT_EQ(app.messages().texts(), QStringList{"No se puede imprimir en la impresora elegida."});
}

namespace {

// The view's printing on the printers of a CUPS server of the test's own: "Oficina" and
// "Planta2" take jobs and keep them stopped in their queues, "Cerrada" accepts none.
class ViewPrintingCupsTest : public ViewFixture {
protected:
    using Printer = PrivateCupsServer::Printer;

    // Both the variable and the client library are pointed at the server's socket.
    ViewPrintingCupsTest()
    {
        // This thread's requests, Qt's print support's included, go to the test's server.
        qputenv("CUPS_SERVER", QFile::encodeName(server.socketPath()));
        cupsSetServer(QFile::encodeName(server.socketPath()).constData());
        doc.SetTitle("imprimir.caf");
        addDevices(30);
    }
    ~ViewPrintingCupsTest() override
    {
        // Back to the test home's server and to the library's default.
        qputenv("CUPS_SERVER", noServer);
        cupsSetServer(nullptr);
    }

    void SetUp() override
    {
        // A server that could not start skips the test with its reason.
        if (!server.unavailable().isEmpty())
            GTEST_SKIP() << server.unavailable().toStdString();
    }

    QStringList jobsSeen() const
    {
        QStringList seen;
        for (const PrivateCupsServer::Job& job : server.jobs())
            seen << job.printer + ": " + job.name;
        return seen;
    }

    // The one the test home names, which nobody serves.
    const QByteArray noServer = qgetenv("CUPS_SERVER");
    PrivateCupsServer server{{Printer{"Oficina", true, true}, Printer{"Planta2"}, Printer{"Cerrada", false}}};
    ScriptedPrintDialogs dialogs;
};

} // namespace

// The program sends the job itself, to learn whether it was taken; it must carry what Qt's
// own backend sends for the same printer settings.
TEST_F(ViewPrintingCupsTest, AJobCarriesWhatQtsOwnBackendSendsForTheSameSettings)
{
    const struct {
        const char* what;
        std::function<void(QPrinter&)> set;
    } cases[] = {
        {"as the printer starts", [](QPrinter&) {}},
        {"landscape A5, two copies collated",
         [](QPrinter& printer) {
             printer.setPageSize(QPageSize(QPageSize::A5));
             printer.setPageOrientation(QPageLayout::Landscape);
             printer.setCopyCount(2);
             printer.setCollateCopies(true);
         }},
        {"three copies uncollated, letter paper",
         [](QPrinter& printer) {
             printer.setPageSize(QPageSize(QPageSize::Letter));
             printer.setCopyCount(3);
             printer.setCollateCopies(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Qt prints first through its own backend; the native format sends the job to the printer,
        // not to a file.
        QPrinter byQt(QPrinter::HighResolution);
        byQt.setPrinterName("Oficina");
        ASSERT_EQ(byQt.outputFormat(), QPrinter::NativeFormat);
        c.set(byQt);
        byQt.setDocName("imprimir.caf");
        QPainter painter;
        ASSERT_TRUE(painter.begin(&byQt));
        painter.drawText(100, 100, "Qt");
        ASSERT_TRUE(painter.end());

        QPrinter byUs(QPrinter::HighResolution);
        byUs.setPrinterName("Oficina");
        c.set(byUs);
        ViewPrinting printing(view, byUs, dialogs);
        EXPECT_TRUE(printing.OnFilePrintDirect());
        EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();

        // The last two jobs are Qt's and ours, in that order, and their attributes must be equal.
        const QList<PrivateCupsServer::Job> jobs = server.jobs();
        ASSERT_GE(jobs.size(), 2);
        const PrivateCupsServer::Job& ours = jobs.at(jobs.size() - 1);
        EXPECT_EQ(ours.name, "imprimir.caf");
        EXPECT_EQ(ours.printer, "Oficina");
        EXPECT_EQ(ours.attributes, jobs.at(jobs.size() - 2).attributes);
    }
}

TEST_F(ViewPrintingCupsTest, APrinterChosenInTheDialogThatRefusesJobsIsNamedAndNothingIsSent)
{
    QPrinter printer(QPrinter::HighResolution);
    ViewPrinting printing(view, printer, dialogs);
    // The choice reports whether the printer name stuck; Cerrada refuses jobs, so a message names
    // it and no job is sent.
    dialogs.choose = [](QPrinter& chosen, CPrintInfo& info) {
        chosen.setPrinterName("Cerrada");
        info.fromPage = 1;
        info.toPage = INT_MAX;
        return chosen.printerName() == "Cerrada";
    };
    EXPECT_FALSE(printing.OnFilePrint());
    EXPECT_EQ(app.messages().texts(), QStringList{"La impresora Cerrada no acepta trabajos."});
    EXPECT_EQ(jobsSeen(), QStringList());

    app.messages().clear();
    // Planta2 takes one job, named after the document's title.
    dialogs.choose = [](QPrinter& chosen, CPrintInfo& info) {
        chosen.setPrinterName("Planta2");
        info.fromPage = 1;
        info.toPage = INT_MAX;
        return true;
    };
    EXPECT_TRUE(printing.OnFilePrint());
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
    EXPECT_EQ(jobsSeen(), QStringList{"Planta2: imprimir.caf"});
}

TEST_F(ViewPrintingCupsTest, APreviewSendsNothingAndItsPrintButtonSendsOneJob)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName("Planta2");
    ViewPrinting printing(view, printer, dialogs);
    // The preview is built but not shown; laying out its 2 pages sends no job, and the widget's
    // print sends one.
    const std::unique_ptr<QPrintPreviewDialog> preview = printing.CreatePreview();
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->updatePreview();
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(jobsSeen(), QStringList());
    pages->print();
    EXPECT_EQ(jobsSeen(), QStringList{"Planta2: imprimir.caf"});
    EXPECT_TRUE(app.messages().shown().isEmpty()) << app.messages().texts().join('|').toStdString();
}
