#pragma once

#include "ui/CPrintInfo.h"

#include <QObject>

#include <memory>

class COrmiView;
class CMainFrame;
class PrintDialogs;
class QPrinter;
class QPrintPreviewDialog;

// The view's four print commands over the program's one printer, the last one used: printer
// set-up, print with the dialog, print without it and print preview. Pages are counted on
// the printer that prints them, so the pages printed, the range offered and the footer's
// page count agree. A print on a printer of the print system is one job named after the
// document; it counts as printed only when the printer took it (CupsPrintJob): a printer
// that does not accept jobs is refused before anything is drawn, one that refuses the job
// after, each with a message naming it.
class ViewPrinting : public QObject {
public:
    // Said when the printer cannot be opened.
    static constexpr int PrintFailedText = 20600;
    // "No se encuentra la impresora %s."
    static constexpr int UnknownPrinterText = 20610;
    // "La impresora %s no acepta trabajos."
    static constexpr int PrinterRefusesJobsText = 20612;
    // "La impresora %s no ha aceptado el trabajo: %s"
    static constexpr int JobNotTakenText = 20613;

    // The commands stay connected while this lives.
    ViewPrinting(COrmiView& view, QPrinter& printer, PrintDialogs& dialogs);

    // Connects and enables the four commands of the frame; none runs while a transfer holds
    // the wait window (fw::WaitUi::transferRunning).
    void ConnectCommands(CMainFrame& frame);

    void OnFilePrintSetup();
    // False when cancelled or when the printer failed (after a message).
    bool OnFilePrint();
    bool OnFilePrintDirect();
    void OnFilePrintPreview();

    // The preview of every page on the printer, two pages side by side; the dialog is not
    // shown yet.
    std::unique_ptr<QPrintPreviewDialog> CreatePreview();
    // Counts the pages on the printer and prints every one (a preview draws this way too).
    bool PrintAll(QPrinter& printer, bool preview);

    // The printable area of the printer in whole millimetres, truncated.
    static void MeasurePrinter(const QPrinter& printer, CPrintInfo& info);

private:
    bool printPages(QPrinter& printer, CPrintInfo& info);
    bool sendPages(const QPrinter& printer, CPrintInfo& info);
    bool drawPages(QPrinter& printer, CPrintInfo& info);
    static void warn(const QString& message);

    COrmiView& m_view;
    QPrinter& m_printer;
    PrintDialogs& m_dialogs;
};
