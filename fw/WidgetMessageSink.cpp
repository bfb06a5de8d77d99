/*
 * Shows a framework Message as a modal Qt message box and turns the pressed button back into a
 * MessageAnswer. show() maps the message's icon, button set and default answer through iconOf()
 * and buttonOf(), fits the caption, runs the box's own event loop and maps its result back.
 */
#include "fw/WidgetMessageSink.h"

#include "fw/DialogFit.h"

#include <QMessageBox>

namespace fw {

namespace {

// None, like any value not listed, falls through to no icon.
QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok, like any answer not listed, becomes the Ok button.
QMessageBox::StandardButton buttonOf(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageAnswer WidgetMessageSink::show(const Message& message)
{
    // Only framework messages get the owner window as parent; any other kind opens as a window of
    // its own.
    QWidget* owner = message.kind == MessageKind::Framework ? m_owner.data() : nullptr;
    QMessageBox box(iconOf(message.icon), message.caption, message.text, QMessageBox::NoButton, owner);
    switch (message.buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Esc answers No, never Yes.
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(buttonOf(message.defaultAnswer));
    DialogFit::fitCaption(box);
    // exec() gives the pressed standard button; any other result, Ok included, reads as Ok.
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::Ok;
    }
}

} // namespace fw
