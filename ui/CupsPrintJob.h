#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryFile>

#include <memory>

class QPrinter;

// A print on a printer of the print system (CUPS), sent by the program itself so that it
// learns whether the printer took the job: Qt's own CUPS backend drops CUPS's answer, and a
// printer that refuses jobs would count as printed. As that backend does, the pages are drawn
// into a PDF file laid out as the printer is (paper, margins, resolution, colour), which goes
// to the printer as one job named after the document (the printer's document name), with the
// options the backend sends: paper, copies, collation, sides, orientation and those chosen in
// the print dialog. The file is the job's alone (mode 0600) and is removed with it.
class CupsPrintJob {
public:
    enum class PrinterState { Accepting, Refusing, Missing };

    // A CUPS option: name and value.
    using Option = QPair<QByteArray, QByteArray>;
    using Options = QList<Option>;

    // What CUPS said of a job sent: its id, or 0 and the reason it was not taken.
    struct Sent {
        int jobId = 0;
        QString reason;
    };

    // A printer of the print system; any other (a PDF file, a print preview) is drawn on as
    // it is.
    static bool isPrintSystemPrinter(const QPrinter& printer);
    // Whether the printer ("queue" or "queue/instance") takes jobs now.
    static PrinterState printerState(const QString& printerName);

    // The job takes the printer's settings as they are now.
    explicit CupsPrintJob(const QPrinter& printer);
    ~CupsPrintJob();
    CupsPrintJob(const CupsPrintJob&) = delete;
    CupsPrintJob& operator=(const CupsPrintJob&) = delete;

    // Where the pages are drawn; null when no file of the job's own could be made.
    QPrinter* pages() const { return m_pages.get(); }
    // Sends the pages drawn to the printer.
    Sent send();

    // The options sent with the job, in the order Qt's backend sends them.
    const Options& options() const { return m_options; }

private:
    QString m_printerName;
    QString m_title;
    Options m_options;
    QTemporaryFile m_file;
    std::unique_ptr<QPrinter> m_pages;
};
