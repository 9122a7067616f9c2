/*
 * Runs searches over a small library of named files and checks which titles are shown, then works
 * the search field and its panel as a user would. searchFor sets query, type, location and
 * structure type in one call, and shownTitles reads the outcome; the panel tests use real key and
 * mouse events instead. The browser keeps its options between searches, so each case sets all it
 * depends on. Calls that reach the host are counted there and compared with a value taken just
 * before the action.
 */
#include "tests/library/BrowserSearchFixture.h"
#include "tests/support/TQTestLogCapture.h"

#include <QAbstractButton>
#include <QAction>

namespace {

class BrowserSearchTest : public BrowserSearchFixture
{
};

} // namespace

// Every search type, location and structure type over the fixture library.
TEST_F(BrowserSearchTest, EachOptionNarrowsTheSearch)
{
    struct Case {
        const char *query;
        int type;
        int location;
        int structureType;
        bool showFolders;
        QStringList expected;
    };
    // Some rows are easy to misread. Case matters in formulas: "Co" finds Cobalt, "CO" nothing.
    // Spaces may separate symbols, as in "Na Cl", but in a name search they count, so "sulphur "
    // with a trailing space finds nothing. C6H6 finds Benzene while the reduced CH does not. Type
    // 4 accepts files with further elements, type 5 only those made of nothing else, which is why
    // "S" gives three titles in one and one in the other.
    const Case cases[] = {
        // The British and American spellings find each other, only in lower case.
        {"sulphur", 7, 3, 1, true, {"Native sulfur", "Sulphuric acid"}},
        {"sulfur", 1, 3, 1, true, {"Native sulfur", "Sulphuric acid"}},
        {"Sulphur", 1, 3, 1, true, {"Sulphuric acid"}},
        {"sulphur ", 1, 3, 1, true, {}},
        // Text that reads as element symbols is searched only as a formula:
        // the molecule titled NaCl has other counts.
        {"NaCl", 7, 1, 1, true, {"Halite", "Salt sample"}},
        {"NaCl", 7, 3, 1, true, {"Halite"}},
        {"NaCl", 7, 2, 1, true, {"Salt sample"}},
        {"NaCl", 7, 1, 3, true, {}},
        {"Co", 7, 3, 1, true, {"Cobalt"}},
        {"Na Cl", 7, 3, 1, true, {"Halite"}},
        {"CO", 7, 3, 1, true, {}},
        {"quartz", 7, 3, 1, true, {"Quartz"}},
        // A word whose first letters read as a symbol (Be, Co) is no formula:
        // the automatic search looks for it as a word, a formula search finds nothing.
        {"Benzene", 7, 3, 1, true, {"Benzene"}},
        {"benzene", 7, 3, 1, true, {"Benzene"}},
        {"cobalt", 7, 3, 1, true, {"Cobalt"}},
        {"Benzene", 6, 3, 1, true, {}},
        // A number names no element: the automatic search reads it as text.
        {"2023", 7, 3, 1, true, {"Garnet 2023"}},
        {"forming mineral", 2, 3, 1, true, {"Quartz"}},
        {"mineral", 7, 3, 1, true, {"Quartz"}},
        {"Sulfides", 3, 3, 1, true, {"Pyrite"}},
        {"Fe S", 4, 3, 1, true, {"Pyrite"}},
        {"S", 4, 3, 1, true, {"Native sulfur", "Pyrite", "Sulphuric acid"}},
        {"S", 5, 3, 1, true, {"Native sulfur"}},
        {"C6H6", 6, 3, 1, true, {"Benzene"}},
        {"CH", 6, 3, 1, true, {}},
        {"Si3O6", 6, 3, 1, true, {"Quartz"}},
        {"Qz", 6, 3, 1, true, {}},
        // A folder that matches by name: itself with folders shown, its files without.
        {"Sulfides", 1, 3, 1, true, {"Sulfides"}},
        {"Sulfides", 1, 3, 1, false, {"Native sulfur", "Pyrite"}},
        {"Sulfides", 1, 3, 2, true, {}},
        {"a", 1, 3, 2, true, {"Cobalt", "Garnet 2023", "Halite", "Native sulfur", "Quartz"}},
        {"a", 1, 3, 3, true, {"NaCl model", "Sulphuric acid"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 type %2 location %3 structures %4 folders %5")
                         .arg(QString::fromUtf8(c.query))
                         .arg(c.type)
                         .arg(c.location)
                         .arg(c.structureType)
                         .arg(c.showFolders)
                         .toStdString());
        // Set before the search, because it decides whether a matching folder is listed itself or
        // replaced by its files.
        m_browser->setShowFolders(c.showFolders);
        searchFor(QString::fromUtf8(c.query), c.type, c.location, c.structureType);
        // The comparison includes the order, so the expected titles are written alphabetically, as
        // shownTitles returns them.
        EXPECT_EQ(shownTitles(), c.expected);
    }
}

TEST_F(BrowserSearchTest, TheCurrentFolderLocationSearchesTheSidebarFolderOnly)
{
    m_host->sidebarSelection = m_byTitle["Sulfides"];
    searchFor("Pyrite", 1, 4);
    EXPECT_EQ(shownTitles(), QStringList{"Pyrite"});
    // Halite exists in the library but not in Sulfides, so an empty result shows that the search
    // stays inside the sidebar folder.
    searchFor("Halite", 1, 4);
    EXPECT_TRUE(shownTitles().isEmpty());

    // Without a folder there is nothing to search: what was shown stays, and
    // the title is not reset.
    searchFor("Pyrite", 1, 4);
    m_host->sidebarSelection = nullptr;
    // Taken after the last successful search, so that only the refused one can change it.
    const int titleResets = m_host->titleResets;
    m_browser->searchField()->setText("Halite");
    m_browser->runSearch();
    EXPECT_EQ(shownTitles(), QStringList{"Pyrite"});
    EXPECT_EQ(m_host->titleResets, titleResets);
}

TEST_F(BrowserSearchTest, ObjectsReachedTwiceAreShownOnce)
{
    // Halite's name, notes and keyword all match; the user files hold it too.
    m_byTitle["Halite"]->setNotes(TQAttributedString(QStringLiteral("halite")));
    m_byTitle["Halite"]->setKeywords(QStringList{"halite"});
    // Puts the same object under a second parent. Location 1 covers both places, and together with
    // the three matching fields this gives several ways to reach one file.
    m_userFiles->setChildren(TQLibraryObjectList{m_byTitle["Halite"]});
    searchFor("halite", 7, 1);
    EXPECT_EQ(shownTitles(), QStringList{"Halite"});
}

TEST_F(BrowserSearchTest, AnUnknownSearchTypeIsLoggedAndKeepsWhatWasShown)
{
    // Gives the display a known content first, since "unchanged" could not be told from "empty"
    // otherwise.
    searchFor("quartz", 7);
    ASSERT_EQ(shownTitles(), QStringList{"Quartz"});
    TQTestLogCapture log;
    searchFor("halite", 9);
    EXPECT_EQ(shownTitles(), QStringList{"Quartz"});
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Unknown search type: 9")));
}

TEST_F(BrowserSearchTest, TheStructureFilterKeepsOnlyFilesOfTheKind)
{
    // A crystal, a folder and a molecule. Type 1 passes all three, folder included, while types 2
    // and 3 keep one file each and drop the folder, which is neither kind.
    const TQLibraryObjectList mixed = {m_byTitle["Halite"], m_byTitle["Sulfides"], m_byTitle["Benzene"]};
    m_browser->applySearchStructureType(1);
    EXPECT_EQ(m_browser->filterObjectsByStructureType(mixed).size(), 3u);
    m_browser->applySearchStructureType(2);
    EXPECT_EQ(m_browser->filterObjectsByStructureType(mixed), TQLibraryObjectList{m_byTitle["Halite"]});
    m_browser->applySearchStructureType(3);
    EXPECT_EQ(m_browser->filterObjectsByStructureType(mixed), TQLibraryObjectList{m_byTitle["Benzene"]});
    // An absent list is allowed and gives an empty one.
    EXPECT_TRUE(m_browser->filterObjectsByStructureType(std::nullopt).empty());
}

TEST_F(BrowserSearchTest, TypingSearchesAtEveryKeyAndTheCancelButtonShowsTheFolderAgain)
{
    showWindow();
    m_window->activateWindow();
    // Keyboard focus is granted only in an active window, and activation is asynchronous, so the
    // focus check below would fail without the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QLineEdit *field = m_browser->searchField();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "quar");
    // Lets events that are still queued after the last key run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(shownTitles(), QStringList{"Quartz"});
    ASSERT_TRUE(m_browser->searchPanel());
    EXPECT_TRUE(m_browser->searchPanel()->isVisible());
    EXPECT_TRUE(field->hasFocus()) << "the panel must leave the keys to the field";
    EXPECT_GE(m_browser->searchPanel()->width(), 160);
    // Global coordinates are used because positions within the field and within the panel have
    // different origins. The panel's top left corner must touch the field's bottom left corner.
    const QPoint fieldBottomLeft = field->mapToGlobal(QPoint(0, field->height()));
    EXPECT_EQ(m_browser->searchPanel()->mapToGlobal(QPoint(0, 0)), fieldBottomLeft);

    auto *cancel = field->findChild<QAction *>(QStringLiteral("searchCancelButton"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isVisible());
    // Typing has already moved these counters, so both are read just before the cancel action.
    const int refreshes = m_host->browserRefreshes;
    const int titleResets = m_host->titleResets;
    cancel->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(m_browser->searchPanel()->isVisible());
    EXPECT_EQ(m_host->browserRefreshes, refreshes + 1);
    EXPECT_GT(m_host->titleResets, titleResets);
    // The button is offered only while there is text to clear.
    EXPECT_FALSE(cancel->isVisible());
}

TEST_F(BrowserSearchTest, EmptyingTheFieldByHandEndsTheSearch)
{
    showWindow();
    QLineEdit *field = m_browser->searchField();
    field->setFocus();
    QTest::keyClicks(field, "qu");
    // Read with "qu" still in the field. The first Backspace leaves "q", which is still a search,
    // and only the second ends it, hence exactly one refresh.
    const int refreshes = m_host->browserRefreshes;
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(m_host->browserRefreshes, refreshes + 1);
    EXPECT_FALSE(m_browser->searchPanel()->isVisible());
}

TEST_F(BrowserSearchTest, ThePanelsOptionsApplyAndShowTheirState)
{
    showWindow();
    // The name must be in place before the panel opens, as the button for the current folder takes
    // its text from it.
    m_host->folderName = QStringLiteral("Sulfides");
    m_browser->searchField()->setText("NaCl");
    m_browser->showSearchPanel();
    QAbstractButton *crystal = m_browser->searchPanelButtonForAction("setSearchStructureTypeCrystal");
    QAbstractButton *all = m_browser->searchPanelButtonForAction("setSearchLocationAll");
    QAbstractButton *auto_ = m_browser->searchPanelButtonForAction("setSearchTypeSearchByAuto");
    QAbstractButton *current = m_browser->searchPanelButtonForAction("setSearchLocationCurrent");
    ASSERT_TRUE(crystal && all && auto_ && current);
    EXPECT_TRUE(auto_->isChecked());
    EXPECT_EQ(current->text(), QStringLiteral("Sulfides"));

    // Clicking an option searches again at once with the text in the field; the test does not
    // start a search itself.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(m_browser->searchLocation(), 1);
    EXPECT_EQ(shownTitles(), (QStringList{"Halite", "Salt sample"}));
    QTest::mouseClick(crystal, Qt::LeftButton);
    EXPECT_EQ(m_browser->searchStructureType(), 2);
    EXPECT_TRUE(crystal->isChecked());
    // Location and structure type are separate groups, so choosing a crystal filter must not
    // uncheck the location.
    EXPECT_TRUE(all->isChecked());
    EXPECT_TRUE(m_browser->searchPanel()->isVisible()) << "a click inside the panel keeps it";

    // The type is changed by a call and not by a click, and the open panel and the field's
    // placeholder must follow it.
    m_browser->applySearchType(1);
    EXPECT_FALSE(auto_->isChecked());
    EXPECT_EQ(m_browser->searchField()->placeholderText(), QStringLiteral("Filename"));
    // Without a folder name the button falls back to a general label, but only once the panel is
    // asked to update.
    m_host->folderName.reset();
    m_browser->updateSearchPanel();
    EXPECT_EQ(current->text(), QStringLiteral("Current Folder"));

    // A click anywhere outside closes it.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_FALSE(m_browser->searchPanel()->isVisible());
}

TEST_F(BrowserSearchTest, EachSearchTypeShowsItsPlaceholder)
{
    // Types count from 1 and the array from 0, so type 4 reads entry 3, "Elements". The array
    // needs one entry for each type in the loop.
    const char *placeholders[] = {"Filename", "Notes", "Keywords", "Elements", "Matching Elements", "Formula",
                                  "Search"};
    for (int type = 1; type <= 7; ++type) {
        m_browser->applySearchType(type);
        EXPECT_EQ(m_browser->searchField()->placeholderText(), QString::fromLatin1(placeholders[type - 1]));
    }
}
