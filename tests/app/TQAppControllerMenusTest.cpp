// The application's menus in the running program: the generated Go menu, the
// View menu's clean-up, the Structure of the Day and the application menu's
// commands.
#include "MainWindowTestSupport.h"

#include "app/TQAboutController.h"
#include "app/TQUpdateCheck.h"
#include "library/TQPreferencesController.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "tests/app/TQUpdateTestServer.h"
#include "tests/support/TQAlertCapture.h"
#include "view/TQStructureWindowController.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include <vector>

namespace main_window_test {

namespace {

// A menu as text: titles in order, "|" for a separator, a submenu's items in
// brackets after its title.
QString appMenusDescribe(const QMenu *menu)
{
    QStringList parts;
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            parts << QStringLiteral("|");
        else if (item->menu())
            parts << item->text() + QLatin1Char('[') + appMenusDescribe(item->menu()) + QLatin1Char(']');
        else
            parts << item->text();
    }
    // An empty menu gives an empty string, a case the View menu test allows for when it appends to
    // this text.
    return parts.join(QLatin1Char(' '));
}

// At 128 pixels the picture is larger than a menu icon, so an item measured at the menu height
// shows that building the menu scaled it.
QImage appMenusFolderImage()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Made with create() rather than createFolder(), which is the difference the Go menu goes by:
// leaves do not appear in it.
TQLibraryObjectRef appMenusLeaf(const QString &title)
{
    TQLibraryObjectRef leaf = TQLibraryObject::create();
    leaf->setTitle(title);
    return leaf;
}

TQLibraryObjectRef appMenusFolder(const QString &title, const TQLibraryObjectList &children)
{
    TQLibraryObjectRef folder = TQLibraryObject::createFolder(title, children);
    folder->setImage(appMenusFolderImage());
    return folder;
}

// The groups become the direct children of the root, so an empty list still gives a library with a
// root object, only with nothing below it.
std::shared_ptr<TQLibraryController> appMenusLibrary(const TQLibraryObjectList &groups)
{
    auto library = std::make_shared<TQLibraryController>();
    library->setRootObject(appMenusFolder(QStringLiteral("Library"), groups));
    return library;
}

int appMenusIconHeight(const QAction *item)
{
    int height = 0;
    for (const QSize &size : item->icon().availableSizes())
        height = std::max(height, size.height());
    return height;
}

// Starts the program and waits for the library's loading to finish, so the
// Go menu the finished library asks for is in place.
void appMenusStartAndLoad(ProgramRun &run)
{
    // The fatal assertions of gtest need a function that returns void. If the start fails, the
    // helper leaves here, before it touches the library controller.
    ASSERT_TRUE(run.start());
    run.controller->libraryController()->waitForBackgroundLoading();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Looks at the menu's own items only, not inside submenus, and gives the first match or null. The
// object name carries the command, so an item is found whatever its title says.
QAction *appMenusItemNamed(const QMenu *menu, const QString &name)
{
    for (QAction *item : menu->actions()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

// Every Show and Hide a window receives.
class AppMenusShowCounter : public QObject
{
public:
    // The counter does not become a child of the window. Qt drops an event filter when the filter
    // object is destroyed, so a counter on the stack may go before the window does.
    explicit AppMenusShowCounter(QWidget *window) { window->installEventFilter(this); }
    int shows = 0;
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Hide)
            ++hides;
        // Returning false passes the event on, so counting does not change how the window behaves.
        return false;
    }
};

// Takes the place of the program's URL opener for as long as it lives and notes the addresses
// instead of opening them. The destructor puts the previous opener back, so recorders must end in
// the reverse order of their creation.
class AppMenusRecordingOpener
{
public:
    AppMenusRecordingOpener()
    {
        // The installed function holds the address of this object. That is why copying is deleted:
        // a copy would restore the opener on its own destruction while the function still wrote to
        // the first object's list.
        m_previous = TQAppController::setURLOpener([this](const QUrl &url) {
            opened << url;
            // Reports the address as opened, so the caller does not take the path that tells the
            // user nothing could open it.
            return true;
        });
    }
    ~AppMenusRecordingOpener() { TQAppController::setURLOpener(m_previous); }
    AppMenusRecordingOpener(const AppMenusRecordingOpener &) = delete;
    AppMenusRecordingOpener &operator=(const AppMenusRecordingOpener &) = delete;

    QList<QUrl> opened;

private:
    TQAppController::URLOpener m_previous;
};

// Works as the URL recorder does: it swaps the system log's sink on construction, collects the
// lines, and puts the earlier sink back at the end.
class AppMenusSystemLog
{
public:
    AppMenusSystemLog()
    {
        m_previous = TQLog::setSystemLogSink([this](const QString &line) { lines << line; });
    }
    ~AppMenusSystemLog() { TQLog::setSystemLogSink(m_previous); }
    AppMenusSystemLog(const AppMenusSystemLog &) = delete;
    AppMenusSystemLog &operator=(const AppMenusSystemLog &) = delete;

    QStringList lines;

private:
    TQLog::Sink m_previous;
};

} // namespace

// The fixture's constructor runs before the test body, so the setting is stored before a
// ProgramRun starts. The Structure of the Day then appears only when a test asks for it, and the
// tests can begin without its controller.
class AppMenusTest : public MainWindowTest
{
protected:
    AppMenusTest() { storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false); }
};

// Swaps small libraries into the running program, rebuilds the Go menu for each and compares its
// text form. The groups themselves are not listed: their folders are, with one separator closing
// each group, and a last separator stands before Random Structure.
TEST_F(AppMenusTest, TheGoMenuListsTheLibrarysGroupsAndEndsWithRandomStructure)
{
    ProgramRun run(settingsFile());
    appMenusStartAndLoad(run);
    QMenu *goMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Go"));
    ASSERT_NE(goMenu, nullptr);
    // The finished library has already filled it, in place of what the
    // interface file put there.
    EXPECT_TRUE(appMenusDescribe(goMenu).endsWith(QStringLiteral("| | Random Structure"))) << appMenusDescribe(goMenu).toStdString();
    EXPECT_FALSE(appMenusDescribe(goMenu).startsWith(QStringLiteral("Library ")));

    const auto leaf = [](const char *title) { return appMenusLeaf(QString::fromLatin1(title)); };
    const auto folder = [](const char *title, const TQLibraryObjectList &children) {
        return appMenusFolder(QString::fromLatin1(title), children);
    };
    struct GoMenuCase {
        const char *name;
        TQLibraryObjectList groups;
        QString expected;
    };
    // In the first case Reference holds two folders. Minerals gets a submenu of its own folders,
    // Oxides and Halides, while Materials has no sub-folder and stays a plain item. Quartz,
    // Silicon and Notes are leaves and drop out, and so does Rutile inside Oxides. One separator
    // closes the group and one precedes Random Structure, hence the two bars. In the second case
    // Teaching holds a single folder, Lessons, so that level is skipped and Symmetry and Bonding
    // come directly.
    const std::vector<GoMenuCase> cases = {
        {"two folders, one with sub-folders, and a leaf",
         {folder("Reference", {folder("Minerals", {folder("Oxides", {leaf("Rutile")}), folder("Halides", {}),
                                                    leaf("Quartz")}),
                               folder("Materials", {leaf("Silicon")}), leaf("Notes")})},
         QStringLiteral("Minerals[Oxides Halides] Materials | | Random Structure")},
        {"a group of one folder lists that folder's sub-folders",
         {folder("Teaching", {folder("Lessons", {folder("Symmetry", {}), leaf("Intro"), folder("Bonding", {})})})},
         QStringLiteral("Symmetry Bonding | | Random Structure")},
        {"a group of leaves gives only its separator",
         {folder("Gallery", {leaf("One"), leaf("Two")}), folder("Recents", {folder("Old", {}), folder("New", {})})},
         QStringLiteral("| Old New | | Random Structure")},
        {"a group of one leaf gives only its separator", {folder("Single", {leaf("Alone")})},
         QStringLiteral("| | Random Structure")},
        {"no groups at all", {}, QStringLiteral("| Random Structure")},
    };
    for (const GoMenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        run.controller->setLibraryController(appMenusLibrary(c.groups));
        // The build fills the existing QMenu, so the pointer fetched once at the top serves for
        // all the cases.
        run.controller->buildGoMenu();
        EXPECT_EQ(appMenusDescribe(goMenu), c.expected);
    }

    // The items of the last full build: folders go to their library folder,
    // "Random Structure" is Shift+Ctrl+R, and every picture is menu-sized.
    run.controller->setLibraryController(appMenusLibrary(cases.front().groups));
    run.controller->buildGoMenu();
    run.controller->buildGoMenu();
    EXPECT_EQ(appMenusDescribe(goMenu), cases.front().expected) << "a rebuild replaces, never adds";
    // Taken only after the last build, since a rebuild replaces the actions and earlier pointers
    // would no longer belong to the menu.
    const QList<QAction *> items = goMenu->actions();
    const int menuHeight = int(TQAppController::menuImageHeight());
    QAction *minerals = items.at(0);
    // An item with a submenu and the items inside it carry the same command name, so the object
    // name tells what an item does but not which folder it leads to.
    EXPECT_EQ(minerals->objectName(), QStringLiteral("gotoLibrary"));
    EXPECT_TRUE(minerals->shortcut().isEmpty());
    EXPECT_EQ(appMenusIconHeight(minerals), menuHeight);
    EXPECT_EQ(minerals->menu()->actions().at(0)->objectName(), QStringLiteral("gotoLibrary"));
    EXPECT_EQ(appMenusIconHeight(minerals->menu()->actions().at(0)), menuHeight);
    QAction *random = items.last();
    EXPECT_EQ(random->objectName(), QStringLiteral("showRandomStructure"));
    EXPECT_EQ(random->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+R")));
    EXPECT_EQ(appMenusIconHeight(random), menuHeight);

    run.quit();
}

// Puts a foreign item into the Go menu, triggers a reload and waits for the original text to
// return. Without that item the comparison would hold at once and would not show that a rebuild
// took place.
TEST_F(AppMenusTest, ReloadingTheLibraryOrItsKeywordsFromTheMenuRebuildsTheGoMenu)
{
    ProgramRun run(settingsFile());
    appMenusStartAndLoad(run);
    QMenu *applicationMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Pavrolinsketh"));
    QMenu *goMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Go"));
    ASSERT_TRUE(applicationMenu && goMenu);
    const QString built = appMenusDescribe(goMenu);
    for (const char *action : {"reloadKeywords", "reloadLibraries"}) {
        SCOPED_TRACE(action);
        goMenu->addAction(QStringLiteral("Stale"));
        QAction *item = appMenusItemNamed(applicationMenu, QString::fromLatin1(action));
        ASSERT_NE(item, nullptr);
        item->trigger();
        // The reload may finish after trigger() has returned, so the event loop is run until the
        // text matches, for ten seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return appMenusDescribe(goMenu) == built; }, 10000))
            << appMenusDescribe(goMenu).toStdString();
    }
    run.quit();
}

TEST_F(AppMenusTest, OpeningAnyMenuFirstRemovesTheTabItemsOfTheViewMenuOnce)
{
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    QMenu *viewMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("View"));
    QMenu *fileMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("File"));
    ASSERT_TRUE(viewMenu && fileMenu);
    // Kept as text because the menu's content before the test adds its items is not fixed here;
    // the expected result is built from it.
    const QString before = appMenusDescribe(viewMenu);
    const auto addItem = [viewMenu](const char *action, const char *title) {
        auto *item = new QAction(QString::fromLatin1(title), viewMenu);
        item->setObjectName(QString::fromLatin1(action));
        viewMenu->addAction(item);
    };
    // The tab commands stand on both sides of an item that stays, and one of them occurs twice. A
    // clean-up that stopped at the first match, or skipped an item after removing its neighbour,
    // would leave a different text.
    addItem("toggleTabBar", "Show Tab Bar");
    addItem("toggleTabOverview", "Show All Tabs");
    addItem("keptItem", "Kept");
    addItem("toggleTabBar", "Show Tab Bar Again");
    EXPECT_FALSE(run.controller->hasCleanedViewMenu());

    // The File menu, which holds none of the application's items, is the
    // first menu the run opens.
    fileMenu->popup(run.window()->window()->mapToGlobal(QPoint(40, 40)));
    // Unlike exec(), popup() returns without waiting for a choice, so the menu can be hidden
    // straight away; opening it is enough to set off the clean-up.
    fileMenu->hide();
    EXPECT_TRUE(run.controller->hasCleanedViewMenu());
    // If the View menu was empty at first, the expected text would begin with a space, which
    // trimmed() takes off.
    EXPECT_EQ(appMenusDescribe(viewMenu), (before + QStringLiteral(" Kept")).trimmed());

    // The clean-up runs once per program run, so a tab item that arrives afterwards stays even
    // when the View menu itself is opened.
    addItem("toggleTabBar", "Added Later");
    viewMenu->popup(run.window()->window()->mapToGlobal(QPoint(40, 40)));
    viewMenu->hide();
    EXPECT_TRUE(appMenusDescribe(viewMenu).endsWith(QStringLiteral("Kept Added Later")));

    run.quit();
}

TEST_F(AppMenusTest, ApplicationMenuItemsAreEnabledAndOpenTheirWindows)
{
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    QMenu *applicationMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Pavrolinsketh"));
    ASSERT_NE(applicationMenu, nullptr);
    QAction *about = appMenusItemNamed(applicationMenu, QStringLiteral("showAboutWindow"));
    QAction *preferences = appMenusItemNamed(applicationMenu, QStringLiteral("showPreferencesPanel"));
    QAction *update = appMenusItemNamed(applicationMenu, QStringLiteral("checkForUpdate"));
    ASSERT_TRUE(about && preferences && update);
    EXPECT_EQ(preferences->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    EXPECT_EQ(update->text(), QStringLiteral("Check for Updates..."));
    EXPECT_NE(appMenusItemNamed(applicationMenu, QStringLiteral("quitAction")), nullptr);

    // Disabled by hand, so that finding the item enabled afterwards shows that opening the menu
    // refreshes its state.
    update->setEnabled(false);
    applicationMenu->popup(run.window()->window()->mapToGlobal(QPoint(40, 40)));
    applicationMenu->hide();
    EXPECT_TRUE(update->isEnabled());

    // Null until the first request: the controller is made when the About item is triggered, not
    // at start-up.
    EXPECT_EQ(run.controller->aboutController(), nullptr);
    about->trigger();
    // Holding a share keeps the object alive, so an equal pointer after the second trigger cannot
    // be a new controller at a reused address.
    const std::shared_ptr<TQAboutController> aboutBox = run.controller->aboutController();
    ASSERT_TRUE(aboutBox);
    EXPECT_TRUE(aboutBox->window()->isVisible());
    about->trigger();
    EXPECT_EQ(run.controller->aboutController(), aboutBox) << "the About box is made once";
    aboutBox->window()->close();

    preferences->trigger();
    QMainWindow *preferencesWindow = run.controller->preferencesController()->window();
    EXPECT_TRUE(preferencesWindow->isVisible());
    preferencesWindow->close();

    run.quit();
}

// Runs the update check against a server inside the test. The automatic check must stop at the
// user's setting without a request, while the menu command must ask the server regardless of it
// and report the result in an alert.
TEST_F(AppMenusTest, CheckForUpdatesAsksTheServerEvenWithAutomaticChecksOffAndSaysWhenUpToDate)
{
    // The identity is made for the loopback address because a TLS client compares the certificate
    // with the host it connects to.
    const TQUpdateTestIdentity identity = TQUpdateTestIdentity::make(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.isValid());
    TQUpdateTestServer server(identity);
    // The only version listed is 1.0, the same as the version given to the check further down, so
    // the answer must be that the program is up to date.
    server.setBody("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versiondata name=\"Pavrolinsketh\" "
                   "platform=\"Linux\">\n<versionlist>\n<version number=\"1.0\"/>\n</versionlist>\n</versiondata>\n");
    storeBeforeStart(QStringLiteral("UpdateBaseAddress"), server.baseAddress());
    storeBeforeStart(QStringLiteral("AutoUpdateCheck"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    TQUpdateCheck check;
    // The certificate is the test's own and no system authority vouches for it, so it has to be
    // added before the first connection for the TLS handshake to succeed.
    check.setAdditionalCACertificates({identity.certificate});
    check.setAppVersionString(QStringLiteral("1.0"));
    run.controller->setUpdateCheck(&check);

    TQAlertCapture alerts;
    QSignalSpy finished(&check, &TQUpdateCheck::checkFinished);
    run.controller->checkForUpdateAutomatically(true);
    // A skipped check still emits checkFinished, and does so before the call returns. One signal
    // together with no request on the server therefore means that the setting was followed.
    EXPECT_EQ(finished.size(), 1) << "an automatic check stays off";
    EXPECT_TRUE(server.requests().isEmpty());

    QMenu *applicationMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Pavrolinsketh"));
    appMenusItemNamed(applicationMenu, QStringLiteral("checkForUpdate"))->trigger();
    // The count is looked at first because QSignalSpy::wait() waits for a further signal; if the
    // second had already come during trigger(), waiting would run into the time limit.
    ASSERT_TRUE(finished.size() == 2 || finished.wait(15000));
    EXPECT_EQ(server.requests().size(), 1);
    // The alert is recorded as text divided by "|", and its first part is the message. With no
    // alert, value(0) gives an empty string, so the comparison fails instead of reading past the
    // end.
    EXPECT_EQ(alerts.alerts().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("This program is up-to-date."));

    // The check was declared after the run and is destroyed before it, so the controller has to
    // give up the pointer while the object still exists.
    run.controller->setUpdateCheck(nullptr);
    run.quit();
}

// Follows one Structure of the Day window through four steps: it is opened, reloaded with another
// structure while open, closed by handing its structure to the main window, and shown again. The
// same controller has to serve throughout.
TEST_F(AppMenusTest, StructureOfTheDayReloadsItsOpenWindowAndLearnMoreHandsItToTheMainWindow)
{
    ProgramRun run(settingsFile());
    appMenusStartAndLoad(run);
    const std::shared_ptr<TQLibraryController> library = run.controller->libraryController();
    const TQLibraryObjectRef materials = library->materialsFiles();
    ASSERT_TRUE(materials);
    const TQLibraryObjectList structures = materials->descendants();
    // Two structures are needed because the test tells a reload from no change by seeing the first
    // one replaced by the second.
    ASSERT_GE(structures.size(), 2u);
    const TQLibraryObjectRef first = structures.front();
    const TQLibraryObjectRef second = structures.back();

    // A library whose random choice is known.
    library->setMaterialsFiles(TQLibraryObject::createFolder(QStringLiteral("Materials"), {first}));
    run.controller->showStructureOfTheDay(nullptr);
    const std::shared_ptr<TQStructureWindowController> day = run.controller->structureWindowController();
    ASSERT_TRUE(day);
    QMainWindow *dayWindow = day->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dayWindow));
    EXPECT_EQ(day->curLibraryObject(), first);

    // Installed after the window has first appeared, so its counts cover only what the second
    // request causes.
    AppMenusShowCounter counter(dayWindow);
    library->setMaterialsFiles(TQLibraryObject::createFolder(QStringLiteral("Materials"), {second}));
    run.controller->showStructureOfTheDay(nullptr);
    EXPECT_EQ(run.controller->structureWindowController(), day);
    EXPECT_EQ(day->curLibraryObject(), second);
    EXPECT_TRUE(dayWindow->isVisible());
    EXPECT_EQ(counter.shows + counter.hides, 0) << "the open window is reloaded, not reopened";

    const std::shared_ptr<TQWindowController> window = run.window();
    run.controller->learnMoreAboutStructureOfTheDay(nullptr);
    // The viewer may receive the structure only after the call has returned. Both conditions are
    // awaited because a visible viewer can still be without an object, and the next lines read
    // that object.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isViewerVisible() && window->viewerController()->curLibraryObject(); },
                                kMainWindowTimeoutMs));
    EXPECT_EQ(window->viewerController()->curLibraryObject(), second);
    // The main window's selection is the folder that contains the structure, not the structure
    // itself.
    EXPECT_EQ(window->selectedLibraryObject(), library->parentForChildObject(second));
    EXPECT_FALSE(dayWindow->isVisible());
    EXPECT_EQ(run.controller->structureWindowController(), day) << "closing keeps the controller";

    // Asked again later, the same window comes back.
    run.controller->showStructureOfTheDay(nullptr);
    EXPECT_TRUE(dayWindow->isVisible());
    EXPECT_EQ(run.controller->structureWindowController(), day);

    run.quit();
}

// Tries the random choice first with nothing to choose from, through the menu and through the
// Structure of the Day, and then with the real structures through the keyboard shortcut. The two
// commands treat an empty library differently: one is silent, the other writes to the log.
TEST_F(AppMenusTest, RandomStructureShowsALibraryStructureInTheViewerAndAnEmptyLibraryNothing)
{
    ProgramRun run(settingsFile());
    appMenusStartAndLoad(run);
    const std::shared_ptr<TQWindowController> window = run.window();
    const std::shared_ptr<TQLibraryController> library = run.controller->libraryController();
    QMenu *goMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Go"));
    QAction *random = goMenu->actions().last();
    ASSERT_EQ(random->objectName(), QStringLiteral("showRandomStructure"));

    // Kept so that the real folder can be put back for the second half of the test.
    const TQLibraryObjectRef materials = library->materialsFiles();
    library->setMaterialsFiles(TQLibraryObject::createFolder(QStringLiteral("Materials"), {}));
    // Created after the start-up, so lines logged while the program was loading are not in the
    // list.
    AppMenusSystemLog log;
    random->trigger();
    EXPECT_FALSE(window->isViewerVisible());
    EXPECT_TRUE(log.lines.isEmpty()) << "the menu command stays silent";

    // Nor does an empty library open the Structure of the Day; it says why.
    run.controller->showStructureOfTheDay(nullptr);
    EXPECT_EQ(run.controller->structureWindowController(), nullptr);
    // The whole list is compared, so this also shows that the line was written exactly once.
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Error creating a random library object")});

    // The item's key, typed into the main window.
    library->setMaterialsFiles(materials);
    QMainWindow *mainWindow = window->window();
    // Qt matches shortcuts in the active window, so the key press would not reach the menu item
    // before the window is active.
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    QTest::keyClick(mainWindow, Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
    // Shown once the start-up has restored the sidebar's choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isViewerVisible() && window->viewerController()->curLibraryObject(); },
                                kMainWindowTimeoutMs));
    const TQLibraryObjectRef shown = window->viewerController()->curLibraryObject();
    ASSERT_TRUE(shown);
    // Which structure comes up is left to chance, so the test asks only that it lies somewhere
    // below the materials folder.
    EXPECT_TRUE(materials->subtreeIncludes(shown));
    EXPECT_EQ(window->selectedLibraryObject(), library->parentForChildObject(shown));

    run.quit();
}

TEST_F(AppMenusTest, HidingTheFileBrowserClosesTheMainWindowAndShowingItBringsItBack)
{
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    QMainWindow *mainWindow = run.window()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    run.controller->hideFileBrowser(nullptr);
    EXPECT_FALSE(mainWindow->isVisible());
    run.controller->showFileBrowser(nullptr);
    EXPECT_TRUE(mainWindow->isVisible());
    // The same window object is back: hiding the file browser did not destroy it.
    EXPECT_EQ(run.window()->window(), mainWindow);

    // Without a main window controller a new one is made and shown, with the
    // application's menu items connected.
    run.controller->hideFileBrowser(nullptr);
    run.controller->setWindowController(nullptr);
    run.controller->showFileBrowser(nullptr);
    ASSERT_TRUE(run.window());
    EXPECT_TRUE(run.window()->window()->isVisible());
    // Created just before the trigger, so the list holds only what the Help item opens. A menu
    // item connected a second time for the new window would show here as two addresses.
    AppMenusRecordingOpener opener;
    QMenu *helpMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Help"));
    appMenusItemNamed(helpMenu, QStringLiteral("showWebsite"))->trigger();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.pavrolinsketh.org/"))});

    run.quit();
}

// Nothing on the machine opens PDF documents or web pages: the Help menu's
// items say so, naming the document's file and the page's address.
TEST_F(AppMenusTest, AHelpDocumentOrPageThatNothingOpensIsReportedWithWhereItIs)
{
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    // With an opener that returns false the program sees every address as one that nothing on the
    // machine can open.
    const TQAppController::URLOpener previous = TQAppController::setURLOpener([](const QUrl &) { return false; });
    TQAlertCapture alerts;
    pressKeysInWindow(*window, Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(chooseFromMenuBar(*window, QStringLiteral("Help"), QStringLiteral("showWebsite")));
    // Put back ahead of the next fatal assertion, which could leave the test early with the
    // refusing opener still installed.
    TQAppController::setURLOpener(previous);
    // One alert per command, in the order they were given: the user's guide first, the web page
    // second. The size is a fatal check because both entries are indexed below.
    ASSERT_EQ(alerts.alerts().size(), 2);
    const QString guide = TQResources::pathForResource(QStringLiteral("Pavrolinsketh User's Guide.pdf"));
    ASSERT_FALSE(guide.isEmpty());
    EXPECT_TRUE(alerts.alerts()[0].contains(QDir::toNativeSeparators(guide))) << alerts.alerts()[0].toStdString();
    EXPECT_TRUE(alerts.alerts()[1].contains(QStringLiteral("https://www.pavrolinsketh.org/")))
        << alerts.alerts()[1].toStdString();
    run.quit();
}

TEST_F(AppMenusTest, TheHelpMenusWebItemsOpenTheirPagesOfTheWebSite)
{
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    // Fixed versions make the support address predictable: they return in its query as
    // osversion=6.1.12 and version=1.0.2. They are set after the start so that the program's own
    // values do not replace them.
    run.controller->setSysVersionString(QStringLiteral("6.1.12"));
    run.controller->setAppVersionString(QStringLiteral("1.0.2"));
    QMenu *helpMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("Help"));
    ASSERT_NE(helpMenu, nullptr);
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"showWebsite", "https://www.pavrolinsketh.org/"},
        {"showWebSupport", "https://www.pavrolinsketh.org/support/"},
        {"showReleaseNotes", "https://www.pavrolinsketh.org/pavrolinsketh/release-notes/mac11/index.html"},
        {"showVideoTutorials", "https://www.pavrolinsketh.org/pavrolinsketh/video-tutorials/index.html"},
        {"requestTechnicalSupport", "https://www.pavrolinsketh.org/support/contact/"
                                    "index.html?platform=linux&osversion=6.1.12&product=pk&version=1.0.2"},
    };
    for (const auto &[action, address] : cases) {
        SCOPED_TRACE(action);
        // A new recorder for each case starts with an empty list, so an address left from the case
        // before cannot count.
        AppMenusRecordingOpener opener;
        QAction *item = appMenusItemNamed(helpMenu, QString::fromLatin1(action));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QString::fromLatin1(address))});
    }
    run.quit();
}

} // namespace main_window_test

namespace {

// A resources folder of the test's own, and the program's back afterwards.
class AppMenusHelpDocumentsTest : public ::testing::Test
{
protected:
    // gtest destroys the fixture even when a fatal assertion ended the test, so a changed path
    // does not carry over to the next one. This body also runs before the temporary folder, a
    // member, is deleted.
    ~AppMenusHelpDocumentsTest() override { TQResources::setResourcesPath(QString()); }

    void writeResource(const QString &relativePath)
    {
        // Only the directory part is created: "Resources" for "Resources/What's New.pdf", and "."
        // for a bare file name, which is the folder itself.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(relativePath).path()));
        QFile file(folder.filePath(relativePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

    QTemporaryDir folder;
    // Only one TQAppController may exist at a time, so tests on this fixture use this one and do
    // not start a program run, which has its own.
    TQAppController controller;
};

} // namespace

TEST_F(AppMenusHelpDocumentsTest, AMissingDocumentOpensNothingAndAPresentOneOpensInTheViewer)
{
    writeResource(QStringLiteral("Resources/What's New.pdf"));
    // Lies beside the Resources folder, not in it. Simply joining "../secret" to the resources
    // path would find this file, so the empty list below is a real refusal and not a missing file.
    writeResource(QStringLiteral("secret.pdf"));
    TQResources::setResourcesPath(folder.filePath(QStringLiteral("Resources")));

    main_window_test::AppMenusRecordingOpener opener;
    controller.showUsersGuide(nullptr);
    EXPECT_TRUE(opener.opened.isEmpty()) << "no user's guide in this folder";
    openBundledPDFNamed(QStringLiteral("../secret"));
    openBundledPDFNamed(QString());
    EXPECT_TRUE(opener.opened.isEmpty()) << "a name never leads out of the resources folder";

    controller.showWhatsNew(nullptr);
    // Comparing the whole list shows that the document was opened once and that the refused names
    // before it added nothing.
    EXPECT_EQ(opener.opened,
              QList<QUrl>{QUrl::fromLocalFile(folder.filePath(QStringLiteral("Resources/What's New.pdf")))});
}

// Sets no resources path, so the documents are looked for where the program itself finds them.
// Checking the first five bytes catches a file that has the right name but is not a PDF.
TEST_F(AppMenusHelpDocumentsTest, TheProgramCarriesBothDocumentsAsPDFs)
{
    main_window_test::AppMenusRecordingOpener opener;
    controller.showWhatsNew(nullptr);
    controller.showUsersGuide(nullptr);
    ASSERT_EQ(opener.opened.size(), 2);
    // In the order of the two calls above, since the loop pairs each name with the address opened
    // at the same position.
    const QStringList names{QStringLiteral("What's New.pdf"), QStringLiteral("Pavrolinsketh User's Guide.pdf")};
    for (int i = 0; i < 2; ++i) {
        const QString path = opener.opened[i].toLocalFile();
        EXPECT_EQ(QFileInfo(path).fileName(), names[i]);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5) == "%PDF-") << path.toStdString();
    }
}

TEST_F(AppMenusHelpDocumentsTest, AnAddressThatIsNotAValidURLIsNotOpened)
{
    main_window_test::AppMenusRecordingOpener opener;
    openURLString(QStringLiteral("not a url"));
    openURLString(QStringLiteral("https://exa mple.org/"));
    // The tolerant parsing of QUrl would turn this space into %20 and accept the address, so
    // refusing it takes a stricter check.
    openURLString(QStringLiteral("https://example.org/a b"));
    EXPECT_EQ(opener.opened, QList<QUrl>{});
    // A valid address at the end shows that openings do reach the recorder, which gives the empty
    // list before it its meaning.
    openURLString(QStringLiteral("https://example.org/page?x=1"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page?x=1"))});
}
