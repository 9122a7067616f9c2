// Which of the window's menu items are enabled, checked or retitled in
// which state. Validation runs as a menu is about to show and, once the
// current event is done, after every change of state that a menu item's
// shortcut depends on, so the shortcut of a disabled item does not fire.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQShareRunner.h"
#include "app/TQSiblingBridge.h"
#include "app/TQSidebarContentViewController.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "view/TQGraphView.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The limit applies to each side and is exclusive: a 24 by 24 image is left alone, a 16 by 25 one
// counts as large.
constexpr int kValidationLargestMenuImage = 24;

// Checkable comes first because an action shows a mark only once it is checkable. Qt flips the
// mark of a checkable action when it is triggered, so every validation sets it again from the real
// state.
void validationSetChecked(QAction *item, bool checked)
{
    item->setCheckable(true);
    item->setChecked(checked);
}

void validationResizeLargeImage(QAction *item)
{
    // An item without an icon reports no sizes, so it never counts as large. One oversized
    // representation is enough to have the icon resized.
    const QList<QSize> sizes = item->icon().availableSizes();
    const bool large = std::any_of(sizes.begin(), sizes.end(), [](QSize size) {
        return size.width() > kValidationLargestMenuImage || size.height() > kValidationLargestMenuImage;
    });
    if (large)
        TQAppController::resizeIconForMenuItem(item);
}

QIcon validationImageNamed(const QString &name)
{
    return QIcon(QPixmap::fromImage(TQResources::imageNamed(name)));
}

// Walks depth first and appends each item before the contents of its submenu, so the order is the
// one seen on screen. An item that opens a submenu is collected too, since it can have a rule of
// its own. The list is added to, not cleared, and the menu must not be null.
void validationCollectItems(const QMenu *menu, QList<QAction *> &items)
{
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        items.append(item);
        if (item->menu())
            validationCollectItems(item->menu(), items);
    }
}

} // namespace

// The name comes from the viewer's own helper, so the window's rules and the viewer's rules read
// an item in the same way.
QString TQWindowController::actionOfMenuItem(const QAction *item)
{
    return TQViewerController::actionNameOfItem(item);
}

// Collected afresh on each call, so items added to a menu later are found as well. The titles in
// the menu bar itself are left out; the list is empty before the form exists.
QList<QAction *> TQWindowController::windowMenuItems() const
{
    QList<QAction *> items;
    if (!m_form || !m_form->menuBar)
        return items;
    for (QAction *top : m_form->menuBar->actions()) {
        if (top->menu())
            validationCollectItems(top->menu(), items);
    }
    return items;
}

// Gives the first match in menu order, or null. Without a tag, the action name alone decides. An
// item with no tag property reads as 0 and so matches a requested tag of 0.
QAction *TQWindowController::menuItemWithAction(const QString &action, std::optional<int> tag) const
{
    for (QAction *item : windowMenuItems()) {
        if (actionOfMenuItem(item) == action && (!tag || item->property("tag").toInt() == *tag))
            return item;
    }
    return nullptr;
}

void TQWindowController::validateMenuItems()
{
    // Cleared before the rules run, so a request raised during this pass queues another one
    // instead of being swallowed. It also turns a timer that is still queued into a no-op when
    // this method is called directly.
    m_menuValidationPending = false;
    for (QAction *item : windowMenuItems()) {
        // Items that are not menu commands keep whatever enabled state they have.
        if (isMenuCommand(actionOfMenuItem(item)))
            item->setEnabled(validateMenuItem(item));
    }
    updateToolbarControlStates();
}

// Many changes within one event cost a single pass: the first call queues it and later ones return
// early. The zero timer fires when control is back in the event loop, so the rules see the final
// state and not a half-finished swap of views.
void TQWindowController::setNeedsMenuValidation()
{
    if (m_menuValidationPending)
        return;
    m_menuValidationPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct validateMenuItems() in the meantime has already done the work and lowered the
        // flag.
        if (m_menuValidationPending)
            validateMenuItems();
    });
}

// ---- The rules --------------------------------------------------------------------------------

bool TQWindowController::validateMenuItem(QAction *item)
{
    if (!item)
        return false;
    // Done ahead of the viewer's branch, so display commands get their large images reduced too.
    validationResizeLargeImage(item);
    const QString action = actionOfMenuItem(item);
    // The display commands are the viewer's, validated by its own rules.
    if (isViewerCommand(action) && m_viewerController)
        return m_viewerController->validateMenuItem(item);
    // The four groups are asked in turn until one claims the action. A group claims by leaving
    // handled true and lowers it only when it reaches its end, so a new rule must return before
    // that point.
    bool handled = false;
    bool enabled = validatePaneItem(item, action, &handled);
    if (!handled)
        enabled = validateBrowserItem(item, action, &handled);
    if (!handled)
        enabled = validateLibraryItem(item, action, &handled);
    if (!handled)
        enabled = validateSiblingItem(action, &handled);
    // An action that no group knows stays enabled.
    return handled ? enabled : true;
}

// Rules for the panes, sharing and presentation. Besides answering, a rule may retitle, check or
// give an icon to the item. The handled pointer must not be null.
bool TQWindowController::validatePaneItem(QAction *item, const QString &action, bool *handled)
{
    *handled = true;
    const bool viewer = isViewerVisible();
    const bool hasSelectedFile = firstSelectedStructureObject() != nullptr;
    if (action == QStringLiteral("printDocument") || action == QStringLiteral("runPageLayout") ||
        action == QStringLiteral("copy"))
        return viewer;
    if (action == QStringLiteral("openInMail"))
        return validateShareMenuItem_forApplicationNamed(item, QStringLiteral("Mail"));
    if (action == QStringLiteral("openInPhotos"))
        return validateShareMenuItem_forApplicationNamed(item, QStringLiteral("Photos"));
    if (action == QStringLiteral("setSpinAboutNearestCellAxis") || action == QStringLiteral("setSpinAboutScreenVertical")) {
        // Two items share one stored flag and act as a pair of radio buttons: with the flag true,
        // setSpinAboutNearestCellAxis is checked and setSpinAboutScreenVertical is not; with it
        // false, the reverse.
        const bool nearest =
            TQUserDefaults::standardUserDefaults().boolForKey(TQGraphView::spinAboutNearestAxialVectorKey);
        validationSetChecked(item, action == QStringLiteral("setSpinAboutNearestCellAxis") ? nearest : !nearest);
        return true;
    }
    if (action == QStringLiteral("toggleInspector")) {
        // The title names what choosing the item will do, so it is the opposite of the present
        // state.
        item->setText(isInspectorVisible() ? QStringLiteral("Hide Info") : QStringLiteral("Show Info"));
        return true;
    }
    if (action == QStringLiteral("toggleSidebarWithMenu")) {
        item->setText(isSidebarVisible() ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));
        return true;
    }
    if (action == QStringLiteral("setSidebarContentWithMenu")) {
        // The item's tag is compared with the sidebar's content type. The mark is set even while
        // the sidebar is hidden; only the enabled state depends on its visibility.
        const int type = m_sidebarContentViewController ? m_sidebarContentViewController->contentType() : 0;
        validationSetChecked(item, item->property("tag").toInt() == type);
        return isSidebarVisible();
    }
    if (action == QStringLiteral("showViewer"))
        return !viewer && hasSelectedFile;
    if (action == QStringLiteral("hideViewer"))
        return viewer;
    if (action == QStringLiteral("toggleViewer")) {
        item->setText(viewer ? QStringLiteral("Show Browser") : QStringLiteral("Show Viewer"));
        // This icon replaces the one that validateMenuItem has already measured, so it has to be
        // resized here once more.
        item->setIcon(validationImageNamed(viewer ? QStringLiteral("TQBrowser") : QStringLiteral("TQViewer")));
        TQAppController::resizeIconForMenuItem(item);
        // The way back to the browser is open whenever the viewer shows; the way to the viewer
        // needs a selected file.
        return viewer || hasSelectedFile;
    }
    if (action == QStringLiteral("enterPresentationMode"))
        return !viewer;
    if (action == QStringLiteral("exitPresentationMode"))
        return m_viewerController && m_viewerController->isPresentationRunning();
    *handled = false;
    return true;
}

bool TQWindowController::validateBrowserItem(QAction *item, const QString &action, bool *handled)
{
    *handled = true;
    const bool viewer = isViewerVisible();
    const bool showFolders = m_browserController && m_browserController->showFolders();
    if (action == QStringLiteral("showBrowserList") || action == QStringLiteral("showBrowserIcons")) {
        // Mode 2 is the list and mode 1 the icons. In mode 1, showBrowserList compares 1 with 2
        // and is unchecked, while showBrowserIcons compares 1 with 1 and is checked.
        validationSetChecked(item, m_browserViewMode == (action == QStringLiteral("showBrowserList") ? 2 : 1));
        return !viewer;
    }
    if (action == QStringLiteral("toggleFolders")) {
        validationSetChecked(item, showFolders);
        return !viewer;
    }
    const qsizetype shown = m_browserController ? qsizetype(m_browserController->libraryObjects().size()) : 0;
    if (action == QStringLiteral("saveFileList"))
        return shown > 0;
    // Two selections matter from here on: chosen is the sidebar's row, selection holds the
    // browser's items.
    const TQLibraryObjectRef chosen =
        m_sidebarContentViewController ? m_sidebarContentViewController->selectedLibraryObject() : nullptr;
    // The sidebar's row has to be the recent files object itself, not merely something inside it,
    // and the browser must show at least one item.
    if (action == QStringLiteral("clearRecentFiles"))
        return shown > 0 && chosen && m_libraryController && chosen == m_libraryController->recentFiles();
    const TQLibraryObjectList selection =
        m_browserController ? m_browserController->selectedLibraryObjects() : TQLibraryObjectList();
    if (action == QStringLiteral("toggleFavourite")) {
        const bool allFavourites = m_browserController && m_browserController->allSelectedFilesAreFavourites();
        item->setText(allFavourites ? QStringLiteral("Remove from Favourites") : QStringLiteral("Add to Favourites"));
        // A non-empty selection implies a browser controller, because the list is empty without
        // one; the test for emptiness must therefore stay in front of the call.
        return !selection.empty() && (allFavourites || m_browserController->canMakeFavourite());
    }
    if (action == QStringLiteral("addNewFolder")) {
        item->setText(selection.empty() ? QStringLiteral("Add Folder") : QStringLiteral("Add Folder With Selection"));
        // A locked row refuses new folders unless the user's files are selected.
        return showFolders && chosen && (isUserFilesSelected() || !chosen->locked());
    }
    if (action == QStringLiteral("showInFinder")) {
        // One suitable item in the selection is enough. Items without a file, and files kept
        // inside the application's own library, do not count.
        return std::any_of(selection.begin(), selection.end(), [this](const TQLibraryObjectRef &object) {
            return object && !object->fileURL().isEmpty() && !isFileInOwnLibrary(object->fileURL());
        });
    }
    if (action == QStringLiteral("enableOrDisableFilePathMenu"))
        return selection.size() == 1 && selection.front() && !selection.front()->fileURL().isEmpty();
    if (action == QStringLiteral("updatePathForMenuSelection")) {
        // The path is that of exactly one item, so both an empty and a multiple selection get the
        // hint as title.
        if (selection.size() != 1) {
            item->setText(QStringLiteral("(Please Select an Item)"));
            return false;
        }
        const TQLibraryObjectRef object = selection.front();
        if (!object || !m_libraryController) {
            item->setText(QString());
            return true;
        }
        item->setText(m_libraryController->pathForLibraryObject(object));
        // Disabled when the item's parent is already the row chosen in the sidebar, since going
        // there would change nothing.
        return m_libraryController->parentForChildObject(object) != chosen;
    }
    *handled = false;
    return true;
}

bool TQWindowController::validateLibraryItem(QAction *, const QString &action, bool *handled)
{
    *handled = true;
    if (action == QStringLiteral("showAddUserFilesSheet"))
        return m_libraryController && m_libraryController->canAddFileToLibraryObject(selectedLibraryObject());
    if (action == QStringLiteral("removeSelectedItems")) {
        const TQLibraryObjectRef first = m_browserController ? m_browserController->firstSelectedLibraryObject() : nullptr;
        // Removal is judged by the parent: an item can go only from a container that would also
        // accept files.
        return first && m_libraryController &&
               m_libraryController->canAddFileToLibraryObject(m_libraryController->parentForChildObject(first));
    }
    *handled = false;
    return true;
}

bool TQWindowController::validateSiblingItem(const QString &action, bool *handled)
{
    *handled = true;
    // Either a selection in the browser or the file on display will do. The viewer can still hold
    // a file after it is hidden, hence the check that it is visible.
    const auto hasFiles = [this] {
        return (m_browserController && m_browserController->hasSelection()) ||
               (m_viewerController && m_viewerController->curLibraryObject() && isViewerVisible());
    };
    if (action == QStringLiteral("openInVellorantide"))
        return hasFiles() && TQSiblingBridge::urlForVellorantide().has_value();
    if (action == QStringLiteral("openInOmberquillasane"))
        return hasFiles() && TQSiblingBridge::urlForOmberquillasane().has_value();
    if (action == QStringLiteral("openInTumbervaskoth"))
        return hasFiles() && TQSiblingBridge::urlForTumbervaskoth().has_value();
    if (action == QStringLiteral("addToVellorantideWindow")) {
        // Unlike the commands above, this one asks for a running application and does not look at
        // the selected files.
        const std::optional<QString> flagship =
            TQSiblingBridge::bundleIdentifierForApplicationNamed(QStringLiteral("Vellorantide"));
        return flagship && TQSiblingBridge::URLForRunningApplicationWithBundleID(*flagship).has_value();
    }
    *handled = false;
    return true;
}

// Only the file on display counts here, not a selection in the browser. The item may be null, in
// which case just the answer is worked out.
bool TQWindowController::validateShareMenuItem_forApplicationNamed(QAction *item, const QString &name)
{
    const std::optional<TQShareRunner::Service> service = TQShareRunner::serviceNamed(name);
    const std::shared_ptr<TQShareRunner> runner = shareRunner();
    // The service's icon is fetched once: after that the item has an icon and later validations
    // skip this.
    if (item && item->icon().isNull() && service && runner) {
        item->setIcon(runner->iconForService(*service));
        TQAppController::resizeIconForMenuItem(item);
    }
    if (item)
        validationResizeLargeImage(item);
    const bool showsFile = m_viewerController && m_viewerController->curLibraryObject() && isViewerVisible();
    return showsFile && service && runner && runner->canPerformService(*service);
}
