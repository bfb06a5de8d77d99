/*
 * Builds the printer list from the names and default printer that Qt reports, then adds the CUPS
 * destinations that report they do not accept jobs, named as queue or queue/instance so they match
 * Qt's names.
 */
#include "ui/PrinterList.h"

#include <QPrinterInfo>

#include <cups/cups.h>

PrinterList PrinterList::query()
{
    // The names as Qt takes them ("queue" or "queue/instance").
    PrinterList list{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName(), {}};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        // A destination without this option, or with any value but "false", counts as accepting
        // and is skipped.
        if (!accepting || qstrcmp(accepting, "false") != 0)
            continue;
        QString name = QString::fromLocal8Bit(dest.name);
        if (dest.instance)
            name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
        list.refusing << name;
    }
    cupsFreeDests(count, dests);
    return list;
}
