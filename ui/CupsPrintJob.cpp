/*
 * Sends a print straight to CUPS so that its answer is not lost. The constructor copies the
 * QPrinter's name, title and options and opens a temporary PDF, on which a second QPrinter draws
 * the pages. send passes that file, as it stands, to cupsPrintFile and reports the job id or
 * CUPS's last error, so the pages must be finished before it. The static helpers test whether a
 * QPrinter prints through the print system and ask CUPS whether a queue accepts jobs. They split a
 * "queue/instance" name at its first slash.
 */
#include "ui/CupsPrintJob.h"

#include <QDir>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

namespace {

// Where Qt's CUPS backend keeps the options chosen in the print dialog (job sheets, pages per
// sheet, page set, the printer's own options): name and value after one another.
constexpr auto DialogOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// CUPS takes a queue's name; an instance ("queue/instance") names only saved settings.
QByteArray queueName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit(); }

// Everything after the first slash; a plain queue name gives an empty instance.
QByteArray instanceName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 1).toLocal8Bit(); }

// Options come in a fixed order: the paper key, then copies and Collate only for two or more
// copies, then one sides value, landscape, and last the pairs the dialog chose. For example, two
// collated portrait copies with DuplexAuto give media, copies=2, Collate=True and
// sides=two-sided-long-edge.
CupsPrintJob::Options jobOptions(const QPrinter& printer)
{
    CupsPrintJob::Options options;
    const QPageLayout layout = printer.pageLayout();
    options.append(CupsPrintJob::Option("media", layout.pageSize().key().toLocal8Bit()));
    const int copies = printer.copyCount();
    if (copies > 1)
        options.append(CupsPrintJob::Option("copies", QByteArray::number(copies)));
    if (copies > 1 && printer.collateCopies())
        options.append(CupsPrintJob::Option("Collate", "True"));
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.append(CupsPrintJob::Option("sides", "one-sided"));
        break;
    case QPrinter::DuplexAuto:
        options.append(CupsPrintJob::Option("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                 : "two-sided-short-edge"));
        break;
    case QPrinter::DuplexLongSide:
        options.append(CupsPrintJob::Option("sides", "two-sided-long-edge"));
        break;
    case QPrinter::DuplexShortSide:
        options.append(CupsPrintJob::Option("sides", "two-sided-short-edge"));
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.append(CupsPrintJob::Option("landscape", ""));
    const QStringList chosen = printer.printEngine()->property(DialogOptionsKey).toStringList();
    // Entries are taken two at a time; an odd last name without a value is dropped, so five
    // entries give two options.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.append(CupsPrintJob::Option(chosen.at(i).toLocal8Bit(), chosen.at(i + 1).toLocal8Bit()));
    return options;
}

} // namespace

bool CupsPrintJob::isPrintSystemPrinter(const QPrinter& printer)
{
    // A native printer with no name does not count, so the caller draws on it directly.
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

CupsPrintJob::PrinterState CupsPrintJob::printerState(const QString& printerName)
{
    const QByteArray instance = instanceName(printerName);
    // An empty instance passes null, so CUPS looks up the queue itself rather than a named
    // instance.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName(printerName).constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return PrinterState::Missing;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // Only an explicit "false" counts as refusing; a printer that does not report the attribute
    // counts as accepting.
    const bool refusing = accepting && qstrcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    return refusing ? PrinterState::Refusing : PrinterState::Accepting;
}

CupsPrintJob::CupsPrintJob(const QPrinter& printer)
    : m_printerName(printer.printerName())
    , m_title(printer.docName())
    , m_options(jobOptions(printer))
    , m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("ormi-XXXXXX.pdf")))
{
    // If the file cannot be opened, m_pages stays null, which is how pages() tells the caller that
    // nothing can be drawn.
    if (!m_file.open())
        return;
    // The PDF copies the paper, margins, resolution and colour of the printer, so the pages come
    // out laid out as they would on it.
    m_pages = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pages->setOutputFormat(QPrinter::PdfFormat);
    m_pages->setOutputFileName(m_file.fileName());
    m_pages->setFullPage(printer.fullPage());
    m_pages->setPageLayout(printer.pageLayout());
    m_pages->setResolution(printer.resolution());
    m_pages->setColorMode(printer.colorMode());
    m_pages->setDocName(printer.docName());
    m_pages->setCreator(printer.creator());
}

CupsPrintJob::~CupsPrintJob() = default;

CupsPrintJob::Sent CupsPrintJob::send()
{
    int count = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : m_options)
        count = cupsAddOption(name.constData(), value.constData(), count, &options);
    // The file name is encoded as the file system expects, and the title is encoded in the local
    // 8-bit encoding.
    const int jobId = cupsPrintFile(queueName(m_printerName).constData(), QFile::encodeName(m_file.fileName()).constData(),
                                    m_title.toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    // cupsPrintFile returns 0 when CUPS did not take the job; a positive value is the job's id.
    if (jobId > 0)
        return {jobId, {}};
    return {0, QString::fromUtf8(cupsLastErrorString())};
}
