#include "tests/library/BrowserFixture.h"
#include "tests/library/LibraryFixtureDocuments.h"
#include "tests/support/TQTestLogCapture.h"

#include "foundation/TQAlerts.h"
#include "library/TQCollectionHeaderView.h"
#include "platform/TQNotificationCenter.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>

namespace {

// The helpers turn a library object into its cell, so tests name objects and not positions, and
// stay right when the layout changes.
class CollectionViewControllerTest : public BrowserFixture
{
protected:
    QWidget *itemView(const TQLibraryObjectRef &object)
    {
        // Null when the grid does not show the object. A test that then clicks on the view would
        // click on nothing, so the object has to be in the folder shown.
        TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(object);
        return item ? item->view() : nullptr;
    }

    // The centre of the object's cell, in the grid's viewport.
    QPoint cellCentre(const TQLibraryObjectRef &object)
    {
        QWidget *view = itemView(object);
        // An object without a cell gives the point (0, 0), not an error, so a drop aimed at it
        // would land in the top left corner of the viewport.
        return view ? view->geometry().center() : QPoint();
    }

    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent straight to the grid, so neither keyboard focus nor a visible window is needed, and
        // a title being edited does not swallow the key. The call returns once the key has been
        // handled.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(gridView(), &event);
    }

    // A real drop on the grid's viewport (entered, moved over, dropped); the
    // action the grid answered.
    Qt::DropAction dropAt(QPoint point, QMimeData *data, bool *accepted)
    {
        // Follows the order of a real drag: enter, move, then leave or drop. Both copy and move
        // are offered, so the grid has a choice of action to answer with.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(gridView()->viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(gridView()->viewport(), &move);
        // A refused move ends in a leave, as Qt does it, and no drop is sent. The leave lets the
        // grid clear the target it had highlighted.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(gridView()->viewport(), &leave);
            *accepted = false;
            return Qt::IgnoreAction;
        }
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(gridView()->viewport(), &drop);
        *accepted = drop.isAccepted();
        // The action comes from the move, where the grid makes its offer, while the flag reports
        // whether the drop itself was taken. A caller that cares about both checks both.
        return move.dropAction();
    }
};

// Gives the titles in the folder's own order, which is what the reordering tests compare. The
// object must be a folder, even if an empty one, since its children are read without a null test.
QStringList gridTitles(const TQLibraryObjectRef &folder)
{
    QStringList titles;
    for (const TQLibraryObjectRef &child : *folder->children())
        titles << child->title();
    return titles;
}

} // namespace

TEST_F(CollectionViewControllerTest, TheStoredThumbnailHeightIsKeptWithinItsRange)
{
    struct Case {
        QVariant stored;
        double expected;
    };
    // The range runs from 90 to 400: a stored 60 is raised to 90, 1000 is lowered to 400, and 222
    // is kept as it is.
    const Case cases[] = {{60.0, 90.0}, {1000.0, 400.0}, {QVariant(), 90.0}, {222.0, 222.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        TQUserDefaults::useIsolatedStore(m_settings.filePath(QStringLiteral("height-%1.ini").arg(c.expected)));
        if (c.stored.isValid())
            TQUserDefaults::standardUserDefaults().setObject(c.stored, "ThumbnailHeight");
        // Created after the setting is written, because the height is checked with no further call
        // that would load it.
        TQCollectionViewController controller;
        EXPECT_EQ(controller.itemHeight(), c.expected);
        // Cells are square, so the one stored number gives both width and height.
        EXPECT_EQ(controller.collectionView()->gridSize(), QSize(int(c.expected), int(c.expected)));
        EXPECT_EQ(controller.sectionInset(), QMargins(10, 4, 10, 0));
        EXPECT_EQ(controller.gridSpacing(), 0.0);
    }
}

TEST_F(CollectionViewControllerTest, ASizeChangeResizesTheCellsAndIsStored)
{
    showFolder(folderNamed("Top", {leafNamed("A.tqdx")}));
    // Taken after the folder is shown, so that updates caused by showing it are not counted.
    const int bottomBarUpdates = m_host->bottomBarUpdates;
    // The setter keeps to the same lower limit as the stored value: 30 becomes 90.
    grid()->setItemHeight(30.0);
    EXPECT_EQ(grid()->itemHeight(), 90.0);
    grid()->setItemHeight(240.0);
    // Called once the new height is set, as at the end of a size change. The three calls together
    // may update the bottom bar just once, so a drag through many sizes need not refresh it at
    // each step.
    grid()->itemSizeChanged();
    EXPECT_EQ(gridView()->gridSize(), QSize(240, 240));
    EXPECT_EQ(TQUserDefaults::standardUserDefaults().doubleForKey("ThumbnailHeight"), 240.0);
    EXPECT_EQ(m_host->bottomBarUpdates, bottomBarUpdates + 1);
}

// The bundled library's first collection, as the grid shows it.
TEST_F(CollectionViewControllerTest, TheGridShowsACollectionsDocumentsWithTheirPictures)
{
    showWindow();
    const std::shared_ptr<TQLibraryController> library = TQLibraryController::create();
    // The library loads in the background, so its first collection is read only after that work is
    // done.
    library->waitForBackgroundLoading();
    const TQLibraryObjectRef highlights = library->galleryRootObject();
    ASSERT_TRUE(highlights);
    ASSERT_TRUE(highlights->children());
    // A copy of the list, so the loop and the count compare against the same documents throughout.
    const TQLibraryObjectList documents = *highlights->children();
    ASSERT_FALSE(documents.empty());
    m_browser->setLibraryController(library);
    showFolder(highlights);
    // Lets pending layout and paint events run before positions, visibility and pixels are read.
    QApplication::processEvents();

    ASSERT_EQ(grid()->numberOfItemsInSection(0), qsizetype(documents.size()));
    for (const TQLibraryObjectRef &document : documents) {
        SCOPED_TRACE(document->title().toStdString());
        TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(document);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->name(), document->title());
        const QString shownTitle = item->textField()->text();
        // A title too long for its cell is cut with an ellipsis, U+2026. The label may therefore
        // differ from the title, while the item's name above must hold it in full.
        EXPECT_TRUE(shownTitle == document->title() || shownTitle.contains(QChar(0x2026))) << shownTitle.toStdString();
        EXPECT_EQ(item->representedObject(), document);
        // The stored preview when the document has one, else the file type's icon.
        EXPECT_FALSE(item->image().isNull());
        // A document without a picture shows an icon instead, and there is then nothing to compare
        // it with.
        if (!document->image().isNull()) {
            EXPECT_EQ(item->image(), document->image());
        }
        EXPECT_TRUE(item->view()->isVisible());
        EXPECT_EQ(item->view()->size(), QSize(150, 150));
    }
    // The cells flow left to right.
    const QRect first = itemView(documents[0])->geometry();
    // Needs a second document; a collection of one has no neighbour to compare positions with.
    if (documents.size() > 1) {
        EXPECT_GT(itemView(documents[1])->geometry().x(), first.x());
    }
    // The picture is drawn into the cell: the thumbnail's centre is not the background.
    TQCollectionViewItem *firstItem = grid()->collectionViewItemForLibraryObject(documents[0]);
    // Renders the cell to an image, which proves that the picture is painted and not merely stored
    // in the item. The centre of the image area must differ from the base colour of the palette.
    const QImage cell = firstItem->view()->grab().toImage();
    const QPoint centre = firstItem->activeImageRect().center().toPoint();
    EXPECT_NE(cell.pixelColor(centre), firstItem->view()->palette().color(QPalette::Base));
}

TEST_F(CollectionViewControllerTest, AnItemShowsItsPreviewOnceTheLibraryObjectHasIt)
{
    // Shown before it has a picture, so the item has to pick up the preview afterwards.
    const TQLibraryObjectRef leaf = leafNamed("Late.tqdx");
    showFolder(folderNamed("Top", {leaf}));
    TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(leaf);
    ASSERT_TRUE(item);
    QImage preview(64, 48, QImage::Format_ARGB32);
    preview.fill(Qt::darkGreen);
    leaf->setImage(preview);
    // Setting the image is followed by the notification, with the leaf as its sender, which is how
    // a finished preview is announced.
    TQNotificationCenter::defaultCenter().postNotification(TQLibraryObject::previewGeneratedNotification, leaf.get());
    // Retries while events are processed, so the item may update later than the post. The view's
    // image is compared once the item has it.
    QTRY_COMPARE(item->image(), preview);
    EXPECT_EQ(item->imageView()->shownImage(), preview);
}

TEST_F(CollectionViewControllerTest, FoldersAreEditableUnlessLockedAndFilesNever)
{
    const TQLibraryObjectRef open = folderNamed("Open");
    const TQLibraryObjectRef locked = folderNamed("Locked");
    locked->setLocked(true);
    const TQLibraryObjectRef leaf = leafNamed("File.tqdx");
    // Marked as a favourite before the folder is shown, so the item is created with the mark in
    // place.
    m_library->addFavouriteURLs({leaf->fileURL()});
    showFolder(folderNamed("Top", {open, locked, leaf}));
    struct Case {
        TQLibraryObjectRef object;
        bool folder;
        bool editable;
        bool favourite;
    };
    // Each row is object, folder, editable, favourite. The lock takes editing away from a folder,
    // while the file is not editable although nothing locks it.
    for (const Case &c : {Case{open, true, true, false}, Case{locked, true, false, false}, Case{leaf, false, false, true}}) {
        SCOPED_TRACE(c.object->title().toStdString());
        TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(c.object);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->isFolder(), c.folder);
        EXPECT_EQ(item->isEditable(), c.editable);
        EXPECT_EQ(item->isFavourite(), c.favourite);
        // Asks isHidden() and not isVisible(), because the window is not shown here and a visible
        // child of an unshown window still reports that it is not visible.
        EXPECT_EQ(item->favouriteButton()->isHidden(), !c.favourite);
    }
}

TEST_F(CollectionViewControllerTest, ClickingSelectsAndDoubleClickingOpens)
{
    showWindow();
    const TQLibraryObjectRef a = leafNamed("A.tqdx");
    const TQLibraryObjectRef inner = folderNamed("Inner", {leafNamed("Deep.tqdx")});
    showFolder(folderNamed("Top", {a, inner}));
    // With this setting off, an opened file arrives in the host's viewer list, which the test
    // reads below.
    TQUserDefaults::standardUserDefaults().setBool(false, "OpenInVellorantide");

    // The point is in the cell's own coordinates, because the event is sent to the cell's view and
    // not to the viewport.
    QTest::mouseClick(itemView(a), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(grid()->hasSelection());
    EXPECT_EQ(m_browser->selectedLibraryObjects(), TQLibraryObjectList({a}));
    EXPECT_EQ(m_browser->numSelectedItems(), 1);
    EXPECT_TRUE(grid()->collectionViewItemForLibraryObject(a)->isSelected());
    EXPECT_EQ(grid()->collectionViewItemForLibraryObject(a)->textColor(), QColor(Qt::white));

    // The modifier adds to the selection, so a stays selected and the count goes from 1 to 2.
    QTest::mouseClick(itemView(inner), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    EXPECT_EQ(m_browser->numSelectedItems(), 2);

    QTest::mouseDClick(itemView(a), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(m_host->viewerObjects.size(), 1u);
    EXPECT_EQ(m_host->viewerObjects.front(), a);

    // A folder is opened by moving the sidebar to it, after which the grid lists its content: one
    // leaf, titled without its extension. The viewer is not involved.
    QTest::mouseDClick(itemView(inner), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(m_host->sidebarSelection, inner);
    ASSERT_EQ(m_browser->libraryObjects().size(), 1u);
    EXPECT_EQ(m_browser->libraryObjects().front()->title(), QStringLiteral("Deep"));
}

TEST_F(CollectionViewControllerTest, KeysActAsTheGridDecides)
{
    const TQLibraryObjectRef a = leafNamed("A.tqdx");
    const TQLibraryObjectRef b = leafNamed("B.tqdx");
    showFolder(folderNamed("Top", {a, b}));

    // With nothing selected, Down starts at the first item.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(grid()->selectedLibraryObjects(), TQLibraryObjectList({a}));
    grid()->selectLibraryObject_deselectOthers(b, true);
    // At the last item Down has nowhere to go and keeps b selected, neither wrapping round to a
    // nor clearing the selection.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(grid()->selectedLibraryObjects(), TQLibraryObjectList({b}));

    // Return renames a selected item, also a structure's.
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(grid()->collectionViewItemForLibraryObject(b)->isEditingTitle());

    // The host counts the request but does not take b out of the folder, so b is still there and
    // selected for the keys that follow.
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(m_host->removals, 1);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(m_host->viewerShows, 1);
    // With the modifier, Down opens the selection and Up goes to the parent; neither may move the
    // selection as the plain keys do.
    pressKey(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(m_host->selectionOpens, 1);
    pressKey(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m_host->parentSelections, 1);
    // Left does not step back from b to a, although a comes before it.
    pressKey(Qt::Key_Left);
    EXPECT_EQ(grid()->selectedLibraryObjects(), TQLibraryObjectList({b}));
}

TEST_F(CollectionViewControllerTest, ARightClickSelectsAnUnselectedItemAndKeepsASelectionOnEmptySpace)
{
    showWindow();
    const TQLibraryObjectRef a = leafNamed("A.tqdx");
    const TQLibraryObjectRef b = leafNamed("B.tqdx");
    const TQLibraryObjectRef c = leafNamed("C.tqdx");
    showFolder(folderNamed("Top", {a, b, c}));
    grid()->selectLibraryObject_deselectOthers(a, true);
    // False adds b and keeps a, so the test starts from two selected items.
    grid()->selectLibraryObject_deselectOthers(b, false);

    // The item is already part of the selection, so both stay selected and a context menu would
    // apply to the two.
    QTest::mouseClick(itemView(a), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(grid()->numSelectedLibraryObjects(), 2);
    // A point well past the three cells: empty space leaves the selection alone.
    QTest::mouseClick(gridView()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(880, 560));
    EXPECT_EQ(grid()->numSelectedLibraryObjects(), 2);
    // An item outside the selection replaces it, so the count falls from 2 to 1 and the browser
    // has to follow.
    QTest::mouseClick(itemView(c), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(grid()->selectedLibraryObjects(), TQLibraryObjectList({c}));
    EXPECT_EQ(m_browser->numSelectedItems(), 1);
}

TEST_F(CollectionViewControllerTest, APinchOutwardsOverAFileOpensItOnce)
{
    showWindow();
    const TQLibraryObjectRef file = leafNamed("A.tqdx");
    const TQLibraryObjectRef folder = folderNamed("F");
    showFolder(folderNamed("Top", {file, folder}));
    TQUserDefaults::standardUserDefaults().setBool(false, "OpenInVellorantide");
    // Neither spreading over a folder nor pinching inwards over a file, a negative magnification,
    // may open something.
    grid()->magnifyAtPoint_magnification(cellCentre(folder), 0.5);
    grid()->magnifyAtPoint_magnification(cellCentre(file), -0.5);
    EXPECT_TRUE(m_host->viewerObjects.empty());
    grid()->magnifyAtPoint_magnification(cellCentre(file), 0.5);
    // One gesture arrives as several steps, so after the first opening further steps are ignored.
    grid()->magnifyAtPoint_magnification(cellCentre(file), 0.5);
    EXPECT_EQ(m_host->viewerObjects.size(), 1u);
    // Appearing again arms the gesture once more, and the next step over the file opens it a
    // second time.
    grid()->viewDidAppear();
    grid()->magnifyAtPoint_magnification(cellCentre(file), 0.5);
    EXPECT_EQ(m_host->viewerObjects.size(), 2u);
}

TEST_F(CollectionViewControllerTest, RenamingToAnEmptyTitleIsRefused)
{
    TQTestLogCapture log;
    int beeps = 0;
    // The beeper is shared by the whole program and captures a local counter by reference, so the
    // previous one must be put back before this test returns. The checks in between are
    // expectations, which do not leave early.
    const auto previousBeeper = TQAlerts::setBeeper([&beeps] { ++beeps; });
    const TQLibraryObjectRef folder = folderNamed("Garnets");
    showFolder(folderNamed("Top", {folder}));
    TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(folder);
    item->startEditingTitle();
    item->textField()->setText(QString());
    // Ends the edit with an empty field: the old title stays, and the refusal is told by one beep
    // and one log line.
    item->controlTextDidEndEditing();
    EXPECT_EQ(folder->title(), QStringLiteral("Garnets"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().value(0).startsWith("respondToItemNameChanged:"));

    item->startEditingTitle();
    item->textField()->setText(QStringLiteral("Garnet Group"));
    // Sent by hand, as typing would send it, before the edit is ended with a valid title.
    item->controlTextDidChange();
    item->controlTextDidEndEditing();
    EXPECT_EQ(folder->title(), QStringLiteral("Garnet Group"));
    EXPECT_FALSE(item->isEditingTitle());
    TQAlerts::setBeeper(previousBeeper);
}

TEST_F(CollectionViewControllerTest, FilesDroppedOnAFolderItemGoIntoTheSidebarFolderAtThatPlace)
{
    showWindow();
    const TQLibraryObjectRef target = folderNamed("Under Pointer");
    // The target stands between two other folders, so the result shows the exact place of the
    // insertion and not merely the start or the end.
    const TQLibraryObjectRef shown = folderNamed("Shown", {folderNamed("a"), target, folderNamed("c")});
    showFolder(shown);
    QMimeData data;
    data.setUrls({fileNamed("Dropped.tqdx")});
    bool accepted = false;
    // Onto the middle of the cell: a drop onto the folder item.
    dropAt(cellCentre(target), &data, &accepted);
    EXPECT_TRUE(accepted);
    // The file takes the target's index 1 in the folder shown, and the target moves on to 2. The
    // folder under the pointer itself stays empty.
    EXPECT_EQ(gridTitles(shown), QStringList({"a", "Dropped", "Under Pointer", "c"}));
    EXPECT_TRUE(target->children()->empty());
}

TEST_F(CollectionViewControllerTest, DropsOntoFilesAndLockedFoldersAreRefusedAndClearTheHighlight)
{
    showWindow();
    const TQLibraryObjectRef open = folderNamed("Open");
    const TQLibraryObjectRef locked = folderNamed("Locked");
    locked->setLocked(true);
    const TQLibraryObjectRef file = leafNamed("File.tqdx");
    showFolder(folderNamed("Shown", {open, locked, file}));
    QMimeData data;
    data.setUrls({fileNamed("Dropped.tqdx")});
    // Asked directly, with no drop to follow, so the highlight remains set. The open folder is
    // then both drag target and selection, and the first refusal below has something to clear.
    EXPECT_EQ(grid()->validateDrop(&data, {0, 0}, TQCollectionDropKind::On), Qt::MoveAction);
    EXPECT_EQ(grid()->libraryObjectDragTarget(), open);
    EXPECT_EQ(grid()->selectedLibraryObjects(), TQLibraryObjectList({open}));
    for (const TQLibraryObjectRef &refused : {file, locked}) {
        SCOPED_TRACE(refused->title().toStdString());
        // Starts as true, so the check after the drop proves that the helper has written false.
        bool accepted = true;
        EXPECT_EQ(dropAt(cellCentre(refused), &data, &accepted), Qt::IgnoreAction);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(grid()->libraryObjectDragTarget(), nullptr);
        EXPECT_TRUE(grid()->selectedLibraryObjects().empty());
    }
}

TEST_F(CollectionViewControllerTest, ItemsDraggedWithinTheGridAreReorderedOrMovedIntoAFolder)
{
    showWindow();
    const TQLibraryObjectRef a = leafNamed("a.tqdx");
    const TQLibraryObjectRef b = leafNamed("b.tqdx");
    const TQLibraryObjectRef box = folderNamed("box");
    const TQLibraryObjectRef shown = folderNamed("Shown", {a, b, box});
    showFolder(shown);
    QMimeData data;
    // The data carries just the type, with no content. What is dragged is known from the session
    // begun below, so a drop without that call would have nothing to move.
    data.setData(TQLibraryObject::libraryObjectPasteboardType, QByteArray());

    // Before the folder's cell: a reorder.
    grid()->draggingSessionWillBeginAtIndexPaths({{0, 0}});
    bool accepted = false;
    // Two pixels inside the left edge of the folder's cell means before it, not onto it. From a,
    // b, box, the first item is taken out and put back ahead of box, giving b, a, box.
    EXPECT_EQ(dropAt(itemView(box)->geometry().topLeft() + QPoint(2, 40), &data, &accepted), Qt::MoveAction);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(gridTitles(shown), QStringList({"b", "a", "box"}));
    EXPECT_FALSE(grid()->isDragFromThisGrid());
    // The reorder has changed the cells, so layout has to settle before the centre of the folder
    // is read again.
    QApplication::processEvents();

    // Onto the folder: a move into it.
    grid()->draggingSessionWillBeginAtIndexPaths({{0, 0}});
    // Index 0 is now b, because of the reorder above, so b is the one that goes into the folder
    // and a stays.
    dropAt(cellCentre(box), &data, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(gridTitles(shown), QStringList({"a", "box"}));
    EXPECT_EQ(gridTitles(box), QStringList({"b"}));
}

// Search results list a folder beside its own subfolder.
TEST_F(CollectionViewControllerTest, AFolderDraggedOntoItsOwnSubfolderIsRefused)
{
    showWindow();
    const TQLibraryObjectRef inner = folderNamed("Inner");
    const TQLibraryObjectRef outer = folderNamed("Outer", {inner});
    const TQLibraryObjectRef shown = folderNamed("Shown", {outer});
    // The sidebar stays on one folder while the grid lists objects from two levels, as it does for
    // search results.
    m_host->sidebarSelection = shown;
    showObjects({outer, inner});
    QMimeData data;
    data.setData(TQLibraryObject::libraryObjectPasteboardType, QByteArray());
    // Both are refused: a folder moved into its subfolder would cut itself off from the tree, and
    // one moved into itself would do the same. Index 0 is Outer in both rounds.
    for (const TQLibraryObjectRef &target : {inner, outer}) {
        SCOPED_TRACE(target->title().toStdString());
        grid()->draggingSessionWillBeginAtIndexPaths({{0, 0}});
        bool accepted = true;
        dropAt(cellCentre(target), &data, &accepted);
        EXPECT_FALSE(accepted);
        // A refused drop need not end the session, so it is ended here and the next round starts
        // without a record of the first.
        grid()->draggingSessionEnded();
    }
    EXPECT_EQ(gridTitles(shown), QStringList({"Outer"}));
    EXPECT_EQ(gridTitles(outer), QStringList({"Inner"}));
    EXPECT_TRUE(inner->children()->empty());
}

TEST_F(CollectionViewControllerTest, ASelectionWithALockedObjectCannotBeDragged)
{
    const TQLibraryObjectRef locked = folderNamed("Locked");
    locked->setLocked(true);
    showFolder(folderNamed("Shown", {leafNamed("a.tqdx"), locked}));
    EXPECT_TRUE(grid()->canDragItemsAtIndexPaths({{0, 0}}));
    // One locked object blocks the drag of the whole selection; the free item is not dragged on
    // its own. An empty selection cannot be dragged either.
    EXPECT_FALSE(grid()->canDragItemsAtIndexPaths({{0, 0}, {0, 1}}));
    EXPECT_FALSE(grid()->canDragItemsAtIndexPaths({}));
    grid()->draggingSessionWillBeginAtIndexPaths({{0, 0}});
    // The record may be null, so it is asserted before its first object is read.
    ASSERT_TRUE(m_browser->libraryObjectsBeingDragged());
    EXPECT_EQ(m_browser->libraryObjectsBeingDragged()->front()->title(), QStringLiteral("a"));
    // A drag that ended anywhere leaves no record behind for a later drop.
    grid()->draggingSessionEnded();
    EXPECT_EQ(m_browser->libraryObjectsBeingDragged(), nullptr);
}

TEST_F(CollectionViewControllerTest, QueriesOutOfRangeAnswerNothing)
{
    const TQLibraryObjectRef a = leafNamed("a.tqdx");
    showFolder(folderNamed("Shown", {a}));
    EXPECT_EQ(grid()->libraryObjectAtIndexPath({0, 0}), a);
    // The folder holds one item in one section, so item 1 and section 1 are the first indexes past
    // the end.
    EXPECT_EQ(grid()->libraryObjectAtIndexPath({0, 1}), nullptr);
    EXPECT_EQ(grid()->libraryObjectAtIndexPath({1, 0}), nullptr);
    EXPECT_FALSE(grid()->indexPathForLibraryObject(leafNamed("b.tqdx")));
    // Asking for a null object is allowed and answers nothing, as for an object that is not shown.
    EXPECT_FALSE(grid()->indexPathForLibraryObject(nullptr));
    EXPECT_EQ(grid()->imageRectForLibraryObject(leafNamed("c.tqdx")), QRectF());
    EXPECT_EQ(grid()->libraryObjectAtPoint(QPointF(-50, -50)), nullptr);
    EXPECT_FALSE(grid()->sectionTitleForIndex(3));
    grid()->clearLibraryObjects();
    EXPECT_EQ(grid()->numberOfSections(), 0);
    EXPECT_EQ(grid()->libraryObjectAtIndexPath({0, 0}), nullptr);
    // Without a list no section is added, even though a title is given. A list without a title
    // does make a section, which gets a default name.
    grid()->addLibraryObjects_withSectionTitle(std::nullopt, TQAttributedString(QStringLiteral("None")));
    EXPECT_EQ(grid()->numberOfSections(), 0);
    grid()->addLibraryObjects_withSectionTitle(TQLibraryObjectList({a}), std::nullopt);
    EXPECT_EQ(grid()->sectionTitleForIndex(0)->string(), QStringLiteral("Untitled"));
}

TEST_F(CollectionViewControllerTest, SectionHeadersShowTheirTitleAndTakeRoomOnlyWhenAsked)
{
    showWindow();
    grid()->clearLibraryObjects();
    grid()->addLibraryObjects_withSectionTitle(TQLibraryObjectList({leafNamed("a.tqdx")}),
                                               TQAttributedString(QStringLiteral("Oxides")));
    grid()->reloadData();
    // The section has a title, yet its header takes no room until headers are switched on.
    EXPECT_EQ(grid()->referenceSizeForHeaderInSection(0), QSizeF(0, 0));
    grid()->setShowHeader(true);
    const double textHeight = grid()->heightOfHeaderText(grid()->sectionTitleForIndex(0));
    EXPECT_GT(textHeight, 0.0);
    // The header is the height of its text plus a fixed 30: a text of 20 would give 50. A missing
    // title has a text height of 0.
    EXPECT_EQ(grid()->referenceSizeForHeaderInSection(0).height(), textHeight + 30.0);
    EXPECT_EQ(grid()->heightOfHeaderText(std::nullopt), 0.0);
    // Made without a parent, so nothing else deletes the view and the test has to own it.
    std::unique_ptr<TQCollectionHeaderView> header(grid()->makeHeaderViewForSection(0, nullptr));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->objectName(), QStringLiteral("CollectionHeaderView"));
    EXPECT_EQ(header->sectionTitle()->text(), QStringLiteral("Oxides"));
    // Titles are folder names: shown as written, never as markup.
    EXPECT_EQ(header->sectionTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(TQCollectionHeaderView::edgeInsets(), QMarginsF(16, 16, 16, 12));
    // Section 1 does not exist, and the answer is null, not an empty header.
    EXPECT_EQ(grid()->makeHeaderViewForSection(1, nullptr), nullptr);

    // Shown, the header sits above the cells, which start below it.
    EXPECT_EQ(gridView()->pinnedHeader(), nullptr);
    // Switching headers on does not yet place one in the grid; the reload does, and the events
    // then lay it out.
    grid()->reloadData();
    QApplication::processEvents();
    auto *pinned = qobject_cast<TQCollectionHeaderView *>(gridView()->pinnedHeader());
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->isVisible());
    EXPECT_EQ(pinned->sectionTitle()->text(), QStringLiteral("Oxides"));
    // The top of the viewport is mapped into the grid's coordinates, those of the header's
    // geometry, so the two can be compared.
    const QPoint cellTop = gridView()->viewport()->mapTo(gridView(), QPoint(0, 0));
    EXPECT_GE(cellTop.y(), pinned->geometry().bottom());
    grid()->setShowHeader(false);
    // The reload is needed here too: it takes the header away once headers are switched off.
    grid()->reloadData();
    EXPECT_EQ(gridView()->pinnedHeader(), nullptr);
}

TEST_F(CollectionViewControllerTest, ImagesAreScaledToFitKeepingTheirAspect)
{
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QImage tall(100, 200, QImage::Format_ARGB32);
    tall.fill(Qt::red);
    // The smaller of the two ratios wins: 100 / 200 is 0.5 and 100 / 100 is 1, so 200 by 100 is
    // halved to 100 by 50. The tall image is the same case turned round.
    EXPECT_EQ(TQCollectionViewController::scaleImage_toFitSize(wide, QSizeF(100, 100)).size(), QSize(100, 50));
    EXPECT_EQ(TQCollectionViewController::scaleImage_toFitSize(tall, QSizeF(100, 100)).size(), QSize(50, 100));
    // A target without width leaves no room for a picture, so the result is null, as it is for a
    // null source image.
    EXPECT_TRUE(TQCollectionViewController::scaleImage_toFitSize(wide, QSizeF(0, 100)).isNull());
    EXPECT_TRUE(TQCollectionViewController::scaleImage_toFitSize(QImage(), QSizeF(10, 10)).isNull());
}
