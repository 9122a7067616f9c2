/*
 * Tests the list mode of a library browser: a table whose rows are the objects of the folder
 * shown. Input goes in as clicks, keys, drops or direct calls on the browser and the list; results
 * are read from the table model, the browser's selection, and a recording host that keeps counters
 * and the objects handed to it. In list mode the browser's selection and the list's must match,
 * whichever side changed first, so several checks compare both. Tests that click or measure show
 * the window first, because row rectangles need a laid-out table.
 */
#include "tests/library/BrowserFixture.h"

#include "foundation/TQAlerts.h"
#include "library/TQTableView.h"
#include "library/TQTableViewController.h"
#include "library/TQTableViewModel.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>

namespace {

class TableViewControllerTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The window's list mode: the list shown in place of the grid.
        m_host->viewMode = 2;
        gridView()->hide();
        table()->show();
    }

    TQTableViewController *list() { return m_browser->listController(); }
    TQTableView *table() { return list()->tableView(); }
    TQTableViewModel *rows() { return list()->browserArrayController(); }

    // A density left at 0.0 counts as unknown: its cell is blank and it sorts after the known
    // ones. The extension added here does not show in title(), so tests compare plain names.
    TQLibraryObjectRef crystal(const QString &title, const QString &formula, double density = 0.0)
    {
        TQLibraryObjectRef leaf = leafNamed(title + QStringLiteral(".tqdx"));
        leaf->setFormulaString(formula);
        leaf->setDensity(density);
        leaf->setContainsCrystal(true);
        return leaf;
    }

    QStringList rowTitles()
    {
        QStringList titles;
        for (const TQLibraryObjectRef &object : rows()->arrangedObjects())
            titles << object->title();
        return titles;
    }

    QString cellText(int row, int column) { return rows()->index(row, column).data().toString(); }

    // The point is in viewport coordinates, so events at it must go to the viewport and not to the
    // table.
    QPoint cellCentre(int row, int column) { return table()->visualRect(rows()->index(row, column)).center(); }

    // Aims at the middle of the section, clear of the edges where a press would start a resize.
    // The viewport position already allows for horizontal scrolling.
    void clickHeader(int column)
    {
        QHeaderView *header = table()->horizontalHeader();
        const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    }

    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(table(), &event);
    }

    // Clicks in column 1, away from the editable name column. Without modifiers, the click
    // replaces the earlier selection.
    void selectRow(int row) { QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(row, 1)); }

    QStringList selectedTitles(const TQLibraryObjectList &objects)
    {
        QStringList titles;
        for (const TQLibraryObjectRef &object : objects)
            titles << object->title();
        return titles;
    }
};

} // namespace

TEST_F(TableViewControllerTest, RowsShowTheObjectsWithTheirColumns)
{
    // The raw strings carry markup that the cells resolve: the formula loses its spaces and gets a
    // subscript 2, sub tags are dropped so the space group reads P 3221, and a bar tag becomes a
    // combining overline after the digit. Density is shown with four decimals and volume with
    // three, so 113.0102 reads 113.010.
    TQLibraryObjectRef quartz = crystal("Quartz", "Si O2 ", 2.648);
    quartz->setSpaceGroupString(QStringLiteral("P 3<sub>2</sub>21"));
    quartz->setVolume(113.0102);
    TQLibraryObjectRef corundum = crystal("Corundum", "Al2 O3 ");
    corundum->setSpaceGroupString(QStringLiteral("R <bar>3</bar> c"));
    showFolder(folderNamed("Oxides", {folderNamed("Spinels"), quartz, corundum}));

    const QStringList headers = {"Name", "Formula", "Space Group", "Density", "Volume"};
    ASSERT_EQ(rows()->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(rows()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_EQ(rows()->columnWithIdentifier("NameColumn"), 0);
    EXPECT_EQ(rowTitles(), (QStringList{"Spinels", "Quartz", "Corundum"}));
    EXPECT_EQ(cellText(1, 1), QStringLiteral("SiO\u2082"));
    EXPECT_EQ(cellText(1, 2), QStringLiteral("P 3221"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("2.6480 g/cm\u00b3"));
    EXPECT_EQ(cellText(1, 4), QStringLiteral("113.010 \u00c5\u00b3"));
    EXPECT_EQ(cellText(2, 2), QStringLiteral("R 3\u0305 c"));
    EXPECT_TRUE(cellText(2, 3).isEmpty()) << "an unknown density is left blank";
    EXPECT_TRUE(cellText(0, 1).isEmpty());
    EXPECT_FALSE(rows()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

// A file listed before its previews are made shows a stand-in icon, and its
// thumbnail once they come in.
TEST_F(TableViewControllerTest, ARowShowsItsThumbnailOnceThePreviewsComeIn)
{
    const TQLibraryObjectRef quartz = crystal("Quartz", "Si O2 ");
    showFolder(folderNamed("Oxides", {quartz}));
    const auto iconImage = [this] {
        return rows()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(32, 32).toImage();
    };
    const QImage standIn = iconImage();
    ASSERT_FALSE(standIn.isNull());

    QImage thumbnail(64, 64, QImage::Format_RGB32);
    thumbnail.fill(QColor(20, 200, 40));
    quartz->setImage(thumbnail);
    int changed = 0;
    // Counts only changes that start at the cell holding the icon, row 0 and column 0; the
    // comparison adds 0 or 1.
    QObject::connect(rows(), &QAbstractItemModel::dataChanged, [&changed](const QModelIndex &from, const QModelIndex &) {
        changed += from.row() == 0 && from.column() == 0;
    });
    TQNotificationCenter::defaultCenter().postNotification(TQLibraryObject::previewGeneratedNotification, quartz.get());
    // The change may arrive only when the event loop runs, so up to two seconds are allowed before
    // the icon is read.
    ASSERT_TRUE(QTest::qWaitFor([&changed] { return changed > 0; }, 2000));
    EXPECT_EQ(iconImage().pixelColor(16, 16), QColor(20, 200, 40));
}

TEST_F(TableViewControllerTest, AColumnClickSortsAndTheSelectionFollowsItsObject)
{
    showWindow();
    showFolder(folderNamed("Mixed", {crystal("Halite", "Na Cl ", 2.17), crystal("Sphalerite", "Zn S ", 4.1),
                                     crystal("Benzene", "C6 H6 ", 0.0), folderNamed("Zeolites")}));
    selectRow(1);
    ASSERT_EQ(selectedTitles(m_browser->selectedLibraryObjects()), QStringList{"Sphalerite"});

    struct Step {
        int column;
        QStringList order;
    };
    // The steps build on one another. Clicks on one column go from ascending to descending to
    // unsorted, and a click on another column starts ascending again. By formula the folder, whose
    // cell is empty, comes first; by density 2.17 and 4.1 lead, and Benzene at 0.0 and the folder
    // follow.
    const Step steps[] = {
        {1, {"Zeolites", "Benzene", "Halite", "Sphalerite"}},
        {1, {"Sphalerite", "Halite", "Benzene", "Zeolites"}},
        // The third click gives the order the browser gave.
        {1, {"Halite", "Sphalerite", "Benzene", "Zeolites"}},
        // Folders first, then names; an unknown density goes last.
        {0, {"Zeolites", "Benzene", "Halite", "Sphalerite"}},
        {3, {"Halite", "Sphalerite", "Benzene", "Zeolites"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.order.join(QLatin1Char(' ')).toStdString());
        clickHeader(step.column);
        EXPECT_EQ(rowTitles(), step.order);
        // Row numbers change with the sort, so the selection is compared by title, in the list and
        // in the browser.
        EXPECT_EQ(selectedTitles(list()->selectedLibraryObjects()), QStringList{"Sphalerite"});
        EXPECT_EQ(selectedTitles(m_browser->selectedLibraryObjects()), QStringList{"Sphalerite"});
    }
}

TEST_F(TableViewControllerTest, ADoubleClickOrReturnOpensARowAsTheGridDoes)
{
    showWindow();
    const TQLibraryObjectRef spinels = folderNamed("Spinels", {leafNamed("Spinel.tqdx")});
    const TQLibraryObjectRef quartz = crystal("Quartz", "Si O2 ");
    showFolder(folderNamed("Oxides", {spinels, quartz}));
    // A double click as the window system sends it: a click, then the second press.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    ASSERT_EQ(m_host->viewerObjects.size(), 1u);
    EXPECT_EQ(m_host->viewerObjects.front(), quartz);

    selectRow(0);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Return);
    // A folder is opened by moving the sidebar to it, which refills the list; the viewer count
    // stays at one.
    EXPECT_EQ(m_host->sidebarSelection, spinels);
    EXPECT_EQ(rowTitles(), QStringList{"Spinel"});
    EXPECT_EQ(m_host->viewerObjects.size(), 1u);
}

TEST_F(TableViewControllerTest, KeysReachTheWindowOrMoveTheSelection)
{
    showWindow();
    showFolder(folderNamed("Oxides", {crystal("Quartz", "Si O2 "), crystal("Rutile", "Ti O2 ")}));
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int RecordingBrowserHost::*counter;
    };
    const Case cases[] = {
        {"Space shows the viewer", Qt::Key_Space, Qt::NoModifier, &RecordingBrowserHost::viewerShows},
        {"Delete removes", Qt::Key_Delete, Qt::NoModifier, &RecordingBrowserHost::removals},
        {"Backspace removes", Qt::Key_Backspace, Qt::NoModifier, &RecordingBrowserHost::removals},
        {"Command-Down opens", Qt::Key_Down, Qt::ControlModifier, &RecordingBrowserHost::selectionOpens},
        {"Command-Up goes up", Qt::Key_Up, Qt::ControlModifier, &RecordingBrowserHost::parentSelections},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = (*m_host).*(c.counter);
        pressKey(c.key, c.modifiers);
        EXPECT_EQ((*m_host).*(c.counter), before + 1);
    }
    // Plain Down is the table's own: the selection moves, nothing opens.
    selectRow(0);
    // Not zero by now: the Command-Down case has already raised it.
    const int opens = m_host->selectionOpens;
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Down);
    EXPECT_EQ(selectedTitles(m_browser->selectedLibraryObjects()), QStringList{"Rutile"});
    EXPECT_EQ(m_host->selectionOpens, opens);
}

TEST_F(TableViewControllerTest, ARightClickSelectsTheRowUnderItOnly)
{
    showWindow();
    showFolder(folderNamed("Oxides", {crystal("Quartz", "Si O2 "), crystal("Rutile", "Ti O2 "),
                                      crystal("Corundum", "Al2 O3 ")}));
    selectRow(0);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(1, 1));
    ASSERT_EQ(m_browser->numSelectedItems(), 2);
    // On a selected row the selection stays.
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, cellCentre(1, 1));
    EXPECT_EQ(m_browser->numSelectedItems(), 2);
    // On another row that row alone is selected, in the list and the grid.
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, cellCentre(2, 1));
    EXPECT_EQ(selectedTitles(m_browser->selectedLibraryObjects()), QStringList{"Corundum"});
    EXPECT_EQ(m_browser->numSelectedItems(), 1);
    // Below the last row nothing changes.
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, QPoint(20, table()->viewport()->height() - 4));
    // The point four pixels above the viewport's bottom is clear of the rows only while the
    // viewport is taller than the three of them.
    EXPECT_EQ(selectedTitles(m_browser->selectedLibraryObjects()), QStringList{"Corundum"});
}

TEST_F(TableViewControllerTest, TheGridsSelectionIsCopiedIntoTheListWithoutEcho)
{
    const TQLibraryObjectRef quartz = crystal("Quartz", "Si O2 ");
    const TQLibraryObjectRef rutile = crystal("Rutile", "Ti O2 ");
    showFolder(folderNamed("Oxides", {quartz, rutile}));
    // In grid mode the list is left alone until the window switches to it.
    m_host->viewMode = 1;
    m_browser->selectLibraryObject_deselectOthers(rutile, true);
    EXPECT_TRUE(list()->selectedLibraryObjects().empty());
    m_host->viewMode = 2;
    // Filling the list must not come back as a selection made by the user, which would change the
    // bottom bar text again. The count is taken after the grid's selection was made, so only an
    // echo could raise it.
    const int bottomBarChanges = m_host->bottomBarStringChanges;
    m_browser->setSelectedObjects();
    EXPECT_EQ(list()->selectedLibraryObjects(), TQLibraryObjectList{rutile});
    EXPECT_EQ(m_host->bottomBarStringChanges, bottomBarChanges);
    EXPECT_EQ(list()->rowIndexForLibraryObject(rutile), 1);
    EXPECT_EQ(list()->rowIndexForLibraryObject(leafNamed("Other.tqdx")), TQBrowserController::kNotFound);
    // Two rows exist, so 2 is the first index past the end; an index beyond either end gives null,
    // not an out-of-range access.
    EXPECT_EQ(list()->libraryObjectAtRowIndex(2), nullptr);
    EXPECT_EQ(list()->libraryObjectAtRowIndex(-1), nullptr);

    // In list mode the list shows what the window selects.
    m_browser->selectLibraryObject_deselectOthers(quartz, true);
    EXPECT_EQ(list()->selectedLibraryObjects(), TQLibraryObjectList{quartz});
    m_browser->deselectAll();
    EXPECT_TRUE(list()->selectedLibraryObjects().empty());
}

TEST_F(TableViewControllerTest, OnlyUnlockedFoldersThatTakeFilesAreRenamedInTheList)
{
    showWindow();
    const TQLibraryObjectRef mine = folderNamed("Mine");
    const TQLibraryObjectRef theirs = TQLibraryObject::createFolder(QStringLiteral("Reference"));
    theirs->setLocked(true);
    const TQLibraryObjectRef quartz = crystal("Quartz", "Si O2 ");
    showFolder(folderNamed("Shown", {mine, theirs, quartz}));
    // Of the four cells asked, only the name of the unlocked folder may be edited; the others are
    // a locked folder, a file and a column other than the name.
    EXPECT_TRUE(rows()->flags(rows()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(rows()->flags(rows()->index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(rows()->flags(rows()->index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(rows()->flags(rows()->index(0, 1)) & Qt::ItemIsEditable);

    selectRow(0);
    ASSERT_TRUE(m_host->notesString.string().startsWith(QStringLiteral("Mine")))
        << m_host->notesString.string().toStdString();
    m_browser->startEditingTitleOfLibraryObject(mine);
    auto *editor = table()->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    // Typed text replaces what is selected; without this it could be added to the old name.
    editor->selectAll();
    QTest::keyClicks(editor, "Garnets");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor is committed and closed after the key
    EXPECT_EQ(mine->title(), QStringLiteral("Garnets"));
    TQCollectionViewItem *item = grid()->collectionViewItemForLibraryObject(mine);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name(), QStringLiteral("Garnets"));
    // The info pane names the selected folder by its new name.
    EXPECT_TRUE(m_host->notesString.string().startsWith(QStringLiteral("Garnets")))
        << m_host->notesString.string().toStdString();

    // An empty name is refused with a beep; the folder keeps its name.
    int beeps = 0;
    const auto previousBeeper = TQAlerts::setBeeper([&beeps] { ++beeps; });
    EXPECT_FALSE(rows()->setData(rows()->index(0, 0), QStringLiteral("  ")));
    // Put back before the local counter goes out of scope, as the beeper holds a reference to it.
    TQAlerts::setBeeper(previousBeeper);
    EXPECT_EQ(mine->title(), QStringLiteral("Garnets"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(TableViewControllerTest, DropsMoveRowsAndAddFilesToTheSidebarFolder)
{
    showWindow();
    const TQLibraryObjectRef target = folderNamed("Under Pointer");
    const TQLibraryObjectRef a = crystal("a", "");
    const TQLibraryObjectRef c = crystal("c", "");
    const TQLibraryObjectRef shown = folderNamed("Shown", {a, target, c});
    showFolder(shown);

    // A folder row dropped onto itself is refused.
    list()->draggingSessionWillBeginWithRows({1});
    QMimeData empty;
    EXPECT_EQ(list()->validateDrop(&empty, 1, TQTableViewController::DropOn), Qt::MoveAction);
    // Validation still offers a move for the folder over itself; the refusal comes only here. Even
    // a refused drop ends the session, so the rows are forgotten and the next drag must begin
    // anew.
    EXPECT_FALSE(list()->acceptDrop(&empty, 1, TQTableViewController::DropOn));
    EXPECT_EQ(*shown->children(), (TQLibraryObjectList{a, target, c}));
    EXPECT_FALSE(list()->rowIndexesOfItemsBeingDragged());

    // A row dragged onto a folder row moves into that folder.
    list()->draggingSessionWillBeginWithRows({0});
    EXPECT_EQ(list()->validateDrop(&empty, 1, TQTableViewController::DropOn), Qt::MoveAction);
    EXPECT_TRUE(list()->acceptDrop(&empty, 1, TQTableViewController::DropOn));
    EXPECT_EQ(*target->children(), TQLibraryObjectList{a});
    EXPECT_EQ(*shown->children(), (TQLibraryObjectList{target, c}));

    // Files from outside dropped onto a folder row go into the sidebar's folder, at that row.
    QMimeData files;
    files.setUrls({fileNamed("Dropped.tqdx")});
    // With a moved away, target is now row 0 and c row 1.
    const QPoint onto = cellCentre(0, 1);
    QDragEnterEvent enter(onto, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table()->viewport(), &enter);
    QDropEvent drop(onto, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The new file goes in at row 0, before target and c, which makes three; target keeps only a,
    // so the file did not go into the folder under the pointer.
    ASSERT_EQ(shown->children()->size(), 3u);
    EXPECT_EQ(shown->children()->at(0)->title(), QStringLiteral("Dropped"));
    EXPECT_EQ(target->children()->size(), 1u);

    // Onto a file row nothing is dropped.
    EXPECT_EQ(list()->validateDrop(&files, 2, TQTableViewController::DropOn), Qt::IgnoreAction);
    EXPECT_FALSE(list()->libraryObjectDragTarget());
}

TEST_F(TableViewControllerTest, TheThumbnailSquareSitsAtTheRowsLeadingEdge)
{
    showWindow();
    const TQLibraryObjectRef rutile = crystal("Rutile", "Ti O2 ");
    showFolder(folderNamed("Oxides", {crystal("Quartz", "Si O2 "), rutile}));
    // The rectangle is in the browser view's coordinates, while the table reports row positions in
    // its viewport, hence the mapping before the comparison. The side of the square is the row
    // height.
    const QRectF square = m_browser->imageRectForLibraryObject(rutile);
    const int height = table()->rowHeight(1);
    EXPECT_EQ(square.size(), QSizeF(height, height));
    const QPoint rowTop = table()->viewport()->mapTo(m_browser->view(), QPoint(0, table()->rowViewportPosition(1)));
    EXPECT_EQ(square.topLeft(), QPointF(rowTop));
    EXPECT_TRUE(m_browser->imageRectForLibraryObject(leafNamed("Other.tqdx")).isNull());
    // The point lies in column 2, so a hit counts along the row and not only on the thumbnail.
    EXPECT_EQ(m_browser->libraryObjectAtPoint(cellCentre(1, 2)), rutile);

    // A scrolled list gives the square where the row now is.
    TQLibraryObjectList many;
    // Sixty rows are meant to overflow the viewport; the assertion on the scroll bar below makes
    // sure they did, since without scrolling the check would repeat the one above.
    for (int index = 0; index < 60; ++index)
        many.push_back(crystal(QStringLiteral("Phase %1").arg(index), "Si O2 "));
    showFolder(folderNamed("Many", many));
    table()->scrollToBottom();
    QApplication::processEvents();
    const int last = int(many.size()) - 1;
    ASSERT_GT(table()->verticalScrollBar()->value(), 0);
    const QPoint lastTop =
        table()->viewport()->mapTo(m_browser->view(), QPoint(0, table()->rowViewportPosition(last)));
    EXPECT_EQ(m_browser->imageRectForLibraryObject(many.back()).topLeft(), QPointF(lastTop));
    // Without the scroll offset, row 59 would lie far below the view.
    EXPECT_LT(lastTop.y(), m_browser->view()->height());
}
