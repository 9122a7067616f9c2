// The browser's search field and list mode in the running program.
#include "MainWindowTestSupport.h"

#include "library/TQTableView.h"
#include "library/TQTableViewController.h"
#include "library/TQTableViewModel.h"

#include <QAbstractButton>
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

// Opens the document found by its name, then goes back to the browser.
bool browserOpenDocumentNamed(TQWindowController &window, const QString &title)
{
    if (!openFoundDocumentNamed(window, title))
        return false;
    window.hideViewer(nullptr);
    return true;
}

QString browserCellText(const TQWindowController &window, int row, int column)
{
    const QAbstractItemModel *rows = window.browserController()->listController()->tableView()->model();
    return rows->index(row, column).data().toString();
}

} // namespace

// The automatic search reads a query as a formula only when all of it reads
// as element symbols; anything else is looked for in names, keywords and
// notes. The bundled library as the user searches it: in the Reference
// collection (where the program starts), then in all folders.
TEST_F(MainWindowTest, TheAutomaticSearchTakesOnlyWholeFormulaeAsFormulae)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    const QStringList rockSalt = {"Halite", "Halite Lattice Planes", "Halite Space Filling",
                                  "Rock Salt Density Point Cloud", "Rock Salt Electron Density"};
    const struct {
        const char *query;
        const char *location;
        QStringList found;
    } cases[] = {
        {"Caffeine", "setSearchLocationReference", {"Caffeine", "Caffeine Stick Model"}},
        {"caffeine", "setSearchLocationReference", {"Caffeine", "Caffeine Stick Model"}},
        {"Water", "setSearchLocationReference", {"Water Molecule"}},
        {"Benzene", "setSearchLocationReference", {"Benzene"}},
        {"Iron", "setSearchLocationReference", {"Alpha-Iron", "Iron Magnetic Moments"}},
        {"Ferrocene", "setSearchLocationReference", {"Ferrocene"}},
        // No name, keyword level or note of the Reference collection holds the word.
        {"Carbon", "setSearchLocationReference", {}},
        {"NaCl", "setSearchLocationReference", rockSalt},
        {"Na Cl", "setSearchLocationReference", rockSalt},
        {"quartz", "setSearchLocationReference", {"Alpha-Quartz", "Quartz Framework"}},
        {"SiO2", "setSearchLocationReference", {"Alpha-Quartz", "Quartz Framework"}},
        // Cobalt alone and carbon monoxide: no document is made of them.
        {"Co", "setSearchLocationReference", {}},
        {"CO", "setSearchLocationReference", {}},
        // In all folders the word finds a document and a keyword folder by name.
        {"Carbon", "setSearchLocationAll", {"Carbon Allotropes", "Carbonates"}},
        {"Co", "setSearchLocationAll", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.query) + " in " + row.location);
        typeIntoSearchField(*window, QString::fromUtf8(row.query));
        // The search panel that the typing opened chooses where to search.
        QAbstractButton *location =
            window->browserController()->searchPanelButtonForAction(QString::fromLatin1(row.location));
        ASSERT_TRUE(location && location->isVisible());
        QTest::mouseClick(location, Qt::LeftButton);
        QStringList shown = browserShownTitles(*window);
        shown.sort();
        EXPECT_EQ(shown, row.found) << shown.join(QStringLiteral(", ")).toStdString();
    }
}

// Recents list the file shown last first; showing a file already there
// leaves the list as it is.
TEST_F(MainWindowTest, RecentsListTheFileShownLastFirst)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    for (const char *title : {"Water Molecule", "Halite", "Benzene", "Halite"})
        ASSERT_TRUE(browserOpenDocumentNamed(*window, QString::fromUtf8(title))) << title;
    ASSERT_TRUE(clickInSidebar(*window, window->libraryController()->recentFiles()));
    EXPECT_EQ(browserShownTitles(*window), (QStringList{"Benzene", "Halite", "Water Molecule"}));
}

// Files made favourites or shown during the run fill every column of the
// list, and a file whose previews come in late shows them in its row.
TEST_F(MainWindowTest, TheListFillsTheColumnsOfFavouritesAndRecentsAndShowsLatePreviews)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(browserOpenDocumentNamed(*window, QStringLiteral("Halite")));
    typeIntoSearchField(*window, QStringLiteral("Corundum"));
    const TQLibraryObjectRef corundum = listedObjectTitled(*window, QStringLiteral("Corundum"));
    TQCollectionViewItem *item = gridItemOf(*window, corundum);
    ASSERT_TRUE(item);
    QTest::mouseClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("File"), QStringLiteral("toggleFavourite")));
    ASSERT_TRUE(window->libraryController()->isFavouriteLibraryObject(corundum));
    browserTriggerMenuItem(*window, QStringLiteral("showBrowserList"));

    const struct {
        TQLibraryObjectRef folder;
        const char *title;
    } collections[] = {{window->libraryController()->favouriteFiles(), "Corundum"},
                       {window->libraryController()->recentFiles(), "Halite"}};
    for (const auto &collection : collections) {
        SCOPED_TRACE(collection.title);
        ASSERT_TRUE(clickInSidebar(*window, collection.folder));
        ASSERT_EQ(browserShownTitles(*window), QStringList{QString::fromUtf8(collection.title)});
        for (int column = TQTableViewModel::FormulaColumn; column <= TQTableViewModel::VolumeColumn; ++column)
            EXPECT_FALSE(browserCellText(*window, 0, column).isEmpty()) << column;
    }

    // The supercell's previews take longest to read; its row shows them.
    const TQLibraryObjectRef elements =
        window->libraryController()->materialsFiles()->descendantWithPath(QStringLiteral("Inorganics/Elements"));
    ASSERT_TRUE(elements);
    ASSERT_TRUE(clickInSidebar(*window, elements));
    TQTableViewController *list = window->browserController()->listController();
    const TQLibraryObjectRef supercell = listedObjectTitled(*window, QStringLiteral("Silicon Supercell"));
    ASSERT_TRUE(supercell);
    ASSERT_TRUE(QTest::qWaitFor([&supercell] { return !supercell->image().isNull(); }, kBrowserStartTimeoutMs));
    const QModelIndex name = list->tableView()->model()->index(int(list->rowIndexForLibraryObject(supercell)), 0);
    const QImage expected =
        supercell->image().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shown =
                name.data(Qt::DecorationRole).value<QIcon>().pixmap(expected.size()).toImage().convertToFormat(
                    QImage::Format_RGB32);
            return shown.pixelColor(expected.width() / 2, expected.height() / 2) ==
                   expected.pixelColor(expected.width() / 2, expected.height() / 2);
        },
        kBrowserStartTimeoutMs));
    browserSaveArtefact(window->window(), QStringLiteral("main-window-list-elements.png"));
}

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
