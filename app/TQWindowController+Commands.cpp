// The menu and toolbar commands that act on what the window shows.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "document/TQFileImporter.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <unordered_map>

namespace {

const QString kCommandsSpinKey = QStringLiteral("SpinAboutNearestAxialVector");

// What a presentation found when it started, to put back when it ends.
struct CommandsPresentationMemory {
    bool sidebarWasVisible = false;
    bool inspectorWasVisible = false;
    bool enteredFullScreen = false;
};

CommandsPresentationMemory &commandsPresentationMemory()
{
    static CommandsPresentationMemory memory;
    return memory;
}

using CommandsHandler = void (*)(TQWindowController &, QAction *);

const std::unordered_map<QString, CommandsHandler> &commandsTable()
{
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
             if (TQAppController *app = TQAppController::appController())
                 app->toggleHandTrackingAction(s);
         }},
        {QStringLiteral("toggleRedBlueStereo"),
         [](TQWindowController &w, QAction *) {
             if (w.viewerController() && w.isViewerVisible())
                 w.viewerController()->toggleRedBlueStereo();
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

bool TQWindowController::performWindowCommand(const QString &action, QAction *sender)
{
    const auto found = commandsTable().find(action);
    if (found == commandsTable().end())
        return false;
    found->second(*this, sender);
    setNeedsMenuValidation();
    return true;
}

void TQWindowController::performMenuItem(QAction *item)
{
    // A shortcut may fire before the state it was validated for has been
    // looked at again: the command runs only while its item is enabled.
    if (item && validateMenuItem(item))
        performWindowCommand(actionOfMenuItem(item), item);
}

void TQWindowController::connectMenuItems()
{
    for (QAction *item : windowMenuItems()) {
        if (isWindowCommand(actionOfMenuItem(item)))
            connect(item, &QAction::triggered, this, [this, item] { performMenuItem(item); });
    }
    m_form->enableOrDisableFilePathMenu->menuAction()->setProperty("command",
                                                                   QStringLiteral("enableOrDisableFilePathMenu"));
    const QList<QMenu *> menus = m_form->menuBar->findChildren<QMenu *>();
    for (QMenu *menu : menus)
        connect(menu, &QMenu::aboutToShow, this, [this] { validateMenuItems(); });
    // The Go menu's folder items are made while the program runs.
    connect(m_form->goMenu, &QMenu::triggered, this, [this](QAction *item) {
        if (actionOfMenuItem(item) == QStringLiteral("gotoLibrary"))
            performMenuItem(item);
    });
    connect(m_form->quitAction, &QAction::triggered, m_window.get(), &QWidget::close);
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
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag != 0 && m_sidebarContentViewController && tag != m_sidebarContentViewController->contentType())
        m_sidebarContentViewController->setContentType(tag);
    updateSidebarContent();
    showSidebar(true);
}

void TQWindowController::toggleFolders(QObject *sender)
{
    if (!m_browserController)
        return;
    m_browserController->setShowFolders(!m_browserController->showFolders());
    showFoldersChanged(sender);
}

void TQWindowController::showFoldersChanged(QObject *sender)
{
    if (searchActive())
        search(sender);
    else
        updateBrowserViewWithSelection();
    browserBottomBarStringChanged();
    deferUpdateBrowserBottomBar();
    if (m_browserController)
        TQUserDefaults::standardUserDefaults().setBool(m_browserController->showFolders(), QStringLiteral("ShowFolders"));
}

void TQWindowController::showBrowserList(QObject *)
{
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

void TQWindowController::browserViewModeChanged(QObject *)
{
    applyViewMode();
}

void TQWindowController::deleteSelection(QObject *)
{
    if (m_sidebarContentViewController)
        m_sidebarContentViewController->deleteSelection();
}

void TQWindowController::zoomSegmentedControlClicked(int segment)
{
    if (!isViewerVisible() || !m_viewerController)
        return;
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
    const double angle = sign * m_rotatorAngle;
    view->rotateByXAmount_yAmount_zAmount_useAnimation(axis == 0 ? angle : 0.0, axis == 1 ? angle : 0.0,
                                                       axis == 2 ? angle : 0.0, true);
}

void TQWindowController::setSpinAboutNearestCellAxis(QObject *)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(kCommandsSpinKey))
        defaults.setBool(true, kCommandsSpinKey);
}

void TQWindowController::setSpinAboutScreenVertical(QObject *)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kCommandsSpinKey))
        defaults.setBool(false, kCommandsSpinKey);
}

// ---- User files, folders and favourites ---------------------------------------------------------

void TQWindowController::showAddUserFilesSheet(QObject *)
{
    const TQLibraryObjectRef folder = selectedLibraryObject();
    if (!m_libraryController || !m_libraryController->canAddFileToLibraryObject(folder))
        return;
    if (isViewerVisible()) {
        loadBrowserView();
        unloadDisplayView();
    }
    auto *panel = new QFileDialog(m_window.get());
    panel->setObjectName(QStringLiteral("addUserFilesPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    QStringList patterns;
    for (const QString &type : TQFileImporter::importFileTypes())
        patterns << QStringLiteral("*.%1").arg(type);
    panel->setNameFilter(QStringLiteral("Structure files (%1)").arg(patterns.join(QLatin1Char(' '))));
    const std::weak_ptr<TQWindowController> self = weak_from_this();
    connect(panel, &QFileDialog::urlsSelected, this, [self, folder](const QList<QUrl> &urls) {
        if (const auto window = self.lock())
            window->addUserFileURLs_toFolder(urls, folder);
    });
    panel->open();
}

void TQWindowController::addUserFileURLs_toFolder(const QList<QUrl> &urls, const TQLibraryObjectRef &folder)
{
    if (urls.isEmpty() || !folder || !m_browserController)
        return;
    const TQLibraryObjectArray children = folder->children();
    m_browserController->addFileURLs_toParent_atIndex(urls, folder, children ? qsizetype(children->size()) : 0);
}

void TQWindowController::removeSelectedItems()
{
    removeSelectedItems(this);
}

void TQWindowController::removeSelectedItems(QObject *)
{
    const TQLibraryObjectRef folder = selectedLibraryObject();
    if (!m_libraryController || !m_browserController)
        return;
    if (!m_libraryController->canAddFileToLibraryObject(folder)) {
        TQAppController::showAlertWithMessageText_infoText(
            QStringLiteral("Cannot delete objects in this folder!"),
            QStringLiteral("Try navigating to the User Files folder and deleting objects from there"));
        return;
    }
    TQLibraryObjectList objects;
    for (const TQLibraryObjectRef &object : m_browserController->selectedLibraryObjects()) {
        if (m_libraryController->isUserFileLibraryObject(object))
            objects.push_back(object);
    }
    if (objects.empty())
        return;
    const QString question = objects.size() == 1
                                 ? QStringLiteral("Are you sure you want to remove the selected item?")
                                 : QString::asprintf("Are you sure you want to remove the %ld selected items?",
                                                     long(objects.size()));
    const std::weak_ptr<TQWindowController> self = weak_from_this();
    TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        question,
        QStringLiteral("This action removes any selected items from the browser, but does not delete the "
                       "corresponding files from your disc."),
        QStringLiteral("Delete"), QStringLiteral("Cancel"), [self, objects] {
            if (const auto window = self.lock())
                window->removeUserFiles(objects);
        });
}

void TQWindowController::removeUserFiles(const TQLibraryObjectList &objects)
{
    removeObjectsFromSelection(objects);
    if (!m_libraryController)
        return;
    m_libraryController->saveUserFileBookmarks();
    if (TQPreferencesController::showUserKeywords()) {
        if (TQAppController *app = TQAppController::appController())
            app->reloadKeywords(this);
    }
    setNeedsMenuValidation();
}

void TQWindowController::addNewFolder(QObject *)
{
    const TQLibraryObjectRef parent = m_sidebarContentViewController
                                          ? m_sidebarContentViewController->selectedLibraryObject()
                                          : nullptr;
    if (!parent || parent->isLeaf() || !m_browserController || !m_browserController->showFolders())
        return;
    const TQLibraryObjectList moved = m_browserController->selectedLibraryObjects();
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder(QStringLiteral("Folder"), moved);
    folder->setImage(TQResources::imageNamed(QStringLiteral("TQUserFile")));
    folder->setLocked(false);

    willChangeContents();
    TQLibraryObjectList children;
    if (const TQLibraryObjectArray current = parent->children())
        children = *current;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&moved](const TQLibraryObjectRef &child) {
                                      return std::find(moved.begin(), moved.end(), child) != moved.end();
                                  }),
                   children.end());
    children.push_back(folder);
    parent->setChildren(std::make_shared<const TQLibraryObjectList>(std::move(children)));
    didChangeContents();

    if (m_libraryController)
        m_libraryController->saveUserFileBookmarks();
    updateBrowserViewWithLibraryObjects(*parent->children());
    m_browserController->startEditingTitleOfLibraryObject(folder);
}

void TQWindowController::showInFinder(QObject *)
{
    if (!m_browserController)
        return;
    QStringList uris;
    for (const TQLibraryObjectRef &object : m_browserController->selectedLibraryObjects()) {
        const QUrl url = object ? object->fileURL() : QUrl();
        if (!url.isEmpty() && !isFileInOwnLibrary(url))
            uris << url.toString();
    }
    if (uris.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Without a file manager on the bus, the folders open instead.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [uris](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (!done->isError())
            return;
        QStringList folders;
        for (const QString &uri : uris) {
            const QString folder = QFileInfo(QUrl(uri).toLocalFile()).absolutePath();
            if (!folders.contains(folder))
                folders << folder;
        }
        for (const QString &folder : folders)
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void TQWindowController::toggleFavourite(QObject *)
{
    if (!m_browserController || !m_libraryController)
        return;
    TQLibraryObjectList files;
    QList<QUrl> urls;
    for (const TQLibraryObjectRef &object : m_browserController->selectedLibraryObjects()) {
        if (object && object->isLeaf() && !object->fileURL().isEmpty()) {
            files.push_back(object);
            urls << object->fileURL();
        }
    }
    if (files.empty())
        return;
    const bool allFavourites = std::all_of(files.begin(), files.end(), [this](const TQLibraryObjectRef &object) {
        return m_libraryController->isFavouriteLibraryObject(object);
    });
    const bool favourite = !allFavourites;
    if (favourite)
        m_libraryController->addFavouriteURLs(urls);
    else
        m_libraryController->removeFavouriteURLs(urls);
    for (const TQLibraryObjectRef &object : files)
        m_browserController->libraryObject_setFavourite(object, favourite);
    m_browserController->setIsFavouriteSelected(favourite);
    if (isFavouritesSelected())
        updateBrowserViewWithSelection();
}

void TQWindowController::clearRecentFiles(QObject *)
{
    const TQLibraryObjectRef recents = m_libraryController ? m_libraryController->recentFiles() : nullptr;
    if (!recents)
        return;
    // An empty list, not none: a folder without a child list would read as a
    // structure file everywhere else.
    recents->setChildren(std::make_shared<const TQLibraryObjectList>());
    m_libraryController->saveRecentFilePaths();
    m_libraryController->saveRecentFileBookmarks();
    TQUserDefaults::standardUserDefaults().synchronize();
    refreshRecentFiles();
}

// ---- Going to a folder ----------------------------------------------------------------------------

void TQWindowController::gotoLibrary(QAction *sender)
{
    const QString title = sender ? sender->text() : QString();
    const TQLibraryObjectRef root = m_libraryController ? m_libraryController->rootObject() : nullptr;
    if (!title.isEmpty() && root)
        didSelectChildOfLibraryObject_withTitle(root, title);
}

bool TQWindowController::didSelectChildOfLibraryObject_withTitle(const TQLibraryObjectRef &object, const QString &title)
{
    const TQLibraryObjectArray children = object ? object->children() : nullptr;
    if (!children)
        return false;
    for (const TQLibraryObjectRef &child : *children) {
        if (!child || child->isLeaf())
            continue;
        if (child->title() == title) {
            selectLibraryObject(child);
            return true;
        }
        if (didSelectChildOfLibraryObject_withTitle(child, title))
            return true;
    }
    return false;
}

void TQWindowController::updatePathForMenuSelection(QObject *)
{
    if (!m_browserController || !m_libraryController)
        return;
    const TQLibraryObjectList selection = m_browserController->selectedLibraryObjects();
    if (selection.size() != 1)
        return;
    const TQLibraryObjectRef object = selection.front();
    const TQLibraryObjectRef holder = m_libraryController->parentForChildObject(object);
    if (holder && holder == selectedLibraryObject()) {
        TQLog::processLog(QStringLiteral("updatePathForMenuSelection"));
        TQAlerts::beep();
        return;
    }
    if (!object || object->fileURL().isEmpty())
        return;
    // A file of the program's own library is shown in its folder in the
    // sidebar; any other in the file manager.
    if (holder && isFileInOwnLibrary(object->fileURL()))
        selectLibraryObject(holder);
    else
        showInFinder(this);
}

bool TQWindowController::isFileInOwnLibrary(const QUrl &file) const
{
    const QString library = m_libraryController ? m_libraryController->pathForStructures() : QString();
    if (library.isEmpty() || !file.isLocalFile())
        return false;
    const QString path = QFileInfo(file.toLocalFile()).absoluteFilePath();
    return path.startsWith(QFileInfo(library).absoluteFilePath() + QLatin1Char('/'));
}

std::shared_ptr<TQLibraryController> TQWindowController::findLibraryController() const
{
    const TQAppController *app = TQAppController::appController();
    return app ? app->libraryController() : nullptr;
}

// ---- Presentation ---------------------------------------------------------------------------------

void TQWindowController::enterPresentationMode(QObject *)
{
    if (!m_viewerController || m_viewerController->isPresentationRunning())
        return;
    if (!isViewerVisible()) {
        loadDisplayView();
        unloadBrowserView();
    }
    m_viewerController->startPresentation();
    CommandsPresentationMemory &memory = commandsPresentationMemory();
    memory.sidebarWasVisible = isSidebarVisible();
    if (memory.sidebarWasVisible)
        showSidebar(false);
    memory.inspectorWasVisible = isInspectorVisible();
    if (memory.inspectorWasVisible && m_mainSplitViewController)
        m_mainSplitViewController->toggleInspectorWithAnimation(false);
    memory.enteredFullScreen = !isShiftKeyDown() && !inFullScreenMode();
    if (memory.enteredFullScreen && m_window)
        m_window->showFullScreen();
    applyFullScreenPresentationOptions();
}

void TQWindowController::exitPresentationMode(QObject *)
{
    if (!m_viewerController || !m_viewerController->isPresentationRunning())
        return;
    m_viewerController->stopPresentation();
    CommandsPresentationMemory &memory = commandsPresentationMemory();
    if (memory.sidebarWasVisible)
        showSidebar(true);
    if (memory.inspectorWasVisible && m_mainSplitViewController && !isInspectorVisible())
        m_mainSplitViewController->toggleInspectorWithAnimation(false);
    if (memory.enteredFullScreen && inFullScreenMode() && m_window)
        m_window->showNormal();
    memory = CommandsPresentationMemory();
    applyFullScreenPresentationOptions();
    loadBrowserView();
    unloadDisplayView();
}
