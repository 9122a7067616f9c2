// The sidebar: drags of its rows, and drops of rows, browser items and files.
#include "app/TQSidebarContentViewController.h"

#include "app/TQExpandedOutlineView.h"
#include "app/TQSidebarHost.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "library/TQUserFilesListing.h"

#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>

namespace {

// Marks the duplicates made by a drag with Option held: "Quartz" becomes "Quartz copy".
const QString kSidebarCopySuffix = QStringLiteral(" copy");

} // namespace

QList<QUrl> TQSidebarContentViewController::fileURLsForDragOperation(const QMimeData *drag)
{
    return TQBrowserController::fileURLsForDragOperation(drag);
}

// Remembers the dragged rows as persistent indexes, which follow their rows while the model
// changes. One row that cannot be dragged cancels the whole drag. A filled m_draggedNodes is also
// how the drop methods know that a drag began in this sidebar.
bool TQSidebarContentViewController::outlineView_draggingSessionWillBegin(const QList<QModelIndex> &items)
{
    m_draggedNodes.clear();
    for (const QModelIndex &item : items) {
        const TQLibraryObjectRef object = objectOfIndex(item);
        // Locked rows (the program's own library) cannot be dragged.
        if (!object || object->locked()) {
            m_draggedNodes.clear();
            return false;
        }
        m_draggedNodes << QPersistentModelIndex(item);
    }
    return !m_draggedNodes.isEmpty();
}

// Has to run after each drag, dropped or not. Rows left in m_draggedNodes would make the next drop
// of files or browser items look like a move of sidebar rows.
void TQSidebarContentViewController::outlineView_draggingSessionEnded(bool droppedOnTrash)
{
    if (droppedOnTrash) {
        // Each folder loses its rows, last first; the rows are named by their
        // objects, since a folder lists its rows anew after each removal.
        QList<std::pair<TQLibraryObjectRef, TQLibraryObjectRef>> removals;
        for (auto node = m_draggedNodes.crbegin(); node != m_draggedNodes.crend(); ++node) {
            const TQSidebarTreeController::Node *treeNode = node->isValid() ? m_treeController->nodeForIndex(*node) : nullptr;
            // A row whose parent carries no object has no folder it could be taken out of, so it
            // stays.
            if (treeNode && treeNode->parent && treeNode->parent->object)
                removals.append({treeNode->parent->object, treeNode->object});
        }
        for (const auto &[parent, object] : removals) {
            parent->removeChildObjects({object});
            m_treeController->objectChildrenChanged(parent);
        }
    }
    m_draggedNodes.clear();
}

void TQSidebarContentViewController::startDragOfSelectedRows()
{
    if (!m_sourceList)
        return;
    const QModelIndexList selected = m_sourceList->selectionModel()->selectedIndexes();
    if (!outlineView_draggingSessionWillBegin(selected))
        return;
    auto *drag = new QDrag(m_sourceList);
    // exec() returns only when the drag is over, so a drop on the sidebar is handled inside this
    // call, while m_draggedNodes is still filled. The drop handler does the moving itself, which
    // is why the returned action is not needed.
    drag->setMimeData(m_treeController->mimeData(selected));
    // Inside the program: copy with Option held, move otherwise.
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    Q_UNUSED(action);
    outlineView_draggingSessionEnded(false);
}

// Rows that have left the model since the drag began are skipped, so the result can be shorter
// than m_draggedNodes, or empty.
TQLibraryObjectList TQSidebarContentViewController::draggedObjects() const
{
    TQLibraryObjectList objects;
    for (const QPersistentModelIndex &node : m_draggedNodes) {
        if (TQLibraryObjectRef object = node.isValid() ? objectOfIndex(node) : nullptr)
            objects.push_back(std::move(object));
    }
    return objects;
}

Qt::DropAction TQSidebarContentViewController::validateDropOnItem(const QMimeData *, const QModelIndex &item) const
{
    if (!item.isValid())
        return Qt::IgnoreAction;
    const TQLibraryObjectRef target = objectOfIndex(item);
    // Whatever is dragged, the target must be a folder that the library lets files be added to.
    if (!target || target->isLeaf() || !m_libraryController || !m_libraryController->canAddFileToLibraryObject(target))
        return Qt::IgnoreAction;
    // The sidebar's own rows are tested first, then browser items, and what remains is taken for
    // files. acceptDrop_item_childIndex() and acceptOtherDrop() decide again at the drop itself.
    if (!m_draggedNodes.isEmpty())
        return TQBrowserController::target_isInsideObjects(target, draggedObjects()) ? Qt::IgnoreAction
                                                                                     : Qt::MoveAction;
    const TQSidebarHost *host = windowController();
    const TQLibraryObjectArray browserDragged = host ? host->libraryObjectsBeingDragged() : nullptr;
    if (browserDragged && !browserDragged->empty()) {
        // Browser items are taken out of the selected folder when dropped, so that folder is no
        // target for them. Nor is a folder that is being dragged, or one inside it.
        if (target == selectedLibraryObject() || TQBrowserController::target_isInsideObjects(target, *browserDragged))
            return Qt::IgnoreAction;
        return Qt::MoveAction;
    }
    return Qt::MoveAction;
}

bool TQSidebarContentViewController::acceptDrop_item_childIndex(const QMimeData *data, const QModelIndex &item,
                                                                int childIndex)
{
    const TQLibraryObjectRef target = objectOfIndex(item);
    if (!target)
        return false;
    if (!m_draggedNodes.isEmpty()) {
        // Checked again here: a folder dropped into itself or into one of its
        // own folders would become its own ancestor.
        if (target->isLeaf() || TQBrowserController::target_isInsideObjects(target, draggedObjects()))
            return false;
        // A drop on the row itself, rather than between rows, comes with the index -1 and puts the
        // rows at the top of the folder. Option is read now, at the drop, so the user can still
        // choose between copy and move during the drag.
        moveOwnRows(target, childIndex < 1 ? 0 : childIndex, isOptionKeyDown());
        return true;
    }
    return acceptOtherDrop(data, target);
}

void TQSidebarContentViewController::moveOwnRows(const TQLibraryObjectRef &target, qsizetype childIndex, bool copy)
{
    // Looked up before anything changes: if the target is not in the tree, no row is copied or
    // removed.
    const std::optional<QList<int>> targetPath = indexPathOfObject(target);
    if (!targetPath)
        return;
    QList<int> insertPath = *targetPath;
    insertPath << int(childIndex);
    if (copy) {
        // The originals stay where they are, so the insert index needs no correction as it does
        // for a move.
        for (const TQLibraryObjectRef &object : draggedObjects()) {
            const TQLibraryObjectRef duplicate = object->copyWithZone();
            duplicate->setTitle(duplicate->title() + kSidebarCopySuffix);
            m_treeController->insertObject_atIndexPath(duplicate, insertPath);
        }
        m_draggedNodes.clear();
        return;
    }
    // A move: out of each old folder, then in at the index, in the dragged order.
    TQLibraryObjectList moving;
    // Counts the dragged rows that lie above the drop point in the target itself, since their
    // removal shifts that point up. With A B C D, dragging A and C to index 3 counts 2; B D
    // remain, the rows go in at 3 - 2 = 1, and the result is B A C D.
    qsizetype before = 0;
    QList<TQLibraryObjectRef> oldParents;
    for (const QPersistentModelIndex &node : m_draggedNodes) {
        // Nodes are turned into objects and parents here, before the first removal, because
        // removals can change the tree that the indexes point into.
        const TQSidebarTreeController::Node *treeNode = node.isValid() ? m_treeController->nodeForIndex(node) : nullptr;
        if (!treeNode || !treeNode->object || !treeNode->parent || !treeNode->parent->object)
            continue;
        const TQLibraryObjectRef parent = treeNode->parent->object;
        if (parent == target) {
            const TQLibraryObjectArray siblings = parent->children();
            const auto at = std::find(siblings->begin(), siblings->end(), treeNode->object);
            if (at - siblings->begin() < childIndex)
                ++before;
        }
        moving.push_back(treeNode->object);
        oldParents << parent;
    }
    m_draggedNodes.clear();
    // moving and oldParents run in parallel: entry i of one belongs to entry i of the other.
    for (qsizetype i = 0; i < qsizetype(moving.size()); ++i)
        oldParents[i]->removeChildObjects({moving[size_t(i)]});
    const TQLibraryObjectArray remaining = target->children();
    TQLibraryObjectList list = remaining ? *remaining : TQLibraryObjectList();
    // Keeps the position inside the list that remains, so an index beyond its end appends the
    // rows.
    const qsizetype at = std::clamp<qsizetype>(childIndex - before, 0, qsizetype(list.size()));
    list.insert(list.begin() + at, moving.begin(), moving.end());
    target->setChildren(list);
    // The tree is told only after the target holds the moved rows, so it rereads the folders in
    // their final state. A folder that lost several rows is named once for each.
    for (const TQLibraryObjectRef &parent : oldParents)
        m_treeController->objectChildrenChanged(parent);
    m_treeController->objectChildrenChanged(target);
}

// Runs when the file listing is ready, which can be after the drop has returned. The end of the
// target is therefore worked out here and not at the drop. The tree and the host are brought up to
// date before the bookmarks are saved.
void TQSidebarContentViewController::addUserObjects_toTarget(const TQUserObjectList &objects,
                                                            const TQLibraryObjectRef &target)
{
    if (!m_libraryController)
        return;
    const TQLibraryObjectArray children = target->children();
    m_libraryController->addUserObjects_toParent_atIndex(objects, target, children ? qsizetype(children->size()) : 0);
    if (m_treeController)
        m_treeController->objectChildrenChanged(target);
    if (TQSidebarHost *host = windowController())
        host->respondToSelectionChangedInOutlineView();
    m_libraryController->saveUserFileBookmarks();
}

bool TQSidebarContentViewController::acceptOtherDrop(const QMimeData *data, const TQLibraryObjectRef &target)
{
    if (!m_libraryController)
        return false;
    TQSidebarHost *host = windowController();
    // File URLs come first: a drag that yields any is handled as files, even if browser items are
    // set too.
    const QList<QUrl> files = fileURLsForDragOperation(data);
    if (!files.isEmpty()) {
        if (!m_libraryController->canAddFileToLibraryObject(target))
            return false;
        // Folders are listed first, without holding up the window; the files
        // join the target's end when they are ready.
        const QPointer<TQSidebarContentViewController> self(this);
        // The listing can outlast this controller, so the completion tests the guarded pointer
        // before using it. Returning true means that the drop was taken, not that the files are
        // already in the folder.
        TQUserFilesListing::listURLs_forWindow_completion(
            files, m_sourceList ? m_sourceList->window() : nullptr, [self, target](const TQUserObjectList &objects) {
                if (self)
                    self->addUserObjects_toTarget(objects, target);
            });
        return true;
    }
    const TQLibraryObjectArray browserDragged = host ? host->libraryObjectsBeingDragged() : nullptr;
    if (!browserDragged || browserDragged->empty())
        return false;
    // With no row selected this is the library's root, so the items are then taken out of the
    // root.
    const TQLibraryObjectRef source = selectedLibraryObject();
    if (target == source || TQBrowserController::target_isInsideObjects(target, *browserDragged))
        return false;
    // Added to the new folder before they leave the old one. The views are refreshed after both
    // steps, and the bookmarks saved last.
    target->addChildObjects(*browserDragged);
    if (source)
        source->removeChildObjects(*browserDragged);
    m_treeController->objectChildrenChanged(target);
    m_treeController->objectChildrenChanged(source);
    host->respondToSelectionChangedInOutlineView();
    m_libraryController->saveUserFileBookmarks();
    return true;
}
