/*
 * Drives the library browser through its calls and checks what it shows, selects, moves and
 * reports. Tests build objects with folderNamed and leafNamed, put them on display with showFolder
 * or showObjects, and then act on m_browser. Results are read from the browser's own lists, from
 * the item grid and from m_host, a recording host whose fields count notifications and keep what
 * was handed over. The host is an input as well: tests write its sidebarSelection or
 * favouritesSelected before the call that depends on them.
 */
#include "tests/library/BrowserFixture.h"
#include "tests/library/LibraryControllerFixture.h"
#include "tests/support/TQTestLogCapture.h"

#include <QLabel>
#include <QMimeData>

namespace {

class BrowserControllerTest : public BrowserFixture
{
};

// An absent child array gives an empty list, just as a folder with no children does, so a
// comparison cannot tell the two apart.
QStringList browserTitlesOf(const TQLibraryObjectArray &objects)
{
    QStringList titles;
    if (objects) {
        for (const TQLibraryObjectRef &object : *objects)
            titles << object->title();
    }
    return titles;
}

} // namespace

TEST_F(BrowserControllerTest, TheLoadingLabelShowsUntilTheFirstObjectsAreShown)
{
    // An assertion rather than an expectation, because the next line dereferences the label.
    ASSERT_TRUE(m_browser->structuresHiddenString());
    EXPECT_EQ(m_browser->structuresHiddenString()->text(), QStringLiteral("Loading Library..."));
    // The values a browser starts with: type 7 is the automatic search, location 3 is "Reference",
    // and structure type 1 lets both crystals and molecules through.
    EXPECT_EQ(m_browser->searchType(), 7);
    EXPECT_EQ(m_browser->searchLocation(), 3);
    EXPECT_EQ(m_browser->searchStructureType(), 1);
    EXPECT_TRUE(m_browser->showFolders());
    showFolder(folderNamed("Oxides", {leafNamed("Quartz.tqdx")}));
    // isHidden reads the label's own flag, while isVisible would also be false whenever a parent
    // window is not on screen.
    EXPECT_TRUE(m_browser->structuresHiddenString()->isHidden());
    EXPECT_EQ(m_browser->libraryObjects().size(), 1u);
}

TEST_F(BrowserControllerTest, OpeningAFolderShowsItsChildrenAndSelectsItInTheSidebar)
{
    // The inner folder is built first and kept in a variable, since the same object has to be a
    // child of the shown folder, the argument of the open call and the expected sidebar selection.
    const TQLibraryObjectRef inner = folderNamed("Spinels", {leafNamed("Spinel.tqdx"), leafNamed("Magnetite.tqdx")});
    showFolder(folderNamed("Oxides", {inner}));
    m_browser->openLibraryObject(inner);
    ASSERT_EQ(m_browser->libraryObjects().size(), 2u);
    // The title is the file name without its suffix, and position 1 shows that the children keep
    // the order they were given in.
    EXPECT_EQ(m_browser->libraryObjects()[1]->title(), QStringLiteral("Magnetite"));
    EXPECT_EQ(m_host->sidebarSelection, inner);
    // Opening a folder replaces the content in place, so nothing may reach the viewer.
    EXPECT_TRUE(m_host->viewerObjects.empty());
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 2);
}

// The factory value of "OpenInVellorantide" is on: without the flagship
// program the file must still open here.
TEST_F(BrowserControllerTest, OpeningAFileHandsItToTheFlagshipOnlyWhenItIsInstalled)
{
    struct Case {
        const char *name;
        bool preference;
        int sibling; // -1 no check installed, 0 missing, 1 installed
        bool handedOff;
    };
    // Both conditions have to hold: with the preference on and sibling 1 the file is handed off,
    // and changing either one sends it to the viewer here. The third row passes no check at all,
    // which counts as not installed.
    const Case cases[] = {
        {"preference on, flagship installed", true, 1, true},
        {"preference on, flagship missing", true, 0, false},
        {"preference on, nobody to ask", true, -1, false},
        {"preference off, flagship installed", false, 1, false},
    };
    for (const Case &c : cases) {
        // Assigning over the host clears what the last case recorded but keeps the same host
        // object. Without it the second and third cases together would leave two viewer objects
        // where one is expected.
        SCOPED_TRACE(c.name);
        *m_host = RecordingBrowserHost();
        // The preference lives in the shared defaults, so every case writes it, including the one
        // that turns it off.
        TQUserDefaults::standardUserDefaults().setBool(c.preference, "OpenInVellorantide");
        m_browser->setSiblingCheck(c.sibling < 0 ? nullptr : std::make_shared<FixedSiblingCheck>(c.sibling == 1));
        const TQLibraryObjectRef leaf = leafNamed("Rutile.tqdx");
        m_browser->openLibraryObject(leaf);
        EXPECT_EQ(m_host->handOffSenders.size(), c.handedOff ? 1u : 0u);
        if (c.handedOff) {
            EXPECT_EQ(m_host->handOffSenders.front(), m_browser.get());
            EXPECT_TRUE(m_host->viewerObjects.empty());
        } else {
            // Stops the test when the list is empty, because front() on an empty container is
            // undefined.
            ASSERT_EQ(m_host->viewerObjects.size(), 1u);
            EXPECT_EQ(m_host->viewerObjects.front(), leaf);
        }
    }
}

TEST_F(BrowserControllerTest, SelectionCountsFollowTheGridsSelection)
{
    const TQLibraryObjectRef a = leafNamed("A.tqdx");
    const TQLibraryObjectRef b = leafNamed("B.tqdx");
    const TQLibraryObjectRef folder = folderNamed("Sub");
    // Both files are favourites and the folder is not, which is what makes the answers below
    // differ once the folder joins the selection.
    m_library->addFavouriteURLs({a->fileURL(), b->fileURL()});
    showFolder(folderNamed("Top", {a, b, folder}));

    // With nothing selected the favourite questions answer false and the first index is -1, so a
    // caller must test that index before using it.
    EXPECT_EQ(m_browser->countNumSelectedItems(), 0);
    EXPECT_FALSE(m_browser->isFavouriteSelected());
    EXPECT_FALSE(m_browser->canMakeFavourite());
    EXPECT_EQ(m_browser->firstSelectedItemIndex(), -1);

    // The flag decides between replacing and extending: true leaves a alone selected, and false
    // then adds b, which gives two.
    m_browser->selectLibraryObject_deselectOthers(a, true);
    m_browser->selectLibraryObject_deselectOthers(b, false);
    EXPECT_EQ(m_browser->countNumSelectedItems(), 2);
    EXPECT_TRUE(m_browser->isFavouriteSelected());
    EXPECT_TRUE(m_browser->canMakeFavourite());
    EXPECT_TRUE(m_browser->allSelectedFilesAreFavourites());

    // Adding the folder makes the selection mixed. isFavouriteSelected turns false, as one
    // selected object is no favourite, while canMakeFavourite stays true because files are still
    // among the selected.
    m_browser->selectLibraryObject_deselectOthers(folder, false);
    EXPECT_EQ(m_browser->countNumSelectedItems(), 3);
    EXPECT_EQ(m_browser->numSelectedItems(), 3);
    EXPECT_FALSE(m_browser->isFavouriteSelected());
    EXPECT_TRUE(m_browser->canMakeFavourite());
    // Indices follow the shown order a, b, folder, so the folder stands at 2.
    EXPECT_EQ(m_browser->lastSelectedItemIndex(), 2);

    m_browser->deselectAll();
    EXPECT_EQ(m_browser->countNumSelectedItems(), 0);
}

TEST_F(BrowserControllerTest, AListSelectionIsCopiedIntoTheGrid)
{
    const TQLibraryObjectRef a = leafNamed("A.tqdx");
    const TQLibraryObjectRef b = leafNamed("B.tqdx");
    const TQLibraryObjectRef c = leafNamed("C.tqdx");
    showFolder(folderNamed("Top", {a, b, c}));
    // Selects an object that the list selection below leaves out, so that merging the two
    // selections would be noticed as a count of three.
    m_browser->selectLibraryObject_deselectOthers(a, true);
    m_browser->tableViewSelectionDidChange({b, c});
    const TQLibraryObjectList selected = m_browser->selectedLibraryObjects();
    EXPECT_EQ(selected.size(), 2u);
    // The size alone would not show which two objects are selected, so the absence of a is checked
    // separately.
    EXPECT_EQ(std::count(selected.begin(), selected.end(), a), 0);
    EXPECT_EQ(m_browser->numSelectedItems(), 2);
    // The list selection changes three items, a off and b and c on, yet the counter stands at one,
    // so the bar is not told once per item.
    EXPECT_EQ(m_host->bottomBarStringChanges, 1);
}

TEST_F(BrowserControllerTest, StructureFilesSkipOtherLeavesAndFolders)
{
    // The two files have different suffixes, and both count as structure files.
    const TQLibraryObjectRef first = leafNamed("First.tqdx");
    const TQLibraryObjectRef second = leafNamed("Second.tqdz");
    showFolder(folderNamed("Mixed", {folderNamed("Sub"), first, leafNamed("Paper.pdf"), leafNamed("Photo.png"), second}));
    EXPECT_TRUE(m_browser->hasStructures());
    EXPECT_EQ(m_browser->structureObjects().size(), 2u);
    EXPECT_EQ(m_browser->firstStructureObject(), first);
    EXPECT_EQ(m_browser->lastStructureObject(), second);
    // Stepping forward passes over the PDF and the picture that lie between the two structure
    // files. There is no wrapping: past either end the answer is null.
    EXPECT_EQ(m_browser->structureObjectAfter(first), second);
    EXPECT_EQ(m_browser->structureObjectAfter(second), nullptr);
    EXPECT_EQ(m_browser->structureObjectBefore(second), first);
    EXPECT_EQ(m_browser->structureObjectBefore(first), nullptr);
    // An object that is not on display has no neighbour, even though it is a structure file.
    EXPECT_EQ(m_browser->structureObjectAfter(leafNamed("Elsewhere.tqdx")), nullptr);
}

TEST_F(BrowserControllerTest, ReorderingKeepsTheMovedObjectsInOrderAtTheDropIndex)
{
    // dropIndex counts positions in the list as it was before the move. Moving a and b to 4 means
    // in front of e: once they are taken out, two fewer objects precede that place, so they go in
    // at 2 and give c, d, a, b, e, f.
    struct Case {
        QList<int> moved;
        qsizetype dropIndex;
        QStringList expected;
    };
    const Case cases[] = {
        {{0, 1}, 4, {"c", "d", "a", "b", "e", "f"}},
        {{4}, 0, {"e", "a", "b", "c", "d", "f"}},
        {{2, 5}, 6, {"a", "b", "d", "e", "c", "f"}},
        {{1}, 1, {"a", "b", "c", "d", "e", "f"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join(',').toStdString());
        TQLibraryObjectList children;
        for (const char *title : {"a", "b", "c", "d", "e", "f"})
            children.push_back(folderNamed(title));
        // A new folder for each case, because a move rewrites the children and the next case
        // counts from the original order.
        const TQLibraryObjectRef parent = folderNamed("Parent", children);
        showFolder(parent);
        TQLibraryObjectList moved;
        for (int position : c.moved)
            moved.push_back(children[size_t(position)]);
        // The last case drops b where it already is. That still counts as a successful move,
        // although the order stays the same.
        EXPECT_TRUE(m_browser->moveLibraryObjects_toIndex(moved, c.dropIndex));
        EXPECT_EQ(browserTitlesOf(parent->children()), c.expected);
        EXPECT_EQ(m_browser->libraryObjects().size(), 6u);
    }
}

TEST_F(BrowserControllerTest, AReorderOfObjectsOutsideTheShownFolderChangesNothing)
{
    TQTestLogCapture log;
    const TQLibraryObjectRef parent = folderNamed("Parent", {folderNamed("a"), folderNamed("b")});
    showFolder(parent);
    // One stranger refuses the whole request. Index 2 is the end of the list, so moving just the
    // known child would have given b, a and been seen below.
    EXPECT_FALSE(m_browser->moveLibraryObjects_toIndex({(*parent->children())[0], folderNamed("stranger")}, 2));
    EXPECT_EQ(browserTitlesOf(parent->children()), QStringList({"a", "b"}));
    EXPECT_TRUE(log.contains("Unexpected error: cannot find child object in parent's array"));
}

TEST_F(BrowserControllerTest, MovingIntoAFolderTakesTheObjectsOutOfTheShownFolder)
{
    const TQLibraryObjectRef target = folderNamed("Target");
    const TQLibraryObjectRef x = leafNamed("X.tqdx");
    const TQLibraryObjectRef parent = folderNamed("Parent", {target, x});
    showFolder(parent);
    // The two refused targets, a file and null, come first, since x must still be in the shown
    // folder for the move that succeeds.
    EXPECT_FALSE(m_browser->moveLibraryObjects_intoLibraryObject({x}, leafNamed("Leaf.tqdx")));
    EXPECT_FALSE(m_browser->moveLibraryObjects_intoLibraryObject({x}, nullptr));
    EXPECT_TRUE(m_browser->moveLibraryObjects_intoLibraryObject({x}, target));
    EXPECT_EQ(browserTitlesOf(target->children()), QStringList({"X"}));
    EXPECT_EQ(browserTitlesOf(parent->children()), QStringList({"Target"}));
    // The display has to follow the move: only the target is left of the two objects.
    EXPECT_EQ(m_browser->libraryObjects().size(), 1u);
}

// Search results may list a folder beside its own subfolder.
TEST_F(BrowserControllerTest, AFolderIsNeverMovedIntoItselfOrItsOwnSubfolder)
{
    const TQLibraryObjectRef deep = folderNamed("Deep");
    const TQLibraryObjectRef inner = folderNamed("Inner", {deep});
    const TQLibraryObjectRef outer = folderNamed("Outer", {inner});
    const TQLibraryObjectRef shown = folderNamed("Shown", {outer});
    // The sidebar stands on the real parent while the display is a flat list of three nested
    // folders, as search results can be.
    m_host->sidebarSelection = shown;
    showObjects({outer, inner, deep});
    // The targets are the moved folder, its child and its grandchild, so comparing only the object
    // itself or its direct children would not be enough.
    for (const TQLibraryObjectRef &target : {outer, inner, deep}) {
        EXPECT_FALSE(m_browser->moveLibraryObjects_intoLibraryObject({outer}, target)) << target->title().toStdString();
    }
    QList<const TQLibraryObject *> path;
    EXPECT_TRUE(libraryTreeIsAcyclic(shown, path));
    // A refused move must leave the folder under its parent; taking it out before checking the
    // target would lose it.
    EXPECT_EQ(browserTitlesOf(shown->children()), QStringList({"Outer"}));
}

TEST_F(BrowserControllerTest, ADropOfFilesIsCheckedAgainstTheSidebarFolder)
{
    const QUrl document = fileNamed("New.tqdx");
    const QUrl text = fileNamed("Readme.txt");
    const QUrl picture = fileNamed("Photo.png");
    // The X's are replaced to make a unique name, and the directory is deleted when this object
    // goes out of scope, so it has to outlive the cases.
    QTemporaryDir folder(m_files.filePath("FolderXXXXXX"));
    const QUrl directory = QUrl::fromLocalFile(folder.path());
    const TQLibraryObjectRef existing = TQLibraryObject::createWithFileURL(fileNamed("Existing.tqdx"));
    const TQLibraryObjectRef userFolder = folderNamed("Mine", {existing});
    const TQLibraryObjectRef locked = folderNamed("Reference");
    locked->setLocked(true);

    struct Case {
        const char *name;
        TQLibraryObjectRef target;
        QList<QUrl> urls;
        bool allowed;
    };
    // One folder or document is enough for a list to be accepted, so the text file beside a
    // directory does no harm. A file that is already in the target refuses the whole list: the new
    // document is allowed alone but not together with Existing.
    const Case cases[] = {
        {"a folder and a non-document", userFolder, {directory, text}, true},
        {"a document", userFolder, {document}, true},
        {"only non-documents", userFolder, {text, picture}, false},
        {"one file already there", userFolder, {document, existing->fileURL()}, false},
        {"a locked folder", locked, {document}, false},
        {"the locked User Files root", m_userFiles, {document}, true},
        {"nothing selected", nullptr, {document}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_host->sidebarSelection = c.target;
        EXPECT_EQ(m_browser->canAddFileURLs(c.urls), c.allowed);
        // allowDrag takes no list and differs between cases with the same target, so it reflects
        // the canAddFileURLs call just before it and must be read after that.
        EXPECT_EQ(m_browser->allowDrag(), c.allowed);
    }
}

TEST_F(BrowserControllerTest, FileURLsOfADragAreItsLocalFilesOnly)
{
    QMimeData drag;
    const QUrl file = fileNamed("A.tqdx");
    // The web address is dropped and the local file kept. A drag without data gives an empty list.
    drag.setUrls({file, QUrl("https://example.org/b.tqdx")});
    EXPECT_EQ(TQBrowserController::fileURLsForDragOperation(&drag), QList<QUrl>({file}));
    EXPECT_TRUE(TQBrowserController::fileURLsForDragOperation(nullptr).isEmpty());
}

// The index comes from the shown items, not the folder's own list.
TEST_F(BrowserControllerTest, AddedFilesGoWithinTheParentsChildren)
{
    struct Case {
        qsizetype index;
        QStringList expected;
    };
    // An index outside the list is brought to the nearest end: with two children, 99 becomes 2 and
    // -5 becomes 0.
    const Case cases[] = {
        {99, {"a", "b", "New"}},
        {-5, {"New", "a", "b"}},
        {1, {"a", "New", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const TQLibraryObjectRef parent = folderNamed("Mine", {folderNamed("a"), folderNamed("b")});
        showFolder(parent);
        // The host is not reset between cases, so only the difference tells what this addition
        // caused. Adding one file notifies it twice.
        const int changesBefore = m_host->contentChanges;
        m_browser->addFileURLs_toParent_atIndex({fileNamed("New.tqdx")}, parent, c.index);
        EXPECT_EQ(browserTitlesOf(parent->children()), c.expected);
        EXPECT_EQ(m_host->contentChanges, changesBefore + 2);
        EXPECT_EQ(m_browser->libraryObjects().size(), 3u);
    }
}

TEST_F(BrowserControllerTest, TitlesAreEditedOnlyWhileFoldersAreShown)
{
    showWindow();
    const TQLibraryObjectRef folder = folderNamed("Renamable");
    showFolder(folderNamed("Top", {folder}));
    // This pointer is used again after both setShowFolders calls, so the test relies on the grid
    // keeping its items through them.
    TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(folder);
    ASSERT_TRUE(item);
    m_browser->setShowFolders(false);
    // With folders not shown the request does nothing and raises no error.
    m_browser->startEditingTitleOfLibraryObject(folder);
    EXPECT_FALSE(item->isEditingTitle());
    m_browser->setShowFolders(true);
    m_browser->startEditingTitleOfLibraryObject(folder);
    EXPECT_TRUE(item->isEditingTitle());
    // Starting to edit also makes the object the sole selection.
    EXPECT_EQ(m_browser->selectedLibraryObjects(), TQLibraryObjectList({folder}));
}

TEST_F(BrowserControllerTest, TogglingAFavouriteChangesTheListAndTheItem)
{
    const TQLibraryObjectRef leaf = leafNamed("Garnet.tqdx");
    showFolder(folderNamed("Top", {leaf}));
    // The host reports the favourites as the selected group, and each toggle of a file then asks
    // it for one refresh: 1 after adding, 2 after removing.
    m_host->favouritesSelected = true;
    m_browser->toggleFavouriteForLibraryObject(leaf);
    EXPECT_TRUE(m_library->isFavouriteLibraryObject(leaf));
    EXPECT_TRUE(grid()->collectionViewItemForLibraryObject(leaf)->isFavourite());
    EXPECT_EQ(m_host->browserRefreshes, 1);
    m_browser->toggleFavouriteForLibraryObject(leaf);
    EXPECT_FALSE(m_library->isFavouriteLibraryObject(leaf));
    EXPECT_FALSE(grid()->collectionViewItemForLibraryObject(leaf)->isFavourite());
    // A folder has no file to mark.
    m_browser->toggleFavouriteForLibraryObject(folderNamed("Folder"));
    // Still 2, so the folder was ignored without a refresh.
    EXPECT_EQ(m_host->browserRefreshes, 2);
}
