/*
 * Edits one device row of a T38A-family document: its type, the container turns and the water
 * pulses, with live estimates in milligrams and cc. The constructor builds the widgets and
 * connects the type combo and both edits to their handlers. DoDataExchange moves turns and pulses
 * between m_data and the edits, and on load it fills the type list. OnInitDialog runs the base
 * initialisation first, then selects the stored type, sets which controls are enabled and shows
 * both estimates. List positions map to T38A row types through typeOfPosition, which skips type 2,
 * and Commit copies m_data back to the record.
 */
#include "ui/DispositivoT38ADlg.h"

#include "app/SetupT38A.h"
#include "fw/Application.h"
#include "fw/TextFormat.h"
#include "fw/UpDownEdit.h"
#include "fw/Windows1252.h"
#include "ui/DialogArt.h"
#include "ui/DialogLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int MilligramsText = 216;
constexpr int WaterText = 222;

QString tableText(int id) { return fw::Application::get().strings().text(id); }

// The number a text starts with, as the machines' own tools read it: leading digits, 0 for none.
int leadingNumber(const QString& text)
{
    // The value stops growing once it passes 100000000, so it stays below 1000000000 and fits an
    // int. For example, " 12ab" gives 12 and "abc" gives 0.
    qint64 value = 0;
    for (QChar ch : text.trimmed()) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9') || value > 100000000)
            break;
        value = value * 10 + (ch.unicode() - '0');
    }
    return int(value);
}

QToolButton* iconButton(const QIcon& icon)
{
    auto* button = new QToolButton;
    button->setIcon(icon);
    // The button shows an icon only; with no focus and auto-raise it behaves as a picture beside
    // the estimate.
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLineEdit* readOnlyEdit()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // Wide enough for the longer estimate with six digits.
    const QFontMetrics metrics = edit->fontMetrics();
    // Both widths are measured from their widest case, six digits before the milligram unit and
    // the water text formatted with 999999, plus 12 pixels for the frame.
    const QString product = QStringLiteral("000000  ") + tableText(MilligramsText);
    const QString water = fw::TextFormat::format(tableText(WaterText), {999999});
    edit->setMinimumWidth(qMax(metrics.horizontalAdvance(product), metrics.horizontalAdvance(water)) + 12);
    return edit;
}

} // namespace

DispositivoT38ADlg::DispositivoT38ADlg(DispositivoT38ADlgData& record, const SetupT38A& setup, QWidget* parent)
    : fw::Dialog(TemplateId, parent)
    , m_record(record)
    , m_data(record)
    , m_setup(setup)
    , m_type(addItem(TypeList, new QComboBox))
    , m_turns(addItem(TurnsEdit, new fw::UpDownEdit))
    , m_pulses(addItem(PulsesEdit, new fw::UpDownEdit))
    , m_productIcon(addItem(ProductIcon, iconButton(DialogArt::productIcon())))
    , m_productEstimate(addItem(ProductEstimate, readOnlyEdit()))
    , m_waterEstimate(addItem(WaterEstimate, readOnlyEdit()))
{
    setWindowTitle(captionText());
    // A group type hides the product estimate: its room stays, so the window keeps its size
    // and its buttons stay under the mouse.
    for (QWidget* hidden : {static_cast<QWidget*>(m_productIcon), static_cast<QWidget*>(m_productEstimate)}) {
        QSizePolicy policy = hidden->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hidden->setSizePolicy(policy);
    }
    m_turns->setDigitsOnly(true);
    // The combo is kept wide enough for 24 characters whatever names it holds.
    m_type->setMinimumContentsLength(24);
    DialogLayout::fixNumberWidth(m_turns, 5);
    DialogLayout::fixNumberWidth(m_pulses, 5);

    auto* typeRow = new QWidget;
    QGridLayout* typeGrid = DialogLayout::fieldGrid(typeRow);
    auto* typeLabel = new QLabel(itemText(TypeLabel));
    typeLabel->setBuddy(m_type);
    typeGrid->addWidget(typeLabel, 0, 0);
    typeGrid->addWidget(m_type, 0, 1);

    auto* values = new QGroupBox(itemText(ValuesGroup));
    QGridLayout* valueGrid = DialogLayout::fieldGrid(values);
    // The stretch moves from the field column to column 2, so the number edits keep their fixed
    // width and the spare room goes to their right.
    valueGrid->setColumnStretch(1, 0);
    valueGrid->setColumnStretch(2, 1);
    valueGrid->addWidget(new QLabel(itemText(TurnsLabel)), 0, 0);
    valueGrid->addWidget(m_turns, 0, 1);
    valueGrid->addWidget(new QLabel(itemText(PulsesLabel)), 1, 0);
    valueGrid->addWidget(m_pulses, 1, 1);

    auto* estimates = new QGroupBox(itemText(EstimatesGroup));
    QGridLayout* estimateGrid = DialogLayout::fieldGrid(estimates);
    estimateGrid->setColumnStretch(0, 0);
    estimateGrid->addWidget(m_productIcon, 0, 0);
    estimateGrid->addWidget(m_productEstimate, 0, 1);
    estimateGrid->addWidget(addItem(WaterIcon, iconButton(DialogArt::waterIcon())), 1, 0);
    estimateGrid->addWidget(m_waterEstimate, 1, 1);

    DialogLayout::stack(this, {typeRow, values, estimates}, makeButtons());
    // activated fires only on the user's choice, not on setCurrentIndex, so selectType at start
    // does not reset the turns.
    connect(m_type, &QComboBox::activated, this, &DispositivoT38ADlg::OnSelchangeTipo);
    // Each edit of turns or pulses updates its estimate at once.
    connect(m_turns, &fw::UpDownEdit::textChanged, this, &DispositivoT38ADlg::OnChangeProducto);
    connect(m_pulses, &fw::UpDownEdit::textChanged, this, &DispositivoT38ADlg::OnChangeAgua);
}

void DispositivoT38ADlg::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    selectType();
    HabilitaPorTipo(selectedType());
    // These ranges bound the arrows only; the exchange checks the stored value against the data's
    // own ranges.
    m_turns->setRange(0, ArrowRange);
    m_pulses->setRange(0, ArrowRange);
    // Types 0 and 1 estimate nothing; for other types the estimate is turns times the type's
    // milligrams per turn. For example, 5 turns at 40 mg per turn give 200.
    m_data.estimatedMilligrams = m_data.type < 2 ? 0 : m_data.turns * milligramsPerTurn(m_data.type);
    // Setting the text fires OnChangeProducto, which works from the combo's type; the call after
    // it makes the estimate computed from m_data the one shown.
    m_turns->setText(QString::number(m_data.turns));
    showProductEstimate(m_data.estimatedMilligrams);
    // The water estimate is filled once here, since the pulses text may not have changed.
    OnChangeAgua();
}

void DispositivoT38ADlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.text(m_pulses->edit(), m_data.waterPulses);
    const ValueRange pulses = DispositivoT38ADlgData::PulsesRange;
    // Each value is converted first and then checked against its data range.
    dx.minMaxInt(m_pulses->edit(), m_data.waterPulses, pulses.lowest, pulses.highest);
    dx.text(m_turns->edit(), m_data.turns);
    const ValueRange turns = DispositivoT38ADlgData::TurnsRange;
    dx.minMaxInt(m_turns->edit(), m_data.turns, turns.lowest, turns.highest);
    // On load, only the type list is filled; the selection is made later, in OnInitDialog.
    if (!dx.isSaving()) {
        fillTypes();
        return;
    }
    // Without a type the row could not be filled.
    if (m_type->currentIndex() < 0)
        dx.fail(m_type, tableText(NoTypeText));
    // Saving takes the type from the combo position, not the text.
    m_data.type = selectedType();
}

void DispositivoT38ADlg::fillTypes()
{
    m_type->clear();
    // The list stops at the first row without a display name, and each item stores its position as
    // data. For example, position 2 stands for type 3.
    for (int position = 0;; ++position) {
        const QByteArray name = m_setup.GetRowDisplayName(typeOfPosition(position), quint32(m_data.family));
        if (name.isEmpty())
            break;
        m_type->addItem(fw::Windows1252::decode(name), position);
    }
}

// By type, not by name: every product row without a product shows the coffee group's name.
void DispositivoT38ADlg::selectType()
{
    // Types 0 and 1 have positions of the same number, and a type of 3 or more sits one position
    // lower. Type 2 has no position of its own, so it selects the item that shows its display
    // name; findText with MatchFixedString ignores case and returns -1 when nothing matches.
    int position = -1;
    if (m_data.type == 0 || m_data.type == 1)
        position = m_data.type;
    else if (m_data.type >= 3)
        position = m_data.type - 1;
    else if (m_data.type == 2)
        position = m_type->findText(fw::Windows1252::decode(m_setup.GetRowDisplayName(2, quint32(m_data.family))),
                                    Qt::MatchFixedString);
    // A position past the end of the list leaves nothing selected.
    m_type->setCurrentIndex(position < m_type->count() ? position : -1);
}

int DispositivoT38ADlg::selectedType() const
{
    // No selection gives NoType; otherwise the position is turned back into its T38A row type.
    return m_type->currentIndex() < 0 ? DispositivoT38ADlgData::NoType : typeOfPosition(m_type->currentIndex());
}

bool DispositivoT38ADlg::isGroupType(int type) const
{
    // A negative type has no row to look up.
    if (type < 0)
        return false;
    const QByteArray name = m_setup.GetRowDisplayName(type, quint32(m_data.family));
    // A type counts as a group when its display name equals either of the two group names.
    return name == m_setup.GetGroupName2(0) || name == m_setup.GetGroupName2(1);
}

int DispositivoT38ADlg::milligramsPerTurn(int type) const
{
    // Setup row type − 1 is read, so type 3 uses row 2. Types below 2, or a row the setup does not
    // return, give 0 milligrams per turn.
    const auto row = m_setup.GetSetupRow(type - 1);
    return type >= 2 && row ? row->mgPerTurn : 0;
}

void DispositivoT38ADlg::HabilitaPorTipo(int type)
{
    // A group type disables the turns and hides the product estimate but leaves the pulses as they
    // are.
    if (isGroupType(type)) {
        m_turns->setEnabled(false);
        m_productEstimate->setVisible(false);
        m_productIcon->setVisible(false);
        return;
    }
    m_pulses->setEnabled(true);
    m_turns->setEnabled(true);
    m_productEstimate->setVisible(true);
    m_productIcon->setVisible(true);
}

void DispositivoT38ADlg::OnSelchangeTipo()
{
    const int type = selectedType();
    // Type 0 is treated as a group. In every case the turns text is reset to "0", which through
    // OnChangeProducto also resets the product estimate to 0.
    if (type == 0 || isGroupType(type)) {
        m_turns->setEnabled(false);
        m_turns->setText(QStringLiteral("0"));
        m_productIcon->setVisible(false);
        m_productEstimate->setVisible(false);
        return;
    }
    m_productIcon->setVisible(true);
    m_turns->setText(QStringLiteral("0"));
    HabilitaPorTipo(type);
}

void DispositivoT38ADlg::OnChangeProducto()
{
    const int type = selectedType();
    // For example, "12" turns at 40 mg per turn show 480; a type below 2 shows 0.
    showProductEstimate(type < 2 ? 0 : leadingNumber(m_turns->text()) * milligramsPerTurn(type));
}

void DispositivoT38ADlg::OnChangeAgua()
{
    // The pulses become cc through PulsosACc, which rounds down: 26 pulses give 20 cc and 100
    // pulses give 76.
    m_waterEstimate->setText(fw::TextFormat::format(tableText(WaterText), {PulsosACc(leadingNumber(m_pulses->text()))}));
}

void DispositivoT38ADlg::showProductEstimate(int milligrams)
{
    m_productEstimate->setText(QString::number(milligrams) + QStringLiteral("  ") + tableText(MilligramsText));
}
