/*
 * Edits a product's name in two forms: the machine's byte name and a wide name that can be
 * converted into it through a chosen code page. DoDataExchange sets the title and exchanges the
 * byte name both ways; the wide name, code-page list and hint are filled only on load. The Convert
 * button writes the converted wide text into the byte-name field. Choosing a code page stores it
 * in m_data, which the next conversion uses.
 */
#include "ui/NombrePctoDispensadorT38A.h"

#include "fw/Application.h"
#include "fw/Windows1252.h"
#include "ui/ComboItems.h"
#include "ui/DialogLayout.h"
#include "ui/NameConversion.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int HintTextId = 217;
} // namespace

NombrePctoDispensadorT38A::NombrePctoDispensadorT38A(NombrePctoDlgData& record, QWidget* parent)
    : fw::Dialog(TemplateId, parent)
    , m_record(record)
    , m_data(record)
    , m_name(addItem(NameEdit, new QLineEdit))
    , m_wideName(addItem(WideNameEdit, new QLineEdit))
    , m_codePage(addItem(CodePageList, new QComboBox))
    , m_hint(addItem(HintText, DialogLayout::hintEdit()))
{
    // The wide name is capped at the same length to which it is cut on load.
    m_wideName->setMaxLength(NombrePctoDlgData::MaxWideUnits);
    // The byte-name field is kept at least as wide as 40 "M" characters.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))));
    auto* convert = addItem(ConvertButton, new QPushButton(itemText(ConvertButton)));
    // Without auto-default the button does not become the default when it takes focus, so Enter
    // still goes to the dialog's default button.
    convert->setAutoDefault(false);

    auto* description = new QGroupBox(itemText(DescriptionGroup));
    auto* layout = new QVBoxLayout(description);
    layout->addWidget(m_name);
    layout->addWidget(m_wideName);
    auto* codePageRow = new QHBoxLayout;
    codePageRow->addWidget(convert);
    codePageRow->addStretch();
    codePageRow->addWidget(new QLabel(itemText(CodePageLabel)));
    codePageRow->addWidget(m_codePage);
    layout->addLayout(codePageRow);
    layout->addWidget(m_hint);

    DialogLayout::stack(this, {description}, makeButtons());
    // Tab moves from the wide name straight to the button that converts it.
    setTabOrder(m_wideName, convert);
    connect(convert, &QPushButton::clicked, this, &NombrePctoDispensadorT38A::OnConvertir);
    connect(m_codePage, &QComboBox::activated, this, &NombrePctoDispensadorT38A::OnSelchangeCodepage);
}

void NombrePctoDispensadorT38A::DoDataExchange(fw::DataExchange& dx)
{
    setWindowTitle(m_data.caption);
    dx.text(m_name, m_data.name);
    // Only the byte name is read back; the wide name field is not.
    if (dx.isSaving())
        return;
    m_wideName->setText(m_data.wideName.left(NombrePctoDlgData::MaxWideUnits));
    ComboItems::fillCodePages(m_codePage, m_data.codePage);
    DialogLayout::setHint(m_hint, fw::Application::get().strings().text(HintTextId));
}

void NombrePctoDispensadorT38A::OnConvertir()
{
    // An empty result leaves the byte name as it was. The converted bytes are shown through
    // Windows-1252, the same encoding used for the other names.
    if (const auto converted = NameConversion::convertWithCodePage(m_wideName->text(), m_data.codePage))
        m_name->setText(fw::Windows1252::decode(*converted));
}

void NombrePctoDispensadorT38A::OnSelchangeCodepage()
{
    const quint32 codePage = ComboItems::codePageOf(ComboItems::currentData(m_codePage));
    // A code page of 0 from the combo is ignored, and the previous one is kept.
    if (codePage != 0)
        m_data.codePage = codePage;
}
