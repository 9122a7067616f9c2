// The icon grid: dragging its items out, and drops onto it.
#include "library/TQCollectionViewController.h"

#include "foundation/TQPasteboardTypes.h"
#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQCollectionViewModel.h"

#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>

namespace {

// The share of a cell's width at either side where a drop lands between cells.
constexpr double kGridDropEdgeShare = 0.2;

} // namespace

// One locked object refuses the whole drag, and so does an empty list. A path that yields no
// object does not count as locked.
bool TQCollectionViewController::canDragItemsAtIndexPaths(const QList<TQCollectionIndexPath> &paths) const
{
    if (paths.isEmpty())
        return false;
    return std::none_of(paths.begin(), paths.end(), [this](const TQCollectionIndexPath &path) {
        const TQLibraryObjectRef object = libraryObjectAtIndexPath(path);
        return object && object->locked();
    });
}

void TQCollectionViewController::draggingSessionWillBeginAtIndexPaths(const QList<TQCollectionIndexPath> &paths)
{
    // Recorded before the drag starts, because a drop on this grid uses these paths to tell a move
    // of its own items from files brought in from outside.
    m_indexPathsOfItemsBeingDragged = paths;
    // Only the look of the items: the grid's selection stays.
    for (const TQCollectionIndexPath &path : paths) {
        if (TQCollectionViewItem *item = collectionViewItemAtIndexPath(path)) {
            item->setSelected(false);
            item->announceTextColorChange();
        }
    }
}

void TQCollectionViewController::draggingSessionEnded()
{
    // A drag that ended elsewhere or was cancelled must not be taken for a
    // move by a later drop of files.
    m_indexPathsOfItemsBeingDragged.reset();
    clearDropTarget();
    if (!m_collectionView)
        return;
    // The selection model was left alone when the drag began, so it still knows which items must
    // get their selected look back.
    const QModelIndexList selected = m_collectionView->selectionModel()->selectedIndexes();
    QList<int> rows;
    for (const QModelIndex &index : selected)
        rows << index.row();
    markItemsSelected(rows, true);
}

QMimeData *TQCollectionViewController::mimeDataForIndexPaths(const QList<TQCollectionIndexPath> &paths) const
{
    TQLibraryObjectList objects;
    for (const TQCollectionIndexPath &path : paths)
        objects.push_back(libraryObjectAtIndexPath(path));
    return TQLibraryObject::dragDataForObjects(objects);
}

void TQCollectionViewController::itemDragRequested(TQCollectionViewItem *item)
{
    if (!m_collectionView)
        return;
    QList<TQCollectionIndexPath> paths = selectionIndexPaths();
    const std::optional<TQCollectionIndexPath> pressed = indexPathForRow(int(m_items.indexOf(item)));
    // Pressing an item outside the selection drags that item alone: with items 1 and 2 selected, a
    // drag that starts on item 5 carries just item 5. A press inside the selection carries all of
    // it.
    if (pressed && !paths.contains(*pressed))
        paths = {*pressed};
    if (!canDragItemsAtIndexPaths(paths))
        return;
    draggingSessionWillBeginAtIndexPaths(paths);
    auto *drag = new QDrag(m_collectionView);
    drag->setMimeData(mimeDataForIndexPaths(paths));
    if (item->view())
        drag->setPixmap(item->view()->grab().scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // This call returns when the drag is over. A drop on this same grid is thus handled while the
    // recorded paths still stand, and the cleanup below comes after it. The item is not used again
    // afterwards, since the drop may have rearranged the grid.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    draggingSessionEnded();
}

void TQCollectionViewController::dropTargetAtPoint(QPointF point, TQCollectionIndexPath *path,
                                                   TQCollectionDropKind *kind) const
{
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QRectF cell = m_collectionView->visualRect(m_model->index(row));
        if (!cell.contains(point))
            continue;
        // A cell 100 wide that starts at x = 200 has edges of 20: a point left of 220 drops before
        // the item, one right of 280 before the next, and one from 220 to 280 onto the item
        // itself. Beyond the last item's right edge zone, the item index is one past the end.
        const double edge = cell.width() * kGridDropEdgeShare;
        const std::optional<TQCollectionIndexPath> at = indexPathForRow(row);
        if (point.x() < cell.left() + edge) {
            *path = *at;
            *kind = TQCollectionDropKind::Before;
        } else if (point.x() > cell.right() - edge) {
            *path = TQCollectionIndexPath{at->section, at->item + 1};
            *kind = TQCollectionDropKind::Before;
        } else {
            *path = *at;
            *kind = TQCollectionDropKind::On;
        }
        return;
    }
    // Empty space: after the last item.
    const qsizetype lastSection = std::max<qsizetype>(numberOfSections() - 1, 0);
    *path = TQCollectionIndexPath{lastSection, numberOfItemsInSection(lastSection)};
    *kind = TQCollectionDropKind::Before;
}

void TQCollectionViewController::clearDropTarget()
{
    // The folder under the pointer is marked by selecting it, so forgetting it also has to take
    // that selection away.
    if (m_libraryObjectDragTarget)
        deselectLibraryObject(m_libraryObjectDragTarget);
    m_libraryObjectDragTarget.reset();
}

void TQCollectionViewController::setDropTarget(const TQLibraryObjectRef &target)
{
    // Drag moves arrive continuously; returning early keeps the same folder from being deselected
    // and selected again at each of them.
    if (target == m_libraryObjectDragTarget)
        return;
    clearDropTarget();
    // The other items stay selected, so pointing at a folder does not drop the user's selection.
    selectLibraryObject_deselectOthers(target, false);
    m_libraryObjectDragTarget = target;
}

Qt::DropAction TQCollectionViewController::validateDrop(const QMimeData *data, const TQCollectionIndexPath &path,
                                                        TQCollectionDropKind kind)
{
    // Between items, a drag from this grid is a reordering and needs no look at its data; anything
    // else must carry file URLs that the browser can add, and is copied.
    if (kind == TQCollectionDropKind::Before) {
        if (isDragFromThisGrid())
            return Qt::MoveAction;
        const bool canAdd = m_browserController &&
                            m_browserController->canAddFileURLs(TQBrowserController::fileURLsForDragOperation(data));
        return canAdd ? Qt::CopyAction : Qt::IgnoreAction;
    }
    const TQLibraryObjectRef candidate = libraryObjectAtIndexPath(path);
    // Only an unlocked object that is not a leaf can take a drop. Any other item also clears the
    // earlier mark, so no folder stays highlighted while the pointer is over an item that refuses.
    if (!candidate || candidate->locked() || candidate->isLeaf()) {
        clearDropTarget();
        return Qt::IgnoreAction;
    }
    // More than a check: the target kept here is the folder that acceptDropFromThisGrid moves
    // into, so validation must come before acceptance.
    setDropTarget(candidate);
    return Qt::MoveAction;
}

bool TQCollectionViewController::acceptDrop(const QMimeData *data, const TQCollectionIndexPath &path,
                                            TQCollectionDropKind kind)
{
    if (isDragFromThisGrid())
        return acceptDropFromThisGrid(path, kind);
    return acceptDropOfFiles(data, path);
}

bool TQCollectionViewController::acceptDropFromThisGrid(const TQCollectionIndexPath &path, TQCollectionDropKind kind)
{
    // Fetched before the paths are reset below, and held as objects because a move can change the
    // row at which each one stands.
    const TQLibraryObjectArray dragged = libraryObjectsBeingDragged();
    if (!dragged)
        return false;
    m_indexPathsOfItemsBeingDragged.reset();
    if (!m_browserController)
        return false;
    if (kind == TQCollectionDropKind::Before) {
        const bool moved = m_browserController->moveLibraryObjects_toIndex(*dragged, path.item);
        // The items lost their selected look when the drag began. They are looked up by object
        // here, as their old paths may no longer fit after the move.
        for (const TQLibraryObjectRef &object : *dragged) {
            if (TQCollectionViewItem *item = collectionViewItemForLibraryObject(object)) {
                item->setSelected(true);
                item->announceTextColorChange();
            }
        }
        return moved;
    }
    // The destination is the folder that validateDrop recorded; the path is not consulted for a
    // drop onto an item.
    return m_browserController->moveLibraryObjects_intoLibraryObject(*dragged, m_libraryObjectDragTarget);
}

bool TQCollectionViewController::acceptDropOfFiles(const QMimeData *data, const TQCollectionIndexPath &path)
{
    TQBrowserHost *host = windowController();
    if (!m_browserController || !host)
        return false;
    // Files always go into the folder the sidebar shows, at the item's place.
    const QList<QUrl> urls = TQBrowserController::fileURLsForDragOperation(data);
    // The item index comes from dropTargetAtPoint, so a drop in empty space adds the files after
    // the last item.
    m_browserController->addFileURLs_toParent_atIndex(urls, host->selectedLibraryObject(), path.item);
    return true;
}
