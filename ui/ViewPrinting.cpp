/*
 * Runs the view's print commands on one printer. Each print path measures the printable area in
 * millimetres into a CPrintInfo and lets the view fix the page range, either through the print
 * dialog or at once. Pages then go one of two ways: to a CUPS job when the printer belongs to the
 * print system and no preview is painting, or straight onto the printer through a QPainter.
 * Drawing calls the view's begin, per-page and end hooks in that order, each time with a fresh
 * PainterCanvas over the same painter.
 */
#include "ui/ViewPrinting.h"

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "fw/Application.h"
#include "fw/MessageBoxes.h"
#include "fw/WaitUi.h"
#include "ui/COrmiView.h"
#include "ui/CupsPrintJob.h"
#include "ui/PainterCanvas.h"
#include "ui/PrintDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <functional>

namespace {

// Through the dialog's own view-mode buttons (single, facing, all pages), so that the
// button shown pressed is the mode shown.
void showTwoPages(QPrintPreviewDialog& preview)
{
    // The view-mode group is taken to be the first action group with exactly three actions, and
    // index 1 is its facing-pages button.
    constexpr int ViewModes = 3;
    constexpr int FacingPages = 1;
    for (QActionGroup* group : preview.findChildren<QActionGroup*>()) {
        if (group->actions().size() == ViewModes) {
            group->actions().at(FacingPages)->trigger();
            return;
        }
    }
    // When no such group exists, the preview widget is switched directly and no button changes
    // state.
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
        pages->setViewMode(QPrintPreviewWidget::FacingPagesView);
}

// The preview draws through a paint engine of its own on the printer it shows; its Print
// button draws on the printer itself.
bool drawsPreview(QPrinter& printer)
{
    const QPaintEngine* engine = printer.paintEngine();
    // A printer with no paint engine counts as not previewing.
    return engine && engine->type() == QPaintEngine::Picture;
}

} // namespace

ViewPrinting::ViewPrinting(COrmiView& view, QPrinter& printer, PrintDialogs& dialogs)
    : m_view(view)
    , m_printer(printer)
    , m_dialogs(dialogs)
{
}

void ViewPrinting::ConnectCommands(CMainFrame& frame)
{
    using namespace CommandIds;
    const std::pair<int, std::function<void()>> commands[] = {
        {FilePrintSetup, [this] { OnFilePrintSetup(); }},
        {FilePrint, [this] { OnFilePrint(); }},
        {FilePrintDirect, [this] { OnFilePrintDirect(); }},
        {FilePrintPreview, [this] { OnFilePrintPreview(); }},
    };
    for (const auto& [id, handler] : commands) {
        QAction* command = frame.action(id);
        command->setEnabled(true);
        // Nothing prints while a transfer runs or settles: it may be changing the document.
        // (An init-capture: Clang before 16 cannot capture a structured binding.)
        connect(command, &QAction::triggered, this, [handler = handler] {
            // The check is made each time the command fires, so a command triggered during a
            // transfer is dropped, not queued.
            if (!fw::WaitUi::transferRunning())
                handler();
        });
    }
}

void ViewPrinting::OnFilePrintSetup() { m_dialogs.PageSetup(m_printer); }

bool ViewPrinting::OnFilePrint()
{
    CPrintInfo info;
    // The first measurement lets the view count pages for the current paper; the callback measures
    // again because the dialog may change the printer or the paper.
    MeasurePrinter(m_printer, info);
    const bool chosen = m_view.OnPreparePrinting(info, [this](CPrintInfo& choice) {
        if (!m_dialogs.Print(m_printer, choice))
            return false;
        MeasurePrinter(m_printer, choice);
        return true;
    });
    // Nothing is drawn when the dialog was cancelled.
    return chosen && printPages(m_printer, info);
}

bool ViewPrinting::OnFilePrintDirect() { return PrintAll(m_printer, false); }

void ViewPrinting::OnFilePrintPreview()
{
    // The dialog is destroyed when this handler returns, so Preview must be done with it by then.
    const std::unique_ptr<QPrintPreviewDialog> preview = CreatePreview();
    m_dialogs.Preview(*preview);
}

std::unique_ptr<QPrintPreviewDialog> ViewPrinting::CreatePreview()
{
    auto preview = std::make_unique<QPrintPreviewDialog>(&m_printer, m_view.window());
    // Each redraw (a new printer or paper in the dialog) counts the pages again.
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintAll(*printer, true); });
    showTwoPages(*preview);
    return preview;
}

bool ViewPrinting::PrintAll(QPrinter& printer, bool preview)
{
    CPrintInfo info;
    info.direct = !preview;
    // Exactly one of these two flags is set.
    info.preview = preview;
    MeasurePrinter(printer, info);
    // The callback accepts without showing a dialog, so the range the view proposes is the one
    // printed.
    m_view.OnPreparePrinting(info, [](CPrintInfo&) { return true; });
    return printPages(printer, info);
}

void ViewPrinting::MeasurePrinter(const QPrinter& printer, CPrintInfo& info)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // int() truncates, so a width of 199.9 mm becomes 199.
    info.horzSizeMm = int(area.width());
    info.vertSizeMm = int(area.height());
}

bool ViewPrinting::printPages(QPrinter& printer, CPrintInfo& info)
{
    // The job's name in the print system, and the PDF file's title.
    if (!printer.paintingActive())
        printer.setDocName(m_view.GetDocument() ? m_view.GetDocument()->GetTitle() : QString());
    // While the preview paints through its Picture engine, a print-system printer is drawn on
    // directly, so the pages go to the preview and not to a job.
    if (CupsPrintJob::isPrintSystemPrinter(printer) && !drawsPreview(printer))
        return sendPages(printer, info);
    return drawPages(printer, info);
}

bool ViewPrinting::sendPages(const QPrinter& printer, CPrintInfo& info)
{
    const fw::StringTable& strings = fw::Application::get().strings();
    const QString name = printer.printerName();
    // The printer's state is checked before any drawing, so a refusing or unknown printer costs no
    // work.
    switch (CupsPrintJob::printerState(name)) {
    case CupsPrintJob::PrinterState::Accepting:
        break;
    case CupsPrintJob::PrinterState::Refusing:
        warn(strings.format(PrinterRefusesJobsText, {name}));
        return false;
    case CupsPrintJob::PrinterState::Missing:
        warn(strings.format(UnknownPrinterText, {name}));
        return false;
    }
    CupsPrintJob job(printer);
    if (!job.pages()) {
        warn(strings.text(PrintFailedText));
        return false;
    }
    // The pages are drawn onto the job's own printer first; only then is the job sent.
    if (!drawPages(*job.pages(), info))
        return false;
    const CupsPrintJob::Sent sent = job.send();
    // A positive job id means CUPS took the job; otherwise sent.reason goes into the message.
    if (sent.jobId > 0)
        return true;
    warn(strings.format(JobNotTakenText, {name, sent.reason}));
    return false;
}

void ViewPrinting::warn(const QString& message)
{
    fw::MessageBoxes::box(message, fw::MessageButtons::Ok, fw::MessageIcon::Warning);
}

bool ViewPrinting::drawPages(QPrinter& printer, CPrintInfo& info)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        warn(fw::Application::get().strings().text(PrintFailedText));
        return false;
    }
    // The printable area in device pixels, converted to logical units for each page below.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto canvas = [&] { return PainterCanvas(painter, info.horzSizeMm, info.vertSizeMm); };
    {
        PainterCanvas dc = canvas();
        m_view.OnBeginPrinting(dc, info);
    }
    // Both ends of the range are included; when fromPage exceeds toPage no page is drawn, but the
    // begin and end hooks still run.
    for (int page = info.fromPage; page <= info.toPage; ++page) {
        // A new page is started only between pages, so no blank page comes first.
        if (page != info.fromPage)
            printer.newPage();
        // Each page starts from the same drawing state.
        PainterCanvas dc = canvas();
        // The lower-right corner of the printable area in logical units, as they stand before
        // OnPrepareDC changes the canvas.
        const QPoint corner = dc.DPtoLP(QPoint(area.width(), area.height()));
        info.currentPage = page;
        info.drawRect = {0, 0, corner.x(), corner.y()};
        m_view.OnPrepareDC(dc, &info);
        m_view.OnPrint(dc, info);
    }
    // The end hook also gets a fresh canvas.
    PainterCanvas dc = canvas();
    m_view.OnEndPrinting(dc, info);
    // A file that could not be written whole.
    if (!painter.end()) {
        warn(fw::Application::get().strings().text(PrintFailedText));
        return false;
    }
    return true;
}
