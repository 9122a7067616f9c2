// The program as its entry point runs it: the main window's start on the
// bundled library, opening a structure from the grid, going back, quitting
// and starting again.
#include "MainWindowTestSupport.h"
#include "render/engine/TQDrawingPath.h"

#include "app/TQViewerLegendBridge.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "view/TQLegendView.h"
#include "view/TQStructureWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

namespace main_window_test {

namespace {

// Upper limit in milliseconds for one wait. qWaitFor returns as soon as its condition holds, so a
// generous limit only costs time when a test is about to fail.
constexpr int kStartTimeoutMs = 15000;

// The bundled document of that file name (without extension).
TQLibraryObjectRef bundledStructure(const QString &name)
{
    const QString path = bundledDocumentPath(name);
    // An unknown name gives an empty path and so a null reference, which the caller must check
    // before using it.
    return path.isEmpty() ? nullptr : TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(path));
}

// Runs the event loop until the grid lists a structure, since the grid is filled only after the
// sidebar has restored its selection, some time after start() returns. The result is false on
// timeout, so callers assert it before they use firstListedStructure().
bool waitForListing(const TQWindowController &window)
{
    return QTest::qWaitFor([&window] { return firstListedStructure(window) != nullptr; }, kStartTimeoutMs);
}

// A missing graph view counts as "not yet" rather than as an error. Tests wait here before reading
// pixels, because the viewer can be visible before its view has drawn.
bool waitForFirstFrame(const TQWindowController &window)
{
    return QTest::qWaitFor(
        [&window] { return window.graphView() && window.graphView()->hasDrawnFrame(); }, kStartTimeoutMs);
}

// The widget must be a descendant of the window, as QWidget::mapTo requires. The result is in
// logical pixels and has to be scaled before it is used on a grabbed picture.
QRect regionInWindow(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(MainWindowTest, StartsInBrowserModeOnTheBundledLibraryAtItsDefaultSize)
{
    // Stored before the run is created so that the start already reads it; otherwise the
    // Structure-of-the-Day window could open as well.
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(window);
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));

    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(mainWindow->geometry().size(), QSize(1280, 800));
    // The tolerance absorbs integer rounding. On a screen 1920 wide, a centred window of 1280
    // spans 320 to 1599, and QRect::center() gives 959 where half the width is 960.
    EXPECT_NEAR(mainWindow->geometry().center().x(), visible.width() / 2, 2);
    EXPECT_TRUE(window->isBrowserVisible());
    EXPECT_FALSE(window->isViewerVisible());
    EXPECT_TRUE(window->isSidebarVisible());
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_NEAR(window->sidebarViewController()->width(), 241, 2);
    EXPECT_EQ(window->browserViewMode(), 1);

    // The sidebar restores a selection half a second after the start; the
    // grid then lists it.
    ASSERT_TRUE(waitForListing(*window)) << "the browser lists no structure of the bundled library";
    ASSERT_TRUE(window->selectedLibraryObject());
    EXPECT_NE(window->browserBottomBarLabel()->text(), QStringLiteral("No items"));
    // A filled listing does not mean that its items have been painted, so the event loop runs a
    // little longer before the picture is taken.
    QTest::qWait(300);

    const QImage shot = mainWindow->grab().toImage();
    // The picture is saved beside the test program before the colour checks run, so it is there to
    // look at when they fail.
    const QString artefacts = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("artefacts"));
    QDir().mkpath(artefacts);
    EXPECT_TRUE(shot.save(QDir(artefacts).filePath(QStringLiteral("main-window-browser.png"))));
    const double dpr = shot.devicePixelRatio();
    // The grabbed picture is in device pixels while widget positions are logical. At a ratio of 2,
    // a sidebar at (0, 40) sized 241 x 700 becomes (0, 80) sized 482 x 1400. Without the scaling
    // the colour counts would be taken from the wrong part of the picture.
    const auto scaled = [dpr](QRect r) { return QRect((QPointF(r.topLeft()) * dpr).toPoint(), r.size() * dpr); };
    EXPECT_GT(distinctColours(shot, shot.rect()), 50) << "the window's picture is blank";
    EXPECT_GT(distinctColours(shot, scaled(regionInWindow(window->sidebarViewController(), mainWindow))), 8)
        << "the sidebar shows nothing";
    EXPECT_GT(distinctColours(shot, scaled(regionInWindow(window->browserIconScrollView(), mainWindow))), 20)
        << "the grid shows nothing";
}

// The Structure-of-the-Day window opens at launch only when asked; the update
// check is scheduled either way.
TEST_F(MainWindowTest, StructureOfTheDayOpensAtLaunchOnlyWhenAskedAndTheUpdateCheckIsAlwaysScheduled)
{
    // The true pass comes first, so the second pass has to honour a stored false that replaces an
    // earlier true.
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), show);
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        const auto dayWindow = run.controller->structureWindowController();
        // A controller that was not created and one whose window is hidden both count as "not
        // shown"; the null check also guards the call to window().
        EXPECT_EQ(dayWindow && dayWindow->window()->isVisible(), show);
        EXPECT_EQ(run.updateChecksScheduled, 1);
        // The run ends inside the loop, so the next pass starts a fresh program with the newly
        // stored setting.
        run.quit();
        run.stop();
    }
}

// Runs the suite's tests once for each drawing path: false becomes the instance Path320 and true
// becomes Path410, and those names appear in the test output.
INSTANTIATE_TEST_SUITE_P(BothPaths, MainWindowPathTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

TEST_P(MainWindowPathTest, DoubleClickingAGridItemOpensItInTheViewerAndGoingBackShowsTheBrowser)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    // The path is chosen before the program starts, so that it is in force by the time the views
    // are set up.
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    // Confirms that the choice took effect, so a run named Path410 cannot pass while drawing with
    // the 320 profile.
    EXPECT_EQ(TQDrawingPath::use320Profile(), !GetParam());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(waitForListing(*window));

    const TQLibraryObjectRef object = firstListedStructure(*window);
    TQCollectionViewItem *item =
        window->browserController()->collectionViewController()->collectionViewItemForLibraryObject(object);
    // The item or its view may be null, and the click below dereferences both, so the test stops
    // here in that case.
    ASSERT_TRUE(item && item->view());
    QTest::mouseDClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());

    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isViewerVisible(); }, kStartTimeoutMs));
    EXPECT_FALSE(window->isBrowserVisible());
    EXPECT_EQ(window->viewerController()->curLibraryObject(), object);
    ASSERT_TRUE(waitForFirstFrame(*window));
    TQMainGraphView *view = window->graphView();
    const std::shared_ptr<TQStructure> primary = window->viewerController()->curStructure();
    ASSERT_TRUE(primary);
    const QImage frame = view->grabFramebuffer();
    // The point is in framebuffer pixels, matching the grabbed frame, so no scaling by the device
    // pixel ratio is needed here.
    const QPoint atom = framebufferPointOfCentralAtom(*view, *primary);
    EXPECT_TRUE(differsFromBackground(frame, atom)) << "nothing drawn at the primary structure's centre";
    const QString artefacts = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("artefacts"));
    QDir().mkpath(artefacts);
    window->window()->grab().save(
        QDir(artefacts).filePath(QStringLiteral("main-window-viewer-%1.png").arg(GetParam() ? "410" : "320")));
    // The window title continues after an em dash set between spaces, and only the part before the
    // first one is compared: "Gold — Elements" gives "Gold". A title without the dash is compared
    // whole.
    EXPECT_EQ(window->window()->windowTitle().section(QStringLiteral(" \u2014 "), 0, 0), object->title());
    // OpenGL keeps an error recorded until it is read, so this also catches one raised by earlier
    // drawing calls, not just by the last.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    window->hideViewer(nullptr);
    // There is no wait here: the switch back to the browser has to be complete when hideViewer()
    // returns.
    EXPECT_TRUE(window->isBrowserVisible());
    EXPECT_FALSE(window->isViewerVisible());
    EXPECT_EQ(window->browserController()->libraryObjects().empty(), false);
}

// Choosing a structure in the sidebar opens it as a double click does;
// choosing its folder again shows the browser.
TEST_P(MainWindowPathTest, ChoosingAStructureInTheSidebarOpensItAndItsFolderShowsTheBrowser)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(waitForListing(*window));
    QTest::qWait(700); // the sidebar's restored choice comes half a second after the start
    // Remembered now because choosing the structure below replaces the sidebar's selection, and
    // the folder is needed to go back.
    const TQLibraryObjectRef folder = window->selectedLibraryObject();
    const TQLibraryObjectRef object = firstListedStructure(*window);
    ASSERT_TRUE(folder && object);

    // Unlike showViewerForLibraryObject(), which leaves the folder chosen, this makes the
    // structure itself the sidebar's selection.
    window->selectLibraryObject(object);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isViewerVisible(); }, kStartTimeoutMs));
    EXPECT_EQ(window->selectedLibraryObject(), object);
    EXPECT_EQ(window->viewerController()->curLibraryObject(), object);
    ASSERT_TRUE(waitForFirstFrame(*window));
    TQMainGraphView *view = window->graphView();
    const std::shared_ptr<TQStructure> primary = window->viewerController()->curStructure();
    ASSERT_TRUE(primary);
    EXPECT_TRUE(differsFromBackground(view->grabFramebuffer(), framebufferPointOfCentralAtom(*view, *primary)))
        << "nothing drawn at the primary structure's centre";

    window->selectLibraryObject(folder);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isBrowserVisible(); }, kStartTimeoutMs));
    EXPECT_FALSE(window->isViewerVisible());
}

TEST_F(MainWindowTest, QuittingSavesTheListsAndTheNextStartRestoresTheSelection)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    QString chosenTitle;
    QString openedPath;
    {
        // The first run lives in its own block, so it is destroyed before the second one starts on
        // the same settings file.
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        const std::shared_ptr<TQWindowController> window = run.window();
        ASSERT_TRUE(waitForListing(*window));
        // A folder other than the one the first start chooses.
        const TQLibraryObjectRef first = window->selectedLibraryObject();
        TQLibraryObjectRef other;
        for (const TQLibraryObjectRef &top : window->contents()) {
            const TQLibraryObjectArray children = top->children();
            // A section without a child list is treated as an empty one. The conditional yields a
            // copy of the list, which the range loop keeps alive while it runs.
            for (const TQLibraryObjectRef &child : children ? *children : TQLibraryObjectList()) {
                const TQLibraryObjectArray files = child->children();
                // The folder must hold a file directly, because the test goes on to open a
                // structure listed from it.
                const bool holdsFiles = files && std::any_of(files->begin(), files->end(),
                                                             [](const auto &file) { return file->isLeaf(); });
                // The loops run to their end, so the test on other keeps the first match: a folder
                // that holds files and is not the one already selected.
                if (!other && child != first && holdsFiles)
                    other = child;
            }
        }
        ASSERT_TRUE(other);
        window->selectLibraryObject(other);
        ASSERT_EQ(window->selectedLibraryObject(), other);
        ASSERT_TRUE(waitForListing(*window));
        // The title and the path are kept as strings because the second run builds its own library
        // objects, so references from this run could not be compared with them.
        chosenTitle = other->title();
        const TQLibraryObjectRef opened = firstListedStructure(*window);
        ASSERT_TRUE(opened);
        openedPath = opened->fileURL().toLocalFile();
        // Showing the structure is the only step here that can put it among the recent files,
        // which the second run checks.
        window->showViewerForLibraryObject(opened);
        EXPECT_TRUE(run.quit());
        EXPECT_FALSE(window->window()->isVisible()) << "quitting closes the main window";
    }
    ProgramRun second(settingsFile());
    ASSERT_TRUE(second.start());
    const std::shared_ptr<TQWindowController> window = second.window();
    // The selection is null until the sidebar restores it, so it is tested before its title is
    // read. A different selection in the meantime just keeps the wait going.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->selectedLibraryObject() && window->selectedLibraryObject()->title() == chosenTitle; },
        kStartTimeoutMs))
        << "the sidebar did not restore " << chosenTitle.toStdString();
    const TQLibraryObjectRef recents = second.controller->libraryController()->recentFiles();
    ASSERT_TRUE(recents && recents->children());
    // Looks for the path anywhere among the recent files; its position in the list is not checked.
    EXPECT_TRUE(std::any_of(recents->children()->begin(), recents->children()->end(),
                            [&](const TQLibraryObjectRef &o) { return o->fileURL().toLocalFile() == openedPath; }));
}

// A structure loaded into a window that was never shown (its 3-D view has no
// engine yet) draws once the window shows, and its legend, built without an
// engine, gets its bond pictures at the first frame.
TEST_P(MainWindowPathTest, LoadingIntoANeverShownWindowDrawsAndCompletesTheLegendAtTheFirstFrame)
{
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    // With false, the test installs the library and window controllers itself, which lets the
    // window exist and load a structure before show() is called below.
    ASSERT_TRUE(run.start(false));
    run.controller->setLibraryController(TQLibraryController::create());
    run.controller->setWindowController(TQWindowController::create());
    const std::shared_ptr<TQWindowController> window = run.window();
    const TQLibraryObjectRef object = bundledStructure(QStringLiteral("Pyrite"));
    ASSERT_TRUE(object);
    // The sidebar's restored choice (a folder) comes half a second after the
    // window loads, as at every start; the structure is chosen after it.
    QTest::qWait(700);

    window->showViewerForLibraryObject(object);
    ASSERT_EQ(window->viewerController()->curLibraryObject(), object);
    // This is the condition the test depends on: with an engine already present, the late
    // completion of the legend would not be exercised.
    EXPECT_FALSE(window->graphView()->graphicsEngine());
    window->viewerController()->doStick();
    TQLegendView *legend = window->legendBridge()->legendView();
    ASSERT_FALSE(legend->legendRows().isEmpty());
    // The legend already has its rows but still owes the bond pictures, which need the engine; the
    // pending flag records that debt until the first frame.
    EXPECT_TRUE(window->legendBridge()->hasPendingRebuild());

    window->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(waitForFirstFrame(*window));
    // Waited for separately from the first frame, since a drawn frame alone does not show that the
    // legend has been rebuilt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->legendBridge()->hasPendingRebuild(); }, kStartTimeoutMs));
    for (const auto &row : legend->legendRows()) {
        // An empty optional ends the test because the next line dereferences it, whereas a null
        // picture is only recorded, so the remaining rows are still checked.
        ASSERT_TRUE(row->previewImage().has_value()) << row->label().toStdString();
        EXPECT_FALSE(row->previewImage()->isNull()) << "no bond picture for " << row->label().toStdString();
    }

    // update() only queues a repaint; the short wait lets the event loop deliver it before the
    // frame is grabbed.
    window->graphView()->update();
    QTest::qWait(50);
    const QImage frame = window->graphView()->grabFramebuffer();
    const std::shared_ptr<TQStructure> primary = window->viewerController()->curStructure();
    ASSERT_TRUE(primary);
    EXPECT_TRUE(differsFromBackground(frame, framebufferPointOfCentralAtom(*window->graphView(), *primary)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Fitted as if it had been loaded into the shown window.
    const double scaleLoadedHidden = window->graphView()->scale();
    // Loads the same structure again, now into a shown window, to get the scale that the hidden
    // load is measured against.
    window->viewerController()->loadLibraryObject(object);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->graphView()->scale() > 0.0; }, kStartTimeoutMs));
    // The tolerance is relative: at a scale of 50 the two may differ by 1. The wait above for a
    // positive scale keeps the tolerance from being zero.
    EXPECT_NEAR(scaleLoadedHidden, window->graphView()->scale(), 0.02 * window->graphView()->scale());
}

} // namespace main_window_test

namespace main_window_test {

// The library finishing its background loading lists the sidebar again: the
// chosen row stays chosen and a structure shown stays in the viewer.
TEST_F(MainWindowTest, TheLibraryFinishingItsLoadingKeepsTheChoiceAndTheViewer)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(waitForListing(*window));
    // Lets the sidebar's restored choice arrive first. Coming later, it could change the selection
    // or leave the viewer, and that would look like an effect of the notification.
    QTest::qWait(700);
    const TQLibraryObjectRef folder = window->selectedLibraryObject();
    const TQLibraryObjectRef file = firstListedStructure(*window);
    ASSERT_TRUE(folder && file);
    window->showViewerForLibraryObject(file);
    ASSERT_TRUE(window->isViewerVisible());

    // Posted by hand, with the library controller as sender, so the test need not depend on when
    // the real loading ends. The checks follow directly, with no turn of the event loop between.
    TQNotificationCenter::defaultCenter().postNotification(TQLibraryController::finishedLoadingNotification,
                                                           run.controller->libraryController().get());
    EXPECT_TRUE(window->isViewerVisible());
    EXPECT_EQ(window->viewerController()->curLibraryObject(), file);
    EXPECT_EQ(window->selectedLibraryObject(), folder);
}

} // namespace main_window_test

namespace main_window_test {

// A slide to the next structure keeps the old picture in front until this
// window's view has drawn the new one (another view's redraw does not count),
// then moves both pictures and uncovers the live view.
TEST_F(MainWindowTest, ASlideWaitsForThisViewsRedrawThenUncoversTheNewStructure)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(waitForListing(*window));
    QTest::qWait(700);
    const TQLibraryObjectRef first = firstListedStructure(*window);
    // Null when no structure follows the first, so the folder restored at the start must list at
    // least two.
    const TQLibraryObjectRef second = window->structureObjectAfter(first);
    ASSERT_TRUE(first && second);
    window->showViewerForLibraryObject(first);
    ASSERT_TRUE(waitForFirstFrame(*window));
    // Counts the labels at any depth below the container. Labels that belong there permanently are
    // included, so the checks compare with the count taken before the slide.
    const auto pictures = [&window] { return window->viewerContainerView()->findChildren<QLabel *>().size(); };
    const qsizetype before = pictures();

    // Stands in for the view of another window. It is not shown; only its address matters, as the
    // sender of the notification.
    QWidget otherView;
    // A foreign redraw is posted both before the slide and during it, so neither an earlier nor a
    // later one may be taken for this view's own.
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewRedrawn"), &otherView);
    window->slideInLibraryObject_fromDirection(second, QPointF(1, 0));
    EXPECT_TRUE(window->isWaitingForRedraw());
    // Just one picture is added at this point, the old structure's; the slide's movement has not
    // begun while the wait lasts.
    EXPECT_EQ(pictures(), before + 1) << "the old picture covers the view";
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewRedrawn"), &otherView);
    EXPECT_TRUE(window->isWaitingForRedraw()) << "another view's redraw ended the wait";

    // Nothing is posted for this view by the test: the wait has to end through its real redraw,
    // which needs the event loop to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isWaitingForRedraw(); }, kStartTimeoutMs));
    EXPECT_EQ(window->viewerController()->curLibraryObject(), second);
    // The end of the wait only starts the movement, so the removal of the pictures is waited for
    // on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures() == before; }, kStartTimeoutMs))
        << "the slide's pictures stay over the view";
}

} // namespace main_window_test
