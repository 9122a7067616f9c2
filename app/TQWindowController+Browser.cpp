/*
 * Keeps the library browser in step with the sidebar's selection and moves between browser and
 * viewer. A selected object is turned into a list of library objects, which goes to the browser
 * controller; the title, the selection count, the bottom bar text and the menus follow from it.
 * Changes to the library end in didChangeContents(), which reloads the sidebar and restores its
 * selection. Browser, sidebar and library controllers may each be absent, so the methods test for
 * them before use.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQSiblingBridge.h"
#include "app/TQSidebarContentViewController.h"
#include "foundation/TQFileNames.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQLibraryController.h"
#include "view/TQViewerController.h"
#include "app/TQMainSplitViewController.h"

#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QMainWindow>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kBrowserBottomBarDelayMs = 500;
const QString kBrowserFileListDefaultName = QStringLiteral("Library Browser");

void browserSortByChildrenAndTitle(TQLibraryObjectList &list)
{
    if (list.size() <= 1)
        return;
    // The sort is stable, so objects that the comparison ranks equal keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const TQLibraryObjectRef &a, const TQLibraryObjectRef &b) {
        return a && b && a->compareByChildrenAndTitle(b) < 0;
    });
}

} // namespace

void TQWindowController::updateBrowserViewWithSelection()
{
    updateBrowserViewWithLibraryObject(selectedLibraryObject());
}

// Lists all descendants when the index is visible or folders are not shown, and only the direct
// children when folders are shown without the index. A null object gives an empty list, which
// clears the browser.
void TQWindowController::updateBrowserViewWithLibraryObject(const TQLibraryObjectRef &object)
{
    TQLibraryObjectList list;
    if (object) {
        const bool index = m_sidebarContentViewController && m_sidebarContentViewController->isIndexVisible();
        const bool folders = m_browserController && m_browserController->showFolders();
        if (index || !folders) {
            list = object->descendants();
        } else if (const TQLibraryObjectArray children = object->children()) {
            // Copied, because the sort below works in place and the array is shared with the
            // object.
            list = *children;
        }
        // Recents keep their own order, the file shown last first.
        if (!m_libraryController || object != m_libraryController->recentFiles())
            browserSortByChildrenAndTitle(list);
    }
    updateBrowserViewWithLibraryObjects(list);
}

void TQWindowController::updateBrowserViewWithLibraryObjects(const TQLibraryObjectList &objects)
{
    if (!m_browserController)
        return;
    m_browserController->showLibraryObjects(objects);
    resetBrowserTitle();
    // The count has to be fresh before the bottom bar string is built, since
    // browserBottomBarString() reads it.
    m_browserController->countNumSelectedItems();
    browserBottomBarStringChanged();
    setNeedsMenuValidation();
}

bool TQWindowController::searchActive() const
{
    const QLineEdit *field = m_browserController ? m_browserController->searchField() : nullptr;
    return field && !field->text().isEmpty();
}

TQLibraryObjectArray TQWindowController::libraryObjectsBeingDragged() const
{
    return m_browserController ? m_browserController->libraryObjectsBeingDragged() : nullptr;
}

// Gives "undefined" when nothing is selected, none when the title is exactly one of the three
// compared below, and the title itself otherwise.
std::optional<QString> TQWindowController::currentFolderName() const
{
    const TQLibraryObjectRef selected = selectedLibraryObject();
    if (!selected)
        return QStringLiteral("undefined");
    const QString title = selected->title();
    if (title == QStringLiteral("Reference") || title == QStringLiteral("Favourites") ||
        title == QStringLiteral("Collections"))
        return std::nullopt;
    return title;
}

void TQWindowController::updateRecentFilesForLibraryObject(const TQLibraryObjectRef &object)
{
    if (m_libraryController)
        m_libraryController->updateRecentsForLibraryObject(object);
    refreshRecentFiles();
}

void TQWindowController::refreshRecentFiles()
{
    // A search's results stay as they are: the list is filled again only while the recent files
    // are selected and the search field is empty.
    if (isRecentFilesSelected() && !searchActive())
        TQAppController::runBlockOnMainThread([this] { updateBrowserViewWithSelection(); });
}

// Takes each object out of its parent, which is looked for beneath the selected object; an object
// without a parent there is skipped. The sidebar is reloaded once, after the last removal.
void TQWindowController::removeObjectsFromSelection(const TQLibraryObjectList &objects)
{
    const TQLibraryObjectRef selected = selectedLibraryObject();
    if (!selected)
        return;
    willChangeContents();
    for (const TQLibraryObjectRef &object : objects) {
        const TQLibraryObjectRef parent = selected->parentOfChild(object);
        const TQLibraryObjectArray children = parent ? parent->children() : nullptr;
        if (!children)
            continue;
        // The children array is constant and may be shared, so a new one is built and set: A, B, C
        // without B becomes A, C. The next pass reads the parent's children again, so several
        // removals from one parent add up.
        TQLibraryObjectList kept;
        std::copy_if(children->begin(), children->end(), std::back_inserter(kept),
                     [&object](const TQLibraryObjectRef &child) { return child != object; });
        parent->setChildren(std::make_shared<const TQLibraryObjectList>(std::move(kept)));
    }
    didChangeContents();
    // The reload may have moved the selection; the browser is filled here only when it is still
    // the same object.
    if (selectedLibraryObject() == selected)
        updateBrowserViewWithSelection();
}

void TQWindowController::applyViewMode()
{
    // Without a list view the grid stands in for the list.
    const bool list = m_browserViewMode == 2 && m_browserListScrollView;
    if (list) {
        if (m_browserIconScrollView)
            m_browserIconScrollView->hide();
        m_browserListScrollView->show();
        // Only the list needs this step; the icon view is shown without it.
        if (m_browserController)
            m_browserController->setSelectedObjects();
        m_browserListScrollView->setFocus();
    } else {
        if (m_browserListScrollView)
            m_browserListScrollView->hide();
        if (m_browserIconScrollView) {
            m_browserIconScrollView->show();
            m_browserIconScrollView->setFocus();
        }
    }
    updateBrowserBottomBar();
}

// During a search the count is that of the browser's objects, as the results need not belong to
// the selected object. With 12 objects the text is "12 items", or "3 of 12 selected" when three
// are selected.
QString TQWindowController::browserBottomBarString() const
{
    qint64 count = 0;
    if (searchActive()) {
        count = m_browserController ? qint64(m_browserController->libraryObjects().size()) : 0;
    } else if (const TQLibraryObjectRef selected = selectedLibraryObject()) {
        if (m_browserController && m_browserController->showFolders()) {
            const TQLibraryObjectArray children = selected->children();
            count = children ? qint64(children->size()) : 0;
        } else {
            count = qint64(selected->descendants().size());
        }
    }
    const qint64 selectedCount = m_browserController ? m_browserController->numSelectedItems() : 0;
    // Tested before the selection, so an empty list reads "No items" whatever the selected count
    // is.
    if (count < 1)
        return QStringLiteral("No items");
    // Comes before the singular case: a single object that is selected reads "1 of 1 selected".
    if (selectedCount >= 1)
        return QString::asprintf("%lld of %lld selected", static_cast<long long>(selectedCount),
                                 static_cast<long long>(count));
    if (count == 1)
        return QStringLiteral("1 item");
    return QString::asprintf("%lld items", static_cast<long long>(count));
}

// The shadow shows only while the icon view has more content below. With a scroll range of 0 to
// 300, a value of 120 gives 0.5, and 300, the end, gives 0.
void TQWindowController::updateBrowserBottomBar()
{
    double alpha = 0.0;
    if (m_browserViewMode != 2 && m_browserIconScrollView) {
        const QScrollBar *scroller = m_browserIconScrollView->verticalScrollBar();
        if (scroller && scroller->maximum() > scroller->minimum() && scroller->value() < scroller->maximum())
            alpha = 0.5;
    }
    setBottomBarShadowAlpha(alpha);
}

void TQWindowController::deferUpdateBrowserBottomBar()
{
    // With this object as the timer's context the call is dropped when the controller is destroyed
    // first. Calls are not merged: each one starts its own timer.
    QTimer::singleShot(kBrowserBottomBarDelayMs, this, [this] { updateBrowserBottomBar(); });
}

void TQWindowController::browserBottomBarStringChanged()
{
    emit browserBottomBarStringDidChange(browserBottomBarString());
}

void TQWindowController::showViewerForLibraryObject(const TQLibraryObjectRef &object)
{
    if (!object || !object->isLeaf())
        return;
    // Read before showViewer() changes it: after a failed load the viewer is closed only if this
    // call opened it.
    const bool viewerWasVisible = isViewerVisible();
    showViewer();
    if (!m_viewerController)
        return;
    // A document that could not be read (its alert says why) leaves the
    // library where the user was, not an empty viewer.
    if (!m_viewerController->loadLibraryObject(object) && !viewerWasVisible)
        hideViewer(nullptr);
}

void TQWindowController::showViewer()
{
    if (isViewerVisible())
        return;
    loadDisplayView();
    unloadBrowserView();
}

// When structures are handed over, everything but a single folder goes to openInVellorantide(), an
// empty selection included. Otherwise only the first selected object is opened, so one folder
// opens here, while a folder and a structure together are handed over.
void TQWindowController::openSelection()
{
    if (!m_browserController)
        return;
    const TQLibraryObjectList selection = m_browserController->selectedLibraryObjects();
    const bool oneFolder = selection.size() == 1 && selection.front() && !selection.front()->isLeaf();
    if (m_browserController->handsStructuresToFlagship() && !oneFolder)
        openInVellorantide(this);
    else if (!selection.empty())
        m_browserController->openLibraryObject(selection.front());
}

void TQWindowController::selectParentObject()
{
    if (m_sidebarContentViewController)
        m_sidebarContentViewController->selectParentObject();
}

// Nothing has to be done before a change; removeObjectsFromSelection() still calls it as the
// counterpart of didChangeContents().
void TQWindowController::willChangeContents()
{
}

void TQWindowController::didChangeContents()
{
    // Sent before the sidebar is tested, so listeners hear of the change even when there is no
    // sidebar.
    emit contentsChanged();
    if (!m_sidebarContentViewController)
        return;
    // The rows are listed again; the chosen one stays chosen when it is still there.
    const TQLibraryObjectRef chosen = m_sidebarContentViewController->selectedLibraryObject();
    // The flag spans the reload and the reselection, when the sidebar's selection can move without
    // the user. It is cleared before the comparison below, so that a real change is answered after
    // it.
    m_isReloadingSidebar = true;
    m_sidebarContentViewController->reloadData();
    if (chosen)
        m_sidebarContentViewController->selectLibraryObject(chosen);
    m_isReloadingSidebar = false;
    // The chosen object is no longer listed, so the browser has to follow whatever is selected
    // now. When nothing was chosen before, there is nothing to follow.
    if (chosen && m_sidebarContentViewController->selectedLibraryObject() != chosen)
        respondToSelectionChangedInOutlineView();
}

// ---- The browser's list as the viewer steps through it --------------------------------------------

TQLibraryObjectList TQWindowController::libraryObjects() const
{
    return m_browserController ? m_browserController->libraryObjects() : TQLibraryObjectList();
}

// This method and the four after it ask the browser controller, so the viewer steps in the
// browser's order; without a browser they give null.
TQLibraryObjectRef TQWindowController::firstStructureObject() const
{
    return m_browserController ? m_browserController->firstStructureObject() : nullptr;
}

TQLibraryObjectRef TQWindowController::lastStructureObject() const
{
    return m_browserController ? m_browserController->lastStructureObject() : nullptr;
}

TQLibraryObjectRef TQWindowController::firstSelectedStructureObject() const
{
    return m_browserController ? m_browserController->firstSelectedStructureObject() : nullptr;
}

TQLibraryObjectRef TQWindowController::structureObjectBefore(const TQLibraryObjectRef &object) const
{
    return m_browserController ? m_browserController->structureObjectBefore(object) : nullptr;
}

TQLibraryObjectRef TQWindowController::structureObjectAfter(const TQLibraryObjectRef &object) const
{
    return m_browserController ? m_browserController->structureObjectAfter(object) : nullptr;
}

bool TQWindowController::hasSearchField() const
{
    return m_browserController && m_browserController->searchField();
}

void TQWindowController::focusSearchField()
{
    // hasSearchField() tests both the browser and its field, so neither needs a test here.
    if (hasSearchField())
        m_browserController->searchField()->setFocus();
}

// ---- The file list ------------------------------------------------------------------------------

QString TQWindowController::fileListNameForTitle(const QString &title)
{
    // A folder's title is the user's: a line break or other control character
    // has no place in a file name, a slash would name a folder of the path,
    // and a name of dots alone the folder itself or its parent.
    QString name = TQFileNames::nameReplacingUnsafeCharacters_with(title, QLatin1Char(' ')).trimmed();
    // "Salts/Mixed" becomes "Salts-Mixed.txt"; a blank title and ".." both become "Library
    // Browser.txt".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = kBrowserFileListDefaultName;
    // The suffix is given here, not left to the panel, which adds none to a
    // name that already has a dot in it ("Group 1.2"); a long title is cut to
    // leave room for it.
    return TQFileNames::nameWithBase_fittingSuffix(name, QStringLiteral(".txt"));
}

// Asks for a file and returns at once; the list is written later, when the panel reports the
// chosen file. A cancelled panel reports none, so nothing is written.
void TQWindowController::saveFileList(QObject *)
{
    if (!m_browserController)
        return;
    const TQLibraryObjectRef selected = selectedLibraryObject();
    auto *panel = new QFileDialog(m_window.get());
    panel->setObjectName(QStringLiteral("saveFileListPanel"));
    // The panel deletes itself when it closes, so no pointer to it is kept.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(QStringLiteral("Text files (*.txt)"));
    panel->setDefaultSuffix(QStringLiteral("txt"));
    panel->selectFile(fileListNameForTitle(selected ? selected->title() : QString()));
    // The browser can be destroyed while the panel is open, so the handler holds a pointer that
    // turns null then.
    const QPointer<TQBrowserController> browser = m_browserController;
    connect(panel, &QFileDialog::fileSelected, this, [browser](const QString &file) {
        // The browser tells the user itself when the list cannot be written.
        if (browser && !file.isEmpty())
            browser->saveFileListToURL(QUrl::fromLocalFile(file));
    });
    // open() does not block, unlike exec(), so the handler has to be connected before it.
    panel->open();
}
