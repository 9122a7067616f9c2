// The hand tracker on replayed recordings: acquiring and active gestures,
// the updates its delegate receives, idle periods, unseen hands, late frames,
// and switching the camera on and off.
#include "HandReplayTestSupport.h"

#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace hand_replay_test {

namespace {

// A hand still at the camera's (0.4, 0.3) for `count` frames from `start`.
std::vector<RecordedFrame> stillHand(HandShape shape, double start, int count)
{
    return framesAt30Hz(start, count, [shape](int) { return std::vector{recordedHand(shape, {0.4, 0.3})}; });
}

std::vector<RecordedFrame> joined(std::vector<RecordedFrame> first, const std::vector<RecordedFrame> &second)
{
    // Times are kept as they are, so the caller has to give the second part start times that
    // follow on from the first.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The first time examined after `time`, or -1.
double firstExaminedAfter(const std::vector<double> &times, double time)
{
    // The times are searched in the order of examination. The small margin keeps a time equal to
    // `time` but for rounding from counting as later.
    for (double examined : times) {
        if (examined > time + 1e-9)
            return examined;
    }
    return -1.0;
}

} // namespace

TEST(TQHandTracker, AnOpenHandIsActiveFromItsSecondFrameAndEachFrameThenGivesOneUpdate)
{
    // The hand moves 0.01 per frame towards the camera's left, which the
    // mirrored picture shows as a move to the right: a turn of +2 degrees
    // about y per frame.
    TrackerReplay replay(framesAt30Hz(5.0, 6, [](int index) {
        return std::vector{recordedHand(HandShape::open, {0.5 - 0.01 * index, 0.3})};
    }));
    ASSERT_TRUE(replay.switchOn());
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::none);

    // The first sight of the hand only selects the one-hand gesture and begins acquiring it; there
    // is no earlier position to measure a move from, and the delegate hears nothing.
    ASSERT_TRUE(replay.step());
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::acquiring);
    EXPECT_TRUE(std::dynamic_pointer_cast<TQGestureOneHand>(replay.tracker->gesture()));
    EXPECT_TRUE(replay.delegate->updates.empty());

    ASSERT_TRUE(replay.step());
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::active);
    EXPECT_EQ(replay.delegate->updates.size(), 1u);

    replay.stepAll();
    // Six frames give five updates, because the first one was spent on acquiring.
    ASSERT_EQ(replay.delegate->updates.size(), 5u);
    for (const GestureSnapshotRec &update : replay.delegate->updates) {
        EXPECT_EQ(update.classification, TQGestureBase::turn);
        EXPECT_NEAR(update.rotateByYAmount, 2.0, 1e-9);
        EXPECT_NEAR(update.rotateByXAmount, 0.0, 1e-9);
        EXPECT_NEAR(update.rotateByZAmount, 0.0, 1e-6);
        EXPECT_EQ(update.scaleByFactor, 1.0);
    }
    // Detection runs on the capture thread, so this checks that the results are handed over to the
    // main thread before the delegate sees them.
    EXPECT_TRUE(replay.delegate->onMainThread);
}

TEST(TQHandTracker, ReplayedHandMovementsAreClassifiedAsTheGestureTablesSay)
{
    // Wrist x in the camera's picture per frame; the mirrored picture runs
    // the other way, so a growing camera x is a move from right to left.
    struct Case {
        const char *name;
        HandShape shape;
        std::vector<double> cameraX;
        std::vector<int> classifications;
    };
    // Three positions give two classifications, since the first frame only acquires. In the first
    // case both moves are 0.03: the first yields 0, a swipe not yet confirmed, and the second, in
    // the same direction, yields 3, the next file. A 1 is a turn. In the fifth case the steps are
    // 0.015 each, so the V sign turns from the start although the whole path is 0.03.
    const Case cases[] = {
        {"V sign right to left twice: next file", HandShape::vSign, {0.4, 0.43, 0.46}, {0, 3}},
        {"V sign left to right twice: previous file", HandShape::vSign, {0.4, 0.37, 0.34}, {0, 2}},
        {"one swipe frame, then still: a turn again", HandShape::vSign, {0.4, 0.43, 0.43}, {0, 1}},
        {"a swipe that turns back is none", HandShape::vSign, {0.4, 0.43, 0.40}, {0, 1}},
        {"moves below 0.02 are no swipe", HandShape::vSign, {0.4, 0.415, 0.43}, {1, 1}},
        {"an open hand sweeping turns", HandShape::open, {0.4, 0.43, 0.46}, {1, 1}},
    };
    for (const Case &c : cases) {
        TrackerReplay replay(framesAt30Hz(1.0, int(c.cameraX.size()), [&](int index) {
            return std::vector{recordedHand(c.shape, {c.cameraX[index], 0.3})};
        }));
        ASSERT_TRUE(replay.switchOn());
        replay.stepAll();
        EXPECT_EQ(replay.classifications(), c.classifications) << c.name;
    }
}

TEST(TQHandTracker, ASwipeStepsExactlyOnceAndTheFramesOfTheNext800MillisecondsAreDropped)
{
    // Three frames of a swipe, then the V sign held still for 1.5 s.
    std::vector<RecordedFrame> recording = framesAt30Hz(
        2.0, 3, [](int index) { return std::vector{recordedHand(HandShape::vSign, {0.4 + 0.03 * index, 0.3})}; });
    // These frames continue the 30 per second spacing at the swipe's last position, so no new
    // movement is seen. Their 1.5 s outlast the 0.8 s pause and leave enough frames to acquire a
    // new gesture.
    recording = joined(recording, framesAt30Hz(2.0 + 3 / 30.0, 45, [](int) {
                           return std::vector{recordedHand(HandShape::vSign, {0.46, 0.3})};
                       }));
    TrackerReplay replay(recording);
    ASSERT_TRUE(replay.switchOn());
    replay.stepAll();

    const std::vector<int> classes = replay.classifications();
    // A held V sign must not step through further files, so one count over the whole recording is
    // the real point of this test.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), int(TQGestureBase::nextFile)), 1);
    ASSERT_GE(classes.size(), 3u);
    // Frame 0 acquires, frame 1 gives the unconfirmed swipe as entry 0, and frame 2 confirms it as
    // entry 1.
    EXPECT_EQ(classes[1], TQGestureBase::nextFile);
    // After the pause a new gesture follows the still hand: turning.
    EXPECT_EQ(classes.back(), TQGestureBase::turn);

    // The frame after the step ends the gesture; nothing is examined for 0.8 s.
    const double ended = recording[3].time;
    const std::vector<double> examined = replay.examinedTimes();
    // The frame that ends the gesture is itself examined, so the search starts after it.
    const double resumed = firstExaminedAfter(examined, ended);
    // The gesture ends at 2.0 + 3/30 = 2.1 s, so examination may resume from 2.9 s. Frames come
    // every 1/30 s, hence the window of one frame interval above that; the 1e-9 absorbs rounding
    // in the sums.
    EXPECT_GE(resumed, ended + 0.8 - 1e-9);
    EXPECT_LT(resumed, ended + 0.8 + 1.0 / 30.0 + 1e-9);
}

TEST(TQHandTracker, NoHandsOrOnlyPinchingHandsStartAOneSecondIdlePeriod)
{
    struct Case {
        const char *name;
        std::vector<RecordedHand> hands;
    };
    const Case cases[] = {
        {"an empty frame", {}},
        {"one pinching hand", {recordedHand(HandShape::pinch, {0.4, 0.3})}},
        {"two pinching hands", {recordedHand(HandShape::pinch, {0.2, 0.3}), recordedHand(HandShape::pinch, {0.7, 0.3})}},
    };
    for (const Case &c : cases) {
        std::vector<RecordedFrame> recording{{3.0, c.hands}};
        // The forty frames run from about 3.03 s to 4.33 s. That reaches past the end of the idle
        // second at 4.0 s with several frames to spare, and at least two are needed before the
        // delegate gets an update.
        recording = joined(recording, stillHand(HandShape::open, 3.0 + 1.0 / 30.0, 40));
        TrackerReplay replay(recording);
        ASSERT_TRUE(replay.switchOn());
        replay.step();
        // Pinching hands are treated like no hands here: neither begins to acquire a gesture.
        EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::none) << c.name;
        replay.stepAll();
        const double resumed = firstExaminedAfter(replay.examinedTimes(), 3.0);
        // The idle second is counted from the frame at 3.0 s, so the next frame examined lies
        // between 4.0 s and one frame interval later.
        EXPECT_GE(resumed, 4.0 - 1e-9) << c.name;
        EXPECT_LT(resumed, 4.0 + 1.0 / 30.0 + 1e-9) << c.name;
        EXPECT_FALSE(replay.delegate->updates.empty()) << c.name << ": the open hand is followed afterwards";
    }
}

TEST(TQHandTracker, AHandLostForHalfASecondEndsTheGestureWithoutIdling)
{
    // These frames are at 1.0, 1.033 and 1.067 s, so the hand is last seen at about 1.067 s. The
    // empty frames then find it unseen for about 0.13, 0.33 and 0.53 s, and only the last exceeds
    // the half second.
    std::vector<RecordedFrame> recording = stillHand(HandShape::open, 1.0, 3);
    // Empty frames until the hand was last seen more than 0.5 s ago, then the hand again.
    recording = joined(recording, {{1.2, {}}, {1.4, {}}, {1.6, {}}});
    // Two frames are just enough to go from none through acquiring to active again.
    recording = joined(recording, {{1.65, {recordedHand(HandShape::open, {0.4, 0.3})}},
                                   {1.7, {recordedHand(HandShape::open, {0.4, 0.3})}}});
    TrackerReplay replay(recording);
    ASSERT_TRUE(replay.switchOn());
    // Three frames with the hand and the first two empty ones, up to 1.4 s.
    for (int frame = 0; frame < 3 + 2; ++frame)
        replay.step();
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::active) << "0.33 s unseen keeps the gesture";
    replay.step();
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::none);
    replay.stepAll();
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::active);
    // Every frame was examined: losing a hand starts no idle period.
    EXPECT_EQ(replay.examinedTimes().size(), recording.size());
}

TEST(TQHandTracker, AJointMissingOrAtMost30PercentCertainHidesItsHand)
{
    struct Case {
        const char *name;
        std::optional<double> indexConfidence; // none: the joint is missing
        bool seen;
    };
    // The limit is exclusive: 0.31 is enough and exactly 0.3 is not.
    const Case cases[] = {
        {"certain", 0.9, true}, {"just above 0.3", 0.31, true}, {"at 0.3", 0.3, false},
        {"below", 0.1, false},  {"missing", std::nullopt, false},
    };
    for (const Case &c : cases) {
        // Each case starts from a newly made hand, because the lines below alter its index
        // fingertip, which is joint 2.
        RecordedHand hand = recordedHand(HandShape::open, {0.4, 0.3});
        if (c.indexConfidence)
            hand.confidences[2] = *c.indexConfidence;
        else
            hand.joints[2].reset();
        // A certain second hand far away: the first one decides between one
        // and two hands.
        TrackerReplay replay({{1.0, {hand, recordedHand(HandShape::open, {0.8, 0.3})}}});
        ASSERT_TRUE(replay.switchOn());
        replay.step();
        // The class of the gesture shows how many hands were seen: two if the altered hand counts,
        // one if it was dropped. Acquiring starts in both cases, since the second hand is there
        // either way.
        const bool twoHands = bool(std::dynamic_pointer_cast<TQGestureTwoHands>(replay.tracker->gesture()));
        EXPECT_EQ(twoHands, c.seen) << c.name;
        EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::acquiring) << c.name;
    }
}

TEST(TQHandTracker, HandPositionsAreMirroredAndOnlyOpenHandsStartAGesture)
{
    TQRecognizedPoint point{QPointF(0.2, 0.7), 0.9f};
    // Mirroring replaces x by 1 - x, here 1 - 0.2 = 0.8, and leaves y alone.
    EXPECT_EQ(TQHandTracker::convertVisionPoint(point), QPointF(0.8, 0.7));

    std::vector<TQHandPoseObservation> observations(3);
    const RecordedHand hands[3] = {recordedHand(HandShape::pinch, {0.2, 0.3}), recordedHand(HandShape::open, {0.5, 0.3}),
                                   recordedHand(HandShape::open, {0.8, 0.3})};
    // All joints get a confidence of 0.9, well above the limit of 0.3, so no hand is dropped for
    // uncertainty and only the limit on the number of hands is at work.
    for (int hand = 0; hand < 3; ++hand) {
        for (int joint = 0; joint < TQHandJointCount; ++joint)
            observations[hand].joints[joint] = TQRecognizedPoint{*hands[hand].joints[joint], 0.9f};
    }
    // An empty feed is enough, because the test calls the locating step directly and never
    // switches the camera on.
    TQHandTracker tracker(std::make_unique<TQReplayCameraFeed>(std::vector<TQReplayCameraFeed::Frame>{}),
                          std::make_unique<TQReplayHandPoseDetector>());
    // At most two hands, in the detector's order.
    const std::vector<TQHandBase> located = tracker.locateHandsInFrame(observations);
    // The third hand, which would be at x = 0.2 after mirroring, is left out.
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[0].wristBase(), QPointF(0.8, 0.3));
    EXPECT_EQ(located[1].wristBase(), QPointF(0.5, 0.3));
    EXPECT_EQ(located[0].indexFingerTip(), QPointF(1.0 - hands[0].joints[2]->x(), hands[0].joints[2]->y()));
    // Pinching hands are removed after the limit of two has been applied. The pinching hand has
    // thus used up one of the two places, and the open hand at camera x 0.8 does not move up into
    // it.
    const std::vector<TQHandBase> open = TQHandTracker::openHandPositions(located);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].wristBase(), QPointF(0.5, 0.3));
}

namespace {

// Holds the capture thread in its first detection until released, and
// notes the thread each detection runs on.
class GatedDetector : public TQHandPoseDetector
{
public:
    explicit GatedDetector(std::unique_ptr<TQHandPoseDetector> inner) : m_inner(std::move(inner)) {}

    bool detectHands(const QImage &frame, int maximumHandCount, std::vector<TQHandPoseObservation> &hands) override
    {
        {
            // The lock covers just the bookkeeping and the wait; it is released before the inner
            // detector runs.
            std::unique_lock lock(m_mutex);
            threadNames.push_back(QThread::currentThread()->objectName());
            m_entered = true;
            m_changed.notify_all();
            // Waiting gives up the mutex, without which waitUntilEntered() and open() would block.
            // As m_open is never set back, later detections pass straight through.
            m_changed.wait(lock, [this] { return m_open; });
        }
        return m_inner->detectHands(frame, maximumHandCount, hands);
    }
    void waitUntilEntered()
    {
        std::unique_lock lock(m_mutex);
        // Testing the flag rather than relying on the notification makes this return at once if
        // the detection was entered before the call.
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // Appended to on the capture thread under the mutex, but read by the test without it, so read
    // it only once the capture queue has been waited for.
    QStringList threadNames;

private:
    std::unique_ptr<TQHandPoseDetector> m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

TEST(TQHandTracker, FramesThatArriveDuringADetectionAreDroppedButTheNewest)
{
    TQTestLogCapture log;
    const std::vector<RecordedFrame> recording = stillHand(HandShape::open, 1.0, 10);
    std::vector<double> times;
    for (const RecordedFrame &frame : recording)
        times.push_back(frame.time);
    auto feed = std::make_unique<TQReplayCameraFeed>(TQReplayCameraFeed::blankFramesAtTimes(times));
    auto replayDetector = std::make_unique<TQReplayHandPoseDetector>();
    replayDetector->loadJsonLines(jsonLines(recording));
    // The plain pointers are taken before ownership moves on: the gate owns the replay detector
    // and the tracker owns the gate and the feed. They can be used as long as the tracker exists.
    TQReplayHandPoseDetector *replayed = replayDetector.get();
    auto gate = std::make_unique<GatedDetector>(std::move(replayDetector));
    GatedDetector *gated = gate.get();
    TQReplayCameraFeed *source = feed.get();
    // The tracker is given the feed's clock, so that its time is measured on the same clock as the
    // replayed frames. The pointer `source` is used because `feed` is being moved from in the same
    // call.
    TQHandTracker tracker(std::move(feed), std::move(gate), source->clock());
    tracker.toggleCamera();
    ASSERT_TRUE(tracker.cameraIsOnOrPaused());

    source->deliverNextFrame();
    // The first detection must have begun before more frames arrive. Otherwise a newer frame could
    // replace the first one while it was still waiting, and the number examined would depend on
    // timing.
    gated->waitUntilEntered();
    source->deliverRemainingFrames();
    gated->open();
    tracker.waitForCaptureQueue();

    const std::vector<double> examined = replayed->examinedTimes();
    // Of the ten frames, the first is held in the detector and the other nine arrive meanwhile.
    // Each replaces the one before, so just the tenth is left when the gate opens.
    ASSERT_EQ(examined.size(), 2u);
    EXPECT_DOUBLE_EQ(examined[0], times.front());
    EXPECT_NEAR(examined[1], times.back(), 1e-6);
    // Both detections ran on the capture thread, recognised by its object name.
    EXPECT_EQ(gated->threadNames, QStringList(2, QStringLiteral("CameraFeedDataOutput")));
    tracker.closeCaptureSession();
}

TEST(TQHandTracker, AFrameThatCannotBeExaminedIsLoggedAndSkipped)
{
    TQTestLogCapture log;
    // A null image makes the detection itself fail, which is different from a successful detection
    // that finds no hands.
    std::vector<TQReplayCameraFeed::Frame> frames{{QImage(), 1.0}};
    auto feed = std::make_unique<TQReplayCameraFeed>(frames);
    TQReplayCameraFeed *source = feed.get();
    TQHandTracker tracker(std::move(feed), std::make_unique<TQReplayHandPoseDetector>(), source->clock());
    tracker.toggleCamera();
    source->deliverNextFrame();
    tracker.waitForCaptureQueue();
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Could not perform Vision request.")));
    EXPECT_EQ(tracker.gesture()->mode(), TQGestureBase::none);
    // A failed detection must not count as an empty picture, which would start the one-second idle
    // period.
    EXPECT_FALSE(tracker.trackingIsIdling());
    tracker.closeCaptureSession();
}

TEST(TQHandTracker, WithoutACameraTheUserIsToldWhatToCheckAtEveryAttemptAndTrackingStaysOff)
{
    TQAlertCapture alerts;
    TQTestLogCapture log;
    auto feed = std::make_unique<TQReplayCameraFeed>(std::vector<TQReplayCameraFeed::Frame>{});
    feed->setVideoDeviceAvailable(false);
    TQReplayCameraFeed *source = feed.get();
    TQHandTracker tracker(std::move(feed), std::make_unique<TQReplayHandPoseDetector>());
    // Each of the two toggles is an attempt to switch on, because the first one left tracking off.
    tracker.toggleCamera();
    tracker.toggleCamera();
    EXPECT_FALSE(tracker.cameraIsOnOrPaused());
    EXPECT_FALSE(tracker.cameraIsConfigured());
    // The missing device is noticed before any setup is tried.
    EXPECT_EQ(source->configureCount(), 0);
    ASSERT_EQ(alerts.alerts().size(), 2);
    const QString alert = alerts.alerts().front();
    EXPECT_TRUE(alert.startsWith(QStringLiteral("Cannot access the camera!|"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("Pavrolinsketh"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("\"video\" group"))) << alert.toStdString();
    // The advice has to fit the platform: the text names the "video" group and must not send the
    // user to settings that belong to another system.
    EXPECT_FALSE(alert.contains(QStringLiteral("System Settings"))) << alert.toStdString();
    EXPECT_FALSE(alert.contains(QStringLiteral("Vellorantide"))) << alert.toStdString();
    EXPECT_EQ(log.lines().count(QStringLiteral("Camera authorization status: denied/restricted")), 2);
}

TEST(TQHandTracker, ACameraThatCannotBeSetUpIsReportedToTheUserAndTriedAgainAtTheNextToggle)
{
    TQAlertCapture alerts;
    TQTestLogCapture log;
    auto feed = std::make_unique<TQReplayCameraFeed>(std::vector<TQReplayCameraFeed::Frame>{});
    feed->setConfigureFailure(QStringLiteral("Error: Could not add deviceInput to cameraFeedSession"));
    TQReplayCameraFeed *source = feed.get();
    TQHandTracker tracker(std::move(feed), std::make_unique<TQReplayHandPoseDetector>());
    tracker.toggleCamera();
    // A failed setup leaves tracking off, so the next toggle is a new attempt to switch on and not
    // a switch off.
    EXPECT_FALSE(tracker.cameraIsOnOrPaused());
    EXPECT_FALSE(source->isRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Could not add deviceInput to cameraFeedSession")));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("Cannot access the camera!|")));
    EXPECT_TRUE(alerts.alerts().front().contains(QStringLiteral("Could not add deviceInput")));
    EXPECT_TRUE(alerts.alerts().front().contains(QStringLiteral("Pavrolinsketh")));

    source->setConfigureFailure(QString());
    tracker.toggleCamera();
    EXPECT_TRUE(tracker.cameraIsOnOrPaused());
    EXPECT_TRUE(source->isRunning());
    // The failed attempt counts as well: one failure and one success make two.
    EXPECT_EQ(source->configureCount(), 2);
    EXPECT_EQ(alerts.alerts().size(), 1);

    // Off and on again keeps the camera as it was set up.
    tracker.toggleCamera();
    EXPECT_FALSE(tracker.cameraIsOnOrPaused());
    EXPECT_FALSE(source->isRunning());
    tracker.toggleCamera();
    EXPECT_TRUE(source->isRunning());
    // Setup is not repeated after it has once succeeded; this toggle just starts the feed again.
    EXPECT_EQ(source->configureCount(), 2);
    // Three toggles switched on, but the status was logged twice, so the restart of a configured
    // camera skips the authorization step too.
    EXPECT_EQ(log.lines().count(QStringLiteral("Camera authorization status: authorized")), 2);
    tracker.closeCaptureSession();
    EXPECT_TRUE(source->isClosed());
}

TEST(TQHandTracker, PausingStopsTheCameraAndResumingRestartsItWithAFreshGesture)
{
    TrackerReplay replay(stillHand(HandShape::open, 1.0, 6));
    // Pausing before tracking is on does nothing.
    replay.tracker->pauseHandTracking();
    EXPECT_FALSE(replay.tracker->trackingIsPaused());
    ASSERT_TRUE(replay.switchOn());
    replay.step();
    replay.step();
    ASSERT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::active);

    replay.tracker->pauseHandTracking();
    EXPECT_TRUE(replay.tracker->trackingIsPaused());
    // A paused tracker still counts as switched on although its feed has stopped.
    EXPECT_TRUE(replay.tracker->cameraIsOnOrPaused());
    EXPECT_FALSE(replay.feed().isRunning());
    replay.step();
    EXPECT_EQ(replay.examinedTimes().size(), 2u) << "no frame comes while paused";

    replay.tracker->resumeHandTracking();
    replay.settle();
    EXPECT_FALSE(replay.tracker->trackingIsPaused());
    EXPECT_TRUE(replay.feed().isRunning());
    // The gesture was active before the pause. Starting again from none keeps the hand's position
    // before the pause from being compared with the one after it.
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::none);
    replay.step();
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::acquiring);

    // Resuming what was not paused changes nothing.
    replay.tracker->resumeHandTracking();
    // An unneeded resume must not reset the gesture, which would throw away the frame already
    // acquired.
    replay.settle();
    EXPECT_EQ(replay.tracker->gesture()->mode(), TQGestureBase::acquiring);
}

TEST(TQHandTracker, AfterClosingTheDelegateReceivesNothingMore)
{
    TrackerReplay replay(stillHand(HandShape::open, 1.0, 4));
    ASSERT_TRUE(replay.switchOn());
    replay.step();
    replay.step();
    ASSERT_EQ(replay.delegate->updates.size(), 1u);
    // An update computed but not yet delivered when the session closes.
    replay.feed().deliverNextFrame();
    // Waiting for the capture queue without processing events leaves the third frame's update
    // pending for the main thread. Closing comes before the events are processed, so the update
    // has to be discarded at delivery.
    replay.tracker->waitForCaptureQueue();
    replay.tracker->closeCaptureSession();
    QCoreApplication::processEvents();
    // The count is still the one update from the second frame.
    EXPECT_EQ(replay.delegate->updates.size(), 1u);
    EXPECT_FALSE(replay.tracker->cameraIsOnOrPaused());
    EXPECT_TRUE(replay.feed().isClosed());
}

TEST(TQHandTracker, ADelegateThatIsGoneReceivesNothing)
{
    TrackerReplay replay(stillHand(HandShape::open, 1.0, 3));
    ASSERT_TRUE(replay.switchOn());
    replay.step();
    replay.feed().deliverNextFrame();
    replay.tracker->waitForCaptureQueue();
    // The replay holds the owning pointer. That the weak one expires after the reset proves that
    // the tracker does not keep its delegate alive.
    std::weak_ptr<RecordingDelegate> gone = replay.delegate;
    replay.delegate.reset();
    EXPECT_TRUE(gone.expired());
    // The pending update is processed here with no delegate left, so the delivery has to check for
    // that before it calls.
    QCoreApplication::processEvents();
    EXPECT_TRUE(replay.tracker->delegate().expired());
}

} // namespace hand_replay_test
