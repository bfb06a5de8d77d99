/*
 * Prints from the command line only after checking the printer against the print system's list. A
 * named printer must appear in that list exactly, and an empty name takes the listed default. The
 * chosen printer must also accept jobs. Only then is the name set on the shared QPrinter and the
 * view's direct print run. Each refusal shows a warning and returns false.
 */
#include "ui/CommandLinePrint.h"

#include "fw/Application.h"
#include "fw/MessageBoxes.h"
#include "ui/ViewPrinting.h"

#include <QPrinter>

CommandLinePrint::CommandLinePrint(ViewPrinting& printing, QPrinter& printer, Printers printers)
    : m_printing(printing)
    , m_printer(printer)
    , m_printers(std::move(printers))
{
}

bool CommandLinePrint::Run(const QString& printerName)
{
    // The list is read once per run, so every check below sees the same snapshot.
    const PrinterList listed = m_printers();
    const fw::StringTable& strings = fw::Application::get().strings();
    const auto refuse = [](const QString& message) {
        fw::MessageBoxes::box(message, fw::MessageButtons::Ok, fw::MessageIcon::Warning);
        return false;
    };
    if (printerName.isEmpty() && listed.defaultName.isEmpty())
        return refuse(strings.text(NoDefaultPrinterText));
    // Exactly as listed: Qt takes no other spelling and would keep the printer it had.
    if (!printerName.isEmpty() && !listed.names.contains(printerName))
        return refuse(strings.format(UnknownPrinterText, {printerName}));
    const QString chosen = printerName.isEmpty() ? listed.defaultName : printerName;
    if (!listed.accepts(chosen))
        return refuse(strings.format(PrinterRefusesJobsText, {chosen}));
    m_printer.setPrinterName(chosen);
    return m_printing.OnFilePrintDirect();
}
