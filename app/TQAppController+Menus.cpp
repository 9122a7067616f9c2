// The application's own menu commands: the application menu, the generated
// Go menu, the View menu's clean-up and the Structure of the Day.
#include <epoxy/gl.h>

#include "app/TQAppController.h"

#include "app/TQAboutController.h"
#include "app/TQUpdateCheck.h"
#include "app/TQWindowController.h"
#include "library/TQLibraryController.h"
#include "library/TQLibraryObject.h"
#include "library/TQPreferencesController.h"
#include "platform/TQResources.h"
#include "view/TQStructureWindowController.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace {

using AppMenuCommand = void (TQAppController::*)(QObject *sender);

// Each row ties an action's object name to the member function that runs it. isAppMenuCommand and
// connectApplicationMenus both read the same table, so one new row is enough to have an item
// validated and connected.
struct AppMenuCommandName {
    // Matched against the object name, not the visible title, so an item can be relabelled freely
    // while renaming its object cuts it off from its command.
    const char *name;
    // All commands share the signature taking a sender, which lets one pointer type hold them.
    AppMenuCommand command;
};

// The menu items the application controller answers, by action name.
const AppMenuCommandName kAppMenuCommands[] = {
    {"showAboutWindow", &TQAppController::showAboutWindow},
    {"showPreferencesPanel", &TQAppController::showPreferencesPanel},
    {"checkForUpdate", &TQAppController::checkForUpdate},
    {"showStructureOfTheDay", &TQAppController::showStructureOfTheDay},
    {"learnMoreAboutStructureOfTheDay", &TQAppController::learnMoreAboutStructureOfTheDay},
    {"showRandomStructure", &TQAppController::showRandomStructure},
    {"reloadLibraries", &TQAppController::reloadLibraries},
    {"reloadKeywords", &TQAppController::reloadKeywords},
    {"showWhatsNew", &TQAppController::showWhatsNew},
    {"showUsersGuide", &TQAppController::showUsersGuide},
    {"showWebsite", &TQAppController::showWebsite},
    {"showWebSupport", &TQAppController::showWebSupport},
    {"showReleaseNotes", &TQAppController::showReleaseNotes},
    {"showVideoTutorials", &TQAppController::showVideoTutorials},
    {"requestTechnicalSupport", &TQAppController::requestTechnicalSupport},
    {"toggleHandTracking", &TQAppController::toggleHandTrackingAction},
};

// The match is exact and case-sensitive. An item without an object name matches no row, so
// menuWillShow leaves it alone.
bool isAppMenuCommand(const QString &actionName)
{
    for (const AppMenuCommandName &entry : kAppMenuCommands) {
        if (actionName == QLatin1String(entry.name))
            return true;
    }
    return false;
}

// The tab items the View menu never offers: the program has one window.
bool isAppMenuTabBarItem(const QAction *item)
{
    const QString action = item->objectName();
    return action == QLatin1String("toggleTabBar") || action == QLatin1String("toggleTabOverview");
}

// The title comes in by value because QString::remove edits in place. Mnemonic markers go, so
// "&View" compares equal to "View".
QString appMenuPlainTitle(QString title)
{
    return title.remove(QLatin1Char('&'));
}

// A null image gives an empty icon, so an item without a picture simply shows none.
QIcon appMenuIconForImage(const QImage &image)
{
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Removes every item of the menu; the items and submenus the menu owns go
// with them (later, as the menu may be on screen).
void appMenuRemoveAllItems(QMenu *menu)
{
    // The loop runs over a copy of the list, since removeAction shortens the menu's own list on
    // the way.
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        menu->removeAction(item);
        // The submenu is tested first because the action that opens it belongs to the submenu and
        // is destroyed with it. Items owned by something other than this menu are only taken out
        // and live on.
        if (QMenu *submenu = item->menu(); submenu && submenu->parent() == menu)
            submenu->deleteLater();
        else if (item->parent() == menu)
            item->deleteLater();
    }
}

// The main window selects the structure's folder and shows the structure in
// its viewer.
// Once the window has restored its sidebar's choice, which would otherwise
// send the structure away again.
void appMenuShowInMainWindow(const std::shared_ptr<TQWindowController> &window, const TQLibraryObjectRef &object)
{
    // The waiting block holds the window weakly, so it does not keep a closed window alive; if the
    // window has gone by then, nothing happens. The object is held by the block itself until it
    // runs.
    const std::weak_ptr<TQWindowController> weakWindow = window;
    window->performAfterStartUp([weakWindow, object] {
        if (const std::shared_ptr<TQWindowController> shown = weakWindow.lock()) {
            shown->setSelectionForLibraryObject(object);
            shown->showViewerForLibraryObject(object);
        }
    });
}

} // namespace

// ---- Structure of the Day and the library ---------------------------------------------------------

void TQAppController::learnMoreAboutStructureOfTheDay(QObject *)
{
    // The object is read from the day window before that window is closed. Without an object or a
    // main window the method returns early and the day window stays open.
    const std::shared_ptr<TQStructureWindowController> dayWindow = structureWindowController();
    const TQLibraryObjectRef object = dayWindow ? dayWindow->curLibraryObject() : nullptr;
    const std::shared_ptr<TQWindowController> window = windowController();
    if (!object || !window)
        return;
    appMenuShowInMainWindow(window, object);
    closeStructureOfTheDay();
}

// Reached from the command table and from the item that buildGoMenu creates. A missing library, a
// library that yields no object or a missing main window makes it do nothing.
void TQAppController::showRandomStructure(QObject *)
{
    const std::shared_ptr<TQLibraryController> library = libraryController();
    const TQLibraryObjectRef object = library ? library->randomStructureObject() : nullptr;
    const std::shared_ptr<TQWindowController> window = windowController();
    if (object && window)
        appMenuShowInMainWindow(window, object);
}

void TQAppController::reloadLibraries(QObject *)
{
    // The local shared pointer keeps the library alive until the reload returns.
    if (const std::shared_ptr<TQLibraryController> library = libraryController())
        library->reload();
}

void TQAppController::reloadKeywords(QObject *)
{
    if (const std::shared_ptr<TQLibraryController> library = libraryController())
        library->reloadKeywords();
}

// ---- Application menu ---------------------------------------------------------------------------------

void TQAppController::showAboutWindow(QObject *)
{
    std::shared_ptr<TQAboutController> about = aboutController();
    // The controller is made on first use and is stored only after init has run, so the one that
    // is kept has been initialised.
    if (!about) {
        about = std::make_shared<TQAboutController>();
        about->init();
        setAboutController(about);
    }
    about->showWindow();
}

void TQAppController::showPreferencesPanel(QObject *)
{
    // Unlike the About window, the preferences are not created on demand; with no controller or no
    // window the command does nothing.
    const std::shared_ptr<TQPreferencesController> preferences = preferencesController();
    QMainWindow *window = preferences ? preferences->window() : nullptr;
    if (!window)
        return;
    // Showing does nothing for a window that is already visible but covered, so it is also raised
    // in the stacking order and then given the focus.
    window->show();
    window->raise();
    window->activateWindow();
}

void TQAppController::checkForUpdate(QObject *)
{
    // The false marks a check the user asked for, as opposed to an automatic one.
    checkForUpdateAutomatically(false);
}

void TQAppController::checkForUpdateAutomatically(bool automatic)
{
    // Until setUpdateCheck has supplied an object, manual and automatic requests alike are dropped
    // silently.
    if (m_updateCheck)
        m_updateCheck->checkForUpdateAutomatically(automatic);
}

// Ownership is not taken: the caller keeps the object alive for as long as checks may be
// requested. Passing null turns the checks off.
void TQAppController::setUpdateCheck(TQUpdateCheck *check)
{
    m_updateCheck = check;
}

// ---- Menu validation -------------------------------------------------------------------------------------

bool TQAppController::validateMenuItem(QAction *item)
{
    // The clean-up also stands in menuWillShow, so it happens at whichever entry point is reached
    // first; the flag keeps it from running again.
    if (!m_hasCleanedViewMenu)
        cleanViewMenu();
    // A null item is tolerated and falls through to true.
    if (item && item->objectName() == QLatin1String("toggleHandTracking"))
        return validateHandTrackingMenuItem(item);
    // Every command of the application controller can run at any time: each
    // one does nothing when what it needs is missing.
    return true;
}

// Runs on aboutToShow of each top-level menu, through the connections made in
// connectApplicationMenus. Only the menu's direct items are visited, not those inside its
// submenus.
void TQAppController::menuWillShow(QMenu *menu)
{
    if (!m_hasCleanedViewMenu)
        cleanViewMenu();
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        // Items that are not in the command table keep the enabled state their own code gave them.
        if (isAppMenuCommand(item->objectName()))
            item->setEnabled(validateMenuItem(item));
    }
}

void TQAppController::cleanViewMenu()
{
    if (QMenu *viewMenu = mainMenuSubmenuWithTitle(QStringLiteral("View"))) {
        // The index advances only when an item stays, because a removal moves the next item into
        // the same place. With the two tab items at 1 and 2, both are removed at index 1 and the
        // item after them is then examined there.
        for (int index = 0; index < viewMenu->actions().size();) {
            QAction *item = viewMenu->actions().at(index);
            if (isAppMenuTabBarItem(item))
                viewMenu->removeAction(item);
            else
                ++index;
        }
    }
    // Set even when no View menu was found, so the clean-up is attempted only once.
    m_hasCleanedViewMenu = true;
}

// QMainWindow::menuBar creates an empty bar when there is none, so null here means that the main
// window or its controller is missing.
QMenuBar *TQAppController::mainMenu() const
{
    const std::shared_ptr<TQWindowController> controller = windowController();
    QMainWindow *window = controller ? controller->window() : nullptr;
    return window ? window->menuBar() : nullptr;
}

// Searches the top level only and compares the displayed text without its mnemonic marker, so a
// menu whose visible title changes is no longer found. Returns null when nothing matches.
QMenu *TQAppController::mainMenuSubmenuWithTitle(const QString &title) const
{
    QMenuBar *menuBar = mainMenu();
    if (!menuBar)
        return nullptr;
    const QList<QAction *> items = menuBar->actions();
    for (QAction *item : items) {
        if (item->menu() && appMenuPlainTitle(item->text()) == title)
            return item->menu();
    }
    return nullptr;
}

// The main window's menu bar holds the application's items beside the
// window's own; each top-level menu validates the application's items before
// it shows.
void TQAppController::connectApplicationMenus()
{
    QMenuBar *menuBar = mainMenu();
    // A second call for the same bar must stop here, or each command would run twice per click. A
    // different bar is connected from scratch.
    if (!menuBar || menuBar == m_connectedMenuBar)
        return;
    m_connectedMenuBar = menuBar;
    for (const AppMenuCommandName &entry : kAppMenuCommands) {
        // The search covers the whole window at every depth, and several actions sharing a name
        // are all connected. Actions created after this call are not reached.
        const QList<QAction *> items = menuBar->window()->findChildren<QAction *>(QLatin1String(entry.name));
        for (QAction *item : items) {
            const AppMenuCommand command = entry.command;
            // Passing this as the context ends the connection when the controller is destroyed, so
            // the captured pointer is not used after that.
            connect(item, &QAction::triggered, this, [this, item, command] { (this->*command)(item); });
        }
    }
    const QList<QAction *> topLevelItems = menuBar->actions();
    for (QAction *item : topLevelItems) {
        if (QMenu *menu = item->menu())
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuWillShow(menu); });
    }
}

// ---- Go menu ------------------------------------------------------------------------------------------------

QAction *TQAppController::menuItemForLibraryObject(const TQLibraryObjectRef &object, QWidget *owner) const
{
    // Leaves yield no item, so the menu offers folders and not single structures.
    if (!object || object->isLeaf())
        return nullptr;
    const QString title = object->title();
    QList<QAction *> subItems;
    const TQLibraryObjectArray children = object->children();
    // The submenu is made before it is known to be needed, because the child items need it as
    // their owner. A folder holding only leaves has it deleted again and becomes a plain item; one
    // holding two folders keeps it with two entries.
    auto *submenu = new QMenu(title, owner);
    for (const TQLibraryObjectRef &child : *children) {
        if (QAction *subItem = menuItemForLibraryObject(child, submenu))
            subItems.append(subItem);
    }
    QAction *item = nullptr;
    if (subItems.isEmpty()) {
        delete submenu;
        item = new QAction(title, owner);
    } else {
        submenu->addActions(subItems);
        // This action belongs to the submenu, so the name and icon set below apply to the entry
        // that opens it.
        item = submenu->menuAction();
    }
    item->setObjectName(QStringLiteral("gotoLibrary"));
    item->setIcon(appMenuIconForImage(object->image()));
    return item;
}

void TQAppController::buildGoMenu()
{
    QMenu *goMenu = mainMenuSubmenuWithTitle(QStringLiteral("Go"));
    if (!goMenu)
        return;
    // Emptying first makes the method repeatable: a second call replaces the old entries instead
    // of adding to them.
    appMenuRemoveAllItems(goMenu);

    const std::shared_ptr<TQLibraryController> library = libraryController();
    const TQLibraryObjectRef root = library ? library->rootObject() : nullptr;
    const TQLibraryObjectArray groups = root ? root->children() : nullptr;
    if (groups) {
        for (const TQLibraryObjectRef &group : *groups) {
            // A null group lists nothing. If a group's only member is a folder with four
            // subfolders, those four appear directly; with two members, the two members appear.
            const TQLibraryObjectArray members = group ? group->children() : nullptr;
            // A group of one folder lists that folder's contents instead.
            const TQLibraryObjectArray listed =
                members && members->size() == 1 && members->front() ? members->front()->children() : members;
            if (listed) {
                for (const TQLibraryObjectRef &member : *listed) {
                    if (QAction *item = menuItemForLibraryObject(member, goMenu))
                        goMenu->addAction(item);
                }
            }
            goMenu->addSeparator();
        }
    }
    // QMenu folds neighbouring separators into one by default, so this one and the one after the
    // last group show as a single line.
    goMenu->addSeparator();

    auto *random = new QAction(QStringLiteral("Random Structure"), goMenu);
    random->setObjectName(QStringLiteral("showRandomStructure"));
    random->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R));
    random->setIcon(appMenuIconForImage(TQResources::imageNamed(QStringLiteral("TQUnitCell"))));
    // Connected here because the item is new at each rebuild, while connectApplicationMenus
    // handles a menu bar only once.
    connect(random, &QAction::triggered, this, [this, random] { showRandomStructure(random); });
    goMenu->addAction(random);

    // Comes last, when every item and its icon is already in the menu.
    resizeIconsForMenu(goMenu);
}
