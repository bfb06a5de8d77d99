/*
 * Shows the rows of an SQL query in a read-only table, with sorting, filtering, column widths and
 * a saved layout all handled here rather than by Qt. SetQuery keeps the given query and
 * connection. FillFromQuery adds the ORDER BY built from the clicked sort sequence and reads the
 * rows through a recordset into DBQueryModel. On the first fill it also builds the columns and
 * tries the saved layout, which refills by itself. Each width this control sets is remembered, so
 * a later difference shows that the user dragged a column, and automatic sizing then stops. A
 * right click opens the six-command popup.
 */
#include "db/DBSQLListCtrl.h"

#include "db/DBConnection.h"
#include "db/GridCopyText.h"
#include "db/OrderByClause.h"
#include "fw/Application.h"
#include "fw/SystemFileName.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <unistd.h>

#include <algorithm>

namespace {

// Menu 1166's one popup, its items by command; their texts are the string table's menu
// texts of these commands, so a language file can replace them.
constexpr int Menu1166[] = {
    DBSQLListCtrl::CopySelection,  DBSQLListCtrl::CopyAll,           DBSQLListCtrl::SaveCurrentSetup,
    DBSQLListCtrl::ResetToDefault, DBSQLListCtrl::ClearSortSequence, DBSQLListCtrl::FilterContaining,
};

// The wait cursor for the length of a fill.
class WaitCursor {
public:
    // Sets the override cursor here and restores it in the destructor, so every return from a
    // fill, early ones included, takes the wait cursor away.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted so that one set is never restored twice.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

DBSQLListCtrl::DBSQLListCtrl(QWidget* parent)
    : QTableView(parent)
    , m_model(new DBQueryModel(this))
{
    // -1 marks a column with no percentage, no width applied by this control, and no alignment
    // override.
    m_widthPercents.fill(-1);
    m_appliedWidths.fill(-1);
    m_alignmentOverrides.fill(-1);
    m_model->SetFlagText(fw::Application::get().strings().text(FlagTextId));
    setModel(m_model);

    // Rows are sorted by the SQL this control rewrites, not by the view, so Qt's sorting and sort
    // indicator stay off.
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // List rows: one line of text each.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    // A zero minimum lets a percentage or a saved width of 0 hide a column.
    header->setMinimumSectionSize(0);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, &DBSQLListCtrl::OnColumnClick);
}

DBSQLListCtrl::~DBSQLListCtrl() = default;

void DBSQLListCtrl::SetQuery(const QString& sql, DBConnection* connection, bool redraw)
{
    m_givenQuery = sql;
    m_connection = connection;
    // The given query is kept apart from the current one, so that filtering and reset start again
    // from the caller's text.
    FillFromQuery(sql, redraw);
}

void DBSQLListCtrl::SetWholeNumberColumn(int column, bool on)
{
    // Columns outside 0..MaxColumns-1 are ignored, as in the other per-column setters.
    if (column >= 0 && column < MaxColumns)
        m_wholeNumberColumns[size_t(column)] = on;
}

void DBSQLListCtrl::SetAlignmentOverride(int column, int format)
{
    if (column >= 0 && column < MaxColumns)
        m_alignmentOverrides[size_t(column)] = format;
}

int DBSQLListCtrl::GetAppliedWidth(int column) const
{
    // -1 both for a column out of range and for one this control has not sized.
    return column >= 0 && column < MaxColumns ? m_appliedWidths[size_t(column)] : -1;
}

void DBSQLListCtrl::SetColumnWidthPercent(int column, int percent)
{
    if (column < 0 || column >= MaxColumns)
        return;
    m_widthPercents[size_t(column)] = percent;
    // Before the first show Qt has not laid the grid out: the show takes the percentages.
    if (ColumnsResizedByUser() || !m_shownOnce)
        return;
    // One pixel is kept back from the viewport. For example, a 501-pixel viewport at 30% gives
    // (501 - 1) * 30 / 100 = 150.
    const int width = (viewport()->width() - 1) * percent / 100;
    m_appliedWidths[size_t(column)] = width;
    horizontalHeader()->resizeSection(column, width);
}

bool DBSQLListCtrl::ColumnsResizedByUser()
{
    // Sticky: once set, it stays true until columns are rebuilt or the layout is reset.
    if (m_widthsKept)
        return true;
    for (int c = 0; c < m_columnCount; ++c) {
        const int applied = m_appliedWidths[size_t(c)];
        // A section whose size differs from the width this control last set has been dragged.
        // Columns never sized here (-1) are not compared.
        if (applied != -1 && horizontalHeader()->sectionSize(c) != applied) {
            m_widthsKept = true;
            return true;
        }
    }
    return false;
}

void DBSQLListCtrl::BuildOrderedSql(QString& sql)
{
    // With no sort sequence the query runs as given, and the clause last built is kept.
    if (m_sort.IsEmpty())
        return;
    const OrderByClause::Rewrite rewrite = OrderByClause::BuildOrderedSql(sql, m_sort);
    sql = rewrite.sql;
    m_orderClause = rewrite.clause;
}

DBQueryModel::ReadOptions DBSQLListCtrl::ReadOptions() const
{
    DBQueryModel::ReadOptions options;
    options.columnCount = m_columnCount;
    options.wholeNumber = m_wholeNumberColumns;
    options.filterColumn = m_filterColumn;
    options.filterText = m_filterText;
    return options;
}

void DBSQLListCtrl::FillFromQuery(const QString& sql, bool redraw)
{
    const WaitCursor wait;
    setUpdatesEnabled(false);
    // Updates stay off until EndFill, and are turned back on only when a redraw is asked for.
    m_model->ClearRows();

    QString rewritten = sql;
    BuildOrderedSql(rewritten);
    m_currentQuery = rewritten;
    if (!m_connection) {
        EndFill(redraw);
        return;
    }
    const std::unique_ptr<DBRecordset> recordset = m_connection->CreateRecordset();
    // The database layer has reported why; the grid stays empty.
    if (!recordset->Open(rewritten, false)) {
        EndFill(redraw);
        return;
    }

    const int fields = std::min(recordset->GetFieldCount(), MaxColumns);
    // The column count only shrinks. For example, a first query of 5 fields sets it to 5, a later
    // one of 3 sets it to 3, and one of 7 keeps 3. Any query is also capped at MaxColumns.
    if (m_columnCount == 0 || m_columnCount > fields)
        m_columnCount = fields;
    // Returning here skips the row read below, because ReadSetupFile has already filled the grid
    // by calling FillFromQuery again, now with the columns built.
    if (!m_columnsBuilt) {
        BuildColumns(*recordset);
        m_columnsBuilt = true;
        // A saved layout has filled the grid with its own sort sequence.
        if (LoadSetup())
            return;
    }

    m_model->SetRows(DBQueryModel::ReadRows(*recordset, *m_connection, ReadOptions()));
    SelectFirstRow();
    EndFill(redraw);
}

void DBSQLListCtrl::BuildColumns(DBRecordset& recordset)
{
    m_widthsKept = false;
    QList<DBQueryModel::Column> columns;
    for (int c = 0; c < m_columnCount; ++c) {
        QString header = recordset.GetFieldName(c);
        // A single leading underscore is dropped from the header text.
        if (header.startsWith(QLatin1Char('_')))
            header.remove(0, 1);
        const int override = m_alignmentOverrides[size_t(c)];
        // An alignment override wins; otherwise the alignment follows the field's type.
        const int format = override != -1 ? override : DBQueryModel::FormatOfFieldType(recordset.GetFieldType(c));
        columns += DBQueryModel::Column{header, format};
    }
    m_model->SetColumns(columns);
    // A new set of columns: the displayed order starts over, as do the widths.
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < m_columnCount; ++c)
        header->moveSection(header->visualIndex(c), c);
    SetEqualWidths();
}

void DBSQLListCtrl::SetEqualWidths()
{
    // The scroll bar's width is kept back. For example, a 600-pixel viewport, a 16-pixel bar and 4
    // columns give (600 - 16) / 4 = 146 each.
    const int usable = viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int c = 0; c < MaxColumns; ++c) {
        if (c >= m_columnCount) {
            // Slots past the column count are cleared, so ColumnsResizedByUser does not compare
            // them.
            m_appliedWidths[size_t(c)] = -1;
            continue;
        }
        const int width = std::max(0, usable / m_columnCount);
        m_appliedWidths[size_t(c)] = width;
        horizontalHeader()->resizeSection(c, width);
    }
}

void DBSQLListCtrl::ApplyWidthPercents()
{
    for (int c = 0; c < MaxColumns; ++c) {
        if (m_widthPercents[size_t(c)] != -1)
            SetColumnWidthPercent(c, m_widthPercents[size_t(c)]);
    }
}

void DBSQLListCtrl::SelectFirstRow()
{
    if (m_model->rowCount() == 0)
        return;
    // The first row becomes both current and selected.
    selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DBSQLListCtrl::EndFill(bool redraw)
{
    if (!redraw)
        return;
    setUpdatesEnabled(true);
    viewport()->update();
}

void DBSQLListCtrl::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Widths taken before Qt laid the grid out were of no real size.
    if (ColumnsResizedByUser())
        return;
    if (m_columnsBuilt)
        SetEqualWidths();
    // Percentages come after the equal widths, so that they override them column by column.
    ApplyWidthPercents();
}

void DBSQLListCtrl::OnColumnClick(int column)
{
    // With row images shown in this mode, header clicks do nothing unless sorting with images has
    // been allowed.
    if (m_model->HasImages() && !m_model->RowImageMode() && !m_sortWithImages)
        return;
    // The clicked column joins the sort sequence, and the current query is refilled, so the new
    // ORDER BY is built on top of the rows' present order.
    m_sort.Push(column);
    m_widthsKept = true;
    FillFromQuery(m_currentQuery, true);
}

void DBSQLListCtrl::OnClearSortSequence()
{
    m_sort.Clear();
    // The current query keeps the last clause, so the rows keep their order.
    FillFromQuery(m_currentQuery, true);
}

void DBSQLListCtrl::OnFilterContaining()
{
    // With no filter column set, the command does nothing.
    if (m_filterColumn == -1)
        return;
    SearchDlgData data;
    if (!m_prompt->Run(data))
        return;
    // The text is uppercased before it reaches the model's filter. The refill starts from the
    // given query, and the sort sequence is still applied.
    m_filterText = data.value.toUpper();
    FillFromQuery(m_givenQuery, true);
}

QString DBSQLListCtrl::SetupPath() const
{
    const QString folder = fw::Application::get().profile().GetString(QStringLiteral("Vistas"), QStringLiteral("Dir"));
    // The layout file's path joins the profile's views folder, the layout name and the control id.
    // An empty path means no layout file is read or written.
    return GridLayoutFile::Path(folder, m_layoutName, m_controlId);
}

bool DBSQLListCtrl::LoadSetup()
{
    const QString path = SetupPath();
    if (path.isEmpty())
        return false;
    const std::optional<QByteArray> contents = GridLayoutFile::Load(path);
    if (!contents)
        return false;
    return ReadSetupFile(*contents);
}

bool DBSQLListCtrl::ReadSetupFile(const QByteArray& contents)
{
    // The saved sort slots are copied one by one, and slots with no saved value keep what they
    // held.
    const GridLayoutFile::Contents layout = GridLayoutFile::Read(contents, m_columnCount);
    for (int slot = 0; slot < SortSequence::Slots; ++slot) {
        if (layout.sort[size_t(slot)])
            m_sort.Set(slot, *layout.sort[size_t(slot)]);
    }

    QHeaderView* header = horizontalHeader();
    QList<std::pair<int, int>> moves; // (displayed position, column)
    for (const GridLayoutColumn& line : layout.columns) {
        for (int c = 0; c < m_columnCount; ++c) {
            // Saved columns are matched by header text. A header shared by two columns gives both
            // the same width and place.
            if (m_model->Header(c) != line.header)
                continue;
            m_appliedWidths[size_t(c)] = line.width;
            header->resizeSection(c, line.width);
            moves += {line.order, c};
        }
    }
    // Leftmost first, so that each move keeps the places already set.
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, column] : moves)
        header->moveSection(header->visualIndex(column), position);

    // Widths count as kept only after this refill, whose first-fill code is already past.
    FillFromQuery(m_currentQuery, true);
    m_widthsKept = true;
    return true;
}

GridLayout DBSQLListCtrl::WriteSetupFile() const
{
    GridLayout layout;
    layout.query = m_currentQuery;
    layout.sort = m_sort;
    const QHeaderView* header = horizontalHeader();
    // Widths and positions are taken by logical column, each paired with its displayed index.
    for (int c = 0; c < m_model->columnCount(); ++c)
        layout.columns += GridLayoutColumn{m_model->Header(c), header->sectionSize(c), header->visualIndex(c)};
    return layout;
}

void DBSQLListCtrl::OnSaveCurrentSetup()
{
    const QString path = SetupPath();
    // A layout that cannot be saved leaves the old file as it was; nothing is said.
    if (!path.isEmpty())
        GridLayoutFile::Save(path, WriteSetupFile());
}

void DBSQLListCtrl::OnResetToDefault()
{
    // The next fill rebuilds the columns, which resets their order and widths to equal shares.
    m_columnsBuilt = false;
    m_sort.Clear();
    m_filterText.clear();
    FillFromQuery(m_givenQuery, true);
    // Percentages are applied after the refill, with the user's widths no longer counted as kept.
    m_widthsKept = false;
    ApplyWidthPercents();
    // A name that may stand for another file removes nothing.
    const std::optional<QByteArray> name = fw::SystemFileName::encode(SetupPath());
    if (name && !name->isEmpty())
        ::unlink(name->constData());
}

QString DBSQLListCtrl::CopyText(bool focusedRowOnly) const
{
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        headers += m_model->Header(c);
        widths += horizontalHeader()->sectionSize(c);
    }
    QList<QStringList> rows;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Only the current row, the one the right click made current, is copied.
        if (focusedRowOnly && r != currentIndex().row())
            continue;
        QStringList cells;
        // Cells come in model order, not in the displayed order of the columns.
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells += m_model->Cell(r, c);
        rows += cells;
    }
    return GridCopyText::Build(headers, widths, rows);
}

void DBSQLListCtrl::OnCopySelection() { QGuiApplication::clipboard()->setText(CopyText(true)); }

void DBSQLListCtrl::OnCopyAll() { QGuiApplication::clipboard()->setText(CopyText(false)); }

void DBSQLListCtrl::OnCommand(int command)
{
    switch (command) {
    case CopySelection: OnCopySelection(); break;
    case CopyAll: OnCopyAll(); break;
    case SaveCurrentSetup: OnSaveCurrentSetup(); break;
    case ResetToDefault: OnResetToDefault(); break;
    case ClearSortSequence: OnClearSortSequence(); break;
    case FilterContaining: OnFilterContaining(); break;
    default: break;
    }
}

QString DBSQLListCtrl::MenuText(int command)
{
    // Commands outside the popup have no menu text.
    if (std::find(std::begin(Menu1166), std::end(Menu1166), command) == std::end(Menu1166))
        return QString();
    return fw::Application::get().strings().text(fw::TextKey::menu(command));
}

QMenu* DBSQLListCtrl::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const int command : Menu1166) {
        QAction* action = menu->addAction(MenuText(command));
        action->setData(command);
        // The command is captured by value, and each action sends its own command to OnCommand.
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return menu;
}

void DBSQLListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        OnRButtonDown(event);
    else
        QTableView::mousePressEvent(event);
}

void DBSQLListCtrl::OnRButtonDown(QMouseEvent* event)
{
    // The base press runs first, so the row under the pointer becomes current before the menu
    // opens.
    QTableView::mousePressEvent(event);
    QMenu* menu = CreateContextMenu(this);
    // exec blocks until the menu closes, and the menu then deletes itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->exec(viewport()->mapToGlobal(event->position().toPoint()));
}
