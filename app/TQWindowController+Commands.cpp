// The menu and toolbar commands: which command an item sends and how it
// runs, and the commands of the panes, the browser's display and the view.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQSidebarContentViewController.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "platform/TQUserDefaults.h"
#include "view/TQGraphView.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <unordered_map>

namespace {

using CommandsHandler = void (*)(TQWindowController &, QAction *);

// Maps the name of an action to the code that runs it. The lambdas capture nothing, which lets
// them convert to the plain function pointer type, and so the window arrives as an argument. A new
// window command needs an entry here: without one isWindowCommand denies it, and connectMenuItems
// leaves its item unconnected unless the viewer knows the name.
const std::unordered_map<QString, CommandsHandler> &commandsTable()
{
    // Built on the first call and shared by every window afterwards. That works because no entry
    // refers to a particular window.
    static const std::unordered_map<QString, CommandsHandler> table{
        {QStringLiteral("goBack"), [](TQWindowController &w, QAction *s) { w.goBack(s); }},
        {QStringLiteral("goForward"), [](TQWindowController &w, QAction *s) { w.goForward(s); }},
        {QStringLiteral("printDocument"), [](TQWindowController &w, QAction *s) { w.printDocument(s); }},
        {QStringLiteral("runPageLayout"), [](TQWindowController &w, QAction *s) { w.runPageLayout(s); }},
        {QStringLiteral("copy"), [](TQWindowController &w, QAction *s) { w.copy(s); }},
        {QStringLiteral("openInMail"), [](TQWindowController &w, QAction *s) { w.openInMail(s); }},
        {QStringLiteral("openInPhotos"), [](TQWindowController &w, QAction *s) { w.openInPhotos(s); }},
        {QStringLiteral("openInVellorantide"),
         [](TQWindowController &w, QAction *) { w.openInApplicationNamed(QStringLiteral("Vellorantide")); }},
        {QStringLiteral("openInOmberquillasane"),
         [](TQWindowController &w, QAction *) { w.openInApplicationNamed(QStringLiteral("Omberquillasane")); }},
        {QStringLiteral("openInTumbervaskoth"),
         [](TQWindowController &w, QAction *) { w.openInApplicationNamed(QStringLiteral("Tumbervaskoth")); }},
        {QStringLiteral("addToVellorantideWindow"),
         [](TQWindowController &w, QAction *s) { w.addToVellorantideWindow(s); }},
        {QStringLiteral("openSelection"), [](TQWindowController &w, QAction *) { w.openSelection(); }},
        {QStringLiteral("showAddUserFilesSheet"), [](TQWindowController &w, QAction *s) { w.showAddUserFilesSheet(s); }},
        {QStringLiteral("removeSelectedItems"), [](TQWindowController &w, QAction *s) { w.removeSelectedItems(s); }},
        {QStringLiteral("addNewFolder"), [](TQWindowController &w, QAction *s) { w.addNewFolder(s); }},
        {QStringLiteral("showInFinder"), [](TQWindowController &w, QAction *s) { w.showInFinder(s); }},
        {QStringLiteral("toggleFavourite"), [](TQWindowController &w, QAction *s) { w.toggleFavourite(s); }},
        {QStringLiteral("saveFileList"), [](TQWindowController &w, QAction *s) { w.saveFileList(s); }},
        {QStringLiteral("clearRecentFiles"), [](TQWindowController &w, QAction *s) { w.clearRecentFiles(s); }},
        {QStringLiteral("gotoLibrary"), [](TQWindowController &w, QAction *s) { w.gotoLibrary(s); }},
        {QStringLiteral("enterPresentationMode"), [](TQWindowController &w, QAction *s) { w.enterPresentationMode(s); }},
        {QStringLiteral("exitPresentationMode"), [](TQWindowController &w, QAction *s) { w.exitPresentationMode(s); }},
        {QStringLiteral("toggleViewer"), [](TQWindowController &w, QAction *s) { w.toggleViewer(s); }},
        {QStringLiteral("showViewer"), [](TQWindowController &w, QAction *s) { w.showViewer(static_cast<QObject *>(s)); }},
        {QStringLiteral("hideViewer"), [](TQWindowController &w, QAction *s) { w.hideViewer(s); }},
        {QStringLiteral("toggleInspector"), [](TQWindowController &w, QAction *s) { w.toggleInspector(s); }},
        {QStringLiteral("toggleSidebarWithMenu"), [](TQWindowController &w, QAction *s) { w.toggleSidebarWithMenu(s); }},
        {QStringLiteral("setSidebarContentWithMenu"),
         [](TQWindowController &w, QAction *s) { w.setSidebarContentWithMenu(s); }},
        {QStringLiteral("toggleFolders"), [](TQWindowController &w, QAction *s) { w.toggleFolders(s); }},
        {QStringLiteral("showBrowserList"), [](TQWindowController &w, QAction *s) { w.showBrowserList(s); }},
        {QStringLiteral("showBrowserIcons"), [](TQWindowController &w, QAction *s) { w.showBrowserIcons(s); }},
        {QStringLiteral("browserViewModeChanged"), [](TQWindowController &w, QAction *s) { w.browserViewModeChanged(s); }},
        {QStringLiteral("search"), [](TQWindowController &w, QAction *s) { w.search(s); }},
        {QStringLiteral("selectParentObject"), [](TQWindowController &w, QAction *) { w.selectParentObject(); }},
        {QStringLiteral("deleteSelection"), [](TQWindowController &w, QAction *s) { w.deleteSelection(s); }},
        {QStringLiteral("closeBrowser"), [](TQWindowController &w, QAction *s) { w.closeBrowser(s); }},
        {QStringLiteral("zoomOut"), [](TQWindowController &w, QAction *) { w.zoomSegmentedControlClicked(0); }},
        {QStringLiteral("zoomIn"), [](TQWindowController &w, QAction *) { w.zoomSegmentedControlClicked(1); }},
        {QStringLiteral("updatePathForMenuSelection"),
         [](TQWindowController &w, QAction *s) { w.updatePathForMenuSelection(s); }},
        {QStringLiteral("enableOrDisableFilePathMenu"),
         [](TQWindowController &w, QAction *s) { w.enableOrDisableFilePathMenu(s); }},
        {QStringLiteral("rotateMinusX"), [](TQWindowController &w, QAction *) { w.rotateByAxis(0, -1.0); }},
        {QStringLiteral("rotatePlusX"), [](TQWindowController &w, QAction *) { w.rotateByAxis(0, 1.0); }},
        {QStringLiteral("rotateMinusY"), [](TQWindowController &w, QAction *) { w.rotateByAxis(1, -1.0); }},
        {QStringLiteral("rotatePlusY"), [](TQWindowController &w, QAction *) { w.rotateByAxis(1, 1.0); }},
        {QStringLiteral("rotateMinusZ"), [](TQWindowController &w, QAction *) { w.rotateByAxis(2, -1.0); }},
        {QStringLiteral("rotatePlusZ"), [](TQWindowController &w, QAction *) { w.rotateByAxis(2, 1.0); }},
        {QStringLiteral("setSpinAboutNearestCellAxis"),
         [](TQWindowController &w, QAction *s) { w.setSpinAboutNearestCellAxis(s); }},
        {QStringLiteral("setSpinAboutScreenVertical"),
         [](TQWindowController &w, QAction *s) { w.setSpinAboutScreenVertical(s); }},
        {QStringLiteral("toggleMeasurementMode"),
         [](TQWindowController &w, QAction *) {
             // The current mode is read from the view, but the change goes through the viewer
             // controller, so both must exist. While the viewer is hidden the command does
             // nothing.
             TQViewerController *viewer = w.viewerController();
             TQMainGraphView *view = w.graphView();
             if (!viewer || !view || !w.isViewerVisible())
                 return;
             if (view->measurementMode())
                 viewer->enableRotationMode();
             else
                 viewer->enableMeasurementMode();
         }},
        {QStringLiteral("toggleHandTrackingAction"),
         [](TQWindowController &, QAction *s) {
             // Hand tracking is switched by the application and not by a window, hence the unnamed
             // window argument.
             if (TQAppController *app = TQAppController::appController())
                 app->toggleHandTrackingAction(s);
         }},
    };
    return table;
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------------------

bool TQWindowController::isWindowCommand(const QString &action)
{
    return commandsTable().count(action) > 0;
}

bool TQWindowController::isViewerCommand(const QString &action)
{
    // Action::Other is the answer for a name the viewer has no action for, so any other value
    // marks a viewer command.
    return TQViewerController::actionForName(action) != TQViewerController::Action::Other;
}

bool TQWindowController::isMenuCommand(const QString &action)
{
    return isWindowCommand(action) || isViewerCommand(action);
}

// The table is tried first, so a name known to both the table and the viewer runs the table's
// entry. Table commands accept a null sender, whereas a viewer command needs one, because the item
// itself is handed on. The result is false when no handler could be called; true says only that
// one was called, not that it had any effect: a rotation without a view still returns true.
bool TQWindowController::performWindowCommand(const QString &action, QAction *sender)
{
    // The two calls to commandsTable return the same static map, so the iterator may be compared
    // with the end of the second.
    const auto found = commandsTable().find(action);
    if (found != commandsTable().end())
        found->second(*this, sender);
    else if (isViewerCommand(action) && m_viewerController && sender)
        m_viewerController->performAction(sender);
    else
        return false;
    // A command may change what the menus should offer, so each one that was dispatched asks for a
    // new validation.
    setNeedsMenuValidation();
    return true;
}

// The path for commands that come from a menu item. performWindowCommand does not validate, so a
// caller that goes to it directly skips the check made here.
void TQWindowController::performMenuItem(QAction *item)
{
    // A shortcut may fire before the state it was validated for has been
    // looked at again: the command runs only while its item is enabled.
    if (item && validateMenuItem(item))
        performWindowCommand(actionOfMenuItem(item), item);
}

// To be called once per window. Connections to lambdas are not recognised as duplicates by Qt, so
// a second call would make each item run its command twice, and a toggle would undo itself.
void TQWindowController::connectMenuItems()
{
    // Items whose name neither the table nor the viewer knows are left alone, so they can be
    // connected elsewhere, as the quit item is below.
    for (QAction *item : windowMenuItems()) {
        if (isMenuCommand(actionOfMenuItem(item)))
            connect(item, &QAction::triggered, this, [this, item] { performMenuItem(item); });
    }
    // A submenu appears in its parent through its menuAction. This gives that action a command
    // name like any other item; the matching entry in the table runs an empty method.
    m_form->enableOrDisableFilePathMenu->menuAction()->setProperty("command",
                                                                   QStringLiteral("enableOrDisableFilePathMenu"));
    // findChildren searches recursively, so submenus are included. Validating as a menu is about
    // to show brings its items up to date before the user sees them.
    const QList<QMenu *> menus = m_form->menuBar->findChildren<QMenu *>();
    for (QMenu *menu : menus)
        connect(menu, &QMenu::aboutToShow, this, [this] { validateMenuItems(); });
    // The Go menu's folder items are made while the program runs.
    connect(m_form->goMenu, &QMenu::triggered, this, [this](QAction *item) {
        // The menu's triggered signal also reports its fixed items, which the loop above has
        // already connected. Without this test their commands would run twice.
        if (actionOfMenuItem(item) == QStringLiteral("gotoLibrary"))
            performMenuItem(item);
    });
    // Quitting goes through the window's close, so a close event is sent and its handler still has
    // its say.
    connect(m_form->quitAction, &QAction::triggered, m_window.get(), &QWidget::close);
    buildViewerContextualMenu();
}

// The 3-D view's context menu holds the Display menu's own items, so it
// offers, titles and validates them exactly as the menu bar does, and the
// picture's Copy.
void TQWindowController::buildViewerContextualMenu()
{
    QMenu *menu = m_viewerController ? m_viewerController->contextualMenu() : nullptr;
    if (!menu)
        return;
    // Emptying the menu first keeps a rebuild from listing everything twice. QMenu deletes only
    // the actions it owns, such as the separator; the Display menu's items and Copy belong
    // elsewhere and survive.
    menu->clear();
    menu->addActions(m_form->displayMenu->actions());
    menu->addSeparator();
    menu->addAction(m_form->copy);
    // The loop in connectMenuItems reaches only menus below the menu bar, so this one needs its
    // own connection.
    connect(menu, &QMenu::aboutToShow, this, [this] { validateMenuItems(); });
}

// ---- Panes ---------------------------------------------------------------------------------------

void TQWindowController::enableOrDisableFilePathMenu(QObject *)
{
}

void TQWindowController::showViewer(QObject *)
{
    showViewerForLibraryObject(firstSelectedStructureObject());
}

void TQWindowController::toggleViewer(QObject *sender)
{
    // The visible state decides the direction, and the work is left to hideViewer and showViewer,
    // so toggling behaves just like the separate commands.
    if (isViewerVisible())
        hideViewer(sender);
    else
        showViewer(sender);
}

void TQWindowController::toggleInspector(QObject *)
{
    if (m_mainSplitViewController)
        m_mainSplitViewController->toggleInspectorWithAnimation(true);
}

void TQWindowController::toggleSidebarWithMenu(QObject *)
{
    toggleShowSidebar();
}

void TQWindowController::setSidebarContentWithMenu(QAction *sender)
{
    // An item without the tag property gives 0, which here means "no particular content": the
    // sidebar keeps what it has.
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag != 0 && m_sidebarContentViewController && tag != m_sidebarContentViewController->contentType())
        m_sidebarContentViewController->setContentType(tag);
    // Runs even when the content type stays the same, so choosing the current content while the
    // sidebar is hidden still brings it into view.
    updateSidebarContent();
    showSidebar(true);
}

void TQWindowController::toggleFolders(QObject *sender)
{
    if (!m_browserController)
        return;
    // The flag is flipped first, because showFoldersChanged reads it back, both for the new
    // listing and for the value it stores.
    m_browserController->setShowFolders(!m_browserController->showFolders());
    showFoldersChanged(sender);
}

void TQWindowController::showFoldersChanged(QObject *sender)
{
    // The search runs again over the new kind of listing; the search field
    // keeps whatever focus it had.
    if (searchActive() && m_browserController)
        m_browserController->search(sender);
    else
        updateBrowserViewWithSelection();
    browserBottomBarStringChanged();
    deferUpdateBrowserBottomBar();
    // Stores the setting so that it outlasts the session. Note that setBool takes the value first
    // and the key second.
    if (m_browserController)
        TQUserDefaults::standardUserDefaults().setBool(m_browserController->showFolders(),
                                                       TQBrowserController::showFoldersKey);
}

void TQWindowController::showBrowserList(QObject *)
{
    // Mode 2 is the list and mode 1, set by showBrowserIcons, the icons. Choosing the mode already
    // in force returns early, so the view is not laid out again for nothing.
    if (m_browserViewMode == 2)
        return;
    m_browserViewMode = 2;
    applyViewMode();
}

void TQWindowController::showBrowserIcons(QObject *)
{
    if (m_browserViewMode == 1)
        return;
    m_browserViewMode = 1;
    applyViewMode();
}

// Applies whatever m_browserViewMode already holds. The sender is not read, so the field must be
// set before this is called.
void TQWindowController::browserViewModeChanged(QObject *)
{
    applyViewMode();
}

// Acts on the selection in the sidebar, unlike removeSelectedItems, which works on the browser's
// and asks first.
void TQWindowController::deleteSelection(QObject *)
{
    if (m_sidebarContentViewController)
        m_sidebarContentViewController->deleteSelection();
}

void TQWindowController::zoomSegmentedControlClicked(int segment)
{
    if (!isViewerVisible() || !m_viewerController)
        return;
    // The zoomOut and zoomIn commands arrive here as segments 0 and 1; any other number is
    // ignored.
    if (segment == 0)
        m_viewerController->zoomOut();
    else if (segment == 1)
        m_viewerController->zoomIn();
}

void TQWindowController::rotateByAxis(int axis, double sign)
{
    TQMainGraphView *view = graphView();
    if (!view)
        return;
    // The axis is 0, 1 or 2 for x, y and z, and the sign gives the direction. With m_rotatorAngle
    // at 10, axis 1 and sign -1 turn the view by (0, -10, 0). An axis outside that range gives
    // three zeros.
    const double angle = sign * m_rotatorAngle;
    view->rotateByXAmount_yAmount_zAmount_useAnimation(axis == 0 ? angle : 0.0, axis == 1 ? angle : 0.0,
                                                       axis == 2 ? angle : 0.0, true);
}

void TQWindowController::setSpinAboutNearestCellAxis(QObject *)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // This command and setSpinAboutScreenVertical are the two sides of one boolean key, so setting
    // one clears the other. The key is written only when its value differs; choosing the active
    // mode again writes nothing.
    if (!defaults.boolForKey(TQGraphView::spinAboutNearestAxialVectorKey))
        defaults.setBool(true, TQGraphView::spinAboutNearestAxialVectorKey);
}

void TQWindowController::setSpinAboutScreenVertical(QObject *)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(TQGraphView::spinAboutNearestAxialVectorKey))
        defaults.setBool(false, TQGraphView::spinAboutNearestAxialVectorKey);
}

// ---- Going to a folder ----------------------------------------------------------------------------

void TQWindowController::gotoLibrary(QAction *sender)
{
    // The folder is found by the item's text, so that text must equal the folder's title exactly,
    // including letter case. QAction returns the text with any mnemonic ampersand still in it, so
    // these items have to be made without one.
    const QString title = sender ? sender->text() : QString();
    const TQLibraryObjectRef root = m_libraryController ? m_libraryController->rootObject() : nullptr;
    if (!title.isEmpty() && root)
        didSelectChildOfLibraryObject_withTitle(root, title);
}

// Searches depth first and selects the first folder with the title. A folder is compared before
// its own subfolders, but those come before its next sibling: with A holding a folder X, followed
// by a second X beside A, the one inside A is chosen. The object passed in is not itself compared.
bool TQWindowController::didSelectChildOfLibraryObject_withTitle(const TQLibraryObjectRef &object, const QString &title)
{
    const TQLibraryObjectArray children = object ? object->children() : nullptr;
    if (!children)
        return false;
    for (const TQLibraryObjectRef &child : *children) {
        // Leaves are passed over, so a file that happens to bear the title is not selected in
        // place of a folder.
        if (!child || child->isLeaf())
            continue;
        if (child->title() == title) {
            selectLibraryObject(child);
            return true;
        }
        // A match further down ends the search at every level, so at most one folder is selected
        // per call.
        if (didSelectChildOfLibraryObject_withTitle(child, title))
            return true;
    }
    return false;
}

std::shared_ptr<TQLibraryController> TQWindowController::findLibraryController() const
{
    // The controller is obtained from the application rather than created here. Without an
    // application object the result is null, which the callers of the library in these methods
    // test for.
    const TQAppController *app = TQAppController::appController();
    return app ? app->libraryController() : nullptr;
}
