// The icon grid: the user's selection, keys, the right button, pinches and the
// notices of its items and of the library objects' previews.
#include "library/TQCollectionViewController.h"

#include "foundation/TQAlerts.h"
#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQCollectionViewModel.h"
#include "library/TQSelectedImageView.h"
#include "platform/TQLog.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

// Virtual key codes of the keys the grid takes.
enum GridKeyCode { kGridKeyReturn = 36, kGridKeyDelete = 51, kGridKeySpace = 49, kGridKeyEnter = 76 };

bool gridKeyIs(const QKeyEvent *event, Qt::Key key)
{
    return event->key() == key;
}

} // namespace

void TQCollectionViewController::observeNotifications()
{
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    QPointer<TQCollectionViewController> self(this);
    m_observations.push_back(TQLibraryObject::observePreviewsOnMainThread(
        this, [this](const TQLibraryObject *object) { respondToPreviewGenerated(object); }));
    // Wraps a handler so that it runs just for this grid's items. The pointer from the notice is
    // compared with the grid's own items before anything is read through it, and the guarded self
    // turns the observer into a no-op once the controller is gone.
    const auto itemObserver = [self](void (TQCollectionViewController::*handler)(TQCollectionViewItem *)) {
        return [self, handler](const TQNotification &notice) {
            auto *item = static_cast<TQCollectionViewItem *>(const_cast<void *>(notice.object));
            if (self && self->ownsItem(item))
                (self.data()->*handler)(item);
        };
    };
    m_observations.emplace_back(center, center.addObserver(TQCollectionViewItem::doubleClickedNotification, nullptr,
                                                           itemObserver(&TQCollectionViewController::respondToItemDoubleClicked)));
    m_observations.emplace_back(center,
                                center.addObserver(TQCollectionViewItem::favouriteChangedNotification, nullptr,
                                                   itemObserver(&TQCollectionViewController::respondToItemFavouriteChanged)));
    m_observations.emplace_back(center, center.addObserver(TQCollectionViewItem::nameChangedNotification, nullptr,
                                                           itemObserver(&TQCollectionViewController::respondToItemNameChanged)));
}

// Items of other grids post the same notices; each grid answers its own.
bool TQCollectionViewController::ownsItem(const TQCollectionViewItem *item) const
{
    return item != nullptr && std::any_of(m_items.begin(), m_items.end(), [item](const QPointer<TQCollectionViewItem> &own) {
               return own.data() == item;
           });
}

// ---- Selection --------------------------------------------------------------------

void TQCollectionViewController::setHasSelection(bool value)
{
    // The signal goes out on a change between none and some: growing a selection from one item to
    // three emits nothing.
    if (value == m_hasSelection)
        return;
    m_hasSelection = value;
    emit hasSelectionChanged(value);
}

void TQCollectionViewController::markItemsSelected(const QList<int> &rows, bool selected)
{
    for (int row : rows) {
        // Rows outside the item list, and items already deleted, are skipped, so a row list need
        // not match the current items exactly.
        if (row < 0 || row >= m_items.size() || !m_items.at(row))
            continue;
        m_items.at(row)->setSelected(selected);
        m_items.at(row)->announceTextColorChange();
        m_items.at(row)->updateSubviews();
    }
}

void TQCollectionViewController::onSelectionChanged(const QList<int> &selectedRows, const QList<int> &deselectedRows)
{
    // Deselected rows are handled first, so a row found in both lists ends up looking selected.
    markItemsSelected(deselectedRows, false);
    markItemsSelected(selectedRows, true);
    // Updated before the notice below, so that its observers find the new state.
    setHasSelection(m_collectionView && m_collectionView->selectionModel()->hasSelection());
    // Selections that a command sets are not announced; the browser counts itself.
    if (m_selectingDirectly)
        return;
    if (!deselectedRows.isEmpty() || !selectedRows.isEmpty())
        TQNotificationCenter::defaultCenter().postNotification(selectionChangedNotification, this);
}

void TQCollectionViewController::itemPressed(TQCollectionViewItem *item, Qt::KeyboardModifiers modifiers)
{
    const int row = int(m_items.indexOf(item));
    if (row < 0 || !m_collectionView)
        return;
    QItemSelectionModel *selection = m_collectionView->selectionModel();
    const QModelIndex index = m_model->index(row);
    if (modifiers & Qt::ControlModifier) {
        selection->select(index, QItemSelectionModel::Toggle);
    } else if ((modifiers & Qt::ShiftModifier) && selection->currentIndex().isValid()) {
        // Shift adds the range between the current item and the pressed one, in either direction:
        // with row 6 current, pressing row 2 adds rows 2 to 6. Rows selected outside that range
        // stay selected.
        const int from = std::min(selection->currentIndex().row(), row);
        const int to = std::max(selection->currentIndex().row(), row);
        selection->select(QItemSelection(m_model->index(from), m_model->index(to)), QItemSelectionModel::Select);
    } else if (!selection->isSelected(index)) {
        // A plain press on an item that is already selected does not get here and leaves the
        // selection whole, so that a drag starting from that press can carry all of it.
        selection->select(index, QItemSelectionModel::ClearAndSelect);
    }
    // The pressed item becomes the start of the next Shift range. NoUpdate keeps this step from
    // altering the selection just made.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_collectionView->setFocus(Qt::MouseFocusReason);
}

// ---- Keys, pinch, right button ------------------------------------------------------

bool TQCollectionViewController::keyDown(QKeyEvent *event)
{
    // The result tells the view whether to accept the event. False lets it travel on to the parent
    // widget, even where a command has already run, as for Space or Ctrl with an arrow.
    const bool command = event->modifiers() & Qt::ControlModifier;
    TQBrowserHost *host = windowController();
    if (gridKeyIs(event, Qt::Key_Delete) || gridKeyIs(event, Qt::Key_Backspace)) {
        // The key counts as handled even without a host, so a delete key does not travel on from
        // the grid.
        if (host)
            host->removeSelectedItems();
        return true;
    }
    if (gridKeyIs(event, Qt::Key_Space)) {
        if (host)
            host->showViewer();
        return false;
    }
    if (gridKeyIs(event, Qt::Key_Return) || gridKeyIs(event, Qt::Key_Enter)) {
        // With several items selected, the first path in the list decides which title is edited.
        // With none, the key is passed on.
        const QList<TQCollectionIndexPath> paths = selectionIndexPaths();
        TQCollectionViewItem *item = (m_hasSelection && !paths.isEmpty()) ? collectionViewItemAtIndexPath(paths.front())
                                                                            : nullptr;
        if (!item)
            return false;
        item->startEditingTitle();
        return true;
    }
    // With Ctrl held, Down opens the selection. Without it, Down selects the first item if nothing
    // is selected yet, and otherwise leaves the selection as it is.
    if (gridKeyIs(event, Qt::Key_Down)) {
        if (command) {
            if (host)
                host->openSelection();
        } else if (numSelectedLibraryObjects() == 0 && numberOfItemsInSection(0) > 0) {
            selectRowsDirectly({rowForIndexPath({0, 0})}, false);
        }
        return false;
    }
    if (gridKeyIs(event, Qt::Key_Up) && command) {
        if (host)
            host->selectParentObject();
        return false;
    }
    return false;
}

void TQCollectionViewController::magnifyAtPoint_magnification(QPointF point, double magnification)
{
    // A pinch arrives as many small steps. The first outward one, say 0.02, over a leaf object
    // opens it and sets the flag; further steps are ignored while the flag stands. Inward steps
    // are negative and do nothing.
    if (m_isLoadingViewer || magnification <= 0.0)
        return;
    const TQLibraryObjectRef object = libraryObjectAtPoint(point);
    if (!object || !object->isLeaf())
        return;
    // Set before the open call, so that a pinch step delivered while the object is being opened
    // cannot open it again.
    m_isLoadingViewer = true;
    if (m_browserController)
        m_browserController->openLibraryObject(object);
}

void TQCollectionViewController::rightMouseDownAtPoint(QPointF point)
{
    TQCollectionViewItem *clicked = collectionViewItemAtPoint(point);
    // A right click on empty space leaves the selection as it is.
    if (!clicked || !m_collectionView)
        return;
    const int row = int(m_items.indexOf(clicked));
    QItemSelectionModel *selection = m_collectionView->selectionModel();
    // A click inside the selection keeps all of it, so that a menu command can apply to several
    // items; a click on an unselected item selects that item alone.
    if (selection->isSelected(m_model->index(row)))
        return;
    // Reported like the user's own selection: the browser hears of it.
    selection->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

// ---- Notices -------------------------------------------------------------------------

void TQCollectionViewController::respondToPreviewGenerated(const TQLibraryObject *object)
{
    // The count is checked first because the search below reads the first section's array
    // directly.
    if (!object || numberOfItemsInSection(0) == 0)
        return;
    const QImage image = object->image();
    if (image.isNull())
        return;
    const TQLibraryObjectList &section = (*m_itemArrays)[0];
    // The object is matched by identity, in the first section alone. A preview for an object that
    // this grid does not show is ignored.
    const auto found = std::find_if(section.begin(), section.end(),
                                    [object](const TQLibraryObjectRef &shown) { return shown.get() == object; });
    if (found == section.end())
        return;
    // The distance from the section's start is the item number: the fourth object gives item 3.
    if (TQCollectionViewItem *item = collectionViewItemAtIndexPath({0, qsizetype(found - section.begin())})) {
        item->setImage(image);
        if (item->imageView())
            item->imageView()->update();
    }
}

void TQCollectionViewController::respondToItemDoubleClicked(TQCollectionViewItem *item)
{
    // The item passes on the object it stands for; an item without one has nothing to open.
    if (item->representedObject() && m_browserController)
        m_browserController->openLibraryObject(item->representedObject());
}

void TQCollectionViewController::respondToItemFavouriteChanged(TQCollectionViewItem *item)
{
    if (item->representedObject() && m_browserController)
        m_browserController->toggleFavouriteForLibraryObject(item->representedObject());
}

void TQCollectionViewController::respondToItemNameChanged(TQCollectionViewItem *item)
{
    const TQLibraryObjectRef object = item->representedObject();
    // An empty name is refused: clearing the title "Water" logs the event, beeps and puts "Water"
    // back into the item. An item without an object has no title to restore, so it gets just the
    // log entry and the beep.
    if (item->name().isEmpty() || !object) {
        TQLog::processLog(QStringLiteral("respondToItemNameChanged:%1").arg(item->description()));
        TQAlerts::beep();
        if (object)
            item->setName(object->title());
        return;
    }
    // The title is set before the info pane is refreshed, as the pane would otherwise be filled
    // while the object still had its old name.
    object->setTitle(item->name());
    // The info pane shows the new name of a selected object or shown folder.
    if (m_browserController)
        m_browserController->updateInfoInspector();
}
