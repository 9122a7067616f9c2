// Hand tracking in the running program: the View menu's item that turns it
// on and off, and gesture updates turning, zooming and stepping the main
// window's viewer - only while that window is the active one.
#include "MainWindowTestSupport.h"

#include "handtracking/TQContourHandPoseDetector.h"
#include "handtracking/TQHandTracker.h"
#include "handtracking/TQQtCameraFeed.h"
#include "tests/handtracking/HandReplayTestSupport.h"
#include "tests/support/TQAlertCapture.h"
#include "view/GraphViewGeometry.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace main_window_test {

namespace {

using namespace hand_replay_test;

// Upper limit in milliseconds for waits on work done in the background. A wait ends as soon as its
// condition holds, so only a failing run takes this long.
constexpr int kHandTrackingTimeoutMs = 15000;

// Compares the first three rows and columns, element by element, with a tolerance of 1e-9.
// Rounding therefore does not count as a turn, and whatever lies outside those nine elements is
// ignored.
bool sameMatrix(const MatrixRec &a, const MatrixRec &b)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (std::abs(a.m[row][column] - b.m[row][column]) > 1e-9)
                return false;
        }
    }
    return true;
}

// Runs the whole program with a hand tracker supplied by the test. The raw pointers feed_ and
// tracker_ are set when the factory from launch() runs and own nothing, so they are good only
// while that tracker lives.
class HandTrackingProgramTest : public MainWindowTest
{
protected:
    // Handles what the finished program left in the event queue while the base fixture still
    // exists, since a derived destructor runs first.
    ~HandTrackingProgramTest() override { QCoreApplication::processEvents(); }

    // Launches the program with a tracker that replays `recording`.
    bool launch(ProgramRun &run, const std::vector<RecordedFrame> &recording)
    {
        // The recording is captured by value, because callers pass temporaries such as {} and the
        // factory is stored in the controller.
        return launchWithTracker(run, [this, recording] {
            ReplayParts parts = replayPartsFor(recording);
            // Taken before parts.feed is moved from, which leaves it null. The tracker owns the
            // feed from then on and is given the feed's own clock.
            feed_ = parts.feed.get();
            auto tracker =
                std::make_shared<TQHandTracker>(std::move(parts.feed), std::move(parts.detector), feed_->clock());
            tracker_ = tracker.get();
            return tracker;
        });
    }

    bool launchWithTracker(ProgramRun &run, TQAppController::HandTrackerFactory factory)
    {
        if (!run.start(false))
            return false;
        // The factory goes in between the start and the end of launching, so that the tracker made
        // during launch is the test's own. Set any later, it would miss that moment.
        run.controller->setHandTrackerFactory(std::move(factory));
        run.controller->applicationDidFinishLaunching();
        // Gestures reach the viewer only while the main window is active, so a launch counts as
        // successful only once it is.
        return run.window() && QTest::qWaitForWindowActive(run.window()->window());
    }

    // The first listed structure shown in the viewer and drawn once.
    TQLibraryObjectRef showFirstStructure(TQWindowController &window)
    {
        if (!QTest::qWaitFor([&window] { return firstListedStructure(window) != nullptr; }, kHandTrackingTimeoutMs))
            return nullptr;
        // The sidebar's restored choice comes half a second after the window loads.
        QTest::qWait(700);
        // Looked up again after the wait, because the restored sidebar choice may have changed
        // what is listed.
        const TQLibraryObjectRef first = firstListedStructure(window);
        window.showViewerForLibraryObject(first);
        // A drawn frame alone is not enough. Zooming multiplies the scale, so a scale of 0 would
        // hide its effect, and a pending redraw could still change the view under the test.
        const bool drawn = QTest::qWaitFor(
            [&window] {
                return window.graphView() && window.graphView()->hasDrawnFrame() && window.graphView()->scale() > 0.0 &&
                       !window.isWaitingForRedraw();
            },
            kHandTrackingTimeoutMs);
        if (!drawn)
            return nullptr;
        // Held still, so only gestures turn it: a loaded structure may start
        // spinning or playing its frames shortly after its first frame.
        QTest::qWait(300);
        window.graphView()->stopAutoRotation();
        window.graphView()->stopAnimation();
        // With no window manager, nothing gives the focus back to the main
        // window once a passing window of the viewer has closed.
        window.window()->activateWindow();
        // Null thus stands for each failure on the way: nothing listed, nothing drawn in time, or
        // no focus regained.
        return QTest::qWaitForWindowActive(window.window()) ? first : nullptr;
    }

    // The defaults are neutral: zeros ask for no turn and a factor of 1.0 keeps the scale, so a
    // test spells out just the values it needs.
    static GestureSnapshotRec gesture(int classification, double x = 0.0, double y = 0.0, double z = 0.0,
                                      double factor = 1.0)
    {
        return {classification, x, y, z, factor};
    }

    // Both stay null when a test passes its own factory to launchWithTracker, as the one without a
    // camera does.
    TQReplayCameraFeed *feed_ = nullptr;
    TQHandTracker *tracker_ = nullptr;
};

} // namespace

TEST_F(HandTrackingProgramTest, TurningTrackingOnWithoutACameraShowsTheAlertAndLeavesTheMenuItemAsItWas)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    // The program's own camera feed on a system without a video input.
    ASSERT_TRUE(launchWithTracker(run, [] {
        return std::make_shared<TQHandTracker>(std::make_unique<TQQtCameraFeed>([] { return QCameraDevice(); }),
                                               std::make_unique<TQContourHandPoseDetector>());
    }));
    const std::shared_ptr<TQWindowController> window = run.window();
    QAction *item = window->toggleHandTrackingMenuItem();
    ASSERT_TRUE(item);
    QMenu *viewMenu = run.controller->mainMenuSubmenuWithTitle(QStringLiteral("View"));
    ASSERT_TRUE(viewMenu && viewMenu->actions().contains(item));
    // The item's text is brought up to date when its menu is about to open. Emitting the signal by
    // hand does this without a popup that would take the focus.
    emit viewMenu->aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("Enable Hand Tracking"));
    EXPECT_TRUE(item->isEnabled());

    // Watching from before the trigger also catches a brief switch to on and back to off, which
    // the final state alone would not reveal.
    QSignalSpy announced(window.get(), &TQWindowController::isHandTrackingActiveChanged);
    TQAlertCapture alerts;
    item->trigger();
    ASSERT_EQ(alerts.alerts().size(), 1);
    // A captured alert holds message and info joined by "|", so this pins the whole message and
    // the start of the info text.
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("Cannot access the camera!|Pavrolinsketh")));
    EXPECT_TRUE(alerts.alerts().front().contains(QStringLiteral("\"video\" group")));
    EXPECT_FALSE(run.controller->isHandTrackingActive());
    EXPECT_FALSE(window->isHandTrackingActive());
    EXPECT_EQ(announced.count(), 0);
    emit viewMenu->aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("Enable Hand Tracking"));
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(HandTrackingProgramTest, TheMenuItemTurnsTrackingOnAndOffAndTheWindowAnnouncesEachChange)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(launch(run, {}));
    const std::shared_ptr<TQWindowController> window = run.window();
    QAction *item = window->toggleHandTrackingMenuItem();
    QSignalSpy announced(window.get(), &TQWindowController::isHandTrackingActiveChanged);

    // Tracking starts and announces itself within the trigger, so the checks follow without a
    // wait.
    item->trigger();
    EXPECT_TRUE(window->isHandTrackingActive());
    EXPECT_TRUE(feed_->isRunning());
    // Fatal, because the next line reads the entry that must exist.
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toBool(), true);
    // Validating does two things: it returns whether the item is enabled and rewrites its text to
    // match the present state.
    EXPECT_TRUE(run.controller->validateMenuItem(item));
    EXPECT_EQ(item->text(), QStringLiteral("Disable Hand Tracking"));
    // Reads the property by name, as a binding would. An unknown name yields an invalid value that
    // converts to false, so renaming the property fails here.
    EXPECT_TRUE(window->property("isHandTrackingActive").toBool());

    item->trigger();
    EXPECT_FALSE(window->isHandTrackingActive());
    EXPECT_FALSE(feed_->isRunning());
    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(announced.at(1).at(0).toBool(), false);
    EXPECT_TRUE(run.controller->validateMenuItem(item));
    EXPECT_EQ(item->text(), QStringLiteral("Enable Hand Tracking"));

    // Without a main window: on, the item still offers to turn it off; off, it is disabled.
    QAction detached;
    detached.setObjectName(QStringLiteral("toggleHandTracking"));
    // Tracking was off after the second trigger, so this turns it on while the window is still
    // there.
    run.controller->toggleHandTracking();
    // Holds the window controller alive while the application controller has none, and gives it
    // back at the end so the run closes down with its window.
    const std::shared_ptr<TQWindowController> kept = run.controller->windowController();
    run.controller->setWindowController(nullptr);
    EXPECT_TRUE(run.controller->validateHandTrackingMenuItem(&detached));
    EXPECT_EQ(detached.text(), QStringLiteral("Disable Hand Tracking"));
    // Turning tracking off has to work with no window to tell about it.
    run.controller->toggleHandTracking();
    EXPECT_FALSE(run.controller->validateHandTrackingMenuItem(&detached));
    EXPECT_EQ(detached.text(), QStringLiteral("Enable Hand Tracking"));
    run.controller->setWindowController(kept);
}

TEST_F(HandTrackingProgramTest, LeavingAndRegainingTheForegroundPausesAndResumesTracking)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(launch(run, {}));
    // The handlers are called directly, so the outcome does not depend on how the window system
    // moves the focus.
    run.controller->applicationWillResignActive();
    EXPECT_FALSE(tracker_->trackingIsPaused()) << "nothing to pause while tracking is off";
    run.controller->toggleHandTracking();
    run.controller->applicationWillResignActive();
    EXPECT_TRUE(tracker_->trackingIsPaused());
    EXPECT_FALSE(feed_->isRunning());
    // Paused is not the same as off: the feed stands still, yet tracking still counts as active
    // and resumes on return to the foreground.
    EXPECT_TRUE(run.controller->isHandTrackingActive());
    run.controller->applicationWillBecomeActive();
    EXPECT_FALSE(tracker_->trackingIsPaused());
    EXPECT_TRUE(feed_->isRunning());

    // Goes further than a pause: the feed is closed, not just stopped, and the tracker's delegate
    // expires. Both pointers are read afterwards, so the call must not destroy the tracker.
    run.controller->terminateHandTracking();
    EXPECT_TRUE(feed_->isClosed());
    EXPECT_TRUE(tracker_->delegate().expired());
}

TEST_F(HandTrackingProgramTest, GesturesTurnZoomAndStepTheViewerOfTheActiveMainWindow)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(launch(run, {}));
    const std::shared_ptr<TQWindowController> window = run.window();
    const TQLibraryObjectRef first = showFirstStructure(*window);
    ASSERT_TRUE(first);
    TQMainGraphView *view = window->graphView();
    const std::shared_ptr<TQStructure> structure = window->viewerController()->curStructure();
    ASSERT_TRUE(structure);

    // A turn.
    MatrixRec before = structure->oriMat();
    // Readings are handed straight to the controller, past camera and detector, and take effect
    // before the call returns.
    run.controller->didUpdateGesture(gesture(TQGestureBase::turn, 12.0, -8.0, 3.0));
    EXPECT_FALSE(sameMatrix(before, structure->oriMat()));

    // A zoom with a spin: the scale follows the factor and is announced.
    std::vector<double> announcedScales;
    // Listens to this view alone. The callback refers to the local list, so the token is kept to
    // unsubscribe it later.
    const auto token = TQNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("GraphViewScaleChanged"), static_cast<const TQGraphView *>(view),
        [&](const TQNotification &notice) { announcedScales.push_back(notice.userInfo.value("scale").toDouble()); });
    const double scale = view->scale();
    before = structure->oriMat();
    // One reading does both: the factor 1.1 multiplies the current scale and the 10.0 turns the
    // structure. The scale change must be announced exactly once.
    run.controller->didUpdateGesture(gesture(TQGestureBase::zoomAndSpin, 0.0, 0.0, 10.0, 1.1));
    EXPECT_NEAR(view->scale(), scale * 1.1, 1e-9);
    ASSERT_EQ(announcedScales.size(), 1u);
    EXPECT_NEAR(announcedScales.back(), scale * 1.1, 1e-9);
    EXPECT_FALSE(sameMatrix(before, structure->oriMat()));

    // Zooming on by hand stops at the view's limits, as every other zoom does.
    for (int frame = 0; frame < 60; ++frame)
        run.controller->didUpdateGesture(gesture(TQGestureBase::zoomAndSpin, 0.0, 0.0, 0.0, 1.2));
    // Sixty steps of 1.2 would multiply the scale by about 56,000, so it has to end exactly on the
    // maximum and not near it.
    EXPECT_DOUBLE_EQ(view->scale(), kGraphViewMaximumScale);
    for (int frame = 0; frame < 60; ++frame)
        run.controller->didUpdateGesture(gesture(TQGestureBase::zoomAndSpin, 0.0, 0.0, 0.0, 0.8));
    // Sixty steps of 0.8 would divide it by about 650,000, which leads from the maximum down to
    // the lower limit.
    EXPECT_DOUBLE_EQ(view->scale(), kGraphViewMinimumScale);
    EXPECT_DOUBLE_EQ(announcedScales.back(), kGraphViewMinimumScale);
    TQNotificationCenter::defaultCenter().removeObserver(token);

    // A swipe steps to the next file, the other way back again.
    const TQLibraryObjectRef second = window->structureObjectAfter(first);
    // The expected neighbour comes from the window's own order, asked before the swipe moves on.
    // Null would mean there is nothing to step to.
    ASSERT_TRUE(second);
    run.controller->didUpdateGesture(gesture(TQGestureBase::nextFile));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->viewerController()->curLibraryObject() == second; },
                                kHandTrackingTimeoutMs));
    // The new file is current before it is drawn, so the way back waits until the viewer has
    // settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isWaitingForRedraw(); }, kHandTrackingTimeoutMs));
    // A slow open shows its progress in a window of its own for a while;
    // gestures go to the main window once it is the active one again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window(), kHandTrackingTimeoutMs));
    run.controller->didUpdateGesture(gesture(TQGestureBase::previousFile));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->viewerController()->curLibraryObject() == first; },
                                kHandTrackingTimeoutMs));

    // Nothing for a reading that is no gesture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isWaitingForRedraw(); }, kHandTrackingTimeoutMs));
    // Fetched again, because stepping away and back may have loaded the file into a new structure
    // object, and the earlier pointer would then watch one no longer shown.
    const std::shared_ptr<TQStructure> shown = window->viewerController()->curStructure();
    before = shown->oriMat();
    const double scaleBefore = view->scale();
    run.controller->didUpdateGesture(gesture(TQGestureBase::nothing, 10.0, 10.0, 10.0, 1.2));
    // A number the controller has no action for must be ignored as well, even though its values
    // would turn and zoom under another classification.
    run.controller->didUpdateGesture(gesture(7, 10.0, 10.0, 10.0, 1.2));
    EXPECT_TRUE(sameMatrix(before, shown->oriMat()));
    EXPECT_EQ(view->scale(), scaleBefore);
    EXPECT_EQ(window->viewerController()->curLibraryObject(), first);
}

TEST_F(HandTrackingProgramTest, GesturesDoNothingWhileTheMainWindowIsNotTheActiveOne)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(launch(run, {}));
    const std::shared_ptr<TQWindowController> window = run.window();
    const TQLibraryObjectRef first = showFirstStructure(*window);
    ASSERT_TRUE(first);
    const std::shared_ptr<TQStructure> structure = window->viewerController()->curStructure();

    QWidget other;
    other.resize(200, 150);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Confirms that the main window really lost the focus. Otherwise the gestures below would
    // rightly act and the failure would point to the wrong place.
    ASSERT_FALSE(window->window()->isActiveWindow());

    const MatrixRec orientation = structure->oriMat();
    const double scale = window->graphView()->scale();
    run.controller->didUpdateGesture(gesture(TQGestureBase::turn, 12.0, -8.0, 3.0));
    run.controller->didUpdateGesture(gesture(TQGestureBase::zoomAndSpin, 0.0, 0.0, 10.0, 1.2));
    run.controller->didUpdateGesture(gesture(TQGestureBase::nextFile));
    // A step to another file takes effect after a delay, so the test gives an unwanted one time to
    // show up.
    QTest::qWait(100);
    EXPECT_TRUE(sameMatrix(orientation, structure->oriMat()));
    EXPECT_EQ(window->graphView()->scale(), scale);
    EXPECT_EQ(window->viewerController()->curLibraryObject(), first);

    // Hidden, too.
    other.close();
    // Closing the other window may hand the focus back, so the main window is hidden before the
    // next gesture arrives.
    window->window()->hide();
    run.controller->didUpdateGesture(gesture(TQGestureBase::turn, 12.0, -8.0, 3.0));
    EXPECT_TRUE(sameMatrix(orientation, structure->oriMat()));
}

TEST_F(HandTrackingProgramTest, AHandMovingBeforeTheCameraTurnsTheShownStructure)
{
    // An open hand drifting across the camera's picture for half a second.
    const std::vector<RecordedFrame> recording = framesAt30Hz(10.0, 15, [](int index) {
        // Over indices 0 to 14 the hand moves from (0.5, 0.3) to (0.36, 0.37), in small even
        // steps.
        return std::vector{recordedHand(HandShape::open, {0.5 - 0.01 * index, 0.3 + 0.005 * index})};
    });
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(launch(run, recording));
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(showFirstStructure(*window));
    const std::shared_ptr<TQStructure> structure = window->viewerController()->curStructure();
    const MatrixRec before = structure->oriMat();

    // Switched on after the orientation was recorded and the structure held still, so a difference
    // at the end comes from the replayed hand.
    window->toggleHandTrackingMenuItem()->trigger();
    ASSERT_TRUE(run.controller->isHandTrackingActive());
    // Plays one frame per pass until none is left. The wait lets the capture queue finish with the
    // frame, and handling events then delivers its result to the controller. In the other order
    // the result could still be on its way.
    while (feed_->deliverNextFrame()) {
        tracker_->waitForCaptureQueue();
        QCoreApplication::processEvents();
    }
    // Tells a tracker that did not pick up the hand from one whose gestures failed to reach the
    // structure.
    EXPECT_EQ(tracker_->gesture()->mode(), TQGestureBase::active);
    EXPECT_FALSE(sameMatrix(before, structure->oriMat()));
}

} // namespace main_window_test
