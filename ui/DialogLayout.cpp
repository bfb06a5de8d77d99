/*
 * Builds the shared look of the edit dialogs. stack places the sections and then the button box in
 * one vertical layout whose size its contents fix. The other helpers make or size single widgets:
 * number edits, a grid of field columns, edits that look like labels, and a short read-only note.
 */
#include "ui/DialogLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace DialogLayout {

void stack(QDialog* dialog, std::initializer_list<QWidget*> sections, QDialogButtonBox* buttons)
{
    auto* layout = new QVBoxLayout(dialog);
    for (QWidget* section : sections)
        layout->addWidget(section);
    layout->addWidget(buttons);
    // With SetFixedSize the dialog cannot be resized by hand and follows its contents when widgets
    // are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// One zero more than asked is measured; for example, 5 digits measures "000000" and adds 40
// pixels.
void fixNumberWidth(QWidget* edit, int digits)
{
    const QFontMetrics metrics(edit->font());
    // Room for the digits, the frame and the arrows.
    edit->setFixedWidth(metrics.horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 40);
}

QGridLayout* fieldGrid(QWidget* section)
{
    auto* grid = new QGridLayout(section);
    // The field column takes all the spare width, so labels and units keep their natural size.
    grid->setColumnStretch(1, 1);
    return grid;
}

QLineEdit* labelEdit(Qt::Alignment alignment)
{
    auto* edit = new QLineEdit;
    edit->setAlignment(alignment);
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("background: transparent"));
    return edit;
}

QPlainTextEdit* hintEdit()
{
    auto* hint = new QPlainTextEdit;
    hint->setReadOnly(true);
    hint->setFocusPolicy(Qt::NoFocus);
    // Three text lines plus 10 pixels for the frame and margins.
    hint->setFixedHeight(hint->fontMetrics().lineSpacing() * 3 + 10);
    return hint;
}

void setHint(QPlainTextEdit* hint, const QString& text)
{
    // A line may break after a hyphen; a word joiner between "-" and ">" forbids it there.
    QString shown = text;
    // Each "->" gets a word joiner.
    shown.replace(QStringLiteral("->"), QStringLiteral("-\u2060>"));
    hint->setPlainText(shown);
}

} // namespace DialogLayout
