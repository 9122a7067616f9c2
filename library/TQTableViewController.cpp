// The browser's list: rows, selection, renaming and opening.
#include "library/TQTableViewController.h"

#include "library/TQBrowserController.h"
#include "library/TQTableView.h"
#include "library/TQTableViewModel.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

constexpr int kListRowHeight = 36;
constexpr int kListNameColumnWidth = 260;

} // namespace

TQTableViewController::TQTableViewController(QObject *parent) : QObject(parent)
{
}

// Deletes the table only while it has no parent widget; once placed in a pane, it belongs to that
// pane and is destroyed with it.
TQTableViewController::~TQTableViewController()
{
    // The table sits in the browser pane, which may go first.
    if (m_tableView && !m_tableView->parent())
        delete m_tableView.data();
}

// Builds the table and its model, then wires them to this controller. Until it has run, the other
// methods find no table or model and do nothing or return empty results, so it has to come before
// any rows are set.
void TQTableViewController::viewDidLoad()
{
    auto *table = new TQTableView();
    table->setObjectName(QStringLiteral("browserListView"));
    table->setController(this);
    table->setWindowController(m_windowController);
    m_model = new TQTableViewModel(this);
    // Has to precede the connection to selectionModel() and the column width below: setModel
    // installs a new selection model, and the header has no columns to size before it.
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    // Leaves 2 points above and below the icon: 32 in a row of 36.
    table->setIconSize(QSize(kListRowHeight - 4, kListRowHeight - 4));
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(kListRowHeight);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setSortIndicatorClearable(true);
    // Column -1 means that no column is sorted. Setting it before the connection below keeps this
    // first change from reaching the model's sort.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSectionsClickable(true);
    table->setColumnWidth(TQTableViewModel::NameColumn, kListNameColumnWidth);
    // Since the indicator is clearable, repeated clicks on a header go from ascending to
    // descending to none, and the last arrives here as column -1.
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_model,
            [this](int column, Qt::SortOrder order) { m_model->sort(column, order); });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { openRow(index.row()); });
    // closeEditor is emitted for a cancelled edit as well as a committed one, so the handler runs
    // in both cases.
    connect(table->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor) { controlTextDidEndEditing(editor); });
    // Stored before the next two calls, as registerForDragAndDrop returns at once without a table.
    m_tableView = table;
    registerForDragAndDrop();
    clearDropTarget();
}

TQTableView *TQTableViewController::tableView() const
{
    return m_tableView;
}

void TQTableViewController::setWindowController(std::weak_ptr<TQBrowserHost> host)
{
    // Kept here as well, so that a host set before viewDidLoad still reaches the table when it is
    // built.
    m_windowController = std::move(host);
    if (m_tableView)
        m_tableView->setWindowController(m_windowController);
}

void TQTableViewController::setLibraryObjects(const TQLibraryObjectList &objects)
{
    // Objects passed in before viewDidLoad are dropped, not kept for later.
    if (!m_model)
        return;
    // A new set of rows starts with no selection, as the grid does; the reset
    // itself is not the user's change of selection.
    m_settingSelection = true;
    m_model->setLibraryObjects(objects);
    m_settingSelection = false;
}

qint64 TQTableViewController::rowIndexForLibraryObject(const TQLibraryObjectRef &object) const
{
    const int row = m_model ? m_model->rowOfLibraryObject(object) : -1;
    // The model's -1 for an unknown object becomes the browser controller's own marker, so callers
    // should compare with kNotFound rather than test for a negative row.
    return row < 0 ? TQBrowserController::kNotFound : qint64(row);
}

TQLibraryObjectRef TQTableViewController::libraryObjectAtRowIndex(qint64 row) const
{
    // A row past the end is an expected input: a drop below the last row asks for row == size and
    // takes the null as "at the end".
    if (!m_model || row < 0 || row >= qint64(m_model->arrangedObjects().size()))
        return nullptr;
    return m_model->libraryObjectAtRow(int(row));
}

TQLibraryObjectRef TQTableViewController::libraryObjectAtPoint(QPointF point) const
{
    if (!m_tableView)
        return nullptr;
    // The point is in viewport coordinates, and only its height matters.
    const int row = m_tableView->rowAt(int(point.y()));
    return row < 0 ? nullptr : libraryObjectAtRowIndex(row);
}

TQLibraryObjectList TQTableViewController::selectedLibraryObjects() const
{
    TQLibraryObjectList selected;
    if (!m_tableView)
        return selected;
    // selectedRows counts a row only if all its columns are selected, and in no promised order;
    // the sort gives callers the order on screen.
    QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : rows) {
        if (const TQLibraryObjectRef object = libraryObjectAtRowIndex(index.row()))
            selected.push_back(object);
    }
    return selected;
}

void TQTableViewController::setSelectedLibraryObjects(const TQLibraryObjectList &objects)
{
    if (!m_tableView)
        return;
    QItemSelection selection;
    for (const TQLibraryObjectRef &object : objects) {
        const int row = m_model->rowOfLibraryObject(object);
        // Spans all columns, because a partly selected row would be missing from
        // selectedLibraryObjects. Objects that are not in the list are skipped.
        if (row >= 0)
            selection.select(m_model->index(row, 0), m_model->index(row, TQTableViewModel::ColumnCount - 1));
    }
    // The flag keeps tableViewSelectionDidChange from reporting this change back to the browser
    // controller. The rows are applied in one select call, and an empty list clears the selection.
    m_settingSelection = true;
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_settingSelection = false;
}

// Unlike setSelectedLibraryObjects, this does not raise m_settingSelection, so the change is
// reported to the browser controller like a user's click. With deselectOthers the old selection is
// cleared even if the object turns out not to be in the list.
void TQTableViewController::selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object, bool deselectOthers)
{
    if (deselectOthers)
        deselectAll();
    const int row = m_model ? m_model->rowOfLibraryObject(object) : -1;
    if (row < 0 || !m_tableView)
        return;
    m_tableView->selectionModel()->select(m_model->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_tableView->scrollTo(m_model->index(row, 0));
}

void TQTableViewController::deselectLibraryObject(const TQLibraryObjectRef &object)
{
    const int row = m_model ? m_model->rowOfLibraryObject(object) : -1;
    if (row < 0 || !m_tableView)
        return;
    m_tableView->selectionModel()->select(m_model->index(row, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void TQTableViewController::deselectAll()
{
    // clearSelection leaves the current index alone, so Return still opens the current row
    // afterwards.
    if (m_tableView)
        m_tableView->selectionModel()->clearSelection();
}

void TQTableViewController::startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object)
{
    const int row = m_model ? m_model->rowOfLibraryObject(object) : -1;
    const int column = m_model ? m_model->columnWithIdentifier(QStringLiteral("NameColumn")) : -1;
    if (row < 0 || column < 0 || !m_tableView)
        return;
    const QModelIndex index = m_model->index(row, column);
    // Making the cell current first also moves the keyboard focus position to it; edit then opens
    // an editor only where the model's flags allow editing.
    m_tableView->setCurrentIndex(index);
    m_tableView->edit(index);
}

void TQTableViewController::setEditableLibraryObjects(const TQLibraryObjectList &objects)
{
    if (m_model)
        m_model->setEditableLibraryObjects(objects);
}

TQLibraryObjectArray TQTableViewController::libraryObjectsBeingDragged() const
{
    // Null stands both for no drag under way and for rows that no longer match any object, so a
    // non-null result holds at least one object. acceptDrop relies on this.
    if (!m_rowIndexesOfItemsBeingDragged)
        return nullptr;
    QList<int> rows = *m_rowIndexesOfItemsBeingDragged;
    // Puts the objects in display order, so that a move of several keeps them as they appeared.
    std::sort(rows.begin(), rows.end());
    TQLibraryObjectList objects;
    for (int row : rows) {
        if (const TQLibraryObjectRef object = libraryObjectAtRowIndex(row))
            objects.push_back(object);
    }
    if (objects.empty())
        return nullptr;
    return std::make_shared<const TQLibraryObjectList>(std::move(objects));
}

QRectF TQTableViewController::imageRectForLibraryObject(const TQLibraryObjectRef &object) const
{
    const int row = m_model ? m_model->rowOfLibraryObject(object) : -1;
    if (row < 0 || !m_tableView)
        return QRectF();
    const QRect cell = m_tableView->visualRect(m_model->index(row, TQTableViewModel::NameColumn));
    const int height = m_tableView->rowHeight(row);
    // A square as high as the row at the left end of the name column: for a cell at (0, 72) in a
    // row of 36, it covers x 0 to 36 and y 72 to 108.
    QRectF square(cell.left(), cell.top(), height, height);
    QWidget *viewport = m_tableView->viewport();
    // The square is in viewport coordinates until translated; mapTo requires the container to be
    // an ancestor of the viewport.
    if (m_containerView)
        return square.translated(viewport->mapTo(m_containerView.data(), QPoint(0, 0)));
    return square;
}

void TQTableViewController::controlTextDidEndEditing(QWidget *editor)
{
    if (!editor || !m_tableView)
        return;
    // The editor is a child of the viewport, so its geometry can go straight to rowAt. The centre
    // avoids hitting a neighbouring row: an editor filling y 72 to 107 has its centre at 89, in
    // row 2 of an unscrolled list.
    const int row = m_tableView->rowAt(editor->geometry().center().y());
    const TQLibraryObjectRef object = row >= 0 ? libraryObjectAtRowIndex(row) : nullptr;
    if (object && m_browserController)
        m_browserController->didRenameLibraryObject(object);
}

void TQTableViewController::tableViewSelectionDidChange()
{
    // Changes made under m_settingSelection come from this controller itself; reporting them would
    // send the browser controller its own selection back.
    if (m_settingSelection || !m_browserController)
        return;
    // Sends the whole selection in display order, not just the rows that changed.
    m_browserController->tableViewSelectionDidChange(selectedLibraryObjects());
}

// Shared by the double click and the Return key; a row without an object is ignored.
void TQTableViewController::openRow(int row)
{
    const TQLibraryObjectRef object = libraryObjectAtRowIndex(row);
    if (object && m_browserController)
        m_browserController->openLibraryObject(object);
}
