/*
 * Fills the main window's sidebar and turns its selection into what the detail pane shows: a
 * folder goes to the browser, a leaf to the viewer. updateSidebarContent takes the rows from the
 * library root or the visible index, stores them in m_contents and reloads the outline under
 * m_isReloadingSidebar, so the selection handler ignores changes the reload causes.
 * respondToSelectionChangedInOutlineView handles real choices, swaps the panes and records the
 * choice in m_backBuffer. Other methods keep the sidebar's visibility and width in the user
 * defaults, pass redraws and resizes on to the overlays, and save state at close.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "app/TQViewerLegendBridge.h"
#include "app/TQViewerScaleBarBridge.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "platform/TQUserDefaults.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QAction>
#include <QMainWindow>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {

bool sidebarListContains(const TQLibraryObjectList &list, const TQLibraryObjectRef &object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The list of an index that holds the object: the index itself, or the
// children of its first entry that hold it.
std::optional<TQLibraryObjectList> sidebarIndexListHolding(const TQLibraryObjectList &index,
                                                           const TQLibraryObjectRef &object)
{
    if (sidebarListContains(index, object))
        return index;
    // Only one level of children is searched, and a null entry counts as having none. If entries A
    // and B both hold the object, the children of A are returned, because the loop stops at the
    // first hit.
    for (const TQLibraryObjectRef &entry : index) {
        const TQLibraryObjectArray children = entry ? entry->children() : nullptr;
        if (children && sidebarListContains(*children, object))
            return *children;
    }
    // An empty optional means that no list holds the object, which the caller can tell apart from
    // a list that was found.
    return std::nullopt;
}

} // namespace

void TQWindowController::updateSidebarContent()
{
    TQLibraryObjectList list;
    const bool index = m_sidebarContentViewController && m_sidebarContentViewController->isIndexVisible();
    if (index) {
        list = sidebarIndex();
        updateBrowserViewWithLibraryObjects(list);
    } else if (m_libraryController) {
        const TQLibraryObjectRef root = m_libraryController->rootObject();
        const TQLibraryObjectArray children = root ? root->children() : nullptr;
        if (children)
            list = *children;
    }
    // Stored before the signal, so a slot that calls contents() already gets the new rows. With
    // neither an index nor a library, the list is empty and the old rows are cleared.
    m_contents = list;
    emit contentsChanged();
    if (!m_sidebarContentViewController)
        return;
    // Listing the rows again is no new choice: the chosen row is chosen again
    // and what the window shows stays.
    const TQLibraryObjectRef chosen = m_sidebarContentViewController->selectedLibraryObject();
    m_isReloadingSidebar = true;
    m_sidebarContentViewController->reloadData();
    if (!index)
        m_sidebarContentViewController->expandTopLevelItems();
    // The flag is still set here on purpose: a selection change reported by this call would
    // otherwise swap panes and add to the back buffer as if the user had clicked.
    if (chosen)
        m_sidebarContentViewController->selectLibraryObject(chosen);
    m_isReloadingSidebar = false;
}

TQLibraryObjectList TQWindowController::sidebarIndex() const
{
    if (!m_libraryController || !m_sidebarContentViewController)
        return {};
    // A content type outside these four yields an empty list, as does a missing library or
    // sidebar.
    switch (m_sidebarContentViewController->contentType()) {
    case 2:
        return m_libraryController->listOfStructureNames();
    case 4:
        return m_libraryController->listOfMineralNames();
    case 7:
        return m_libraryController->listOfTeachingResources();
    case 8:
        return m_libraryController->listOfChemicalFormulae();
    default:
        return {};
    }
}

TQLibraryObjectList TQWindowController::contents() const
{
    return m_contents;
}

TQLibraryObjectRef TQWindowController::selectedLibraryObject() const
{
    // With no row selected the library root stands in, so callers get null only when there is no
    // root to fall back on.
    const TQLibraryObjectRef selected =
        m_sidebarContentViewController ? m_sidebarContentViewController->selectedLibraryObject() : nullptr;
    if (selected)
        return selected;
    return m_libraryController ? m_libraryController->rootObject() : nullptr;
}

void TQWindowController::respondToSelectionChangedInOutlineView()
{
    if (m_isReloadingSidebar)
        return;
    const TQLibraryObjectRef selected = selectedLibraryObject();
    // A null selection takes the folder branch. Each branch loads the incoming pane before it
    // unloads the other, and does so only when the other pane is showing, so going from folder to
    // folder swaps nothing.
    if (!selected || !selected->isLeaf()) {
        if (isViewerVisible()) {
            loadBrowserView();
            unloadDisplayView();
        }
        updateBrowserViewWithSelection();
    } else {
        if (m_sidebarContentViewController && m_sidebarContentViewController->isIndexVisible()) {
            // In an index the browser should list the siblings of the chosen leaf. The lists are
            // compared first, so moving between two leaves of the same list does not fill the
            // browser again; a leaf found in no list empties it.
            const std::optional<TQLibraryObjectList> list = sidebarIndexListHolding(sidebarIndex(), selected);
            const TQLibraryObjectList shown = m_browserController ? m_browserController->libraryObjects()
                                                                  : TQLibraryObjectList();
            if (!list || *list != shown)
                updateBrowserViewWithLibraryObjects(list.value_or(TQLibraryObjectList()));
        }
        if (isBrowserVisible()) {
            loadDisplayView();
            unloadBrowserView();
        }
        if (m_viewerController)
            m_viewerController->loadLibraryObject(selected);
    }
    // Repeats of the newest entry are dropped: choosing A, A, B, A records A, B, A.
    if (m_backBuffer.empty() || m_backBuffer.back() != selectedLibraryObject())
        m_backBuffer.push_back(selectedLibraryObject());
    browserBottomBarStringChanged();
    deferUpdateBrowserBottomBar();
    setNeedsMenuValidation();
}

void TQWindowController::outlineViewClicked(QObject *sender)
{
    // The click follows the selection change its press made, so a new folder
    // is already listed; this handles a click on the row already selected.
    if (isViewerVisible()) {
        const TQLibraryObjectRef selected = selectedLibraryObject();
        if (selected && !selected->isLeaf()) {
            loadBrowserView();
            unloadDisplayView();
        }
    } else if (isBrowserVisible()) {
        m_browserController->cancelSearch(sender);
    }
}

void TQWindowController::selectLibraryObject(const TQLibraryObjectRef &object)
{
    if (m_sidebarContentViewController)
        m_sidebarContentViewController->selectLibraryObject(object);
}

void TQWindowController::setSelectionForLibraryObject(const TQLibraryObjectRef &object)
{
    if (!object || !m_libraryController)
        return;
    // Selects the row of the object's parent, not of the object itself; an object without a known
    // parent leaves the selection alone.
    if (const TQLibraryObjectRef parent = m_libraryController->parentForChildObject(object))
        selectLibraryObject(parent);
}

bool TQWindowController::isRootSelected() const
{
    return m_sidebarContentViewController && m_sidebarContentViewController->isRootSelected();
}

bool TQWindowController::isUserFilesSelected() const
{
    return m_sidebarContentViewController && m_sidebarContentViewController->isUserFilesSelected();
}

bool TQWindowController::isFavouritesSelected() const
{
    return m_sidebarContentViewController && m_sidebarContentViewController->isFavouritesSelected();
}

bool TQWindowController::isRecentFilesSelected() const
{
    return m_sidebarContentViewController && m_sidebarContentViewController->isRecentFilesSelected();
}

void TQWindowController::showSidebar(bool show)
{
    setSidebarVisible_storing(show, true);
}

void TQWindowController::setSidebarVisible_storing(bool show, bool store)
{
    // Returning when nothing changes also means that the stored preference is written only on a
    // real change.
    if (!m_mainSplitViewController || m_mainSplitViewController->isSidebarVisible() == show)
        return;
    // Passing false for store shows or hides the sidebar for now without changing the remembered
    // preference.
    if (store)
        TQUserDefaults::standardUserDefaults().setBool(show, showSidebarKey);
    if (m_sidebarViewController)
        m_sidebarViewController->setVisible(show);
    setNeedsMenuValidation();
}

void TQWindowController::toggleShowSidebar()
{
    showSidebar(!isSidebarVisible());
}

bool TQWindowController::isSidebarVisible() const
{
    return m_mainSplitViewController && m_mainSplitViewController->isSidebarVisible();
}

bool TQWindowController::isInspectorVisible() const
{
    return m_mainSplitViewController && m_mainSplitViewController->isInspectorVisible();
}

void TQWindowController::handleGraphViewRedrawNotification(const TQNotification &notification)
{
    TQMainGraphView *view = graphView();
    // Redraws sent by another view are ignored; only the overlay parent of this window's graph
    // view counts.
    if (!view || notification.object != view->overlayParentView()->notificationSender())
        return;
    if (m_isWaitingForRedraw)
        m_isWaitingForRedraw = false;
    // A legend built before the view had an engine gets its pictures now,
    // outside the frame that is still finishing.
    if (m_legendBridge && m_legendBridge->hasPendingRebuild()) {
        // The zero timer runs once control is back in the event loop. Having this as its context
        // cancels it if the controller is destroyed first, and the bridge is tested again because
        // it may be gone by then.
        QTimer::singleShot(0, this, [this] {
            if (m_legendBridge)
                m_legendBridge->rebuildWhenEngineIsReady();
        });
    }
}

void TQWindowController::respondToLibraryLoadedNotification()
{
    // Both steps touch user interface objects, which Qt allows only on the main thread.
    TQAppController::runBlockOnMainThread([this] {
        updateSidebarContent();
        if (TQAppController *app = TQAppController::appController())
            app->buildGoMenu();
    });
}

void TQWindowController::respondToSplitViewResizedSubviews(QSplitter *splitView)
{
    // Until setup is done, splitter moves come from building the window and must not overwrite the
    // stored width.
    if (!m_setupDone || !m_mainSplitViewController || splitView != m_mainSplitViewController->view())
        return;
    // A hidden sidebar has no width worth keeping, so the last visible width stays stored, while
    // the overlays below are still repositioned.
    if (m_sidebarViewController && !m_sidebarViewController->isHidden())
        TQUserDefaults::standardUserDefaults().setDouble(double(m_sidebarViewController->width()),
                                                         sidebarWidthKey);
    if (m_legendBridge)
        m_legendBridge->reposition();
    if (m_scaleBarBridge)
        m_scaleBarBridge->reposition();
}

void TQWindowController::windowWillClose()
{
    // The selection, frame and animation settings are saved before the application is told that
    // the window is closing.
    if (m_sidebarContentViewController)
        m_sidebarContentViewController->saveSelectedIndexPath();
    saveWindowFrame();
    saveAnimationSettings();
    if (TQAppController *app = TQAppController::appController())
        app->mainWindowWillClose();
}

void TQWindowController::closeBrowser(QObject *)
{
    if (m_window && m_window->isVisible())
        m_window->close();
}

void TQWindowController::windowDidResize()
{
    updateBrowserBottomBar();
}
