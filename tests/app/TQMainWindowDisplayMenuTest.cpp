// The display commands as a user reaches them in the running program: the
// Display menu of the menu bar, its shortcuts, the 3-D view's context menu
// and the toolbar's model control; and every command of the window within
// reach of a menu, a toolbar or the context menu, with no shortcut shared.
#include "MainWindowTestSupport.h"

#include "app/TQViewerLegendBridge.h"
#include "app/TQViewerScaleBarBridge.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQPreferencesController.h"

#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <map>
#include <set>

namespace main_window_test {

namespace {

// The model commands in the order of their model types, 1 to 6.
const char *const kDisplayModelCommands[] = {"doBallAndStick", "doSpaceFilling", "doPolyhedral",
                                             "doWireFrame",    "doStick",        "doThermalEllipsoids"};

// The first of the bundled structures of those titles that the viewer shows
// and that answers the question; it stays in the viewer.
TQLibraryObjectRef displayShowFirstStructure(TQWindowController &window, const QStringList &titles,
                                             const std::function<bool(const TQStructure &)> &wanted)
{
    // Titles are tried in the given order, and a missing one is skipped. The loop stops at the
    // first match, so no later candidate replaces it in the viewer; null means that none matched.
    for (const QString &title : titles) {
        const TQLibraryObjectRef candidate = libraryObjectTitled(window, title, false);
        if (!candidate)
            continue;
        // The question is put to the structure the viewer holds, so the candidate has to be shown
        // before it can be judged.
        window.showViewerForLibraryObject(candidate);
        const std::shared_ptr<TQStructure> shown = window.viewerController()->curStructure();
        if (shown && wanted(*shown))
            return candidate;
    }
    return nullptr;
}

// A bundled crystal whose document carries thermal ellipsoids.
TQLibraryObjectRef displayCrystalWithEllipsoids(TQWindowController &window)
{
    // Ellipsoids matter because the sixth model type cannot be chosen without them.
    return displayShowFirstStructure(
        window, {QStringLiteral("Rutile"), QStringLiteral("Corundum"), QStringLiteral("Alpha-Quartz")},
        [](const TQStructure &structure) { return structure.hasEllipsoids(); });
}

// Shows the first bundled molecule found and returns it, or null if there is none, which callers
// have to check.
TQLibraryObjectRef displayMolecule(TQWindowController &window)
{
    return displayShowFirstStructure(
        window, {QStringLiteral("Caffeine"), QStringLiteral("Benzene"), QStringLiteral("Methane")},
        [](const TQStructure &structure) { return structure.isMolecule(); });
}

// Every visible structure of the view shows the model type.
bool displayAllOfModelType(const TQWindowController &window, int modelType)
{
    const auto shown = window.graphView()->visibleStructures();
    // The test for an empty list is needed because all_of is true for no elements, and a blank
    // view would otherwise pass.
    return !shown.empty() && std::all_of(shown.begin(), shown.end(), [modelType](const auto &structure) {
        return structure->modelType() == modelType;
    });
}

// A point three quarters across and down the 3-D view, in window coordinates: in a view of 800 by
// 600 it is (600, 450) before the view's own offset is added.
QPoint displayViewPointInWindow(const TQWindowController &window)
{
    TQMainGraphView *view = window.graphView();
    return view->mapTo(window.window(), QPoint(view->width() * 3 / 4, view->height() * 3 / 4));
}

// A right-click on the 3-D view, as the display server delivers it.
QMenu *displayRightClickView(const TQWindowController &window)
{
    // Sent to the native window instead of the widget, so Qt itself finds the widget under the
    // point and raises the context menu. That is why the position is in window coordinates.
    QTest::mouseClick(window.window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      displayViewPointInWindow(window));
    // The controller's menu object is fetched first and then watched for up to three seconds; null
    // tells the caller that it never appeared.
    QMenu *menu = window.viewerController()->contextualMenu();
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
}

} // namespace

// Adds nothing to its base; it gives the display tests a suite name of their own.
class MainWindowDisplayTest : public MainWindowTest
{
};

// The parameter goes to chooseDrawingPath, so each TEST_P below runs once for each of the two
// drawing paths.
class MainWindowDisplayPathTest : public MainWindowDisplayTest, public ::testing::WithParamInterface<bool>
{
};

// Names the runs by path, so a failure shows which one it belongs to instead of a bare index.
INSTANTIATE_TEST_SUITE_P(BothPaths, MainWindowDisplayPathTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

// ---- The Display menu ------------------------------------------------------------------------------

TEST_P(MainWindowDisplayPathTest, EachModelTypeChosenFromTheMenuBarChangesTheStructureAndItsPicture)
{
    // The path has to be chosen before the program starts.
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef crystal = displayCrystalWithEllipsoids(*window);
    ASSERT_TRUE(crystal) << "the bundled library holds no crystal with ellipsoids";
    ASSERT_TRUE(openInViewer(*window, crystal));
    TQMainGraphView *view = window->graphView();
    QImage before = view->grabFramebuffer();

    // Each type in turn, starting after the one the document chose, so every
    // choice is a change.
    const int first = window->viewerController()->curStructure()->modelType();
    // Steps round the six types and ends on the first one. If the document chose 4, the order is
    // 5, 6, 1, 2, 3, 4: step 1 gives (4 - 1 + 1) % 6 + 1 = 5.
    for (int step = 1; step <= 6; ++step) {
        const int modelType = (first - 1 + step) % 6 + 1;
        // Model types count from 1 and the array from 0.
        SCOPED_TRACE(kDisplayModelCommands[modelType - 1]);
        ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("Display"),
                                      QString::fromLatin1(kDisplayModelCommands[modelType - 1])));
        EXPECT_TRUE(displayAllOfModelType(*window, modelType));
        // Each picture is compared with the one just before it, so a choice that redraws nothing
        // fails even if earlier ones worked.
        const QImage after = view->grabFramebuffer();
        EXPECT_GT(differingPixels(before, after), 200) << "the picture did not change";
        before = after;
    }
    // OpenGL keeps an error until it is read, so this single check also covers the drawing done in
    // the loop.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(MainWindowDisplayPathTest, TheViewsContextMenuHoldsTheDisplayCommandsAndTheyWork)
{
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold && openInViewer(*window, gold));
    const std::shared_ptr<TQStructure> structure = window->viewerController()->curStructure();

    QMenu *menu = displayRightClickView(*window);
    ASSERT_TRUE(menu) << "a right-click shows no menu";
    QStringList commands;
    // The commands are gathered in menu order without separators, because the comparison below is
    // of order as well as content.
    for (const QAction *item : menu->actions()) {
        if (!item->isSeparator())
            commands << TQWindowController::actionOfMenuItem(item);
    }
    QStringList displayCommands;
    // The expected list is read from the menu bar itself, so a command added to the Display menu
    // must appear in the context menu too.
    for (QAction *item : window->window()->menuBar()->actions()) {
        if (item->menu() && item->text() == QStringLiteral("Display")) {
            for (const QAction *displayItem : item->menu()->actions()) {
                if (!displayItem->isSeparator())
                    displayCommands << TQWindowController::actionOfMenuItem(displayItem);
            }
        }
    }
    // "copy" is the one extra command and comes last.
    EXPECT_EQ(commands, displayCommands + QStringList{QStringLiteral("copy")});

    // Validated as the menu bar's items are, and they act.
    const bool labels = structure->areAtomLabelsVisible();
    // One action serves both menus, so its title can be read here and the same object clicked in
    // the context menu.
    QAction *labelsItem = window->menuItemWithAction(QStringLiteral("toggleAtomLabels"));
    // The title names what a click will do, not the present state: with labels hidden it offers to
    // show them.
    EXPECT_EQ(labelsItem->text(), labels ? QStringLiteral("Hide Atom Labels") : QStringLiteral("Show Atom Labels"));
    ASSERT_TRUE(clickMenuItem(menu, labelsItem));
    EXPECT_NE(structure->areAtomLabelsVisible(), labels);
    // Taken after the labels were toggled, as the picture the wire-frame drawing is compared with
    // further down.
    const QImage withLabels = window->graphView()->grabFramebuffer();

    // A click with Control held shows the same menu.
    TQModifierKeys::setOverride(Qt::MetaModifier);
    // The click event itself carries no modifier; the held key comes only from the override. The
    // override is lifted right after the click, or later clicks would count as Control-clicks too.
    QTest::mouseClick(window->graphView(), Qt::LeftButton, Qt::NoModifier,
                      window->graphView()->rect().center() + QPoint(window->graphView()->width() / 4, 0));
    TQModifierKeys::setOverride(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000)) << "a Control-click shows no menu";
    // The labels were toggled once since the title was last read, so the two titles have changed
    // places.
    EXPECT_EQ(labelsItem->text(), labels ? QStringLiteral("Show Atom Labels") : QStringLiteral("Hide Atom Labels"));
    ASSERT_TRUE(clickMenuItem(menu, window->menuItemWithAction(QStringLiteral("doWireFrame"))));
    // Type 4 is doWireFrame, the fourth entry of kDisplayModelCommands.
    EXPECT_TRUE(displayAllOfModelType(*window, 4));
    EXPECT_GT(differingPixels(withLabels, window->graphView()->grabFramebuffer()), 200);

    // Choosing an item closed the menu, so it has to be opened again for the next command.
    menu = displayRightClickView(*window);
    ASSERT_TRUE(menu);
    const bool legend = window->viewerController()->isLegendVisible();
    ASSERT_TRUE(clickMenuItem(menu, window->menuItemWithAction(QStringLiteral("toggleLegend"))));
    EXPECT_NE(window->viewerController()->isLegendVisible(), legend);
}

// ---- Titles and check marks ---------------------------------------------------------------------------

namespace {

// The values index both the states of a DisplayRow and kDisplayStateNames, so all three must keep
// the same order. The last entry is not a state but the count, and has to stay last.
enum DisplayState { DisplayInBrowser, DisplayCrystal, DisplayCrystalChanged, DisplayMolecule, kDisplayStateCount };

using DisplayExpectation = MenuItemExpectation;

// One command of the Display menu with what its item shows in each state. The toggleAxes row, for
// example, reads "Show Axes" in the browser, "Hide Axes" for the crystal and "Show Axes" again
// once the axes are switched off.
struct DisplayRow {
    const char *action;
    // In the order of DisplayState; the array size follows the enum's count.
    std::array<DisplayExpectation, kDisplayStateCount> states;
};


// Crystal: ball-and-stick, no labels, axes, legend and scale bar shown, no
// spin, no stereo, orthographic, rotation mode. CrystalChanged: each of those
// changed by its shortcut (perspective from the menu).
const DisplayRow kDisplayRows[] = {
    {"doBallAndStick", {{kItemOffUnchecked, kItemOnChecked, kItemOnUnchecked, kItemOn}}},
    {"doSpaceFilling", {{kItemOffUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOn}}},
    {"doPolyhedral", {{kItemOffUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOn}}},
    {"doWireFrame", {{kItemOffUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOn}}},
    {"doStick", {{kItemOffUnchecked, kItemOnUnchecked, kItemOnUnchecked, kItemOn}}},
    {"doThermalEllipsoids", {{kItemOffUnchecked, kItemOnUnchecked, kItemOnChecked, kItemOffUnchecked}}},
    {"toggleAtomLabels",
     {{{0, "Show Atom Labels", -1}, {1, "Show Atom Labels", -1}, {1, "Hide Atom Labels", -1}, kItemOn}}},
    {"toggleAxes", {{{0, "Show Axes", -1}, {1, "Hide Axes", -1}, {1, "Show Axes", -1}, kItemOn}}},
    {"toggleLegend", {{kItemOff, {1, "Hide Legend", -1}, {1, "Show Legend", -1}, kItemOn}}},
    {"toggleScaleBar", {{kItemOff, {1, "Hide Scale Bar", -1}, {1, "Show Scale Bar", -1}, kItemOn}}},
    {"toggleAutoRotation",
     {{{1, "Start Auto Rotation", -1}, {1, "Start Auto Rotation", -1}, {1, "Stop Auto Rotation", -1}, kItemOn}}},
    {"toggleRedBlueStereo",
     {{{1, "Enable Red/Blue Stereo", -1}, {1, "Enable Red/Blue Stereo", -1}, {1, "Disable Red/Blue Stereo", -1},
       kItemOn}}},
    {"enablePerspective", {{kItemOnUnchecked, kItemOnUnchecked, kItemOnChecked, kItemOn}}},
    {"enableOrthographic", {{kItemOnChecked, kItemOnChecked, kItemOnUnchecked, kItemOn}}},
    {"enableRotationMode", {{kItemOnChecked, kItemOnChecked, kItemOnUnchecked, kItemOn}}},
    {"enableMeasurementMode", {{kItemOnUnchecked, kItemOnUnchecked, kItemOnChecked, kItemOn}}},
    {"autoScale", {{kItemOn, kItemOn, kItemOn, kItemOn}}},
    {"zoomIn", {{kItemOn, kItemOn, kItemOn, kItemOn}}},
    {"zoomOut", {{kItemOn, kItemOn, kItemOn, kItemOn}}},
    {"viewPreviousFile", {{kItemOff, kItemOn, kItemOn, kItemOn}}},
    {"viewNextFile", {{kItemOff, kItemOn, kItemOn, kItemOn}}},
    {"addViewerFileToFavourites", {{kItemOn, kItemOn, kItemOn, kItemOn}}},
};

// Goes into the failure trace, so a wrong title or check mark can be traced to its state.
const char *const kDisplayStateNames[] = {"browser", "crystal", "crystal changed by its shortcuts", "molecule"};

// The Display menu opened from the menu bar shows each item as the table says.
void expectDisplayMenuInState(TQWindowController &window, DisplayState state)
{
    SCOPED_TRACE(kDisplayStateNames[state]);
    // Opened as a user opens it, because titles and check marks are brought up to date by the
    // validation that comes with opening.
    QMenu *menu = openMenuBarMenu(window.window(), QStringLiteral("Display"));
    ASSERT_TRUE(menu);
    for (const DisplayRow &row : kDisplayRows) {
        QAction *item = window.menuItemWithAction(QString::fromLatin1(row.action));
        // The item must exist and also lie directly in this menu; an action found elsewhere in the
        // window is not enough.
        ASSERT_TRUE(item && menu->actions().contains(item)) << row.action;
        expectMenuItemShows(item, row.states[state], row.action);
    }
    // An open menu would take the key presses that follow in the test.
    closeMenu(menu);
}

} // namespace

TEST_F(MainWindowDisplayTest, TitlesAndCheckMarksFollowTheStateAndTheShortcutsChangeIt)
{
    // Both settings are stored before the program starts, so that the first state has orthographic
    // projection and no stereo, as the table expects.
    storeBeforeStart(QStringLiteral("UsePerspective"), false);
    storeBeforeStart(QStringLiteral("UseStereo"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    expectDisplayMenuInState(*window, DisplayInBrowser);

    ASSERT_TRUE(displayCrystalWithEllipsoids(*window));
    TQViewerController *viewer = window->viewerController();
    // Kept so that the checks after the shortcuts look at the very structure that was prepared
    // here.
    const std::shared_ptr<TQStructure> crystal = viewer->curStructure();
    // The state the table starts from, whatever the document stored.
    viewer->doBallAndStick();
    crystal->showAtomLabels(false);
    crystal->setAxesVisible(true);
    viewer->showLegend(true);
    viewer->showScaleBar(true);
    expectDisplayMenuInState(*window, DisplayCrystal);

    // Eight keys, in the order of the first eight checks below: 6 for model type 6 through to M
    // for measurement mode.
    for (const Qt::Key key : {Qt::Key_6, Qt::Key_N, Qt::Key_X, Qt::Key_G, Qt::Key_B, Qt::Key_R, Qt::Key_E, Qt::Key_M})
        pressKeysInWindow(*window, key, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("Display"), QStringLiteral("enablePerspective")));
    // What the shortcuts did, beside what the menu says.
    EXPECT_TRUE(displayAllOfModelType(*window, 6));
    // Structure, viewer and graph view are asked directly, since a menu could show a state that
    // was never applied.
    EXPECT_TRUE(crystal->areAtomLabelsVisible());
    EXPECT_FALSE(crystal->axesVisible());
    EXPECT_FALSE(viewer->isLegendVisible());
    EXPECT_FALSE(viewer->isScaleBarVisible());
    EXPECT_TRUE(window->graphView()->isAutoRotating());
    EXPECT_TRUE(crystal->plotSpecs()->useRedBlueStereo());
    EXPECT_TRUE(window->graphView()->measurementMode());
    EXPECT_TRUE(crystal->plotSpecs()->usePerspective());
    expectDisplayMenuInState(*window, DisplayCrystalChanged);
    // The same key stops the rotation it started, before the molecule replaces the crystal.
    pressKeysInWindow(*window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(window->graphView()->isAutoRotating());

    // With a molecule the ellipsoid command is the only one the table expects to be off.
    ASSERT_TRUE(displayMolecule(*window)) << "the bundled library holds no molecule";
    expectDisplayMenuInState(*window, DisplayMolecule);
}

TEST_F(MainWindowDisplayTest, TheToolbarsModelControlChoosesTheModelAndShowsTheCurrentOne)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef molecule = displayMolecule(*window);
    ASSERT_TRUE(molecule && openInViewer(*window, molecule));
    // The control is wrapped in a QWidgetAction; the widget to click is its default widget, not
    // the action.
    auto *item = qobject_cast<QWidgetAction *>(window->toolbarItemWithIdentifier(QStringLiteral("PKModelTypeToolbarItem")));
    ASSERT_TRUE(item);
    EXPECT_TRUE(window->toolbar()->actions().contains(item)) << "the viewer's toolbar shows the control";
    const QWidget *control = item->defaultWidget();
    // Finds a button by its object name, segment0 to segment5; null if there is none, which is why
    // the loop tests the pointer before using it.
    const auto segment = [control](int index) {
        return control->findChild<QToolButton *>(QStringLiteral("segment%1").arg(index));
    };
    // Stops at five because the sixth segment, for ellipsoids, is disabled for a molecule. Segment
    // 0 stands for model type 1, hence the index + 1 below.
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(segment(index) && segment(index)->isEnabled());
        QTest::mouseClick(segment(index), Qt::LeftButton);
        EXPECT_TRUE(displayAllOfModelType(*window, index + 1));
        // Pending events are handled first, so that an update of the control posted by the click
        // has reached the buttons.
        QCoreApplication::processEvents();
        // All six buttons are looked at, so a previous choice that stayed checked is caught as
        // well.
        for (int other = 0; other < 6; ++other) {
            EXPECT_EQ(segment(other)->isChecked(), other == index) << other;
        }
    }
    EXPECT_FALSE(segment(5)->isEnabled()) << "a molecule without ellipsoids";
}

// ---- Every command in reach, every shortcut once ---------------------------------------------------

namespace {

// The commands the window, the viewer and the application validate: each
// must be carried by an item a user can reach. (The desktop here has no
// Messages or AirDrop services, so those two commands have no items.)
const char *const kReachableCommands[] = {
    "viewPreviousFile", "viewNextFile", "toggleAutoRotation", "toggleAtomLabels", "toggleAxes", "doBallAndStick",
    "doSpaceFilling", "doPolyhedral", "doWireFrame", "doStick", "doThermalEllipsoids", "toggleRedBlueStereo",
    "enableRotationMode", "enableMeasurementMode", "enablePerspective", "enableOrthographic", "toggleScaleBar",
    "toggleLegend", "autoScale", "zoomIn", "zoomOut", "addViewerFileToFavourites",
    "modelTypeChangedBySegmentedButton",
    "printDocument", "runPageLayout", "copy", "openInMail", "openInPhotos", "openInVellorantide",
    "openInOmberquillasane", "openInTumbervaskoth", "addToVellorantideWindow", "setSpinAboutNearestCellAxis",
    "setSpinAboutScreenVertical", "toggleInspector", "toggleSidebarWithMenu", "setSidebarContentWithMenu",
    "showViewer", "hideViewer", "toggleViewer", "enterPresentationMode", "exitPresentationMode", "showBrowserList",
    "showBrowserIcons", "toggleFolders", "saveFileList", "showAddUserFilesSheet", "clearRecentFiles",
    "toggleFavourite", "removeSelectedItems", "addNewFolder", "showInFinder", "enableOrDisableFilePathMenu",
    "updatePathForMenuSelection",
    "checkForUpdate", "toggleHandTracking", "showAboutWindow", "showPreferencesPanel", "showStructureOfTheDay",
    "showRandomStructure", "showUsersGuide",
};

// Keys the window takes itself, which no enabled item may carry.
const char *const kReservedKeys[] = {"Ctrl+W"};

// Walks the menu depth first and appends to the list. An item with a submenu is added before its
// contents, so a command on the parent item counts too; submenus are read without being opened.
void collectMenu(const QMenu *menu, std::vector<QAction *> &items)
{
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        items.push_back(item);
        if (item->menu())
            collectMenu(item->menu(), items);
    }
}

// Every item a user can reach now: the menus of the menu bar, each opened
// as a user opens it (so it is validated), the toolbar's items with their
// menu forms, and the 3-D view's context menu while the viewer shows.
std::vector<QAction *> reachableItems(TQWindowController &window)
{
    std::vector<QAction *> items;
    for (QAction *top : window.window()->menuBar()->actions()) {
        if (!top->menu())
            continue;
        // The ampersand marks the mnemonic letter in a Qt title and is removed to get the plain
        // name.
        QMenu *menu = openMenuBarMenu(window.window(), QString(top->text()).remove(QLatin1Char('&')));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void; the check below skips the menu instead.
        EXPECT_TRUE(menu) << top->text().toStdString();
        if (!menu)
            continue;
        collectMenu(menu, items);
        // Closed before the next one is opened, so that only one menu is up at a time.
        closeMenu(menu);
    }
    for (QAction *item : window.toolbar()->actions()) {
        items.push_back(item);
        // The menu form is an action separate from the toolbar item, and may hold a whole submenu
        // of commands; both are counted.
        if (QAction *form = window.menuFormRepresentationOfToolbarItem(item)) {
            items.push_back(form);
            if (form->menu())
                collectMenu(form->menu(), items);
        }
    }
    // While the browser shows there is no 3-D view to right-click.
    if (window.isViewerVisible()) {
        QMenu *menu = displayRightClickView(window);
        EXPECT_TRUE(menu) << "no context menu on the 3-D view";
        if (menu) {
            collectMenu(menu, items);
            closeMenu(menu);
        }
    }
    return items;
}

// Groups the enabled items by shortcut text and expects one holder for each. Because the holders
// form a set of pointers, an action reached through both the menu bar and the context menu counts
// once; only two different actions with the same key fail.
void expectEveryShortcutOnce(const std::vector<QAction *> &items, const char *state)
{
    SCOPED_TRACE(state);
    std::map<QString, std::set<QAction *>> byKey;
    for (QAction *item : items) {
        // Disabled items are left out, so two commands may share a key as long as they are not
        // enabled in the same state.
        if (!item->isEnabled())
            continue;
        // An action can have several shortcuts, and each of them may clash.
        for (const QKeySequence &key : item->shortcuts())
            byKey[key.toString()].insert(item);
    }
    for (const auto &[key, holders] : byKey) {
        // Collected only for the failure message, to name every command that holds the key.
        QStringList names;
        for (const QAction *holder : holders)
            names << TQWindowController::actionOfMenuItem(holder);
        EXPECT_EQ(holders.size(), 1u) << key.toStdString() << " is carried by " << names.join(", ").toStdString();
    }
    for (const char *reserved : kReservedKeys) {
        // The reserved key goes through QKeySequence as well, so both sides of the comparison are
        // spelled alike.
        EXPECT_EQ(byKey.count(QKeySequence(QString::fromLatin1(reserved)).toString()), 0u) << reserved;
    }
}

} // namespace

TEST_F(MainWindowDisplayTest, EveryCommandIsWithinReachAndNoTwoEnabledItemsShareAShortcut)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    // Gathered over all three walks, since a command only has to be within reach in one state.
    // Shortcuts are checked within each walk instead, because which items are enabled changes from
    // state to state.
    std::set<QString> carried;
    const auto walk = [&](const char *state) {
        const std::vector<QAction *> items = reachableItems(*window);
        for (const QAction *item : items)
            carried.insert(TQWindowController::actionOfMenuItem(item));
        expectEveryShortcutOnce(items, state);
    };
    // A file of the user's, outside the library, chosen among the recent
    // files, enables most of the File menu (Show in File Manager too).
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold);
    const QString own = folder.filePath(QStringLiteral("Own Gold.tqdx"));
    // A copy in the test's own folder gives a file that does not belong to the library.
    ASSERT_TRUE(QFile::copy(gold->fileURL().toLocalFile(), own));
    run.controller->openDocumentsNamed({own});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isViewerVisible(); }, 15000));
    // Opening the file brought up the viewer, but the first walk is meant for the browser.
    window->hideViewer(nullptr);
    const TQLibraryObjectRef recents = run.controller->libraryController()->recentFiles();
    window->selectLibraryObject(recents);
    TQLibraryObjectRef ownFile;
    // The opened file is recognised by its URL; ownFile stays null if the list does not hold it.
    for (const TQLibraryObjectRef &listed : window->browserController()->libraryObjects()) {
        if (listed->fileURL() == QUrl::fromLocalFile(own))
            ownFile = listed;
    }
    ASSERT_TRUE(ownFile) << "the opened file is not among the recent files";
    window->browserController()->selectLibraryObject_deselectOthers(ownFile, true);
    // Called directly after selecting, so the window has responded to the new selection before the
    // menus are opened.
    window->browserController()->respondToSelectionChangedNotification();
    walk("browser");
    // Asked after the walk, because opening the menus is what validates their items.
    EXPECT_TRUE(window->menuItemWithAction(QStringLiteral("showInFinder"))->isEnabled());
    ASSERT_TRUE(displayCrystalWithEllipsoids(*window));
    // Waits for a first drawn frame, up to 15 seconds, before the context menu is called up on the
    // view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->graphView()->hasDrawnFrame(); }, 15000));
    walk("crystal viewer");
    ASSERT_TRUE(displayMolecule(*window));
    walk("molecule viewer");
    // Checked last, when all walks have added their commands; EXPECT lets one run list every
    // command without an item.
    for (const char *command : kReachableCommands) {
        EXPECT_TRUE(carried.count(QString::fromLatin1(command))) << command << " has no item";
    }
}

// The shortcut that two items once shared runs its command now.
TEST_F(MainWindowDisplayTest, ControlShiftRChoosesARandomStructureAndShowInFileManagerHasItsOwnKey)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    // The viewer must be hidden at the start, or its being visible later would not show that the
    // key did anything.
    ASSERT_FALSE(window->isViewerVisible());
    pressKeysInWindow(*window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isViewerVisible(); }, 15000));
    // Which structure appears is left to chance, so the test only asks that there is one.
    EXPECT_TRUE(window->viewerController()->curLibraryObject());
    EXPECT_NE(window->menuItemWithAction(QStringLiteral("showInFinder"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+R")));
}

} // namespace main_window_test
