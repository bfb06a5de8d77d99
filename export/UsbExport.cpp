/*
 * Runs one USB export: the document picks the machine model, the exporter fills the save request,
 * and the dialog repeats until a name is accepted. The header and the compiled text are put
 * together in memory and written only after compiling succeeds; the user is then told whether the
 * file was written.
 */
#include "export/UsbExport.h"

#include "app/COrmiDoc.h"
#include "export/CExportaUSB.h"
#include "export/SaveDialogHost.h"
#include "fw/Application.h"
#include "fw/AtomicFile.h"
#include "fw/MessageBoxes.h"
#include "fw/SystemFileName.h"

#include <QDir>
#include <QFileInfo>

UsbExport::UsbExport(COrmiDoc& document, SaveDialogHost& dialog, UsbDeviceLocator locator)
    : m_document(document)
    , m_dialog(dialog)
    , m_locator(std::move(locator))
{
}

void UsbExport::Run()
{
    CExportaUSB exporter(m_locator);
    if (!m_document.SelectMachineModel())
        return;
    SaveDialogRequest request;
    // False here ends the run before any dialog opens.
    if (!exporter.PreparaDialogoGuardar(request))
        return;
    const std::optional<QString> path = choosePath(request);
    if (!path)
        return;
    QByteArray file;
    // The header goes first; the text compiled into the exporter is appended after it.
    CExportaUSB::EscribeCabecera(m_document.GetManagementMachineType(), file);
    // A product that does not fit has been named to the user; no half configuration is written.
    if (!m_document.CompileProgram(exporter))
        return;
    file += exporter.text();
    const fw::StringTable& strings = fw::Application::get().strings();
    // The stick may be pulled right after the message: the bytes reach the medium first.
    QString reason;
    if (!fw::AtomicFile::write(*path, file, &reason)) {
        const QString name = QDir::toNativeSeparators(fw::SystemFileName::shown(*path));
        fw::MessageBoxes::box(strings.text(NotExportedText) + u'\n' + name + u'\n' + reason, fw::MessageButtons::Ok,
                              fw::MessageIcon::Warning);
        return;
    }
    fw::MessageBoxes::box(strings.text(ExportedText));
}

std::optional<QString> UsbExport::choosePath(const SaveDialogRequest& request)
{
    // A name refused by the exporter's name rule or by SystemFileName::accept reopens the dialog
    // with the same request; only Cancel or an accepted name leaves.
    for (;;) {
        const std::optional<QString> path = m_dialog.Run(request);
        if (!path
            || (CExportaUSB::CompruebaNombreFichero(QFileInfo(*path).fileName()) && fw::SystemFileName::accept(*path)))
            return path;
    }
}
