/*
 * Edits the group set-up of a T38A-family machine: the coffee group's row (read-only), the
 * dispenser rows of product, milligrams per turn, valve, whipper and whip speed, the hot-water
 * valve, and a list of names whose text can be edited. The constructor copies every set-up row
 * into m_rows. Each DoDataExchange first writes the family's default valve and whipper numbers
 * into both the setup and m_rows. It then exchanges the cells, checks their ranges when saving,
 * and fills the product combos and name list when loading. Commit writes every m_rows entry back,
 * while an edited name text reaches the setup as soon as its dialog accepts it.
 */
#include "ui/ParametrizGrupoT38ADlg.h"

#include "app/ProductNameEncoding.h"
#include "app/WideName.h"
#include "fw/Application.h"
#include "fw/Windows1252.h"
#include "ui/ComboItems.h"
#include "ui/DialogLayout.h"
#include "ui/NombrePctoDispensadorT38A.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int T52CTitle = 227;
constexpr int T53CTitle = 228;
constexpr int T38ATitle = 233;
constexpr int EditCaption = 218;
constexpr int FirstColumnTitle = 219; // "ID", "NOMBRE", "TEXTO"
constexpr std::array<int, 5> SixthRowLabelTexts = {223, 225, 224, 226, 230};
constexpr int NameIndexCount = 20;
constexpr int TextColumn = 2;
constexpr int ProductComboCharacters = 20;

// Valve and whipper numbers for set-up rows 0 to 6, one set per family group.
struct FamilyDefaults {
    std::array<int, 7> valves;   // B[0..6]
    std::array<int, 7> whippers; // C[0..6]
};
constexpr FamilyDefaults FiveDispensers{{6, 5, 1, 1, 2, 3, 4}, {0, 0, 1, 1, 2, 3, 4}};
constexpr FamilyDefaults T53C{{6, 5, 1, 1, 2, 3, 0}, {0, 0, 1, 1, 2, 3, 0}};
constexpr FamilyDefaults T38A{{2, 0, 1, 1, 2, 3, 0}, {0, 0, 1, 1, 2, 3, 0}};

// Families 1 and 5 show the sixth dispenser row, and families 3 and 4 take the T53C defaults; any
// other family takes the T38A ones.
bool hasFiveDispensers(int family) { return family == 1 || family == 5; }
bool isT53C(int family) { return family == 3 || family == 4; }

QString tableText(int id) { return fw::Application::get().strings().text(id); }

// A right-aligned cell wide enough for six digits; a read-only one also takes no focus, so Tab
// skips it.
QLineEdit* cell(bool readOnly = false)
{
    auto* edit = new QLineEdit;
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

} // namespace

// The default editor of a name's text: modal, and true only when accepted.
bool ParametrizGrupoT38ADlg::ShowTextDialog(NombrePctoDlgData& record)
{
    NombrePctoDispensadorT38A dialog(record);
    return dialog.DoModal();
}

ParametrizGrupoT38ADlg::ParametrizGrupoT38ADlg(SetupT38A& setup, int family, QWidget* parent, TextDialog textDialog)
    : fw::Dialog(TemplateId, parent)
    , m_setup(setup)
    , m_family(family)
    , m_textDialog(std::move(textDialog))
    , m_groupName(addItem(GroupNameEdit, cell(true)))
    , m_groupMg(addItem(GroupMgEdit, cell(true)))
    , m_groupValve(addItem(GroupValveEdit, cell(true)))
    , m_hotWaterValve(addItem(HotWaterValveEdit, cell(true)))
    , m_names(addItem(NamesList, new QTreeWidget))
{
    // Each dispenser row gets its own widget ids from the parallel id tables, one entry per row.
    for (int k = 0; k < MaxDispensers; ++k) {
        RowWidgets& row = m_dispensers[std::size_t(k)];
        row.product = addItem(ProductCombos[k], new QComboBox);
        // As wide as a name the machine shows, whatever the names hold: a long one (they are
        // cut only when written) would widen the dialog past the screen. The list shows it whole.
        row.product->setMinimumContentsLength(ProductComboCharacters);
        row.product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row.mg = addItem(MgEdits[k], cell());
        row.valve = addItem(ValveEdits[k], cell());
        row.whipper = addItem(WhipperEdits[k], cell());
        row.speed = addItem(SpeedEdits[k], cell());
    }
    // The row's name as the rows' names above it, the repeated column labels centred as the
    // column labels.
    m_sixthRowLabels[0] = addItem(SixthRowLabels[0], DialogLayout::labelEdit(Qt::AlignLeft | Qt::AlignVCenter));
    for (std::size_t i = 1; i < m_sixthRowLabels.size(); ++i)
        m_sixthRowLabels[i] = addItem(SixthRowLabels[i], DialogLayout::labelEdit(Qt::AlignCenter));
    // These undo the fixed width that cell() set, so the group's name spans the whole name column,
    // left-aligned.
    m_groupName->setMinimumWidth(0);
    m_groupName->setMaximumWidth(QWIDGETSIZE_MAX);
    m_groupName->setAlignment(Qt::AlignLeft);
    buildLayout();
    // The rows of the set-up tables as they were before any editing.
    for (int r = 0; r < SetupT38A::SetupRowCount; ++r)
        m_rows[std::size_t(r)] = *m_setup.GetSetupRow(r);
}

void ParametrizGrupoT38ADlg::buildLayout()
{
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    // The headings start at grid column 2; the label column and the name or product column have
    // none.
    for (int c = 0; c < int(ColumnLabels.size()); ++c) {
        const int id = ColumnLabels[std::size_t(c)];
        grid->addWidget(addItem(id, new QLabel(itemText(id))), 0, c + 2, Qt::AlignCenter);
    }
    grid->addWidget(new QLabel(itemText(GroupRowLabel)), 1, 0);
    grid->addWidget(m_groupName, 1, 1);
    grid->addWidget(m_groupMg, 1, 2, Qt::AlignCenter);
    grid->addWidget(m_groupValve, 1, 3, Qt::AlignCenter);
    for (int k = 0; k < MaxDispensers; ++k) {
        const RowWidgets& row = m_dispensers[std::size_t(k)];
        // The sixth row brings its own labels, above its cells.
        int line = k + 2;
        // The last dispenser row puts its repeated headings on its own grid line and its cells one
        // line lower.
        if (k == MaxDispensers - 1) {
            for (int c = 0; c < int(ColumnLabels.size()); ++c)
                grid->addWidget(m_sixthRowLabels[std::size_t(c + 1)], line, c + 2, Qt::AlignCenter);
            ++line;
            grid->addWidget(m_sixthRowLabels[0], line, 0, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            grid->addWidget(new QLabel(itemText(DispenserLabels[std::size_t(k)])), line, 0);
        }
        grid->addWidget(row.product, line, 1);
        grid->addWidget(row.mg, line, 2, Qt::AlignCenter);
        grid->addWidget(row.valve, line, 3, Qt::AlignCenter);
        grid->addWidget(row.whipper, line, 4, Qt::AlignCenter);
        grid->addWidget(row.speed, line, 5, Qt::AlignCenter);
    }
    auto* hotWater = new QHBoxLayout;
    hotWater->addStretch();
    hotWater->addWidget(new QLabel(itemText(HotWaterLabel)));
    hotWater->addWidget(m_hotWaterValve);
    // The hot-water valve sits on its own line across all six columns, pushed to the right by the
    // stretch.
    grid->addLayout(hotWater, MaxRows + 2, 0, 1, 6);

    auto* names = new QGroupBox(itemText(NamesGroup));
    auto* namesLayout = new QVBoxLayout(names);
    m_names->setRootIsDecorated(false);
    m_names->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_names->setAllColumnsShowFocus(true);
    m_names->header()->setSectionsMovable(true);
    // The three column titles are consecutive string ids.
    m_names->setHeaderLabels({tableText(FirstColumnTitle), tableText(FirstColumnTitle + 1), tableText(FirstColumnTitle + 2)});
    m_names->setMinimumHeight(m_names->fontMetrics().lineSpacing() * 10);
    namesLayout->addWidget(m_names);
    auto* edit = addItem(EditButton, new QPushButton(itemText(EditButton)));
    edit->setAutoDefault(false);
    namesLayout->addWidget(edit, 0, Qt::AlignRight);

    DialogLayout::stack(this, {table, names}, makeButtons());
    connect(edit, &QPushButton::clicked, this, &ParametrizGrupoT38ADlg::OnEditar);
    connect(m_names, &QTreeWidget::itemDoubleClicked, this, &ParametrizGrupoT38ADlg::OnDblclkNombres);
}

void ParametrizGrupoT38ADlg::AplicaValoresPorDefecto()
{
    m_rowCount = SetupT38A::GetRowCount(quint32(m_family));
    // Families 1 and 5 take FiveDispensers, 3 and 4 take T53C, and any other family takes T38A.
    const FamilyDefaults& defaults = hasFiveDispensers(m_family) ? FiveDispensers : isT53C(m_family) ? T53C : T38A;
    for (std::size_t r = 0; r < defaults.valves.size(); ++r) {
        // Only the valve and whipper numbers change; the rest of each row is kept. The row is
        // written straight into the setup as well as m_rows.
        SetupT38A::SetupRow row = *m_setup.GetSetupRow(int(r));
        row.valveNumber = defaults.valves[r];
        row.whipperNumber = defaults.whippers[r];
        m_setup.SetSetupRow(int(r), row);
        m_rows[r].valveNumber = row.valveNumber;
        m_rows[r].whipperNumber = row.whipperNumber;
    }
}

void ParametrizGrupoT38ADlg::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    sizeNameColumns();
}

void ParametrizGrupoT38ADlg::DoDataExchange(fw::DataExchange& dx)
{
    // The defaults go in before the cells are exchanged, so on saving the values read from the
    // cells replace them in m_rows.
    AplicaValoresPorDefecto();
    exchangeCells(dx);
    // The ranges are checked only after every editable cell has been read back.
    if (dx.isSaving())
        validateCells(dx);
    const std::array<int, 5>& texts = SixthRowLabelTexts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QLineEdit* label = m_sixthRowLabels[i];
        // The texts come from the string table at each exchange.
        label->setText(tableText(texts[i]));
        // As wide as its text, as a label is, so that the grid centres it on its column.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + 8);
    }
    PonTitulo();
    if (dx.isSaving()) {
        // A combo with no selection keeps the stored product index of its row.
        for (int k = 1; k < m_rowCount; ++k) {
            // A product the combo does not list stays until the user picks another.
            QComboBox* combo = m_dispensers[std::size_t(k - 1)].product;
            if (combo->currentIndex() >= 0)
                m_rows[std::size_t(k)].productIndex = ComboItems::currentData(combo);
        }
        return;
    }
    // Loading fills each used combo with the stored product selected, then the name list.
    for (int k = 1; k < m_rowCount; ++k)
        fillProductCombo(m_dispensers[std::size_t(k - 1)].product, m_rows[std::size_t(k)].productIndex);
    fillNamesList();
}

// Read-only and hidden cells only show or keep their values: only editable ones are read back.
void ParametrizGrupoT38ADlg::exchangeCells(fw::DataExchange& dx)
{
    if (!dx.isSaving()) {
        // The group's name and its cells only show values; they are never read back.
        m_groupName->setText(fw::Windows1252::decode(m_setup.GetGroupName2(0)));
        // A name longer than the cell shows its start.
        m_groupName->setCursorPosition(0);
        m_groupMg->setText(QString::number(m_rows[1].mgPerTurn));
        m_groupValve->setText(QString::number(m_rows[1].valveNumber));
    }
    for (int k = 1; k <= MaxDispensers; ++k) {
        RowWidgets& widgets = m_dispensers[std::size_t(k - 1)];
        // Cell row k − 1 holds set-up row k + 1, because row 0 is the hot water and row 1 the
        // coffee group.
        SetupT38A::SetupRow& row = m_rows[std::size_t(k + 1)];
        dx.text(widgets.mg, row.mgPerTurn);
        dx.text(widgets.valve, row.valveNumber);
        dx.text(widgets.whipper, row.whipperNumber);
        dx.text(widgets.speed, row.whipSpeed);
    }
    // The hot-water valve shows row 0's valve number and is not read back either.
    if (!dx.isSaving())
        m_hotWaterValve->setText(QString::number(m_rows[0].valveNumber));
}

void ParametrizGrupoT38ADlg::validateCells(fw::DataExchange& dx)
{
    // The coffee group's row (1) is read-only or hidden. The ranges are those the write and
    // the read of a machine keep to.
    const auto check = [&dx](QLineEdit* edit, int value, ValueRange range) {
        dx.minMaxInt(edit, value, range.lowest, range.highest);
    };
    // Only the rows the family uses are checked. For example, a row count of 6 checks set-up rows
    // 2 to 6 in cell rows 0 to 4.
    for (int r = 2; r <= m_rowCount; ++r)
        check(m_dispensers[std::size_t(r - 2)].mg, m_rows[std::size_t(r)].mgPerTurn, SetupT38A::MgPerTurnRange);
    for (int r = 2; r <= m_rowCount; ++r)
        check(m_dispensers[std::size_t(r - 2)].valve, m_rows[std::size_t(r)].valveNumber, SetupT38A::ValveRange);
    for (int r = 2; r <= m_rowCount; ++r)
        check(m_dispensers[std::size_t(r - 2)].whipper, m_rows[std::size_t(r)].whipperNumber, SetupT38A::WhipperRange);
    for (int r = 2; r <= m_rowCount; ++r)
        check(m_dispensers[std::size_t(r - 2)].speed, m_rows[std::size_t(r)].whipSpeed, SetupT38A::WhipSpeedRange);
}

void ParametrizGrupoT38ADlg::Commit()
{
    // Every set-up row is written, including those the dialog does not show.
    for (int r = 0; r < SetupT38A::SetupRowCount; ++r)
        m_setup.SetSetupRow(r, m_rows[std::size_t(r)]);
}

void ParametrizGrupoT38ADlg::PonTitulo()
{
    // The sixth row is shown only for families 1 and 5, which also take their own title.
    const bool sixthRow = hasFiveDispensers(m_family);
    setWindowTitle(tableText(sixthRow ? T52CTitle : isT53C(m_family) ? T53CTitle : T38ATitle));
    const RowWidgets& last = m_dispensers.back();
    for (QWidget* widget : {static_cast<QWidget*>(last.product), static_cast<QWidget*>(last.mg),
                            static_cast<QWidget*>(last.valve), static_cast<QWidget*>(last.whipper),
                            static_cast<QWidget*>(last.speed)})
        widget->setVisible(sixthRow);
    for (QLineEdit* label : m_sixthRowLabels)
        label->setVisible(sixthRow);
}

void ParametrizGrupoT38ADlg::fillProductCombo(QComboBox* combo, int productIndex)
{
    combo->clear();
    // The names stop at the first empty one, and each item stores its name index as data.
    for (int i = 0; i < SetupT38A::ProductNameCount; ++i) {
        const QByteArray name = m_setup.GetName2(i);
        if (name.isEmpty())
            break;
        combo->addItem(fw::Windows1252::decode(name), i);
    }
    // The item whose data is the product index is selected, as ComboItems::findData finds it.
    combo->setCurrentIndex(ComboItems::findData(combo, productIndex));
}

void ParametrizGrupoT38ADlg::fillNamesList()
{
    m_names->clear();
    // At most 20 names are listed, stopping at the first empty one. Items stay in index order with
    // no gaps, so an item's position is its name index.
    for (int i = 0; i < NameIndexCount; ++i) {
        const QByteArray name = m_setup.GetRowName(i);
        if (name.isEmpty())
            break;
        auto* item = new QTreeWidgetItem(m_names);
        item->setText(0, QString::number(i));
        item->setText(1, fw::Windows1252::decode(name));
        item->setText(TextColumn, fw::Windows1252::decode(m_setup.GetRowName2(i)));
    }
}

void ParametrizGrupoT38ADlg::sizeNameColumns()
{
    // Activating the layout first gives the list its real width before it is measured.
    layout()->activate();
    // The width inside the frame, less room for a vertical scroll bar, is split 10/45/45 per cent.
    // For example, 400 pixels give columns of 40, 180 and 180.
    const int client = m_names->width() - 2 * m_names->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int percents[] = {10, 45, 45};
    for (int c = 0; c < 3; ++c)
        m_names->setColumnWidth(c, client * percents[c] / 100);
}

void ParametrizGrupoT38ADlg::OnEditar()
{
    // Without a current item there is no name to edit.
    QTreeWidgetItem* item = m_names->currentItem();
    if (!item)
        return;
    NombrePctoDlgData text;
    text.caption = tableText(EditCaption);
    // The shown text is encoded back to bytes and then converted to a wide name with the name code
    // page, so the editor opens with both forms.
    text.name = fw::Windows1252::encode(item->text(TextColumn));
    WideName wide;
    ConvertNameToWide(text.name, wide, GetNameCodePage());
    text.wideName = wide.toQString();
    // A rejected edit changes neither the list nor the setup.
    if (!m_textDialog(text))
        return;
    item->setText(TextColumn, fw::Windows1252::decode(text.name));
    // The new text goes into the setup at once, at the index equal to the item's position.
    m_setup.SetRowName2(m_names->indexOfTopLevelItem(item), text.name);
    // Each product combo is refilled from the setup, keeping its current choice or, when it has
    // none, the row's stored product index.
    for (int k = 1; k < m_rowCount; ++k) {
        QComboBox* combo = m_dispensers[std::size_t(k - 1)].product;
        const int selected = combo->currentIndex() >= 0 ? ComboItems::currentData(combo) : m_rows[std::size_t(k)].productIndex;
        fillProductCombo(combo, selected);
    }
}
