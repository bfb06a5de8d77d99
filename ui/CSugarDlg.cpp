/*
 * Sugar dialog: edits a normal and an extra-sweet amount in two up-down edits, read as doses or,
 * in turns mode, as turns. In turns mode the units read as turns, the extra-sweet group is
 * disabled, and each step of normal's arrows sets extra-sweet to twice the new value. On saving,
 * DoDataExchange rejects a normal above MaxNormal and an extra-sweet outside 1.5 to 2 times
 * normal.
 */
#include "ui/CSugarDlg.h"

#include "fw/Application.h"
#include "fw/UpDownEdit.h"
#include "ui/DialogLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Upper bound of both edits outside turns mode.
constexpr int DoseRange = 200;
// In turns mode, extra-sweet's upper bound is the highest value of SugarDlgData's extra-sweet
// range.
constexpr int TurnsExtraSweetRange = SugarDlgData::ExtraSweetRange.highest;

QString tableText(int id) { return fw::Application::get().strings().text(id); }
} // namespace

CSugarDlg::CSugarDlg(SugarDlgData& record, QWidget* parent)
    : fw::Dialog(TemplateId, parent)
    , m_record(record)
    , m_data(record)
    , m_normal(addItem(NormalEdit, new fw::UpDownEdit))
    , m_extraSweet(addItem(ExtraSweetEdit, new fw::UpDownEdit))
    , m_extraSweetGroup(addItem(ExtraSweetGroup, new QGroupBox(itemText(ExtraSweetGroup))))
    , m_normalUnit(addItem(NormalUnit, new QLabel(itemText(NormalUnit))))
    , m_extraSweetUnit(addItem(ExtraSweetUnit, new QLabel(itemText(ExtraSweetUnit))))
{
    setWindowTitle(captionText());
    DialogLayout::fixNumberWidth(m_normal, 3);
    DialogLayout::fixNumberWidth(m_extraSweet, 3);

    auto* times = new QGroupBox(itemText(TimesGroup));
    auto* normalGroup = new QGroupBox(itemText(NormalGroup));
    auto* normalRow = new QHBoxLayout(normalGroup);
    normalRow->addWidget(m_normal);
    normalRow->addWidget(m_normalUnit);
    auto* extraRow = new QHBoxLayout(m_extraSweetGroup);
    extraRow->addWidget(m_extraSweet);
    extraRow->addWidget(m_extraSweetUnit);
    auto* groups = new QHBoxLayout(times);
    groups->addWidget(normalGroup);
    groups->addWidget(m_extraSweetGroup);
    DialogLayout::stack(this, {times}, makeButtons());

    connect(m_normal, &fw::UpDownEdit::stepped, this, &CSugarDlg::OnDeltaposNormal);
}

void CSugarDlg::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    m_normal->setRange(0, m_data.turnsMode ? MaxNormal : DoseRange);
    m_extraSweet->setRange(0, m_data.turnsMode ? TurnsExtraSweetRange : DoseRange);
}

void CSugarDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.text(m_normal->edit(), m_data.normal);
    dx.text(m_extraSweet->edit(), m_data.extraSweet);
    // Runs on both loading and saving, so turns mode relabels the units and reapplies normal's
    // range at every exchange.
    SetTurnsMode();
    if (!dx.isSaving())
        return;
    // In turns mode the extra-sweet edit is disabled: the user mends it through normal's arrows.
    QWidget* extraSweetControl = m_data.turnsMode ? static_cast<QWidget*>(m_normal) : m_extraSweet;
    if (m_data.normal > MaxNormal)
        dx.fail(m_normal, tableText(WrongNormalText));
    // For example, a normal of 10 allows an extra-sweet from 15 to 20; 14 or 21 fails.
    const double lowest = 1.5 * m_data.normal;
    const double highest = 2.0 * m_data.normal;
    if (m_data.extraSweet < lowest || m_data.extraSweet > highest)
        dx.fail(extraSweetControl, tableText(ExtraSweetRangeText));
}

void CSugarDlg::SetTurnsMode()
{
    if (!m_data.turnsMode)
        return;
    m_normalUnit->setText(tableText(TurnsUnitText));
    m_extraSweetUnit->setText(tableText(TurnsUnitText));
    m_extraSweetGroup->setEnabled(false);
    m_normal->setRange(0, MaxNormal);
}

void CSugarDlg::OnDeltaposNormal(int from, int to)
{
    // For example, stepping normal from 4 to 5 sets extra-sweet to 10, the top of its allowed 7.5
    // to 10.
    if (m_data.turnsMode && to != from)
        m_extraSweet->setText(QString::number(2 * to));
}
