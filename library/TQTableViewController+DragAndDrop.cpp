// The browser's list: dragging rows out, and drops onto it.
#include "library/TQTableViewController.h"

#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQTableView.h"
#include "library/TQTableViewModel.h"

#include <QItemSelectionModel>
#include <QMimeData>

namespace {

// The share of a row's height at its top and bottom where a drop lands between rows.
constexpr double kListDropEdgeShare = 0.25;

} // namespace

// Needs the table to exist, so viewDidLoad calls it after storing m_tableView; earlier calls do
// nothing.
void TQTableViewController::registerForDragAndDrop()
{
    if (!m_tableView)
        return;
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    // An item view gets its drag events through the viewport, which has to accept drops too.
    m_tableView->viewport()->setAcceptDrops(true);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    m_tableView->setDropIndicatorShown(true);
}

void TQTableViewController::draggingSessionWillBeginWithRows(const QList<int> &rows)
{
    // Holding a value here marks the drag as the list's own, which validateDrop and acceptDrop use
    // to tell a move from incoming files. These are row numbers, so they are valid only while the
    // rows keep their order.
    m_rowIndexesOfItemsBeingDragged = rows;
}

void TQTableViewController::draggingSessionEnded()
{
    // A drag that ended elsewhere or was cancelled must not be taken for a
    // move by a later drop of files.
    m_rowIndexesOfItemsBeingDragged.reset();
    // Takes the highlight off a folder that the drag was last over.
    clearDropTarget();
}

// The caller owns the result; startDrag passes it to QDrag::setMimeData, which takes it over.
QMimeData *TQTableViewController::mimeDataForRows(const QList<int> &rows) const
{
    TQLibraryObjectList objects;
    for (int row : rows)
        objects.push_back(libraryObjectAtRowIndex(row));
    return TQLibraryObject::dragDataForObjects(objects);
}

void TQTableViewController::dropTargetAtPoint(QPointF point, int *row, DropKind *kind) const
{
    const int rows = m_model ? int(m_model->arrangedObjects().size()) : 0;
    const int under = m_tableView ? m_tableView->rowAt(int(point.y())) : -1;
    // Below the last row, or in an empty list, the drop goes after everything: with 5 rows the
    // answer is above row 5.
    if (under < 0) {
        *row = rows;
        *kind = DropAbove;
        return;
    }
    const double top = m_tableView->rowViewportPosition(under);
    const double height = m_tableView->rowHeight(under);
    // With a row 36 high whose top is at 72, the edge is 9: y below 81 means above this row, y
    // over 99 means above the next one, and anything between means onto the row.
    const double edge = height * kListDropEdgeShare;
    if (point.y() < top + edge) {
        *row = under;
        *kind = DropAbove;
    } else if (point.y() > top + height - edge) {
        *row = under + 1;
        *kind = DropAbove;
    } else {
        *row = under;
        *kind = DropOn;
    }
}

void TQTableViewController::clearDropTarget()
{
    // The highlight is an ordinary row selection, so removing it means deselecting the row.
    if (m_libraryObjectDragTarget)
        deselectLibraryObject(m_libraryObjectDragTarget);
    m_libraryObjectDragTarget.reset();
}

Qt::DropAction TQTableViewController::validateDrop(const QMimeData *data, int row, DropKind kind)
{
    if (kind == DropAbove) {
        // Between rows the list's own drag is always a move, while other data is taken only as
        // files the browser controller can add, and then as a copy.
        if (m_rowIndexesOfItemsBeingDragged)
            return Qt::MoveAction;
        const bool canAdd = m_browserController &&
                            m_browserController->canAddFileURLs(TQBrowserController::fileURLsForDragOperation(data));
        return canAdd ? Qt::CopyAction : Qt::IgnoreAction;
    }
    const TQLibraryObjectRef candidate = libraryObjectAtRowIndex(row);
    // Only an unlocked object that can hold others takes a drop onto it; otherwise the previous
    // highlight goes as well.
    if (!candidate || candidate->locked() || candidate->isLeaf()) {
        clearDropTarget();
        return Qt::IgnoreAction;
    }
    // Move events arrive continually, so the selection is touched only when the target changes.
    // Passing false leaves the other selected rows, such as the dragged ones, as they are.
    if (candidate != m_libraryObjectDragTarget) {
        clearDropTarget();
        selectLibraryObject_deselectOthers(candidate, false);
        m_libraryObjectDragTarget = candidate;
    }
    return Qt::MoveAction;
}

bool TQTableViewController::acceptDrop(const QMimeData *data, int row, DropKind kind)
{
    if (!m_browserController)
        return false;
    if (m_rowIndexesOfItemsBeingDragged) {
        // The objects are fetched before the reset, because libraryObjectsBeingDragged reads the
        // very rows that the reset discards.
        const TQLibraryObjectArray dragged = libraryObjectsBeingDragged();
        m_rowIndexesOfItemsBeingDragged.reset();
        if (!dragged)
            return false;
        if (kind == DropAbove) {
            // The rows may be sorted otherwise than the folder: the drop goes
            // before the object shown at that row, or to the folder's end.
            const TQBrowserHost *host = windowController();
            const TQLibraryObjectRef parent = host ? host->selectedLibraryObject() : nullptr;
            const TQLibraryObjectArray children = parent ? parent->children() : nullptr;
            qsizetype index = row;
            if (children) {
                const TQLibraryObjectRef before = libraryObjectAtRowIndex(row);
                const auto found = before ? std::find(children->begin(), children->end(), before) : children->end();
                // Say the folder holds A, B, C and the list shows C, B, A: a drop above row 0 goes
                // before C, at index 2. A drop past the last row finds no object and gives 3, the
                // folder's end.
                index = qsizetype(found - children->begin());
            }
            return m_browserController->moveLibraryObjects_toIndex(*dragged, index);
        }
        // Refuses a drop with no highlighted target, or onto one of the dragged objects, since
        // nothing can be moved into itself.
        if (!m_libraryObjectDragTarget ||
            std::find(dragged->begin(), dragged->end(), m_libraryObjectDragTarget) != dragged->end())
            return false;
        return m_browserController->moveLibraryObjects_intoLibraryObject(*dragged, m_libraryObjectDragTarget);
    }
    TQBrowserHost *host = windowController();
    if (!host)
        return false;
    // Files always go into the folder the sidebar shows, at the row's place.
    m_browserController->addFileURLs_toParent_atIndex(TQBrowserController::fileURLsForDragOperation(data),
                                                      host->selectedLibraryObject(), row);
    // Reports success once the URLs are handed over, whatever becomes of them.
    return true;
}
