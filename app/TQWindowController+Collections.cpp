// The commands that change the user's collections: files added and removed,
// new folders, favourites and recents; and where a selected file is shown.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQSidebarContentViewController.h"
#include "document/TQFileImporter.h"
#include "foundation/TQAlerts.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "view/TQViewerController.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>

// ---- User files, folders and favourites ---------------------------------------------------------

void TQWindowController::showAddUserFilesSheet(QObject *)
{
    // The folder is read once, before the panel opens, and captured by the handler below. The
    // chosen files therefore go to the folder that was selected at that moment, even if the
    // selection changes while the panel is up.
    const TQLibraryObjectRef folder = selectedLibraryObject();
    if (!m_libraryController || !m_libraryController->canAddFileToLibraryObject(folder))
        return;
    // The browser comes back before the panel opens, so the user picks files with the listing they
    // will join in front of them rather than a structure.
    if (isViewerVisible()) {
        loadBrowserView();
        unloadDisplayView();
    }
    auto *panel = new QFileDialog(m_window.get());
    panel->setObjectName(QStringLiteral("addUserFilesPanel"));
    // open() returns at once, so nothing in this method can delete the panel. Without this
    // attribute each use would leave one more dialog alive as a child of the window until the
    // window itself goes.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    QStringList patterns;
    // Qt expects the patterns inside the parentheses separated by blanks: the types abc and xyz
    // give "Structure files (*.abc *.xyz)".
    for (const QString &type : TQFileImporter::importFileTypes())
        patterns << QStringLiteral("*.%1").arg(type);
    panel->setNameFilter(QStringLiteral("Structure files (%1)").arg(patterns.join(QLatin1Char(' '))));
    // The handler holds the controller weakly. A strong pointer stored in the connection would
    // keep the controller alive for as long as the panel exists; this way a late answer finds
    // nothing to lock and is dropped.
    const std::weak_ptr<TQWindowController> self = weak_from_this();
    // The file names, not the URLs: Qt's own panel (no desktop's dialogue)
    // announces the chosen files only by name.
    connect(panel, &QFileDialog::filesSelected, this, [self, folder](const QStringList &files) {
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        if (const auto window = self.lock())
            window->addUserFileURLs_toFolder(urls, folder);
    });
    panel->open();
}

// Asks for the new files to go behind the existing children: a folder with three children passes
// index 3, and one without a child list passes 0. An empty choice, a null folder or an absent
// browser ends the call with nothing changed.
void TQWindowController::addUserFileURLs_toFolder(const QList<QUrl> &urls, const TQLibraryObjectRef &folder)
{
    if (urls.isEmpty() || !folder || !m_browserController)
        return;
    const TQLibraryObjectArray children = folder->children();
    m_browserController->addFileURLs_toParent_atIndex(urls, folder, children ? qsizetype(children->size()) : 0);
}

// Passing this selects the overload that takes a QObject, so the call does not recurse. Both forms
// run the same checks and ask the same question.
void TQWindowController::removeSelectedItems()
{
    removeSelectedItems(this);
}

// Only checks and asks. The removal itself is in removeUserFiles, which runs from the sheet's
// handler once the user has agreed.
void TQWindowController::removeSelectedItems(QObject *)
{
    const TQLibraryObjectRef folder = selectedLibraryObject();
    if (!m_libraryController || !m_browserController)
        return;
    // Deleting is tied to the same test as adding: a folder that accepts no files gives none up
    // either, and the user is told so instead of the command failing silently.
    if (!m_libraryController->canAddFileToLibraryObject(folder)) {
        TQAppController::showAlertWithMessageText_infoText(
            QStringLiteral("Cannot delete objects in this folder!"),
            QStringLiteral("Try navigating to the User Files folder and deleting objects from there"));
        return;
    }
    // The selection may hold other objects besides user files. Only the user files are kept, and
    // the question counts these: with five objects selected, two of them user files, it asks about
    // 2 items.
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
    // The list is captured by value, so what is removed is exactly what the question counted,
    // whatever is selected by the time the sheet is answered.
    TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        question,
        QStringLiteral("This action removes any selected items from the browser, but does not delete the "
                       "corresponding files from your disc."),
        QStringLiteral("Delete"), QStringLiteral("Cancel"), [self, objects] {
            if (const auto window = self.lock())
                window->removeUserFiles(objects);
        });
}

// The objects are taken out first and the bookmarks written afterwards; in the opposite order the
// saved bookmarks would still describe the state before the removal.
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
    // A leaf cannot hold children, and while the browser hides folders the new one could not be
    // shown for its title to be edited.
    if (!parent || parent->isLeaf() || !m_browserController || !m_browserController->showFolders())
        return;
    // The selected objects become the new folder's children. With nothing selected the folder
    // starts out empty.
    const TQLibraryObjectList moved = m_browserController->selectedLibraryObjects();
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder(QStringLiteral("Folder"), moved);
    folder->setImage(TQResources::imageNamed(QStringLiteral("TQUserFile")));
    folder->setLocked(false);

    // The change of the child list lies between this call and didChangeContents. Keep the two
    // paired: an early return added in between would leave the change announced but never
    // finished.
    willChangeContents();
    TQLibraryObjectList children;
    // The child list is shared and const, so a copy is edited and then set as a whole. A parent
    // without a list starts from an empty one.
    if (const TQLibraryObjectArray current = parent->children())
        children = *current;
    // The moved objects leave the parent's list, or they would appear both there and in the new
    // folder. Children A, B, C, D with B and D selected become A, C and the folder.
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
    // The listing is refreshed before editing starts, so that the new folder is already in it. The
    // child list was set just above and so is not null here.
    updateBrowserViewWithLibraryObjects(*parent->children());
    m_browserController->startEditingTitleOfLibraryObject(folder);
}

void TQWindowController::showInFinder(QObject *)
{
    if (!m_browserController)
        return;
    QStringList uris;
    for (const TQLibraryObjectRef &object : m_browserController->selectedLibraryObjects()) {
        // A null object yields an empty URL and is passed over by the next test, as are files in
        // the program's own library.
        const QUrl url = object ? object->fileURL() : QUrl();
        if (!url.isEmpty() && !isFileInOwnLibrary(url))
            uris << url.toString();
    }
    if (uris.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs followed by a startup id string. The second argument has to
    // be sent even though it carries nothing, since the call must match that signature.
    call << uris << QString();
    // Without a file manager on the bus, the folders open instead.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [uris](QDBusPendingCallWatcher *done) {
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop and not on the spot.
        done->deleteLater();
        if (!done->isError())
            return;
        QStringList folders;
        // Each folder is opened once, however many of its files were selected: /a/x, /a/y and /b/z
        // open /a and /b.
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
    // A mixed selection is made uniform first. With two favourites among three files the result is
    // false, so all three are added; the next toggle then finds three favourites and removes them.
    const bool allFavourites = std::all_of(files.begin(), files.end(), [this](const TQLibraryObjectRef &object) {
        return m_libraryController->isFavouriteLibraryObject(object);
    });
    const bool favourite = !allFavourites;
    if (favourite)
        m_libraryController->addFavouriteURLs(urls);
    else
        m_libraryController->removeFavouriteURLs(urls);
    // The library has been changed by now; the browser's items and its own selected state are
    // brought into line with it.
    for (const TQLibraryObjectRef &object : files)
        m_browserController->libraryObject_setFavourite(object, favourite);
    m_browserController->setIsFavouriteSelected(favourite);
    // In the favourites listing the toggle changes which files belong there, so the listing itself
    // is rebuilt.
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
    // Paths and bookmarks are two separate records of the same list. Both are saved after the list
    // was emptied, or one of them would keep the old entries.
    m_libraryController->saveRecentFilePaths();
    m_libraryController->saveRecentFileBookmarks();
    TQUserDefaults::standardUserDefaults().synchronize();
    refreshRecentFiles();
}

// ---- Where a file lies ----------------------------------------------------------------------------

void TQWindowController::updatePathForMenuSelection(QObject *sender)
{
    if (!m_browserController || !m_libraryController)
        return;
    const TQLibraryObjectList selection = m_browserController->selectedLibraryObjects();
    if (selection.size() != 1)
        return;
    const TQLibraryObjectRef object = selection.front();
    const TQLibraryObjectRef holder = m_libraryController->parentForChildObject(object);
    // The file's folder is already the one selected, so there is nowhere to go and a beep says so.
    // The holder is tested for null first, because a null holder would otherwise equal a null
    // selection.
    if (holder && holder == selectedLibraryObject()) {
        TQLog::processLog(QStringLiteral("updatePathForMenuSelection"));
        TQAlerts::beep();
        return;
    }
    if (!object || object->fileURL().isEmpty())
        return;
    // A file of the program's own library is shown in its folder in the
    // sidebar; any other in the file manager. Either way a search ends: the
    // file manager is asked first, while the file is still the browser's
    // selection, which the end of the search replaces by the folder's listing.
    const bool ownLibrary = holder && isFileInOwnLibrary(object->fileURL());
    // showInFinder reads the browser's selection itself and takes no file, which is why it depends
    // on the order explained above.
    if (!ownLibrary)
        showInFinder(this);
    m_browserController->cancelSearch(sender);
    if (ownLibrary)
        selectLibraryObject(holder);
}

bool TQWindowController::isFileInOwnLibrary(const QUrl &file) const
{
    const QString library = m_libraryController ? m_libraryController->pathForStructures() : QString();
    if (library.isEmpty() || !file.isLocalFile())
        return false;
    const QString path = QFileInfo(file.toLocalFile()).absoluteFilePath();
    // The added slash makes the match end at a folder boundary: with the library at /data/lib,
    // /data/lib/a/b is inside, while /data/library2/c is not. Both paths are made absolute first,
    // so a relative one compares correctly.
    return path.startsWith(QFileInfo(library).absoluteFilePath() + QLatin1Char('/'));
}
