// The main window's menu items in each of its states, its history, its keys,
// and the commands that print, copy and share the view or change the user's
// collections.
#include "MainWindowTestSupport.h"

#include "TQRecordingShareRunner.h"
#include "../view/TQClipboardCopy.h"

#include "app/TQExpandedOutlineView.h"
#include "app/TQPrintOperation.h"
#include "app/TQSidebarContentViewController.h"
#include "foundation/TQModifierKeys.h"
#include "tests/support/TQAlertCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace main_window_test {

namespace {

// Drives a running main window through its menu items, keys, toolbar and sidebar, then checks what
// the window, the library and the stored settings hold. Tests on the shared fixture make a
// ProgramRun on the settings file, get a window from startWindow, act through helpers such as
// selectInBrowser and trigger, and answer questions found by openSheet. Share commands end in a
// recorder that the fixture and the window both hold. Two tests start a second run on the same
// settings file to see what was stored. Pure calculations, such as the print magnification and
// file names, are tested through static functions without a window.
constexpr int kCommandsTimeoutMs = 15000;

// The helpers are static because they need just the window they are given. The fixture's own state
// is the share recorder, and startWindow is the one helper that touches it.
class WindowCommandsTest : public MainWindowTest
{
protected:
    // The callback gives the window the recorder in place of a runner that really shares. A test
    // that starts two windows would see the requests of both in the same recorder, since both get
    // the same object.
    std::shared_ptr<TQWindowController> startWindow(ProgramRun &run)
    {
        return startActiveWindow(run, [this](TQWindowController &window) { window.setShareRunner(m_shares); });
    }

    // Chooses objects in the browser as a click does.
    static void selectInBrowser(TQWindowController &window, const TQLibraryObjectList &objects)
    {
        // Each object below is added with false for deselecting the others, so an earlier choice
        // would remain part of the selection if it were not cleared here. An empty list therefore
        // means "nothing chosen".
        window.browserController()->deselectAll();
        for (const TQLibraryObjectRef &object : objects)
            window.browserController()->selectLibraryObject_deselectOthers(object, false);
        // Sent once after the loop, so that the response to the change sees the complete selection
        // and not a part of it.
        window.browserController()->respondToSelectionChangedNotification();
    }

    // Runs a menu command the way a user can reach it: if the window would disable the item,
    // nothing happens. Tests that want the command's own refusal call the window's method directly
    // instead.
    static void trigger(TQWindowController &window, const QString &action)
    {
        QAction *item = window.menuItemWithAction(action);
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on
        // after a missing item, so its own checks will report further failures.
        ASSERT_TRUE(item) << action.toStdString();
        // A disabled QAction ignores trigger(), and the enabled state is worked out by this
        // validation. With a stale state the command could silently not run, or run when it should
        // be refused.
        window.validateMenuItems();
        item->trigger();
    }

    // The window-modal question the last command asked.
    static QMessageBox *openSheet(const TQWindowController &window)
    {
        // Stays null when no box shows up within three seconds, so callers must test the result
        // before using it. A check that no question is asked costs the whole three seconds.
        QMessageBox *sheet = nullptr;
        (void)QTest::qWaitFor([&] {
            // The search starts at the window, so the box has to be a descendant of it. If several
            // boxes are visible, the last one in the list is returned.
            for (QMessageBox *box : window.window()->findChildren<QMessageBox *>()) {
                // A box that was answered before can still exist as a hidden child, and must not
                // be mistaken for the new question.
                if (box->isVisible())
                    sheet = box;
            }
            return sheet != nullptr;
        }, 3000);
        return sheet;
    }

    // Answers a question by its button's title. The comparison is exact, so a title carrying a
    // mnemonic ampersand would not match the plain word.
    static void clickButton(QMessageBox *sheet, const QString &title)
    {
        for (QAbstractButton *button : sheet->buttons()) {
            if (button->text() == title) {
                // Returning right after the click matters: the click can close the box, and the
                // loop must not go on to touch its buttons.
                button->click();
                return;
            }
        }
        // This failure is not fatal. The test continues with the question still open, and its
        // later checks show the consequences.
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    // Tests read the recorded requests from here and steer the runner by setting whether a service
    // is available and where a picture was put. GoogleTest builds a new fixture for each test, so
    // no request is carried over from another test.
    std::shared_ptr<TQRecordingShareRunner> m_shares = std::make_shared<TQRecordingShareRunner>();
};

// ---- Menu items in each state --------------------------------------------------------------------

enum WindowState { Browser, CrystalViewer, MoleculeViewer, Presentation, kWindowStateCount };

using ItemExpectation = MenuItemExpectation;

// One menu item and what it shows in each window state. Action and tag together identify the item,
// because one action can serve several items that differ by tag alone.
struct ItemRow {
    // Read back with fromLatin1, so the text has to stay within Latin-1.
    const char *action;
    // Zero means that the item is looked up by its action alone. Any other value is passed on as
    // part of the lookup.
    int tag;
    // Indexed by WindowState, so the columns follow the order of that enum: browser, crystal,
    // molecule, presentation. Reordering the enum would silently change the meaning of each row.
    std::array<ItemExpectation, kWindowStateCount> states;
};

constexpr std::array<ItemExpectation, kWindowStateCount> always{kItemOn, kItemOn, kItemOn, kItemOn};
constexpr std::array<ItemExpectation, kWindowStateCount> never{kItemOff, kItemOff, kItemOff, kItemOff};
// A presentation counts as a viewer state here, which is why the fourth column is on as well.
constexpr std::array<ItemExpectation, kWindowStateCount> viewerOnly{kItemOff, kItemOn, kItemOn, kItemOn};
constexpr std::array<ItemExpectation, kWindowStateCount> browserOnly{kItemOn, kItemOff, kItemOff, kItemOff};

// The four columns follow WindowState. For example, the row of setSidebarContentWithMenu with tag
// 4 is on and unchecked in the first three states and off in a presentation, while toggleViewer
// changes its title from "Show Viewer" in the browser to "Show Browser" in the other three. A new
// window command needs a row here, or the check for unlisted items fails. A row without a menu
// item fails too.
const ItemRow kItemRows[] = {
    {"openSelection", 0, always},
    {"showAddUserFilesSheet", 0, never},
    {"addNewFolder", 0, {{{0, "Add Folder", -1}, {0, "Add Folder", -1}, {0, "Add Folder", -1}, {0, "Add Folder", -1}}}},
    {"removeSelectedItems", 0, never},
    {"toggleFavourite", 0,
     {{{0, "Add to Favourites", -1}, {0, "Add to Favourites", -1}, {0, "Add to Favourites", -1},
       {0, "Add to Favourites", -1}}}},
    {"showInFinder", 0, never},
    {"enableOrDisableFilePathMenu", 0, never},
    {"updatePathForMenuSelection", 0,
     {{{0, "(Please Select an Item)", -1}, {0, "(Please Select an Item)", -1}, {0, "(Please Select an Item)", -1},
       {0, "(Please Select an Item)", -1}}}},
    {"clearRecentFiles", 0, never},
    {"saveFileList", 0, always},
    {"openInVellorantide", 0, never},
    {"openInOmberquillasane", 0, never},
    {"openInTumbervaskoth", 0, never},
    {"addToVellorantideWindow", 0, never},
    {"openInMail", 0, viewerOnly},
    {"openInPhotos", 0, viewerOnly},
    {"runPageLayout", 0, viewerOnly},
    {"printDocument", 0, viewerOnly},
    {"closeBrowser", 0, always},
    {"copy", 0, viewerOnly},
    {"deleteSelection", 0, always},
    {"search", 0, always},
    {"goBack", 0, always},
    {"goForward", 0, always},
    {"selectParentObject", 0, always},
    {"toggleViewer", 0,
     {{{0, "Show Viewer", -1}, {1, "Show Browser", -1}, {1, "Show Browser", -1}, {1, "Show Browser", -1}}}},
    {"showViewer", 0, never},
    {"hideViewer", 0, viewerOnly},
    {"showBrowserIcons", 0, {{kItemOnChecked, kItemOffChecked, kItemOffChecked, kItemOffChecked}}},
    {"showBrowserList", 0, {{kItemOnUnchecked, kItemOffUnchecked, kItemOffUnchecked, kItemOffUnchecked}}},
    {"toggleFolders", 0, {{kItemOnChecked, kItemOffChecked, kItemOffChecked, kItemOffChecked}}},
    {"setSidebarContentWithMenu", 1, {{kItemOnChecked, kItemOnChecked, kItemOnChecked, kItemOffChecked}}},
    {"setSidebarContentWithMenu", 2, {{kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOffUnchecked}}},
    {"setSidebarContentWithMenu", 4, {{kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOffUnchecked}}},
    {"setSidebarContentWithMenu", 7, {{kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOffUnchecked}}},
    {"setSidebarContentWithMenu", 8, {{kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOffUnchecked}}},
    {"toggleSidebarWithMenu", 0,
     {{{1, "Hide Sidebar", -1}, {1, "Hide Sidebar", -1}, {1, "Hide Sidebar", -1}, {1, "Show Sidebar", -1}}}},
    {"toggleInspector", 0,
     {{{1, "Hide Info", -1}, {1, "Hide Info", -1}, {1, "Hide Info", -1}, {1, "Show Info", -1}}}},
    {"rotateMinusX", 0, always},
    {"rotatePlusX", 0, always},
    {"rotateMinusY", 0, always},
    {"rotatePlusY", 0, always},
    {"rotateMinusZ", 0, always},
    {"rotatePlusZ", 0, always},
    {"setSpinAboutNearestCellAxis", 0, {{kItemOnChecked, kItemOnChecked, kItemOnChecked, kItemOnChecked}}},
    {"setSpinAboutScreenVertical", 0, {{kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOnUnchecked}}},
    {"enterPresentationMode", 0, browserOnly},
    {"exitPresentationMode", 0, {{kItemOff, kItemOff, kItemOff, kItemOn}}},
    {"gotoLibrary", 0, always},
    // The Display menu's zoom items run the toolbar control's command.
    {"zoomIn", 0, always},
    {"zoomOut", 0, always},
};

// Indexed by WindowState like the table's columns, so both have to be kept in the same order. The
// text appears in failure messages to tell which state was being checked.
const char *const kWindowStateNames[] = {"browser", "viewer with a crystal", "viewer with a molecule",
                                         "presentation"};

// Compares the whole table with the window's menus for one column. The caller must already have
// brought the window into that state, since nothing here checks that it is.
void expectMenuItemsInState(TQWindowController &window, WindowState state)
{
    SCOPED_TRACE(kWindowStateNames[state]);
    // One validation serves all rows, because the loop reads items and runs no command that could
    // change their state.
    window.validateMenuItems();
    for (const ItemRow &row : kItemRows) {
        const QString action = QString::fromLatin1(row.action);
        // Turns the table's zero into "no tag". The row for copy is searched by name alone, while
        // the sidebar rows ask for tag 1, 2, 4, 7 or 8 and so reach five different items of one
        // action.
        QAction *item = window.menuItemWithAction(action, row.tag ? std::optional<int>(row.tag) : std::nullopt);
        // Stops at the first missing item, so the rows after it stay unchecked until that item is
        // found again.
        ASSERT_TRUE(item) << row.action;
        expectMenuItemShows(item, row.states[state], row.action + std::string(" ") + std::to_string(row.tag));
    }
}

} // namespace

// Takes one window through the four states in turn and compares the whole table in each. The order
// counts: the presentation is started from the browser, so the test has to leave the viewer again
// first.
TEST_F(WindowCommandsTest, EveryMenuItemIsEnabledCheckedAndTitledForTheBrowserTheViewerAndAPresentation)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);

    // Every command item of the window's menus has its row.
    std::map<std::pair<QString, int>, bool> rows;
    // The table is turned into a set of pairs so that menu items can be looked up in it. This
    // finds commands that have no row, and the state checks further down find rows that have no
    // command.
    for (const ItemRow &row : kItemRows)
        rows[{QString::fromLatin1(row.action), row.tag}] = true;
    for (QAction *item : window->windowMenuItems()) {
        const QString action = TQWindowController::actionOfMenuItem(item);
        // Items that are not window commands are passed over, so an entry belonging to another
        // part of the program needs no row.
        if (TQWindowController::isWindowCommand(action)) {
            // An item without a tag property gives an invalid QVariant, whose toInt() is 0. That
            // is the value such items have in the table.
            EXPECT_TRUE(rows.count({action, item->property("tag").toInt()})) << action.toStdString();
        }
    }

    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold);
    window->setSelectionForLibraryObject(gold);
    // The browser column describes a window with no file chosen, for example "(Please Select an
    // Item)" as the path's title. A chosen file would enable several of the items that the column
    // lists as off.
    window->browserController()->deselectAll();
    ASSERT_TRUE(window->isBrowserVisible());
    expectMenuItemsInState(*window, Browser);

    ASSERT_TRUE(openInViewer(*window, gold));
    // Makes sure that the crystal column is compared with a crystal, since the molecule column is
    // checked separately.
    ASSERT_FALSE(window->viewerController()->curStructure()->isMolecule());
    expectMenuItemsInState(*window, CrystalViewer);

    TQLibraryObjectRef molecule;
    // Tries the titles in order and stops at the first that opens as a molecule, so the library
    // need not hold all three. The loop ends with that molecule still in the viewer, which the
    // next state check relies on.
    for (const QString &title : {QStringLiteral("Caffeine"), QStringLiteral("Benzene"), QStringLiteral("Methane")}) {
        const TQLibraryObjectRef candidate = libraryObjectTitled(*window, title, false);
        // The order of the conditions matters. A title that was not found is never opened, and the
        // current structure is read only once the candidate has been opened.
        if (candidate && openInViewer(*window, candidate) && window->viewerController()->curStructure()->isMolecule()) {
            molecule = candidate;
            break;
        }
    }
    ASSERT_TRUE(molecule) << "the bundled library holds no molecule";
    expectMenuItemsInState(*window, MoleculeViewer);

    // With Shift held, entering a presentation keeps the window out of full screen. The override
    // is set through a static call and not on the window, so it stays in force until it is removed
    // below.
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    trigger(*window, QStringLiteral("toggleViewer"));
    ASSERT_TRUE(window->isBrowserVisible());
    trigger(*window, QStringLiteral("enterPresentationMode"));
    TQModifierKeys::setOverride(std::nullopt);
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    expectMenuItemsInState(*window, Presentation);
    // Leaves the presentation while the window still exists, so the run does not end in the middle
    // of one.
    window->exitPresentationMode(nullptr);
}

// Checks the items that depend on the browser's selection, then uses the viewer's shortcut once
// with nothing chosen and once with a file chosen.
TEST_F(WindowCommandsTest, SelectingFilesInTheBrowserEnablesTheCommandsThatActOnThem)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold);
    // Chooses the file's place in the sidebar first, so that the folder being listed is the one
    // that holds the file. The path item below is disabled for exactly that reason.
    window->setSelectionForLibraryObject(gold);
    selectInBrowser(*window, {gold});
    window->validateMenuItems();

    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("showViewer"))->isEnabled());
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("toggleViewer"))->isEnabled());
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("toggleFavourite"))->isEnabled());
    EXPECT_EQ(window->menuItemWithAction(QStringLiteral("addNewFolder"))->text(), QStringLiteral("Add Folder With Selection"));
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("enableOrDisableFilePathMenu"))->isEnabled());
    QAction *path = window->menuItemWithAction(QStringLiteral("updatePathForMenuSelection"));
    // The item shows the path as its own title, replacing the request to select something that it
    // shows for an empty selection.
    EXPECT_EQ(path->text(), window->libraryController()->pathForLibraryObject(gold));
    EXPECT_FALSE(path->isEnabled()) << "the file's folder is the one shown";
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("showInFinder"))->isEnabled())
        << "a file of the program's own library is not revealed";
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("removeSelectedItems"))->isEnabled())
        << "files of the reference library cannot be removed";

    // The shortcut of a disabled item does nothing; once enabled it runs.
    selectInBrowser(*window, {});
    // Processes events for a moment, so that pending reactions to the new selection can run before
    // the key arrives.
    QTest::qWait(50);
    QTest::keyClick(window->window(), Qt::Key_Return, Qt::ControlModifier);
    // Gives a wrongly opened viewer time to appear. Without the wait the next check could pass
    // before the window had reacted to the key.
    QTest::qWait(50);
    EXPECT_TRUE(window->isBrowserVisible());
    selectInBrowser(*window, {gold});
    QTest::qWait(50);
    QTest::keyClick(window->window(), Qt::Key_Return, Qt::ControlModifier);
    // Opening a file from the key may take a while, so this polls with the long limit instead of
    // sleeping for a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isViewerVisible(); }, kCommandsTimeoutMs));
    EXPECT_EQ(window->viewerController()->curLibraryObject(), gold);

    // The library's key still works once the Go menu has been made again from the library.
    window->window()->activateWindow();
    // Qt delivers window shortcuts to the active window, and opening the viewer can have cost this
    // window its activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    QTest::keyClick(window->window(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isBrowserVisible(); }, kCommandsTimeoutMs));
}

// ---- History ---------------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, BackAndForwardRetraceTheSidebarSelectionsOfABrowseOpenStepSequence)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // The variable names differ from the titles they hold: elements is the Garnet Group, organics
    // is Native Elements and silicates is the Hematite Group. Follow the titles when reading a
    // failure.
    const TQLibraryObjectRef elements = libraryObjectTitled(*window, QStringLiteral("Garnet Group"), true);
    const TQLibraryObjectRef organics = libraryObjectTitled(*window, QStringLiteral("Native Elements"), true);
    const TQLibraryObjectRef silicates = libraryObjectTitled(*window, QStringLiteral("Hematite Group"), true);
    const TQLibraryObjectRef spinels = libraryObjectTitled(*window, QStringLiteral("Spinel Group"), true);
    ASSERT_TRUE(elements && organics && silicates && spinels);

    // Browse two folders, open a file of the second and step to the next one.
    window->selectLibraryObject(elements);
    window->selectLibraryObject(organics);
    ASSERT_EQ(window->selectedLibraryObject(), organics);
    const TQLibraryObjectRef first = firstListedStructure(*window);
    ASSERT_TRUE(openInViewer(*window, first));
    window->viewerController()->loadNextStructureObjectWithAnimation(false);
    // Proves that the step moved to another file. Otherwise the check that stepping adds no
    // history would say nothing.
    EXPECT_NE(window->viewerController()->curLibraryObject(), first);

    // The last entry of the back list is the current selection, so the list now ends with
    // elements, organics. The size is kept to show that going back removes exactly one entry.
    const qsizetype before = qsizetype(window->backBuffer().size());
    // One entry is the selection itself. A second is needed for a step back to have somewhere to
    // go.
    ASSERT_GE(before, 2);
    EXPECT_EQ(window->backBuffer().back(), organics) << "opening and stepping add no history";

    // Back leaves the viewer for the folder chosen before.
    trigger(*window, QStringLiteral("goBack"));
    EXPECT_EQ(window->selectedLibraryObject(), elements);
    EXPECT_TRUE(window->isBrowserVisible());
    EXPECT_EQ(window->browserController()->libraryObjects().size(), elements->children()->size());
    // The folder that was left moves to the forward list. With a back list ending in elements,
    // organics, the step leaves elements as its last entry and organics as the one to go forward
    // to.
    ASSERT_EQ(window->forwardBuffer().size(), 1u);
    EXPECT_EQ(window->backBuffer().size(), size_t(before - 1)) << "the selection made by going back is not added";

    // Forward, through the toolbar's segmented control.
    QAction *history = window->toolbarItemWithIdentifier(QStringLiteral("PKHistoryToolbarItem"));
    // The toolbar item is a QWidgetAction that carries the control as its default widget. The
    // segments are found by object name, and segment1 is the forward one.
    auto *control = qobject_cast<QWidgetAction *>(history)->defaultWidget();
    auto *forward = control->findChild<QToolButton *>(QStringLiteral("segment1"));
    ASSERT_TRUE(forward);
    // The button has to be laid out and shown before a mouse click can be aimed at its position.
    EXPECT_TRUE(QTest::qWaitFor([forward] { return forward->isVisible(); }, 2000));
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(window->selectedLibraryObject(), organics);
    EXPECT_TRUE(window->forwardBuffer().empty());

    // Back twice, then a new choice: the forward list keeps what was stepped over.
    trigger(*window, QStringLiteral("goBack"));
    trigger(*window, QStringLiteral("goBack"));
    // The forward list now holds organics and then elements. The entry stepped over last comes out
    // first, so the two steps forward below give elements and then organics.
    EXPECT_EQ(window->forwardBuffer().size(), 2u);
    window->selectLibraryObject(silicates);
    // Unlike in many browsers, a new choice does not clear the forward list. Code that cleared it
    // here would break the steps that follow.
    EXPECT_EQ(window->forwardBuffer().size(), 2u);
    trigger(*window, QStringLiteral("goForward"));
    EXPECT_EQ(window->selectedLibraryObject(), elements);
    trigger(*window, QStringLiteral("goForward"));
    EXPECT_EQ(window->selectedLibraryObject(), organics);
    trigger(*window, QStringLiteral("goForward"));
    EXPECT_EQ(window->selectedLibraryObject(), organics) << "an empty forward list does nothing";
}

TEST_F(WindowCommandsTest, BackWithOneEntryKeepsTheSelectionAndForwardChoosesItAgain)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // Removes whatever the start put into the history, so that the test controls its content. The
    // loop ends because a step back takes an entry away even when it is the last one, which is
    // checked again below.
    while (!window->backBuffer().empty())
        window->goBack(nullptr);
    const TQLibraryObjectRef spinels = libraryObjectTitled(*window, QStringLiteral("Spinel Group"), true);
    window->selectLibraryObject(spinels);
    // Leaves exactly one entry, the edge case under test. If the selection above added just one,
    // the loop does nothing.
    while (window->backBuffer().size() > 1)
        window->goBack(nullptr);
    const TQLibraryObjectRef only = window->backBuffer().front();
    const TQLibraryObjectRef shown = window->selectedLibraryObject();
    // With a single entry there is no earlier folder to choose. The entry still moves to the
    // forward list, which is why the next step forward can choose it again.
    window->goBack(nullptr);
    EXPECT_TRUE(window->backBuffer().empty());
    EXPECT_EQ(window->selectedLibraryObject(), shown);
    window->goForward(nullptr);
    EXPECT_EQ(window->selectedLibraryObject(), only);
    // The step forward puts its entry back, so the history ends as it was before the step back.
    ASSERT_EQ(window->backBuffer().size(), 1u);
}

// ---- Keys --------------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, CommandWAsksBeforeClosingAndCancelKeepsTheWindow)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // Sends W without a modifier and Q with another one, neither of which may ask to close the
    // window.
    QTest::keyClick(window->window(), Qt::Key_W);
    QTest::keyClick(window->window(), Qt::Key_Q, Qt::AltModifier);
    // A passing check waits out the full three seconds of openSheet. The second call is made only
    // if the first one found a box.
    EXPECT_FALSE(openSheet(*window) && openSheet(*window)->isVisible()) << "no question without Command-W";

    QTest::keyClick(window->window(), Qt::Key_W, Qt::ControlModifier);
    QMessageBox *sheet = openSheet(*window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(), QStringLiteral("Close library window?"));
    EXPECT_EQ(sheet->informativeText(),
              QStringLiteral("Closing this window will also quit the program. Are you sure you wish to quit "
                             "Pavrolinsketh?"));
    clickButton(sheet, QStringLiteral("Cancel"));
    // Lets the answer take effect, so that a window that closed in spite of Cancel would be
    // noticed.
    QTest::qWait(50);
    EXPECT_TRUE(window->window()->isVisible());

    // Quit closes the window, which saves its frame on the way.
    TQUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("WindowFrame"));
    QTest::keyClick(window->window(), Qt::Key_W, Qt::ControlModifier);
    // Cancel ended the first question, so the box of the second request has to be looked up again.
    sheet = openSheet(*window);
    ASSERT_TRUE(sheet);
    clickButton(sheet, QStringLiteral("Quit"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->window()->isVisible(); }, 3000));
    EXPECT_TRUE(window->getSavedWindowFrame(nullptr));
}

TEST_F(WindowCommandsTest, DeleteRemovesTheSidebarSelectionOnlyWhileTheBrowserShows)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
    // This local variable hides the fixture's temporary folder of the same name, so that folder
    // cannot be reached by its plain name in this test.
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder(QStringLiteral("Scratch"));
    // Gives the folder the same unlocked state as one made with the menu's Add Folder command.
    folder->setLocked(false);
    // The children are held as an immutable list, so adding one means setting a whole new list.
    // The window takes no part in this change, and the sidebar is therefore updated by hand on the
    // next line.
    userFiles->setChildren(std::make_shared<const TQLibraryObjectList>(TQLibraryObjectList{folder}));
    window->updateSidebarContent();
    window->selectLibraryObject(folder);
    ASSERT_EQ(window->selectedLibraryObject(), folder);

    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    window->showViewerForLibraryObject(gold);
    // The scratch folder was chosen in the sidebar before the viewer opened, so the key has
    // something it could wrongly remove.
    QTest::keyClick(window->window(), Qt::Key_Backspace);
    EXPECT_EQ(userFiles->children()->size(), 1u) << "Delete while the viewer shows does nothing";

    window->hideViewer(nullptr);
    // Chooses the folder again, so that the result does not depend on what showing and hiding the
    // viewer left selected.
    window->selectLibraryObject(folder);
    QTest::keyClick(window->window(), Qt::Key_Backspace);
    EXPECT_TRUE(userFiles->children()->empty());
}

// ---- Toolbar -------------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, TheToolbarShowsTheBrowserOrViewerSetAndItsMenuFormsZoomAsTheControlDoes)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const auto shownIdentifiers = [&] { return TQAppController::currentItemIdentifiersForToolbar(window->toolbar()); };
    // Gives the identifiers a toolbar should show for the browser or the viewer. The search field
    // is left out when the browser has none, so the comparison holds with and without it.
    const auto expected = [&](bool viewer) {
        QStringList identifiers = TQWindowController::toolbarItemIdentifiersForViewer(viewer);
        // The search field is the browser's, when it has made one.
        if (!window->browserController()->searchField())
            identifiers.removeAll(QStringLiteral("PKSearchFieldToolbarItem"));
        return identifiers;
    };
    EXPECT_EQ(shownIdentifiers(), expected(false));
    EXPECT_EQ(window->toolbarDefaultItemIdentifiers(), TQWindowController::toolbarItemIdentifiersForViewer(false));
    // An identifier shown but not allowed is a mismatch between two lists that are kept
    // separately. The tracking item is the one exception accepted here.
    for (const QString &identifier : TQWindowController::toolbarItemIdentifiersForViewer(true)) {
        EXPECT_TRUE(TQWindowController::toolbarAllowedItemIdentifiers().contains(identifier) ||
                    identifier == QStringLiteral("PKTrackingToolbarItem"))
            << identifier.toStdString();
    }

    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(openInViewer(*window, gold));
    EXPECT_EQ(shownIdentifiers(), expected(true));

    QAction *zoomItem = window->toolbarItemWithIdentifier(QStringLiteral("PKZoomToolbarItem"));
    // The menu form is the text version of a toolbar item. Its two entries have to do the same as
    // the two segments of the control, which the measurements below compare.
    QAction *form = window->menuFormRepresentationOfToolbarItem(zoomItem);
    ASSERT_TRUE(form && form->menu());
    EXPECT_EQ(form->text(), QStringLiteral("Zoom"));
    const QList<QAction *> entries = form->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Zoom Out"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Zoom In"));
    // Two actions of one window with the same shortcut make it ambiguous in Qt, and then neither
    // runs. These entries repeat commands that exist elsewhere and carry no key.
    EXPECT_TRUE(entries[0]->shortcut().isEmpty());
    EXPECT_FALSE(form->icon().isNull());

    TQMainGraphView *view = window->graphView();
    auto *control = qobject_cast<QWidgetAction *>(zoomItem)->defaultWidget();
    // Measures what one zoom command does to the view's scale. The sign tells the direction. If
    // the scale never changes, the result is 0 and fails both the "less" and the "greater" checks
    // below.
    const auto zoomChange = [&](const std::function<void()> &zoom) {
        const double before = view->scale();
        zoom();
        (void)QTest::qWaitFor([&] { return view->scale() != before; }, 3000);
        // The first difference shows only that the change has begun. The extra wait lets it
        // settle, so that the rest of it is not counted towards the next measurement.
        QTest::qWait(400);
        return view->scale() - before;
    };
    // Two steps out are followed by two steps in, each pair done once by the menu form and once by
    // the control. Entry 0 and segment0 zoom out, entry 1 and segment1 zoom in.
    const double formOut = zoomChange([&] { entries[0]->trigger(); });
    const double controlOut = zoomChange([&] { QTest::mouseClick(control->findChild<QToolButton *>(QStringLiteral("segment0")), Qt::LeftButton); });
    const double formIn = zoomChange([&] { entries[1]->trigger(); });
    const double controlIn = zoomChange([&] { QTest::mouseClick(control->findChild<QToolButton *>(QStringLiteral("segment1")), Qt::LeftButton); });
    EXPECT_LT(formOut, 0.0);
    EXPECT_LT(controlOut, 0.0);
    EXPECT_GT(formIn, 0.0);
    EXPECT_GT(controlIn, 0.0);
}

// ---- Pictures --------------------------------------------------------------------------------------

TEST(WindowPrintMagnification, IsThreeHundredDotsPerInchAcrossThePaperAndAtLeastOne)
{
    struct Case {
        // The paper width is in points, 72 to the inch. The view width is in logical pixels and is
        // multiplied by the backing scale to get device pixels.
        double paper, scale, width, expected;
    };
    // Paper of 612 points is 8.5 inches, or 2550 dots at 300 per inch. A view of 800 at scale 2
    // has 1600 pixels and 2550 / 1600 gives 1.59, so 2. At scale 1 it gives 3.19, so 4. A width of
    // 5000 gives 0.51, which is raised to 1. A width of 0 cannot be divided by and also gives 1.
    const Case cases[] = {
        {612.0, 2.0, 800.0, 2.0},   // 1.59... rounded up
        {612.0, 1.0, 800.0, 4.0},   // 3.19... rounded up
        {612.0, 1.0, 5000.0, 1.0},  // wider than the paper's 300 dpi width
        {612.0, 1.0, 0.0, 1.0},     // a view without width
        {595.0, 1.0, 2480.0, 1.0},  // A4 at 300 dpi: just under 1
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(TQWindowController::printMagnificationForPaperWidth_backingScale_viewWidth(c.paper, c.scale, c.width),
                         c.expected)
            << c.paper << " " << c.scale << " " << c.width;
}

TEST(WindowPrintOperation, PlacesThePictureAtTheOriginScaledDownInProportionButNeverUp)
{
    EXPECT_EQ(TQPrintOperation::pictureRectForPictureSize_pageSize(QSizeF(100, 50), QSizeF(1000, 1000)),
              QRectF(0, 0, 100, 50));
    // The factor is the smaller of the two ratios of page to picture, and at most 1. Here the
    // width decides: 1000 / 2000 is 0.5, so the height of 1000 becomes 500.
    EXPECT_EQ(TQPrintOperation::pictureRectForPictureSize_pageSize(QSizeF(2000, 1000), QSizeF(1000, 1000)),
              QRectF(0, 0, 1000, 500));
    // Now the height decides: 1000 / 4000 is 0.25, which takes the width from 1000 to 250. Using
    // the width's ratio of 1 would let the picture run off the page.
    EXPECT_EQ(TQPrintOperation::pictureRectForPictureSize_pageSize(QSizeF(1000, 4000), QSizeF(1000, 1000)),
              QRectF(0, 0, 250, 1000));
    // A default QSizeF is invalid, with both sides at -1. It has to give an empty rectangle and
    // not a scaled one.
    EXPECT_TRUE(TQPrintOperation::pictureRectForPictureSize_pageSize(QSizeF(), QSizeF(10, 10)).isEmpty());
}

TEST(WindowShareCaption, NamesTheKindAndTheStructure)
{
    // The caption carries HTML tags and ends with a newline. A share request also holds a plain
    // form, which is checked elsewhere to contain no tag.
    EXPECT_EQ(TQWindowController::shareCaptionForStructureNamed_isMolecule(QStringLiteral("Gold"), false),
              QStringLiteral("Crystal structure of <b>Gold</b> - as seen in <i>Pavrolinsketh 11</i>\n"));
    EXPECT_EQ(TQWindowController::shareCaptionForStructureNamed_isMolecule(QStringLiteral("Caffeine"), true),
              QStringLiteral("Molecular structure of <b>Caffeine</b> - as seen in <i>Pavrolinsketh 11</i>\n"));
}

// Runs its tests once for each value of the flag, which selects the drawing path. A picture must
// come out on both.
class WindowPictureTest : public WindowCommandsTest, public ::testing::WithParamInterface<bool>
{
};

// The lambda names the two cases. GoogleTest accepts just letters, digits and underscores in such
// a name, and the names have to differ.
INSTANTIATE_TEST_SUITE_P(BothPaths, WindowPictureTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

namespace {

// Whether a picture shows more than a flat background.
bool showsAPicture(const QImage &image)
{
    // A blank page or a cleared view has one or a few colours, while a shaded drawing has many.
    // The limit of 8 leaves room for a simple frame or edge. The null check comes first, so that
    // no pixels are counted in a picture that failed to load.
    return !image.isNull() && distinctColours(image, image.rect()) > 8;
}

} // namespace

TEST_P(WindowPictureTest, PrintingToPdfCopyingAndSharingCarryThePictureOfTheView)
{
    // Chosen before the run starts, so that it is in force when the window and its view are made.
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(openInViewer(*window, gold));
    // Gives the view time to draw the opened structure before its picture is taken.
    QTest::qWait(200);

    // Printing: one page of a PDF that shows the view.
    QPrinter printer(QPrinter::HighResolution);
    // Writing a PDF needs no installed printer, and the file can be turned into pixels and
    // examined.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("view.pdf"));
    printer.setOutputFileName(pdf);
    std::unique_ptr<TQPrintOperation> operation = window->printGraphViewWithInfo(printer);
    ASSERT_TRUE(operation);
    // The magnification for printing is at least 1, so the picture can be wider than the view but
    // not narrower.
    EXPECT_GE(operation->picture().width(), window->graphView()->width());
    ASSERT_TRUE(operation->runOperation());
    QProcess render;
    // Needs the pdftoppm tool on the search path. If it cannot be started, waitForFinished returns
    // false and the test stops there. The low resolution of 40 dots per inch is enough to tell a
    // drawing from a blank page.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                                              folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    // The tool adds a page number to the name it is given, so the pattern finds one file for each
    // page of the PDF.
    const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pages.size(), 1) << "one page";
    const QImage page(folder.filePath(pages.front()));
    // The picture is placed at the page's origin and never enlarged, so the lower half may be
    // empty on a correct page. Only the upper half is examined.
    EXPECT_TRUE(showsAPicture(page.copy(0, 0, page.width(), page.height() / 2))) << "the page is blank";

    // Copying: the picture goes to the clipboard.
    const QImage copied = imageCopiedToClipboardBy([&] { trigger(*window, QStringLiteral("copy")); });
    EXPECT_TRUE(showsAPicture(copied));

    // Sharing: the runner gets the caption and a picture file of the view.
    trigger(*window, QStringLiteral("openInMail"));
    ASSERT_EQ(m_shares->requests.size(), 1);
    // This refers to an element inside the list. The next share appends to that list and may move
    // its elements, so the reference must not be used after that.
    const TQRecordedShare &share = m_shares->requests.front();
    EXPECT_EQ(share.service, TQShareRunner::Service::Mail);
    EXPECT_EQ(share.items.taggedCaption,
              TQWindowController::shareCaptionForStructureNamed_isMolecule(
                  window->viewerController()->curStructure()->name(), false));
    EXPECT_FALSE(share.items.plainCaption.contains(QLatin1Char('<')));
    // Loads the file after the command has returned, so the picture must still be there for the
    // receiving program to pick up.
    EXPECT_TRUE(showsAPicture(QImage(share.items.imagePath)));
    trigger(*window, QStringLiteral("openInPhotos"));
    ASSERT_EQ(m_shares->requests.size(), 2);
    EXPECT_EQ(m_shares->requests.back().service, TQShareRunner::Service::Photos);
}

TEST_F(WindowCommandsTest, ASharedPictureOfAStructureWithAPathForANameStaysInAPrivateFolder)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(openInViewer(*window, libraryObjectTitled(*window, QStringLiteral("Gold"), false)));
    // The name contains slashes and parent folder parts. Used unchanged in a file name, it would
    // lead out of the folder the picture belongs in.
    for (const auto &structure : window->graphView()->contents())
        structure->setName(QStringLiteral("../../../tmp/shared/evil"));
    trigger(*window, QStringLiteral("openInMail"));
    ASSERT_EQ(m_shares->requests.size(), 1);
    const QFileInfo picture(m_shares->requests.front().items.imagePath);
    EXPECT_TRUE(picture.isFile());
    EXPECT_NE(picture.absolutePath(), QDir(QDir::tempPath()).absolutePath()) << "not the shared temporary folder";
    // The picture lies directly in the view's own image folder, so the name neither climbed out of
    // it nor made folders below it.
    EXPECT_EQ(picture.absolutePath(), QFileInfo(TQMainGraphView::temporaryImageFolder()).absoluteFilePath());
    // A name that began with the structure's dots would give a hidden file.
    EXPECT_FALSE(picture.fileName().startsWith(QLatin1Char('.')));
    EXPECT_TRUE(QFileInfo(picture.absolutePath()).permissions().testFlag(QFile::ReadOwner));
    // Other users must not be able to list the folder, even though it may lie inside a temporary
    // folder that everyone shares.
    EXPECT_FALSE(QFileInfo(picture.absolutePath()).permissions().testFlag(QFile::ReadOther));
}

TEST_F(WindowCommandsTest, SharingWithoutAStructureOrAServiceDoesNothing)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // Called directly because the menu item is disabled without a structure and trigger would do
    // nothing. This reaches the method's own check.
    window->openInMail(nullptr);
    EXPECT_TRUE(m_shares->requests.isEmpty()) << "no structure in the viewer";
    ASSERT_TRUE(openInViewer(*window, libraryObjectTitled(*window, QStringLiteral("Gold"), false)));
    // Makes the recorder report that no service can be used. The menu learns of it at the next
    // validation, while the direct call below has to find out for itself.
    m_shares->available = false;
    window->validateMenuItems();
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("openInMail"))->isEnabled());
    window->openInPhotos(nullptr);
    EXPECT_TRUE(m_shares->requests.isEmpty()) << "no service";
}

// Share > Photos puts the picture into a folder of the user's: the user is
// told which file it is. Mail keeps no picture of its own and says nothing.
TEST_F(WindowCommandsTest, SharingToPhotosFromTheMenuSaysWhichFileThePictureBecame)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(openInViewer(*window, libraryObjectTitled(*window, QStringLiteral("Gold"), false)));
    TQAlertCapture alerts;
    // The recorder reports this path as the place the picture went to. The message to the user has
    // to contain it.
    m_shares->picturePlace = folder.filePath(QStringLiteral("Pictures/Gold.jpg"));
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("File"), QStringLiteral("openInPhotos")));
    ASSERT_EQ(m_shares->requests.size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().contains(m_shares->picturePlace)) << alerts.alerts().front().toStdString();

    // With no place to report, sharing must stay silent. The number of messages is therefore still
    // one after the second share.
    m_shares->picturePlace.clear();
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("File"), QStringLiteral("openInMail")));
    EXPECT_EQ(m_shares->requests.size(), 2);
    EXPECT_EQ(alerts.alerts().size(), 1);
}

// ---- Presentation ----------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, APresentationHidesTheSidebarAndInspectorAndLeavingItRestoresThem)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // Both panes must show at the start. Otherwise hiding and restoring them would prove nothing.
    ASSERT_TRUE(window->isSidebarVisible() && window->isInspectorVisible());
    trigger(*window, QStringLiteral("enterPresentationMode"));
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    EXPECT_TRUE(window->isViewerVisible());
    EXPECT_FALSE(window->isSidebarVisible());
    EXPECT_FALSE(window->isInspectorVisible());
    EXPECT_TRUE(window->inFullScreenMode());

    // The menu item is not used for the second start, because it is disabled while a presentation
    // runs. The method itself must cope with being called twice.
    window->enterPresentationMode(nullptr);
    EXPECT_TRUE(window->inFullScreenMode()) << "a second start changes nothing";

    QTest::qWait(20);
    QTest::keyClick(window->graphView(), Qt::Key_Escape);
    // Falls back on the menu command if the presentation is still running after Escape, so the
    // checks below describe the state after leaving, whichever way ended it.
    if (window->viewerController()->isPresentationRunning())
        trigger(*window, QStringLiteral("exitPresentationMode"));
    EXPECT_FALSE(window->viewerController()->isPresentationRunning());
    EXPECT_TRUE(window->isSidebarVisible());
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_FALSE(window->inFullScreenMode());
    // The presentation was started from the browser, so leaving it goes back there and not to the
    // viewer it used.
    EXPECT_TRUE(window->isBrowserVisible());

    // Panes hidden before the presentation stay hidden after it.
    window->showSidebar(false);
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    window->enterPresentationMode(nullptr);
    TQModifierKeys::setOverride(std::nullopt);
    EXPECT_FALSE(window->inFullScreenMode()) << "Shift keeps the window out of full screen";
    // The presentation itself did not enter full screen, because Shift was held. Full screen
    // chosen during it belongs to the user, and leaving the presentation must not undo it.
    window->window()->showFullScreen();
    window->exitPresentationMode(nullptr);
    EXPECT_FALSE(window->isSidebarVisible());
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_TRUE(window->inFullScreenMode()) << "full screen the user chose stays";
    window->window()->showNormal();
}

// ---- The user's collections across a restart ----------------------------------------------------

TEST_F(WindowCommandsTest, AddedRemovedFavouriteAndNewFolderChangesOutliveARestart)
{
    // Three structure files of the user's own.
    QStringList files;
    for (const QString &name : {QStringLiteral("Gold"), QStringLiteral("Silver"), QStringLiteral("Copper")}) {
        // The files are copies under names of their own, so their URLs differ from those of the
        // library's files with the same titles.
        const QString path = folder.filePath(QStringLiteral("mine-%1.tqdx").arg(name));
        ASSERT_TRUE(QFile::copy(bundledDocumentPath(name), path));
        files << path;
    }
    {
        // This block ends the first run and releases its window before the second run opens the
        // same settings file. Objects of the first library must not be used after it.
        ProgramRun run(settingsFile());
        const std::shared_ptr<TQWindowController> window = startWindow(run);
        ASSERT_TRUE(window);
        const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
        // Files can be added while the user's own collection is chosen. In the library's folders
        // the same item is disabled.
        window->selectLibraryObject(userFiles);
        window->validateMenuItems();
        EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("showAddUserFilesSheet"))->isEnabled());

        // The add panel, answered with the three files.
        trigger(*window, QStringLiteral("showAddUserFilesSheet"));
        auto *panel = window->window()->findChild<QFileDialog *>(QStringLiteral("addUserFilesPanel"));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Add"));
        panel->setDirectory(folder.path());
        QStringList names;
        // Builds the text a user would type to name several files: each name in quotes, separated
        // by spaces. The dialog splits it again and looks for the names in the directory set
        // above.
        for (const QString &file : files)
            names << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
        panel->selectFile(names.join(QLatin1Char(' ')));
        // QFileDialog makes accept() protected, while QDialog has it as a public virtual. Calling
        // through the base class therefore still runs the file dialog's own version.
        static_cast<QDialog *>(panel)->accept(); // as the Add button does
        ASSERT_EQ(userFiles->children()->size(), 3u);

        // Remove the second after the question.
        const TQLibraryObjectRef silver = userFiles->children()->at(1);
        selectInBrowser(*window, {silver});
        trigger(*window, QStringLiteral("removeSelectedItems"));
        QMessageBox *sheet = openSheet(*window);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), QStringLiteral("Are you sure you want to remove the selected item?"));
        clickButton(sheet, QStringLiteral("Delete"));
        QTest::qWait(50);
        ASSERT_EQ(userFiles->children()->size(), 2u);
        EXPECT_TRUE(QFileInfo::exists(files[1])) << "the file on disc stays";

        // The first as a favourite; then a new folder holding the other.
        const TQLibraryObjectRef gold = userFiles->children()->at(0);
        const TQLibraryObjectRef copper = userFiles->children()->at(1);
        selectInBrowser(*window, {gold});
        trigger(*window, QStringLiteral("toggleFavourite"));
        EXPECT_TRUE(window->libraryController()->isFavouriteLibraryObject(gold));
        selectInBrowser(*window, {copper});
        trigger(*window, QStringLiteral("addNewFolder"));
        // The count stays at 2: Copper leaves the top level as the new folder is added at the end.
        // The list is now Gold, then a folder holding Copper.
        ASSERT_EQ(userFiles->children()->size(), 2u);
        const TQLibraryObjectRef made = userFiles->children()->back();
        EXPECT_EQ(made->title(), QStringLiteral("Folder"));
        EXPECT_FALSE(made->locked());
        ASSERT_TRUE(made->children());
        EXPECT_EQ(*made->children(), TQLibraryObjectList{copper});
        // Quits while the window still exists, so that the changes are stored before the second
        // run reads them.
        ASSERT_TRUE(run.quit());
    }
    ProgramRun again(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(again);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
    ASSERT_TRUE(userFiles->children());
    ASSERT_EQ(userFiles->children()->size(), 2u);
    // The second run builds new library objects, so they are compared by file URL. A comparison
    // with objects of the first run could not succeed.
    EXPECT_EQ(userFiles->children()->at(0)->fileURL(), QUrl::fromLocalFile(files[0]));
    const TQLibraryObjectRef made = userFiles->children()->at(1);
    EXPECT_EQ(made->title(), QStringLiteral("Folder"));
    ASSERT_TRUE(made->children() && made->children()->size() == 1u);
    EXPECT_EQ(made->children()->front()->fileURL(), QUrl::fromLocalFile(files[2]));
    EXPECT_TRUE(window->libraryController()->isFavouriteURL(QUrl::fromLocalFile(files[0])));
    EXPECT_FALSE(window->libraryController()->isFavouriteURL(QUrl::fromLocalFile(files[2])));
}

TEST_F(WindowCommandsTest, FavouritesOfAMixedSelectionAreAddedTogetherThenRemovedTogether)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef elements = libraryObjectTitled(*window, QStringLiteral("Native Elements"), true);
    window->selectLibraryObject(elements);
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    const TQLibraryObjectRef silver = libraryObjectTitled(*window, QStringLiteral("Silver"), false);
    TQLibraryController &library = *window->libraryController();
    // One of the two files is a favourite before the command runs, which makes the selection
    // mixed.
    library.addFavouriteURLs({gold->fileURL()});
    selectInBrowser(*window, {gold, silver});
    window->validateMenuItems();
    // The item offers to remove only when all chosen files are favourites. With Gold in and Silver
    // not, it still offers to add, and Gold has to stay a favourite when it runs.
    EXPECT_EQ(window->menuItemWithAction(QStringLiteral("toggleFavourite"))->text(), QStringLiteral("Add to Favourites"));
    trigger(*window, QStringLiteral("toggleFavourite"));
    EXPECT_TRUE(library.isFavouriteLibraryObject(gold) && library.isFavouriteLibraryObject(silver));
    // The title is worked out during validation, so it must be refreshed after the collection has
    // changed.
    window->validateMenuItems();
    EXPECT_EQ(window->menuItemWithAction(QStringLiteral("toggleFavourite"))->text(),
              QStringLiteral("Remove from Favourites"));
    trigger(*window, QStringLiteral("toggleFavourite"));
    EXPECT_FALSE(library.isFavouriteLibraryObject(gold) || library.isFavouriteLibraryObject(silver));
}

TEST_F(WindowCommandsTest, RemovingSeveralItemsAsksWithTheirCountAndAFolderOfTheLibraryRefuses)
{
    QStringList files;
    for (const QString &name : {QStringLiteral("Gold"), QStringLiteral("Silver"), QStringLiteral("Copper")}) {
        files << folder.filePath(name + QStringLiteral(".tqdx"));
        ASSERT_TRUE(QFile::copy(bundledDocumentPath(name), files.back()));
    }
    // Empty until a message is shown, which tells "no message" from a message with empty text.
    std::optional<QString> alert;
    const auto previous = TQAppController::setAlertPresenter(
        [&alert](const QString &message, const std::optional<QString> &) { alert = message; });
    {
        ProgramRun run(settingsFile());
        const std::shared_ptr<TQWindowController> window = startWindow(run);
        ASSERT_TRUE(window);
        // Set again once the window is up, so that a presenter installed during the start does not
        // stay in force.
        TQAppController::setAlertPresenter(
            [&alert](const QString &message, const std::optional<QString> &) { alert = message; });
        const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
        window->selectLibraryObject(userFiles);
        window->addUserFileURLs_toFolder({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]),
                                          QUrl::fromLocalFile(files[2])},
                                         userFiles);
        selectInBrowser(*window, *userFiles->children());
        window->removeSelectedItems(nullptr);
        QMessageBox *sheet = openSheet(*window);
        ASSERT_TRUE(sheet);
        // The text depends on the number chosen: three items are counted, while the restart test
        // sees the singular wording for one.
        EXPECT_EQ(sheet->text(), QStringLiteral("Are you sure you want to remove the 3 selected items?"));
        EXPECT_EQ(sheet->informativeText(),
                  QStringLiteral("This action removes any selected items from the browser, but does not delete the "
                                 "corresponding files from your disc."));
        clickButton(sheet, QStringLiteral("Cancel"));
        QTest::qWait(50);
        EXPECT_EQ(userFiles->children()->size(), 3u);

        window->selectLibraryObject(libraryObjectTitled(*window, QStringLiteral("Native Elements"), true));
        selectInBrowser(*window, {libraryObjectTitled(*window, QStringLiteral("Gold"), false)});
        // The menu item is disabled for files of the reference library, so the method is called
        // directly to reach its own refusal. It answers with a message where the user's files get
        // a question.
        window->removeSelectedItems(nullptr);
        EXPECT_EQ(alert, QStringLiteral("Cannot delete objects in this folder!"));
        run.stop();
    }
    // The presenter is kept outside the window and writes into the local variable of this test, so
    // it has to be put back before that variable ends.
    TQAppController::setAlertPresenter(previous);
}

TEST_F(WindowCommandsTest, ClearingRecentsLeavesAnEmptyFolderThatStaysEmptyAfterARestart)
{
    {
        ProgramRun run(settingsFile());
        const std::shared_ptr<TQWindowController> window = startWindow(run);
        ASSERT_TRUE(window);
        const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
        window->updateRecentFilesForLibraryObject(gold);
        const TQLibraryObjectRef recents = window->libraryController()->recentFiles();
        window->selectLibraryObject(recents);
        ASSERT_FALSE(window->browserController()->libraryObjects().empty());
        window->validateMenuItems();
        EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("clearRecentFiles"))->isEnabled());

        trigger(*window, QStringLiteral("clearRecentFiles"));
        // A folder without content has an empty list of children, while a structure file has no
        // list at all. Clearing must leave the empty list, or the folder would be taken for a
        // file.
        ASSERT_TRUE(recents->children()) << "a folder, not a structure file";
        EXPECT_TRUE(recents->children()->empty());
        EXPECT_FALSE(recents->isLeaf());
        EXPECT_TRUE(window->browserController()->libraryObjects().empty());
        EXPECT_EQ(window->browserBottomBarString(), QStringLiteral("No items"));
        window->validateMenuItems();
        EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("clearRecentFiles"))->isEnabled());
        // The next file opened is recorded in the cleared folder.
        window->updateRecentFilesForLibraryObject(libraryObjectTitled(*window, QStringLiteral("Silver"), false));
        // The pointer taken before clearing still sees the new entry. Clearing therefore empties
        // the same folder object and does not replace it.
        EXPECT_EQ(recents->children()->size(), 1u);
        // Clears once more, because the file recorded just above would otherwise be stored and
        // found after the restart.
        trigger(*window, QStringLiteral("clearRecentFiles"));
        ASSERT_TRUE(run.quit());
    }
    ProgramRun again(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(again);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef recents = window->libraryController()->recentFiles();
    ASSERT_TRUE(recents && recents->children());
    EXPECT_TRUE(recents->children()->empty());
}

// ---- Display commands -------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, DisplayCommandsChangeTheListingTheSidebarAndTheSpinAxisAndAreStored)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // Looks for the parent of a known folder, so that the chosen folder has folders inside it. The
    // title is checked first because there is no parent to ask for when it is missing.
    const TQLibraryObjectRef minerals = libraryObjectTitled(*window, QStringLiteral("Native Elements"), true)
                                            ? window->libraryController()->parentForChildObject(
                                                  libraryObjectTitled(*window, QStringLiteral("Native Elements"), true))
                                            : nullptr;
    ASSERT_TRUE(minerals);
    window->selectLibraryObject(minerals);
    const size_t children = minerals->children()->size();
    ASSERT_EQ(window->browserController()->libraryObjects().size(), children);

    // Folders off: the folder's files at every depth, stored for the next start.
    trigger(*window, QStringLiteral("toggleFolders"));
    EXPECT_FALSE(window->browserController()->showFolders());
    // With folders hidden, the listing goes through all levels below the chosen folder. The count
    // is compared with the descendants and no longer with the direct children.
    EXPECT_EQ(window->browserController()->libraryObjects().size(), minerals->descendants().size());
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("ShowFolders")));
    trigger(*window, QStringLiteral("toggleFolders"));
    EXPECT_EQ(window->browserController()->libraryObjects().size(), children);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ShowFolders")));

    trigger(*window, QStringLiteral("showBrowserList"));
    EXPECT_EQ(window->browserViewMode(), 2);
    trigger(*window, QStringLiteral("showBrowserIcons"));
    EXPECT_EQ(window->browserViewMode(), 1);

    // The sidebar's content: an index, brought into view when hidden.
    window->showSidebar(false);
    // Fetched with its tag and passed to the method, because the trigger helper looks items up by
    // action alone and could reach another of the five sidebar items.
    QAction *names = window->menuItemWithAction(QStringLiteral("setSidebarContentWithMenu"), 2);
    window->setSidebarContentWithMenu(names);
    // The tag of the menu item is the content type itself: tag 2 gives type 2.
    EXPECT_EQ(window->sidebarContentViewController()->contentType(), 2);
    EXPECT_TRUE(window->isSidebarVisible());
    EXPECT_EQ(window->contents(), window->libraryController()->listOfStructureNames());
    window->setSidebarContentWithMenu(window->menuItemWithAction(QStringLiteral("setSidebarContentWithMenu"), 1));
    EXPECT_EQ(window->sidebarContentViewController()->contentType(), 1);

    // The spin axis: each command writes only a change.
    trigger(*window, QStringLiteral("setSpinAboutScreenVertical"));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("SpinAboutNearestAxialVector")));
    window->validateMenuItems();
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("setSpinAboutScreenVertical"))->isChecked());
    // The two spin commands share one stored flag, so exactly one of them is checked after a
    // validation.
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("setSpinAboutNearestCellAxis"))->isChecked());
    trigger(*window, QStringLiteral("setSpinAboutNearestCellAxis"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("SpinAboutNearestAxialVector")));
}

// ---- Sibling programs -----------------------------------------------------------------------------

TEST_F(WindowCommandsTest, OpeningInASiblingHandsOverTheViewersFileAndAMissingSiblingIsReported)
{
    // Declared before the run, so that the folders it sets up are in place when the program starts
    // and looks for installed applications.
    XdgDataFolders xdg(folder.path());
    // The flagship sibling, installed: its command writes the files it is given.
    const QString launched = folder.filePath(QStringLiteral("launched.txt"));
    const QString script = folder.filePath(QStringLiteral("sibling.sh"));
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    // The script writes its arguments to a temporary name and then renames the file. The final
    // name appears only when the content is complete, and the wait below relies on that. The arg()
    // call fills in %1 and leaves the shell's %s alone.
    scriptFile.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.part\"\nmv \"%1.part\" \"%1\"\n")
                         .arg(launched)
                         .toUtf8());
    // Closed so that the text is on disc, and because Linux refuses to run a file that is still
    // open for writing.
    scriptFile.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(folder.filePath(QStringLiteral("data/applications")));
    QFile desktop(folder.filePath(QStringLiteral("data/applications/org.pavrolinsketh.siblings.vellorantide5.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    // In a desktop entry, %f stands for a single file. The arg() call replaces %1 with the
    // script's path and leaves %f for the launcher to fill in.
    desktop.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Vellorantide\nExec=\"%1\" %f\n")
                      .arg(script)
                      .toUtf8());
    desktop.close();

    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    TQAlertCapture alerts;
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    const TQLibraryObjectRef silver = libraryObjectTitled(*window, QStringLiteral("Silver"), false);
    window->setSelectionForLibraryObject(gold);
    // The browser's selection differs from the viewer's file on purpose, so the file handed over
    // shows which of the two was used.
    selectInBrowser(*window, {silver});
    ASSERT_TRUE(openInViewer(*window, gold));
    window->validateMenuItems();
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("openInVellorantide"))->isEnabled());
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("openInTumbervaskoth"))->isEnabled());
    EXPECT_FALSE(window->menuItemWithAction(QStringLiteral("addToVellorantideWindow"))->isEnabled())
        << "the flagship is not running";

    trigger(*window, QStringLiteral("openInVellorantide"));
    // The script runs in another process, so its result can appear at any time after the command
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(launched); }, 10000));
    QFile handed(launched);
    ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
    // The script ends each argument with a newline, which is trimmed before the comparison.
    EXPECT_EQ(QString::fromUtf8(handed.readAll()).trimmed(), gold->fileURL().toLocalFile())
        << "the viewer's file, not the browser's selection";

    // Both commands are disabled in the menu here, so they are called directly to reach their
    // messages.
    window->openInApplicationNamed(QStringLiteral("Tumbervaskoth"));
    window->addToVellorantideWindow(nullptr);
    // Each captured message is one string with the heading and the explanation joined by a bar.
    // The order is that of the two calls above.
    EXPECT_EQ(alerts.alerts(),
              (QStringList{QStringLiteral("Tumbervaskoth not found!|Please ensure you have installed - and licensed - "
                                          "Tumbervaskoth before using this command. Applications should be located "
                                          "in your Applications folder for this command to work."),
                           QStringLiteral("Vellorantide is not running!|Please ensure Vellorantide is installed and "
                                          "running before using this command")}));
}

// ---- Going to a folder ------------------------------------------------------------------------------

TEST_F(WindowCommandsTest, GoingToALibraryTitleSelectsTheFirstFolderOfThatTitleAndNeverAFile)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    // The command takes the folder's title from the item's text, so an item made by hand works as
    // well as one from the menu.
    QAction item(QStringLiteral("Spinel Group"));
    window->gotoLibrary(&item);
    EXPECT_EQ(window->selectedLibraryObject(), libraryObjectTitled(*window, QStringLiteral("Spinel Group"), true));

    const TQLibraryObjectRef before = window->selectedLibraryObject();
    // Gold is the title of a file in the library. The search by title has to pass over it and
    // leave the selection as it was.
    QAction file(QStringLiteral("Gold"));
    window->gotoLibrary(&file);
    EXPECT_EQ(window->selectedLibraryObject(), before) << "a file's title selects nothing";
    EXPECT_FALSE(window->didSelectChildOfLibraryObject_withTitle(window->libraryController()->rootObject(),
                                                                 QStringLiteral("No Such Folder")));
    EXPECT_EQ(window->findLibraryController(), window->libraryController());

    // An item of the application's Go menu reaches the window.
    QAction *goItem = nullptr;
    for (QAction *item : window->window()->menuBar()->findChildren<QAction *>()) {
        // Takes a plain entry, not a submenu, whose title differs from the current selection. With
        // the same title, the last check would pass even if the item did nothing. If several
        // entries fit, the last one is used.
        if (TQWindowController::actionOfMenuItem(item) == QStringLiteral("gotoLibrary") && !item->menu() &&
            item->text() != before->title())
            goItem = item;
    }
    ASSERT_TRUE(goItem) << "the Go menu lists no folder";
    goItem->trigger();
    EXPECT_EQ(window->selectedLibraryObject()->title(), goItem->text());
}

// ---- The browser's list and its search ---------------------------------------------------------------

namespace {

QStringList commandsShownTitles(const TQWindowController &window)
{
    QStringList titles;
    // Keeps the order of the listing, so comparing two of these lists checks the order as well as
    // the content.
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects())
        titles << object->title();
    return titles;
}

QStringList commandsChildTitles(const TQLibraryObjectRef &folder)
{
    QStringList titles;
    // Expects a folder: a structure file has no list of children to go through.
    for (const TQLibraryObjectRef &child : *folder->children())
        titles << child->title();
    return titles;
}

// A click on the sidebar's row of an object, as the user makes it.
void commandsClickSidebarRow(TQWindowController &window, const TQLibraryObjectRef &object)
{
    QTreeView *list = window.sidebarContentViewController()->sourceList();
    // Searches all levels for the whole title and stops after the first hit. The result has one
    // row or none, so a second row with the same title would go unnoticed.
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, object->title(), 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1) << object->title().toStdString();
    // A row outside the visible part has no point that a click could hit. QTreeView also opens the
    // parents of a row it scrolls to, so rows in closed folders can be reached.
    list->scrollTo(rows.front());
    QApplication::processEvents();
    // The rectangle is in the coordinates of the viewport, so the click goes to the viewport and
    // not to the tree view around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.front()).center());
    QApplication::processEvents();
}

} // namespace

TEST(WindowFileListName, TheSavePanelProposesTheFolderTitleAsATextFileName)
{
    // White space is trimmed, a line break inside becomes a space, and a slash becomes a hyphen.
    // What is left empty or consists of dots gets the default name. "/" is not such a case, since
    // its hyphen is a usable name.
    const std::pair<const char *, const char *> cases[] = {
        {"Garnet Group", "Garnet Group.txt"},
        {"", "Library Browser.txt"},
        {"   ", "Library Browser.txt"},
        {"Group 1.2", "Group 1.2.txt"},
        {"Fe/Ni alloys", "Fe-Ni alloys.txt"},
        {"..", "Library Browser.txt"},
        {"/", "-.txt"},
        {"Garnet\nGroup", "Garnet Group.txt"},
        {"\tTabs\r\n", "Tabs.txt"},
        {"\n", "Library Browser.txt"},
    };
    for (const auto &[title, name] : cases) {
        EXPECT_EQ(TQWindowController::fileListNameForTitle(QString::fromUtf8(title)), QString::fromUtf8(name))
            << title;
    }
    // 300 characters of three bytes each: cut to fit 255 bytes with the suffix.
    const QString longName = TQWindowController::fileListNameForTitle(QString(300, QChar(0x77F3)));
    // The suffix takes 4 of the 255 bytes and leaves 251. At three bytes a character 83 fit, which
    // makes 249, or 253 with the suffix. One more would make 256, and no character may be cut in
    // half.
    EXPECT_EQ(longName, QString(83, QChar(0x77F3)) + QStringLiteral(".txt"));
    EXPECT_LE(longName.toUtf8().size(), 255);
}

TEST_F(WindowCommandsTest, TheFileMenuSavesTheBrowsersListByteForByte)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef garnets = libraryObjectTitled(*window, QStringLiteral("Garnet Group"), true);
    ASSERT_TRUE(garnets);
    window->selectLibraryObject(garnets);
    // Makes sure that the browser lists the folder itself, since the file's content is compared
    // with this listing at the end.
    ASSERT_EQ(commandsShownTitles(*window), commandsChildTitles(garnets));

    QAction *item = window->menuItemWithAction(QStringLiteral("saveFileList"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(window->window()->findChild<QMenu *>(QStringLiteral("fileMenu"))->actions().contains(item));

    // Cancelled, the panel writes nothing.
    trigger(*window, QStringLiteral("saveFileList"));
    auto *panel = window->window()->findChild<QFileDialog *>(QStringLiteral("saveFileListPanel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_FALSE(panel->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(panel->selectedFiles().front()).fileName(), QStringLiteral("Garnet Group.txt"));
    // Points the panel at the test's folder before cancelling, so that a file written by mistake
    // would land where the next check looks.
    panel->setDirectory(folder.path());
    panel->reject();
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Garnet Group.txt"))));

    // Accepted, the list lands where the panel was pointed.
    trigger(*window, QStringLiteral("saveFileList"));
    // Looked up again, because the second command may have made a new panel and the earlier
    // pointer must not be relied on.
    panel = window->window()->findChild<QFileDialog *>(QStringLiteral("saveFileListPanel"));
    ASSERT_TRUE(panel);
    const QString target = folder.filePath(QStringLiteral("garnets.txt"));
    panel->setDirectory(folder.path());
    panel->selectFile(target);
    // Goes through QDialog, where accept() is public. In QFileDialog it is protected.
    static_cast<QDialog *>(panel)->accept(); // as the Save button does
    QApplication::processEvents();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes, window->browserController()->fileListString().toUtf8());
    EXPECT_TRUE(bytes.startsWith(commandsChildTitles(garnets).front().toUtf8() + '\n'));
    // The total counts files. It equals the number of children only when the folder holds no
    // folders, so that is made sure of first.
    ASSERT_TRUE(std::all_of(garnets->children()->begin(), garnets->children()->end(),
                            [](const TQLibraryObjectRef &child) { return child->isLeaf(); }));
    // The total follows an empty line and is the very end of the file, without a newline after it.
    EXPECT_TRUE(bytes.endsWith(QStringLiteral("\n\nTotal of %1 files").arg(garnets->children()->size()).toUtf8()));
}

TEST_F(WindowCommandsTest, ASidebarClickDuringASearchEndsItAndShowsTheFolder)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef garnets = libraryObjectTitled(*window, QStringLiteral("Garnet Group"), true);
    const TQLibraryObjectRef spinels = libraryObjectTitled(*window, QStringLiteral("Spinel Group"), true);
    ASSERT_TRUE(garnets && spinels);
    window->selectLibraryObject(garnets);
    QLineEdit *field = window->browserController()->searchField();
    ASSERT_TRUE(field);

    // Types key by key, because text that is set from code does not start a search. The assertion
    // returns from this lambda alone, so the test goes on if the title is wrong.
    const auto searchFor = [&](const char *text) {
        field->setFocus();
        QTest::keyClicks(field, text);
        ASSERT_EQ(window->window()->windowTitle(), QStringLiteral("Search Results"));
    };

    // A click on the folder already chosen, and one on another folder.
    for (const TQLibraryObjectRef &clicked : {garnets, spinels}) {
        SCOPED_TRACE(clicked->title().toStdString());
        searchFor("quartz");
        ASSERT_TRUE(commandsShownTitles(*window).contains(QStringLiteral("Alpha-Quartz")));
        commandsClickSidebarRow(*window, clicked);
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(window->selectedLibraryObject(), clicked);
        EXPECT_EQ(commandsShownTitles(*window), commandsChildTitles(clicked));
        EXPECT_EQ(window->window()->windowTitle(), clicked->title());
        EXPECT_FALSE(window->browserController()->searchPanel()->isVisible());
    }

    // With the viewer showing, a click on the chosen folder brings the browser back.
    ASSERT_TRUE(openInViewer(*window, firstListedStructure(*window)));
    commandsClickSidebarRow(*window, spinels);
    EXPECT_TRUE(window->isBrowserVisible());
    EXPECT_EQ(commandsShownTitles(*window), commandsChildTitles(spinels));

    // Going to a found file's folder through the Path menu ends the search too.
    searchFor("quartz");
    const TQLibraryObjectRef quartz = libraryObjectTitled(*window, QStringLiteral("Alpha-Quartz"), false);
    ASSERT_TRUE(quartz);
    selectInBrowser(*window, {quartz});
    // The item is enabled here because the browser shows search results and not the file's folder.
    // In a plain listing of that folder it is disabled, and this call would do nothing.
    trigger(*window, QStringLiteral("updatePathForMenuSelection"));
    const TQLibraryObjectRef holder = window->libraryController()->parentForChildObject(quartz);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(window->selectedLibraryObject(), holder);
    EXPECT_EQ(commandsShownTitles(*window), commandsChildTitles(holder));
    EXPECT_EQ(window->window()->windowTitle(), holder->title());
}

TEST_F(WindowCommandsTest, FindStartsTheSearchFromTheBrowserAndFromTheViewer)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef garnets = libraryObjectTitled(*window, QStringLiteral("Garnet Group"), true);
    ASSERT_TRUE(garnets);
    window->selectLibraryObject(garnets);
    QLineEdit *field = window->browserController()->searchField();
    ASSERT_TRUE(field);
    // Text put in the field without typing starts no search of its own.
    field->setText(QStringLiteral("quartz"));
    // Moves the focus away from the field, so that finding it there later is the work of the key.
    window->browserIconScrollView()->setFocus();
    ASSERT_EQ(commandsShownTitles(*window), commandsChildTitles(garnets));

    QTest::keyClick(window->window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(commandsShownTitles(*window).contains(QStringLiteral("Alpha-Quartz")));
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Search Results"));
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));

    // From the viewer: back to the browser, the field focused and the search run.
    window->browserController()->cancelSearch(field);
    ASSERT_EQ(commandsShownTitles(*window), commandsChildTitles(garnets));
    ASSERT_TRUE(openInViewer(*window, firstListedStructure(*window)));
    field->setText(QStringLiteral("quartz"));
    // Showing the view's GL surface leaves no window active here (no window manager).
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    // Puts the focus in the drawing, the least helpful place for the key. It has to work from
    // there, bring back the browser and move the focus to its field.
    window->graphView()->setFocus();
    QTest::keyClick(window->window(), Qt::Key_F, Qt::ControlModifier);
    // Waits for both conditions together, because changing from the viewer to the browser and
    // running the search need not be finished when the key press returns.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->isBrowserVisible() && commandsShownTitles(*window).contains(QStringLiteral("Alpha-Quartz")); },
        3000));
    EXPECT_FALSE(window->isViewerVisible());
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Search Results"));
}

} // namespace main_window_test
