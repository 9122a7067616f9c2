// The browser's search field and list mode in the running program.
#include "MainWindowTestSupport.h"

#include "library/TQTableView.h"
#include "library/TQTableViewController.h"
#include "library/TQTableViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QToolBar>

namespace main_window_test {

namespace {

constexpr int kBrowserStartTimeoutMs = 15000;

bool browserWaitForListing(const TQWindowController &window)
{
    return QTest::qWaitFor([&window] { return firstListedStructure(window) != nullptr; }, kBrowserStartTimeoutMs);
}

QStringList browserShownTitles(const TQWindowController &window)
{
    QStringList titles;
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects())
        titles << object->title();
    return titles;
}

// A picture of the window beside the test program, for a look by eye.
void browserSaveArtefact(QMainWindow *window, const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("artefacts"));
    QDir().mkpath(folder);
    QTest::qWait(200);
    window->grab().save(QDir(folder).filePath(name));
}

void browserTriggerMenuItem(const TQWindowController &window, const QString &identifier)
{
    QAction *item = window.window()->findChild<QAction *>(identifier);
    ASSERT_TRUE(item) << identifier.toStdString();
    item->trigger();
    QApplication::processEvents();
}

} // namespace

TEST_F(MainWindowTest, TheSearchFieldInTheToolbarSearchesTheLibraryAsTheUserTypes)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(browserWaitForListing(*window));
    // The search reads the metadata that loads in the background.
    window->libraryController()->waitForBackgroundLoading();
    const QStringList folderTitles = browserShownTitles(*window);

    QLineEdit *field = window->browserController()->searchField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(window->toolbar()->isAncestorOf(field));
    field->setFocus();
    QTest::keyClicks(field, "quartz");
    // Its name finds the quartz document; keywords and notes may add others.
    const QStringList found = browserShownTitles(*window);
    EXPECT_TRUE(found.contains(QStringLiteral("Alpha-Quartz")));
    EXPECT_TRUE(window->browserController()->searchPanel()->isVisible());
    browserSaveArtefact(window->window(), QStringLiteral("main-window-search.png"));
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Search Results"));
    EXPECT_EQ(window->browserBottomBarLabel()->text(),
              found.size() == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(found.size()));
    EXPECT_TRUE(window->notesString().string().startsWith(
        QStringLiteral("Search Results\n\nShowing %1 crystal").arg(found.size())));

    // "NaCl" reads as a formula: the rock salt crystal, whatever its name.
    field->clear();
    QTest::keyClicks(field, "NaCl");
    EXPECT_TRUE(browserShownTitles(*window).contains(QStringLiteral("Halite")));
    EXPECT_FALSE(browserShownTitles(*window).contains(QStringLiteral("Caesium Chloride")));

    window->browserController()->cancelSearch(field);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(browserShownTitles(*window), folderTitles);
    EXPECT_NE(window->window()->windowTitle(), QStringLiteral("Search Results"));
}

TEST_F(MainWindowTest, SwitchingBetweenIconsAndListKeepsTheSelection)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(browserWaitForListing(*window));
    TQBrowserController *browser = window->browserController();
    const TQLibraryObjectList shown = browser->libraryObjects();
    ASSERT_GE(shown.size(), 3u);

    browser->selectLibraryObject_deselectOthers(shown[1], true);
    browserTriggerMenuItem(*window, QStringLiteral("showBrowserList"));
    EXPECT_EQ(window->browserViewMode(), 2);
    TQTableView *table = browser->listController()->tableView();
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(window->browserIconScrollView()->isVisible());
    EXPECT_EQ(table->model()->rowCount(), int(shown.size()));
    EXPECT_EQ(browser->listController()->selectedLibraryObjects(), TQLibraryObjectList{shown[1]});
    browserSaveArtefact(window->window(), QStringLiteral("main-window-list.png"));

    // A row chosen in the list is the browser's selection, and the grid's
    // once the icons are back.
    const int row = int(browser->listController()->rowIndexForLibraryObject(shown[2]));
    const QPoint centre = table->visualRect(table->model()->index(row, TQTableViewModel::FormulaColumn)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(browser->selectedLibraryObjects(), TQLibraryObjectList{shown[2]});
    EXPECT_EQ(window->browserBottomBarLabel()->text(),
              QString::asprintf("1 of %d selected", int(shown.size())));

    browserTriggerMenuItem(*window, QStringLiteral("showBrowserIcons"));
    EXPECT_EQ(window->browserViewMode(), 1);
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(window->browserIconScrollView()->isVisible());
    EXPECT_EQ(browser->collectionViewController()->selectedLibraryObjects(), TQLibraryObjectList{shown[2]});

    // And back to the list with it.
    browserTriggerMenuItem(*window, QStringLiteral("showBrowserList"));
    EXPECT_EQ(browser->listController()->selectedLibraryObjects(), TQLibraryObjectList{shown[2]});
}

TEST_F(MainWindowTest, AStoredListModeStartsTheBrowserInTheList)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    storeBeforeStart(QStringLiteral("BrowserViewMode"), 2);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(browserWaitForListing(*window));
    TQTableView *table = window->browserController()->listController()->tableView();
    EXPECT_EQ(window->browserListScrollView(), table);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(window->browserIconScrollView()->isVisible());
    EXPECT_EQ(table->model()->rowCount(), int(window->browserController()->libraryObjects().size()));
}

} // namespace main_window_test
