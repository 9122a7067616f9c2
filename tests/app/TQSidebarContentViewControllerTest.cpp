/*
 * Drives TQSidebarContentViewController over the loaded library and checks its rows, selection,
 * drops, deletion and cell layout. The controller takes its top rows from a recording host, which
 * also counts selection changes and supplies the objects of a browser drag. The fixture gives each
 * test its own host, controller and settings store, while the library is shared by the suite.
 * Tests that need folders add them to User Files, call reloadData so that rows exist for them,
 * find those rows through indexOf, and leave the library without them at the end.
 */
#include "app/TQExpandedOutlineView.h"
#include "app/TQSidebarContentViewController.h"
#include "app/TQSidebarHost.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQLibraryController.h"
#include "platform/TQUserDefaults.h"

#include <QApplication>
#include <QCborArray>
#include <QCborValue>
#include <QFile>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sidebar's rows come from topObjects, so a test that replaces the list calls reloadData
// before it reads the tree.
class RecordingSidebarHost : public TQSidebarHost
{
public:
    TQLibraryObjectList contents() const override { return topObjects; }
    void respondToSelectionChangedInOutlineView() override { ++selectionChanges; }
    TQLibraryObjectArray libraryObjectsBeingDragged() const override { return browserDragged; }

    TQLibraryObjectList topObjects;
    int selectionChanges = 0;
    // Set only by the browser drag test, which fills it instead of opening a dragging session in
    // the outline.
    TQLibraryObjectArray browserDragged;
};

// The sidebar over the bundled library, loaded once for the suite.
class SidebarContentViewControllerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both statics are raw pointers so that TearDownTestSuite fixes the moment of destruction:
        // the library goes first, then the directory that holds its settings file.
        s_settings = new QTemporaryDir();
        // The store is switched and the defaults registered before the library is created, so what
        // it reads while loading comes from this temporary file and not from the settings of
        // whoever runs the tests.
        TQUserDefaults::useIsolatedStore(s_settings->filePath("suite.ini"));
        registerLibraryDefaults();
        s_library = new std::shared_ptr<TQLibraryController>(TQLibraryController::create());
        (*s_library)->waitForBackgroundLoading();
    }

    static void TearDownTestSuite()
    {
        delete s_library;
        s_library = nullptr;
        delete s_settings;
        s_settings = nullptr;
    }

    static void registerLibraryDefaults()
    {
        // Called for the suite's store and again in SetUp for each test's own store. The tests
        // expect Highlights as the first row under Reference, so other values here can change
        // which rows they find.
        TQUserDefaults::standardUserDefaults().registerDefaults(
            {{"ShowLibraryHighlights", true}, {"ShowLibraryQuiz", true}, {"ShowUserKeywords", false}});
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without its settings directory.
        ASSERT_TRUE(m_settings.isValid());
        TQUserDefaults::useIsolatedStore(m_settings.filePath("defaults.ini"));
        registerLibraryDefaults();
        // Copies the list but not the objects: a test may replace topObjects without touching the
        // library's root, while changes inside User Files still reach the sidebar.
        m_host->topObjects = *library()->rootObject()->children();
        m_sidebar = std::make_unique<TQSidebarContentViewController>();
        m_sidebar->setLibraryController(library());
        m_sidebar->setWindowController(m_host);
        m_sidebar->view()->resize(260, 700);
    }

    // The override is static and outlives the fixture; an Option key set by one test would
    // otherwise turn moves into copies in a later one.
    void TearDown() override { TQModifierKeys::setOverride(std::nullopt); }

    static std::shared_ptr<TQLibraryController> library() { return *s_library; }

    void show()
    {
        m_sidebar->view()->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sidebar->view()));
    }

    QModelIndex indexOf(const TQLibraryObjectRef &object)
    {
        // An object that has no row yields an invalid index, and a drop on that is refused. An
        // index fits the tree as it stands now, so look it up again after a reload.
        const std::optional<QList<int>> path = m_sidebar->indexPathOfObject(object);
        return path ? m_sidebar->treeController()->indexForIndexPath(*path) : QModelIndex();
    }

    // A user folder under User Files, unlocked as the user's folders are.
    TQLibraryObjectRef userFolder(const QString &title, const TQLibraryObjectList &children = {})
    {
        // The new folder has no place in the library yet: the caller adds it to userFiles(),
        // directly or inside another folder, and reloads before indexOf can find it.
        TQLibraryObjectRef folder = TQLibraryObject::createFolder(title, children);
        // Locked rows can be neither dragged nor deleted, so the tests on moving, trashing and
        // deleting depend on this step.
        folder->setLocked(false);
        return folder;
    }

    static inline QTemporaryDir *s_settings = nullptr;
    static inline std::shared_ptr<TQLibraryController> *s_library = nullptr;
    QTemporaryDir m_settings;
    std::shared_ptr<RecordingSidebarHost> m_host = std::make_shared<RecordingSidebarHost>();
    // Declared last and so destroyed first, while the host it was given and the settings directory
    // still exist.
    std::unique_ptr<TQSidebarContentViewController> m_sidebar;
};

// Reads the library objects and not the outline's rows, so a change shows without a reload. A null
// folder, or one without a child list, gives an empty list.
QStringList sidebarTitles(const TQLibraryObjectRef &folder)
{
    QStringList titles;
    if (folder && folder->children()) {
        for (const TQLibraryObjectRef &child : *folder->children())
            titles << child->title();
    }
    return titles;
}

} // namespace

TEST_F(SidebarContentViewControllerTest, TheLibrarysGroupsAreHeadersAndTheFirstCollectionIsSelectable)
{
    show();
    TQSidebarTreeController *tree = m_sidebar->treeController();
    ASSERT_EQ(tree->rowCount(), int(m_host->topObjects.size()));
    const QModelIndex reference = tree->index(0, 0);
    EXPECT_EQ(reference.data().toString(), QStringLiteral("Reference"));
    EXPECT_EQ(reference.data(TQSidebarTreeController::kCellIdentifierRole).toString(), QStringLiteral("HeaderCell"));
    EXPECT_FALSE(tree->flags(reference) & Qt::ItemIsSelectable);
    // No step of the test opened this row: the controller expands the group by itself. The click
    // below needs that, as visualRect is empty for a row inside a closed parent.
    EXPECT_TRUE(m_sidebar->view()->isExpanded(reference));

    const QModelIndex first = tree->index(0, 0, reference);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.data().toString(), QStringLiteral("Highlights"));
    EXPECT_EQ(first.data(TQSidebarTreeController::kCellIdentifierRole).toString(), QStringLiteral("ContentCell"));
    EXPECT_TRUE(tree->flags(first) & Qt::ItemIsSelectable);

    // Item views receive mouse events on their viewport, and visualRect answers in viewport
    // coordinates, so the centre needs no conversion.
    QTest::mouseClick(m_sidebar->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_sidebar->view()->visualRect(first).center());
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->galleryRootObject());
    EXPECT_EQ(m_host->selectionChanges, 1);
    // The header above does not count: for a row directly under Reference, the top-level object is
    // the row's own object.
    EXPECT_EQ(m_sidebar->topLevelObjectForSelection(), library()->galleryRootObject());
    EXPECT_FALSE(m_sidebar->isRootSelected());

    // A header cannot be chosen.
    QTest::mouseClick(m_sidebar->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_sidebar->view()->visualRect(reference).center());
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->galleryRootObject());
}

TEST_F(SidebarContentViewControllerTest, TheSavedSelectionIsRestoredOrTheFirstStartChoosesHighlights)
{
    // A path lists row numbers from the top level down. One step ends on a header, so a selectable
    // collection needs at least two.
    const QList<int> materialsPath = *m_sidebar->indexPathOfObject(library()->materialsFiles());
    struct Case {
        const char *name;
        std::optional<QByteArray> stored;
        TQLibraryObjectRef expected;
    };
    QCborArray header;
    header.append(0);
    QCborArray materials;
    for (int row : materialsPath)
        materials.append(row);
    // The path 0, 999 starts at the existing Reference row and then asks for a child it does not
    // have.
    QCborArray missing;
    missing.append(0);
    missing.append(999);
    // An unusable value must lead to the same row as no value, which is Highlights. The last entry
    // gives its length, 9, because the zero byte in second place would otherwise end the string
    // after one byte; 0xff is CBOR's break code, which cannot begin an item.
    const Case cases[] = {
        {"first start", std::nullopt, library()->galleryRootObject()},
        {"a saved path", QCborValue(materials).toCbor(), library()->materialsFiles()},
        {"a path of one step names a header", QCborValue(header).toCbor(), library()->galleryRootObject()},
        {"a path to nothing", QCborValue(missing).toCbor(), library()->galleryRootObject()},
        {"unreadable data", QByteArray("\xff\x00garbage", 9), library()->galleryRootObject()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        if (c.stored)
            defaults.setData(*c.stored, TQSidebarContentViewController::selectionIndexPathKey);
        else
            defaults.removeObjectForKey(TQSidebarContentViewController::selectionIndexPathKey);
        // Four of the five cases expect the same object, so without clearing the selection a
        // restore that did nothing could pass.
        m_sidebar->selectRow(-1);
        m_sidebar->restoreSavedIndexPath();
        EXPECT_EQ(m_sidebar->selectedLibraryObject(), c.expected);
    }
    // Saving stores the selected row's path, and no selection removes it.
    m_sidebar->selectLibraryObject(library()->materialsFiles());
    EXPECT_TRUE(m_sidebar->saveSelectedIndexPath());
    // Cleared between saving and restoring, so that the row can only come back from the store.
    m_sidebar->selectRow(-1);
    m_sidebar->restoreSavedIndexPath();
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->materialsFiles());
    m_sidebar->selectRow(-1);
    m_sidebar->saveSelectedIndexPath();
    // With the key gone, the next restore acts as on a first start instead of bringing back a row
    // that was deselected.
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().hasStoredValueForKey(
        TQSidebarContentViewController::selectionIndexPathKey));
    // With no row selected, the root object stands for the selection, not null.
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->rootObject());
    EXPECT_TRUE(m_sidebar->isRootSelected());
}

TEST_F(SidebarContentViewControllerTest, SelectingTheParentClimbsAndATopRowIsDeselected)
{
    const TQLibraryObjectRef inorganics = library()->inorganicsFiles();
    ASSERT_TRUE(inorganics);
    m_sidebar->selectLibraryObject(inorganics);
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), inorganics);
    m_sidebar->selectParentObject();
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->materialsFiles());
    EXPECT_TRUE(m_sidebar->selectedObjectIsDescendantOfObject(library()->referenceRootObject()));
    // A header above cannot be chosen: the row stays selected.
    m_sidebar->selectParentObject();
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->materialsFiles());

    // In an index, the rows are on the top level.
    m_sidebar->setContentType(2);
    // An index shows the host's list without headers. Row 1 is then the second entry, the
    // minerals.
    m_host->topObjects = {library()->materialsFiles(), library()->mineralsFiles()};
    m_sidebar->reloadData();
    m_sidebar->selectRow(1);
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->mineralsFiles());
    // There is no row above at all, so the selection is cleared, unlike the header case before,
    // where it stays.
    m_sidebar->selectParentObject();
    EXPECT_EQ(m_sidebar->selectedFileBrowserTreeNode(), nullptr);
}

TEST_F(SidebarContentViewControllerTest, FilesAreRefusedByLockedFoldersAndTakenByUserFiles)
{
    QTemporaryDir files;
    const QString path = files.filePath("Dropped.tqdx");
    // The drop names the file by its URL, so a real file is written and closed first. Its base
    // name becomes the title of the new object.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TQ");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QModelIndex materials = indexOf(library()->materialsFiles());
    const QModelIndex userFiles = indexOf(library()->userFiles());
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, materials), Qt::IgnoreAction);
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, QModelIndex()), Qt::IgnoreAction);
    ASSERT_EQ(m_sidebar->validateDropOnItem(&data, userFiles), Qt::MoveAction);
    const qsizetype before = library()->userFiles()->children()->size();
    // A child index of -1 means the folder itself and no position between its children; the new
    // object goes to the end, where back() finds it.
    EXPECT_TRUE(m_sidebar->acceptDrop_item_childIndex(&data, userFiles, -1));
    EXPECT_EQ(library()->userFiles()->children()->size(), size_t(before + 1));
    EXPECT_EQ(library()->userFiles()->children()->back()->title(), QStringLiteral("Dropped"));
    // The test has selected nothing so far, so this one notification comes from the accepted drop.
    EXPECT_EQ(m_host->selectionChanges, 1);
    library()->removeUserURLs({QUrl::fromLocalFile(path)});
}

TEST_F(SidebarContentViewControllerTest, AFolderIsNeverDroppedIntoItselfOrItsOwnSubfolder)
{
    const TQLibraryObjectRef inner = userFolder("Inner");
    const TQLibraryObjectRef outer = userFolder("Outer", {inner});
    library()->userFiles()->addChildObjects({outer});
    m_sidebar->reloadData();
    const QModelIndex outerIndex = indexOf(outer);
    const QModelIndex innerIndex = indexOf(inner);
    ASSERT_TRUE(innerIndex.isValid());
    // Left empty: the sidebar remembers the dragged rows from the start of the session, so the
    // checks below do not depend on the pasteboard.
    QMimeData data;
    ASSERT_TRUE(m_sidebar->outlineView_draggingSessionWillBegin({outerIndex}));
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, outerIndex), Qt::IgnoreAction);
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, innerIndex), Qt::IgnoreAction);
    // Accepting checks again, whatever validation answered.
    EXPECT_FALSE(m_sidebar->acceptDrop_item_childIndex(&data, innerIndex, 0));
    EXPECT_FALSE(m_sidebar->acceptDrop_item_childIndex(&data, outerIndex, 0));
    // Refusal has to come before anything is detached: Inner is still empty and Outer still holds
    // it.
    EXPECT_TRUE(inner->children()->empty());
    EXPECT_EQ(sidebarTitles(outer), QStringList({"Inner"}));
    // The argument false ends the session without removing the dragged folder; true would send it
    // to the trash.
    m_sidebar->outlineView_draggingSessionEnded(false);
    library()->userFiles()->removeChildObjects({outer});
}

TEST_F(SidebarContentViewControllerTest, OwnRowsMoveOrAreCopiedWithOption)
{
    const TQLibraryObjectRef a = userFolder("A");
    const TQLibraryObjectRef b = userFolder("B");
    const TQLibraryObjectRef target = userFolder("Target", {userFolder("x")});
    library()->userFiles()->addChildObjects({a, b, target});
    m_sidebar->reloadData();
    QMimeData data;

    TQModifierKeys::setOverride(Qt::AltModifier);
    // Two rows are dragged one at a time here, as the outline selects one row.
    ASSERT_TRUE(m_sidebar->outlineView_draggingSessionWillBegin({indexOf(a), indexOf(b)}));
    // Validation answers a move even with the key held. Whether to copy is settled in the accept
    // call.
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, indexOf(target)), Qt::MoveAction);
    EXPECT_TRUE(m_sidebar->acceptDrop_item_childIndex(&data, indexOf(target), 1));
    // A was dragged before B, yet B comes first. That is the order when each copy goes in at index
    // 1 in turn: x, A copy, then x, B copy, A copy.
    EXPECT_EQ(sidebarTitles(target), QStringList({"x", "B copy", "A copy"}));
    EXPECT_NE((*target->children())[1], b);

    TQModifierKeys::setOverride(Qt::NoModifier);
    ASSERT_TRUE(m_sidebar->outlineView_draggingSessionWillBegin({indexOf(a)}));
    // Without the key the object itself moves: it keeps its plain title, goes in at 0 ahead of x
    // and leaves User Files.
    EXPECT_TRUE(m_sidebar->acceptDrop_item_childIndex(&data, indexOf(target), 0));
    EXPECT_EQ(sidebarTitles(target), QStringList({"A", "x", "B copy", "A copy"}));
    EXPECT_FALSE(sidebarTitles(library()->userFiles()).contains("A"));
    // A needs no removal of its own, since it now lies in Target.
    library()->userFiles()->removeChildObjects({b, target});
}

TEST_F(SidebarContentViewControllerTest, BrowserItemsMoveToAnotherFolderButNotBackToTheirOwn)
{
    const TQLibraryObjectRef item = userFolder("Item");
    const TQLibraryObjectRef source = userFolder("Source", {item});
    const TQLibraryObjectRef other = userFolder("Other");
    library()->userFiles()->addChildObjects({source, other});
    m_sidebar->reloadData();
    m_sidebar->selectLibraryObject(source);
    // No session was opened in the outline, so the dragged objects come from the host; the
    // pasteboard type marks the data as library objects.
    m_host->browserDragged = std::make_shared<const TQLibraryObjectList>(TQLibraryObjectList{item});
    QMimeData data;
    data.setData(TQLibraryObject::libraryObjectPasteboardType, QByteArray());
    // Source is already the item's parent, so this move would change nothing.
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, indexOf(source)), Qt::IgnoreAction);
    EXPECT_EQ(m_sidebar->validateDropOnItem(&data, indexOf(item)), Qt::IgnoreAction);
    ASSERT_EQ(m_sidebar->validateDropOnItem(&data, indexOf(other)), Qt::MoveAction);
    EXPECT_TRUE(m_sidebar->acceptDrop_item_childIndex(&data, indexOf(other), -1));
    EXPECT_EQ(sidebarTitles(other), QStringList({"Item"}));
    EXPECT_TRUE(source->children()->empty());
    library()->userFiles()->removeChildObjects({source, other});
}

TEST_F(SidebarContentViewControllerTest, LockedRowsCannotBeDraggedAndUnlockedOnesGoToTheTrash)
{
    const TQLibraryObjectRef doomed = userFolder("Doomed");
    library()->userFiles()->addChildObjects({doomed});
    m_sidebar->reloadData();
    EXPECT_FALSE(m_sidebar->outlineView_draggingSessionWillBegin({indexOf(library()->materialsFiles())}));
    EXPECT_TRUE(m_sidebar->draggedNodes().isEmpty());
    ASSERT_TRUE(m_sidebar->outlineView_draggingSessionWillBegin({indexOf(doomed)}));
    // The argument true reports that the drag ended on the trash. The folder leaves the library,
    // so no clean-up follows, and draggedNodes is emptied so that a later drop cannot act on it.
    m_sidebar->outlineView_draggingSessionEnded(true);
    EXPECT_FALSE(sidebarTitles(library()->userFiles()).contains("Doomed"));
    EXPECT_TRUE(m_sidebar->draggedNodes().isEmpty());
}

TEST_F(SidebarContentViewControllerTest, DeletingRemovesOnlyUnlockedRowsAndSelectsTheParent)
{
    const TQLibraryObjectRef mine = userFolder("Mine");
    library()->userFiles()->addChildObjects({mine});
    m_sidebar->reloadData();
    m_sidebar->selectLibraryObject(library()->materialsFiles());
    m_sidebar->deleteSelection();
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->materialsFiles());
    m_sidebar->selectLibraryObject(mine);
    // Holds for a folder inside User Files too, not just for the User Files row.
    EXPECT_TRUE(m_sidebar->isUserFilesSelected());
    EXPECT_FALSE(m_sidebar->isFavouritesSelected());
    m_sidebar->deleteSelection();
    EXPECT_FALSE(sidebarTitles(library()->userFiles()).contains("Mine"));
    EXPECT_EQ(m_sidebar->selectedLibraryObject(), library()->userFiles());
}

TEST_F(SidebarContentViewControllerTest, IndexRowsOpenOnlyOntoChildren)
{
    // The content type decides several things: 4 shows an index under the minerals folder, 8
    // switches the rows to the formula cell, and 1 shows no list and makes the root the parent.
    m_sidebar->setContentType(4);
    EXPECT_TRUE(m_sidebar->isIndexVisible());
    EXPECT_EQ(m_sidebar->indexParent(), library()->mineralsFiles());
    const TQLibraryObjectRef withChildren = userFolder("Group", {userFolder("Member")});
    // The file need not exist: the test only wants an object without children, and sets its title
    // by hand.
    TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/nowhere/Quartz.tqdx"));
    leaf->setTitle("Quartz");
    m_host->topObjects = {withChildren, leaf};
    m_sidebar->reloadData();
    TQSidebarTreeController *tree = m_sidebar->treeController();
    EXPECT_TRUE(tree->hasChildren(tree->index(0, 0)));
    EXPECT_FALSE(tree->hasChildren(tree->index(1, 0)));
    EXPECT_EQ(tree->index(1, 0).data(TQSidebarTreeController::kCellIdentifierRole).toString(),
              QStringLiteral("IndexCell"));
    m_sidebar->setContentType(8);
    m_sidebar->reloadData();
    EXPECT_EQ(tree->index(1, 0).data(TQSidebarTreeController::kCellIdentifierRole).toString(),
              QStringLiteral("IndexFormulaCell"));
    m_sidebar->setContentType(1);
    EXPECT_FALSE(m_sidebar->showList());
    EXPECT_EQ(m_sidebar->indexParent(), library()->rootObject());
}

TEST_F(SidebarContentViewControllerTest, CellsBelowTheFirstLevelAreShiftedIn)
{
    const int indentation = m_sidebar->view()->indentation();
    EXPECT_EQ(TQExpandedOutlineView::cellShiftForFrameX_indentation(0, indentation), QPoint(0, 0));
    // The shift depends on where the cell starts: none at x = 0, and 4 right and 1 up at one step
    // of indentation.
    EXPECT_EQ(TQExpandedOutlineView::cellShiftForFrameX_indentation(indentation, indentation), QPoint(4, -1));
    show();
    const QRect plain = m_sidebar->view()->visualRect(indexOf(library()->galleryRootObject()));
    // Row 1 counts visible rows from the top: row 0 is the Reference header and row 1 is
    // Highlights, one step in.
    EXPECT_EQ(m_sidebar->view()->frameOfCellAtColumn_row(0, 1), plain.translated(4, -1));
}
