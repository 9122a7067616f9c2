// The browser pane: showing objects, the selection, opening and favourites.
#include "library/TQBrowserController.h"

#include "library/TQBrowserContainerView.h"
#include "library/TQBrowserHost.h"
#include "library/TQBrowserListView.h"
#include "library/TQBrowserSiblingCheck.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "library/TQSearchPanelCloseMonitor.h"
#include "library/TQTableView.h"
#include "library/TQTableViewController.h"
#include "platform/TQUserDefaults.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

// Keeps one set of library objects and one selection in step across an icon grid and a list.
// view() builds the pane on first use and finishes with viewDidLoad, which resets the state and
// listens for the grid's selection notices; showLibraryObjects then fills both displays. The grid
// holds the selection that counts: selectedLibraryObjects reads it, tableViewSelectionDidChange
// writes the list's choice into it, and setSelectedObjects copies it back to the list.
// countNumSelectedItems derives the count and favourite flags from it and announces them by
// signal. The window is held weakly, so methods that need it check for null first.
const QString TQBrowserController::showFoldersKey = QStringLiteral("ShowFolders");

namespace {

// The value the window's browserViewMode() reports while the list is on screen; isListMode
// compares against it.
constexpr int kBrowserListMode = 2;
// The three starting values repeat SearchByAuto (7), SearchReference (3) and StructureTypeAny (1)
// from the header's enums as plain numbers, so renumbering an enum means changing them here too.
constexpr int kBrowserStartSearchType = 7;
constexpr int kBrowserStartSearchLocation = 3;
constexpr int kBrowserStartStructureType = 1;

} // namespace

TQBrowserController::TQBrowserController(QObject *parent) : QObject(parent)
{
}

TQBrowserController::~TQBrowserController()
{
    // Dropped by hand while the view and panel still exist; left to the member destructors, the
    // monitor would outlive both.
    m_searchPanelCloseMonitor.reset();
    // These are QPointers, which turn null when a parent widget has already destroyed the view or
    // panel, so neither is deleted twice.
    if (m_view)
        delete m_view.data();
    if (m_searchPanel)
        delete m_searchPanel.data();
    // The field lives in the window's toolbar once the window takes it.
    if (m_searchField && !m_searchField->parent())
        delete m_searchField.data();
}

TQBrowserContainerView *TQBrowserController::view()
{
    // The member is set before anything is built, because buildListMode passes m_view on to the
    // list.
    if (!m_view) {
        m_view = new TQBrowserContainerView();
        m_view->setBrowserController(this);
        auto *layout = new QVBoxLayout(m_view);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(m_view);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        m_structuresHiddenString = label;
        // A grid set beforehand through setCollectionViewController is kept; one is made here only
        // when there is none.
        if (!m_collectionViewController)
            setCollectionViewController(new TQCollectionViewController(this));
        // The stretch of 1 gives spare height to the grid instead of the label, which is added
        // without one.
        layout->addWidget(m_collectionViewController->collectionView(), 1);
        buildListMode(layout);
        buildSearchControls();
        // Comes last because it writes into the label made above and starts the search options
        // once the search controls are built.
        viewDidLoad();
    }
    return m_view;
}

void TQBrowserController::setCollectionViewController(TQCollectionViewController *grid)
{
    m_collectionViewController = grid;
    if (grid) {
        // A grid that arrives after the window was set still learns of it here; one that arrives
        // earlier is told by setWindowController.
        grid->setBrowserController(this);
        grid->setWindowController(m_windowController);
    }
}

TQBrowserHost *TQBrowserController::windowController() const
{
    // The temporary shared pointer is gone when this returns, so the raw pointer keeps nothing
    // alive: use it within the call, do not store it, and expect null when no window is set or it
    // has been destroyed.
    return m_windowController.lock().get();
}

void TQBrowserController::setWindowController(std::weak_ptr<TQBrowserHost> host)
{
    m_windowController = std::move(host);
    // The parameter has been moved from by now, so the member is what gets passed on.
    if (m_collectionViewController)
        m_collectionViewController->setWindowController(m_windowController);
    if (m_listController)
        m_listController->setWindowController(m_windowController);
}

void TQBrowserController::viewDidLoad()
{
    setShowFolders(TQUserDefaults::standardUserDefaults().boolForKey(showFoldersKey));
    // Back to no value, which differs from an empty list: hasLibraryObjects() turns false, while
    // libraryObjects() returns an empty list in both cases.
    m_libraryObjects.reset();
    m_numSelectedItems = 0;
    m_isFavouriteSelected = false;
    m_allowDrag = false;
    m_searchSynonyms = standardSearchSynonyms();
    applySearchType(kBrowserStartSearchType);
    applySearchLocation(kBrowserStartSearchLocation);
    applySearchStructureType(kBrowserStartStructureType);
    if (m_structuresHiddenString) {
        m_structuresHiddenString->setText(QStringLiteral("Loading Library..."));
        // The text is blanked after 2000 ms whether or not objects have arrived;
        // showLibraryObjects may hide the label sooner. Passing the label as context cancels the
        // timer if the label is destroyed first.
        QTimer::singleShot(2000, m_structuresHiddenString, [label = m_structuresHiddenString] {
            if (label)
                label->setText(QString());
        });
    }
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    QPointer<TQBrowserController> self(this);
    m_selectionObservation =
        TQNotificationObservation(center, center.addObserver(TQCollectionViewController::selectionChangedNotification,
                                                             nullptr, [self](const TQNotification &notice) {
                                                                 // The registration names no sender, so the callback
                                                                 // does the filtering. It compares with the grid held
                                                                 // at that moment, so a grid swapped in later is
                                                                 // heard without registering again.
                                                                 if (self && notice.object ==
                                                                                 self->m_collectionViewController.data())
                                                                     self->respondToSelectionChangedNotification();
                                                             }));
}

void TQBrowserController::buildListMode(QLayout *layout)
{
    auto *list = new TQTableViewController(this);
    list->setBrowserController(this);
    list->setContainerView(m_view);
    list->setWindowController(m_windowController);
    list->viewDidLoad();
    list->tableView()->hide();
    layout->addWidget(list->tableView());
    // A plain QLayout takes no stretch when adding a widget, hence the cast; the list gets the
    // same factor of 1 as the grid, so either one fills the pane when shown.
    if (QBoxLayout *box = qobject_cast<QBoxLayout *>(layout))
        box->setStretchFactor(list->tableView(), 1);
    m_listController = list;
    // A list set from outside stays the active one. m_listController and m_tableViewController
    // then differ, and list mode acts on the latter.
    if (!m_tableViewController)
        m_tableViewController = list;
}

bool TQBrowserController::visible() const
{
    // Reads m_view instead of calling view(), so asking does not build the pane. isHidden() looks
    // only at the pane's own flag: inside a hidden window the pane can still count as visible.
    return m_view && m_view->parentWidget() != nullptr && !m_view->isHidden();
}

bool TQBrowserController::isListMode() const
{
    const TQBrowserHost *host = windowController();
    // A true result also promises that m_tableViewController is set;
    // startEditingTitleOfLibraryObject relies on that and does not check again.
    return host && host->browserViewMode() == kBrowserListMode && m_tableViewController;
}

void TQBrowserController::showLibraryObjects(const TQLibraryObjectList &objects)
{
    if (m_structuresHiddenString)
        m_structuresHiddenString->hide();
    // Stored before the signals go out, so a listener that calls libraryObjects() or
    // hasStructures() gets the new set.
    m_libraryObjects = objects;
    emit libraryObjectsChanged();
    if (m_collectionViewController) {
        m_collectionViewController->clearLibraryObjects();
        m_collectionViewController->addLibraryObjects(objects);
        m_collectionViewController->reloadData();
    }
    emit hasStructuresChanged();
    if (m_listController)
        m_listController->setLibraryObjects(objects);
    // The pane's own list is kept current even while the grid is on screen; a list set from
    // outside is updated only in list mode.
    if (m_tableViewController && (isListMode() || m_tableViewController == m_listController.data())) {
        TQLibraryObjectList editable;
        for (const TQLibraryObjectRef &object : objects) {
            // Only unlocked folders that the library accepts files into count as editable. Given a
            // file, a locked folder and an open folder, at most the open folder is passed on;
            // without a library the result is empty.
            if (!object->isLeaf() && !object->locked() && m_libraryController &&
                m_libraryController->canAddFileToLibraryObject(object))
                editable.push_back(object);
        }
        m_tableViewController->setEditableLibraryObjects(editable);
    }
    updateInfoInspector();
}

// ---- Selection ---------------------------------------------------------------------

TQLibraryObjectList TQBrowserController::selectedLibraryObjects() const
{
    return m_collectionViewController ? m_collectionViewController->selectedLibraryObjects() : TQLibraryObjectList();
}

bool TQBrowserController::hasSelection() const
{
    return m_collectionViewController && m_collectionViewController->hasSelection();
}

TQLibraryObjectRef TQBrowserController::firstSelectedLibraryObject() const
{
    // First in the order in which the grid returns its selection; the position among the shown
    // objects comes from firstSelectedItemIndex.
    const TQLibraryObjectList selected = selectedLibraryObjects();
    return selected.empty() ? nullptr : selected.front();
}

TQLibraryObjectRef TQBrowserController::lastSelectedLibraryObject() const
{
    const TQLibraryObjectList selected = selectedLibraryObjects();
    return selected.empty() ? nullptr : selected.back();
}

qint64 TQBrowserController::indexOfShownObject(const TQLibraryObjectRef &object) const
{
    const TQLibraryObjectList shown = libraryObjects();
    const auto found = std::find(shown.begin(), shown.end(), object);
    // With A, B and C shown, B gives 1. kNotFound is the largest qint64, not a negative number, so
    // a caller testing for less than zero catches a missing selection but not an object that is
    // not shown.
    return found == shown.end() ? kNotFound : qint64(found - shown.begin());
}

qint64 TQBrowserController::firstSelectedItemIndex() const
{
    const TQLibraryObjectRef first = firstSelectedLibraryObject();
    return first ? indexOfShownObject(first) : -1;
}

qint64 TQBrowserController::lastSelectedItemIndex() const
{
    const TQLibraryObjectRef last = lastSelectedLibraryObject();
    return last ? indexOfShownObject(last) : -1;
}

void TQBrowserController::selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object, bool deselectOthers)
{
    if (m_collectionViewController)
        m_collectionViewController->selectLibraryObject_deselectOthers(object, deselectOthers);
    // The list on screen shows what the window selects.
    if (isListMode())
        setSelectedObjects();
}

void TQBrowserController::deselectAll()
{
    if (m_collectionViewController)
        m_collectionViewController->deselectAll();
    // Must follow the change to the grid, since setSelectedObjects copies whatever the grid has
    // selected at that time.
    if (isListMode())
        setSelectedObjects();
}

void TQBrowserController::setSelectedObjects()
{
    if (m_tableViewController)
        m_tableViewController->setSelectedLibraryObjects(selectedLibraryObjects());
}

void TQBrowserController::tableViewSelectionDidChange(const TQLibraryObjectList &listSelection)
{
    if (m_collectionViewController) {
        // The grid is cleared once and each object is then added with deselectOthers false;
        // passing true would leave only the last one selected.
        m_collectionViewController->deselectAll();
        for (const TQLibraryObjectRef &object : listSelection)
            m_collectionViewController->selectLibraryObject_deselectOthers(object, false);
    }
    // Counted after the loop, when the grid holds the full selection, because the count reads the
    // grid and not listSelection.
    countNumSelectedItems();
    updateInfoInspector();
    if (TQBrowserHost *host = windowController())
        host->browserBottomBarStringChanged();
}

void TQBrowserController::respondToSelectionChangedNotification()
{
    updateInfoInspector();
    countNumSelectedItems();
    if (TQBrowserHost *host = windowController())
        host->browserBottomBarStringChanged();
}

bool TQBrowserController::isFavourite(const TQLibraryObjectRef &object) const
{
    return m_libraryController && m_libraryController->isFavouriteLibraryObject(object);
}

qint64 TQBrowserController::countNumSelectedItems()
{
    bool favouriteSelected = false;
    bool canMake = false;
    const TQLibraryObjectList selected = selectedLibraryObjects();
    if (!selected.empty()) {
        // Starts true only for a non-empty selection, and a single object that is not a favourite
        // turns it off. One favourite file plus one folder that is no favourite gives a count of
        // 2, favouriteSelected false and canMake true, since one file is enough for canMake. An
        // empty selection gives 0, false, false.
        favouriteSelected = true;
        for (const TQLibraryObjectRef &object : selected) {
            if (object->isLeaf())
                canMake = true;
            if (!isFavourite(object))
                favouriteSelected = false;
        }
    }
    setNumSelectedItems(qint64(selected.size()));
    setIsFavouriteSelected(favouriteSelected);
    setCanMakeFavourite(canMake);
    return qint64(selected.size());
}

void TQBrowserController::setNumSelectedItems(qint64 value)
{
    m_numSelectedItems = value;
    // Sent on each call even if the value is unchanged, as in the three setters below, so a
    // listener must not take the signal as proof of a change.
    emit numSelectedItemsChanged(value);
}

void TQBrowserController::setIsFavouriteSelected(bool value)
{
    m_isFavouriteSelected = value;
    emit isFavouriteSelectedChanged(value);
}

void TQBrowserController::setCanMakeFavourite(bool value)
{
    m_canMakeFavourite = value;
    emit canMakeFavouriteChanged(value);
}

void TQBrowserController::setShowFolders(bool value)
{
    // Changes only the running state; the stored setting that viewDidLoad reads is not written
    // here.
    m_showFolders = value;
    emit showFoldersChanged(value);
}

// ---- Structure files among the shown objects -------------------------------------

bool TQBrowserController::hasStructures() const
{
    const TQLibraryObjectList shown = libraryObjects();
    return std::any_of(shown.begin(), shown.end(), [](const TQLibraryObjectRef &object) { return object->isStructure(); });
}

TQLibraryObjectList TQBrowserController::structureObjects() const
{
    TQLibraryObjectList structures;
    for (const TQLibraryObjectRef &object : libraryObjects()) {
        // Keeps the shown order, which the first, last, after and before lookups below depend on.
        if (object->isStructure())
            structures.push_back(object);
    }
    return structures;
}

TQLibraryObjectRef TQBrowserController::firstStructureObject() const
{
    const TQLibraryObjectList structures = structureObjects();
    return structures.empty() ? nullptr : structures.front();
}

TQLibraryObjectRef TQBrowserController::lastStructureObject() const
{
    const TQLibraryObjectList structures = structureObjects();
    return structures.empty() ? nullptr : structures.back();
}

TQLibraryObjectRef TQBrowserController::structureObjectAfter(const TQLibraryObjectRef &object) const
{
    const TQLibraryObjectList structures = structureObjects();
    const auto found = std::find(structures.begin(), structures.end(), object);
    // The end test must come first, as stepping past end() is undefined. With a folder, S1 and S2
    // shown, S1 yields S2, while S2 or an object that is no shown structure yields null; there is
    // no wrapping round.
    if (found == structures.end() || std::next(found) == structures.end())
        return nullptr;
    return *std::next(found);
}

TQLibraryObjectRef TQBrowserController::structureObjectBefore(const TQLibraryObjectRef &object) const
{
    const TQLibraryObjectList structures = structureObjects();
    const auto found = std::find(structures.begin(), structures.end(), object);
    if (found == structures.end() || found == structures.begin())
        return nullptr;
    return *std::prev(found);
}

TQLibraryObjectRef TQBrowserController::firstSelectedStructureObject() const
{
    for (const TQLibraryObjectRef &object : selectedLibraryObjects()) {
        if (object->isStructure())
            return object;
    }
    return nullptr;
}

QList<QUrl> TQBrowserController::selectedStructureURLs() const
{
    QList<QUrl> urls;
    for (const TQLibraryObjectRef &object : selectedLibraryObjects()) {
        // Tests for a file, not for isStructure(), so any selected file with a URL is included and
        // folders are left out.
        if (object->isLeaf() && !object->fileURL().isEmpty())
            urls << object->fileURL();
    }
    return urls;
}

// ---- Opening, naming, favourites ---------------------------------------------------

void TQBrowserController::openLibraryObject(const TQLibraryObjectRef &object)
{
    TQBrowserHost *host = windowController();
    if (!object || !host)
        return;
    if (!object->isLeaf()) {
        const TQLibraryObjectArray children = object->children();
        // A folder whose children() is null empties the pane instead of leaving the previous
        // contents up.
        showLibraryObjects(children ? *children : TQLibraryObjectList());
        // Called after the children are shown, so the pane already holds the folder's contents
        // when the window moves its own selection there.
        host->selectLibraryObject(object);
        return;
    }
    if (handsStructuresToFlagship())
        host->openInVellorantide(this);
    else
        host->showViewerForLibraryObject(object);
}

bool TQBrowserController::handsStructuresToFlagship() const
{
    // The preference is on from the factory; a machine without the flagship
    // program would then never show the file, so it is handed over only when
    // the program is there.
    return TQPreferencesController::openInVellorantide() && m_siblingCheck && m_siblingCheck->isFlagshipInstalled();
}

void TQBrowserController::startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object)
{
    // Titles can be edited only while folders are shown; otherwise the request is dropped
    // silently.
    if (!object || !m_showFolders)
        return;
    if (isListMode())
        m_tableViewController->startEditingTitleOfLibraryObject(object);
    else if (m_collectionViewController)
        m_collectionViewController->startEditingTitleOfLibraryObject(object);
}

void TQBrowserController::didRenameLibraryObject(const TQLibraryObjectRef &object)
{
    if (m_collectionViewController)
        m_collectionViewController->updateTitleForLibraryObject(object);
    updateInfoInspector();
}

void TQBrowserController::libraryObject_setFavourite(const TQLibraryObjectRef &object, bool favourite)
{
    // Changes only what the grid displays. The library's own record is changed in
    // toggleFavouriteForLibraryObject.
    if (m_collectionViewController)
        m_collectionViewController->libraryObject_setFavourite(object, favourite);
}

void TQBrowserController::toggleFavouriteForLibraryObject(const TQLibraryObjectRef &object)
{
    // The library adds and removes favourites by file URL, so an object without one cannot be
    // toggled.
    if (!object || object->fileURL().isEmpty() || !m_libraryController)
        return;
    // Read before the library is changed, because both the choice of add or remove and the new
    // mark in the grid depend on the old state.
    const bool wasFavourite = isFavourite(object);
    if (wasFavourite)
        m_libraryController->removeFavouriteURLs({object->fileURL()});
    else
        m_libraryController->addFavouriteURLs({object->fileURL()});
    libraryObject_setFavourite(object, !wasFavourite);
    TQBrowserHost *host = windowController();
    // While the favourites are on screen the toggle alters what belongs there, so the window is
    // asked to refresh the pane.
    if (host && host->isFavouritesSelected())
        host->updateBrowserViewWithSelection();
    // The selection itself may not have changed, so the favourite flags are recomputed here
    // instead of waiting for a selection notice, and after any refresh above.
    countNumSelectedItems();
}

bool TQBrowserController::allSelectedFilesAreFavourites() const
{
    // Keeps the answer false when no file was tested. A favourite file with a folder gives true,
    // because folders are skipped here, whereas countNumSelectedItems tests folders as well;
    // folders alone give false.
    bool any = false;
    for (const TQLibraryObjectRef &object : selectedLibraryObjects()) {
        if (!object->isLeaf() || object->fileURL().isEmpty())
            continue;
        any = true;
        if (!isFavourite(object))
            return false;
    }
    return any;
}

TQCollectionViewController *TQBrowserController::collectionViewController() const
{
    return m_collectionViewController;
}

TQTableViewController *TQBrowserController::listController() const
{
    // Null until view() has built the pane, and again if the list controller is destroyed.
    return m_listController;
}
