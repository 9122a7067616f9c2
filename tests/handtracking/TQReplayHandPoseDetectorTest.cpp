// The replay detector reads its recording line by line and answers each
// replayed frame with the hands recorded at that frame's time.
#include "HandReplayTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hand_replay_test {

namespace {

// Builds the picture with the feed's own helper, because such frames carry their time as text
// under timeTextKey. The plain image in the first test below has no such text and is refused.
QImage replayFrameAt(double time)
{
    return TQReplayCameraFeed::blankFramesAtTimes({time}).front().image;
}

} // namespace

TEST(TQReplayHandPoseDetector, EachFrameGetsTheHandsRecordedAtItsTime)
{
    RecordedHand partial = recordedHand(HandShape::open, {0.3, 0.2});
    // Index 4 is the joint read back as ringTip below, and index 0 is the wrist. Clearing one
    // joint must leave its neighbour littleTip in place.
    partial.joints[4].reset();
    partial.confidences[0] = 0.25;
    const std::vector<RecordedFrame> recording{
        {0.0, {recordedHand(HandShape::open, {0.4, 0.3}), partial}},
        {1.0 / 30.0, {}},
        {2.0 / 30.0, {recordedHand(HandShape::pinch, {0.6, 0.4})}},
    };
    TQReplayHandPoseDetector detector;
    ASSERT_EQ(detector.loadJsonLines(jsonLines(recording)), 3);

    std::vector<TQHandPoseObservation> hands;
    // The same vector goes through every call, so the sizes checked below also prove that each
    // answer replaces the one before: 2, 1, 0, 1 and 0 hands.
    ASSERT_TRUE(detector.detectHands(replayFrameAt(0.0), 2, hands));
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0].joint(TQHandJoint::wrist)->location, QPointF(0.4, 0.3));
    EXPECT_FLOAT_EQ(hands[0].joint(TQHandJoint::wrist)->confidence, 0.9f);
    EXPECT_FALSE(hands[1].joint(TQHandJoint::ringTip));
    EXPECT_FLOAT_EQ(hands[1].joint(TQHandJoint::wrist)->confidence, 0.25f);
    EXPECT_TRUE(hands[1].joint(TQHandJoint::littleTip));

    // At most as many hands as asked for.
    ASSERT_TRUE(detector.detectHands(replayFrameAt(0.0), 1, hands));
    EXPECT_EQ(hands.size(), 1u);

    // A recorded frame without hands is a successful answer with an empty list. A false return is
    // kept for pictures that cannot be examined.
    ASSERT_TRUE(detector.detectHands(replayFrameAt(1.0 / 30.0), 2, hands));
    EXPECT_TRUE(hands.empty());
    ASSERT_TRUE(detector.detectHands(replayFrameAt(2.0 / 30.0), 2, hands));
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0].joint(TQHandJoint::wrist)->location, QPointF(0.6, 0.4));

    // A frame the recording does not cover shows no hand.
    ASSERT_TRUE(detector.detectHands(replayFrameAt(5.0), 2, hands));
    EXPECT_TRUE(hands.empty());
    // A picture that is no replayed frame cannot be examined.
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::black);
    EXPECT_FALSE(detector.detectHands(plain, 2, hands));
    EXPECT_FALSE(detector.detectHands(QImage(), 2, hands));

    // Five calls succeeded, at 0, 0, 1/30, 2/30 and 5 seconds, so index 2 is 1/30. The two refused
    // pictures add no time, while the uncovered time 5.0 does.
    const std::vector<double> examined = detector.examinedTimes();
    ASSERT_EQ(examined.size(), 5u);
    EXPECT_NEAR(examined[2], 1.0 / 30.0, 1e-6);
}

TEST(TQReplayHandPoseDetector, ALineThatCannotBeReadIsSkippedAndTheOthersKept)
{
    // The good frame lies at 0.5, away from the 0.1 of the damaged lines, so the query at the end
    // can only be answered from the good line.
    const RecordedFrame good{0.5, {recordedHand(HandShape::open, {0.4, 0.3})}};
    const struct {
        const char *name;
        QByteArray line;
    } damaged[] = {
        {"not JSON", "{\"time\": 0.1, \"hands\": ["},
        {"no object", "[1, 2, 3]"},
        {"no time", "{\"hands\": []}"},
        {"time as text", "{\"time\": \"0.1\", \"hands\": []}"},
        {"hands not a list", "{\"time\": 0.1, \"hands\": {}}"},
        {"a hand not an object", "{\"time\": 0.1, \"hands\": [3]}"},
        {"a joint of two numbers", "{\"time\": 0.1, \"hands\": [{\"wrist\": [0.1, 0.2]}]}"},
        {"a joint of text", "{\"time\": 0.1, \"hands\": [{\"wrist\": [0.1, \"a\", 0.9]}]}"},
    };
    for (const auto &bad : damaged) {
        TQTestLogCapture log;
        TQReplayHandPoseDetector detector;
        const QByteArray text = jsonLine(good) + "\n\n" + bad.line + "\n" + jsonLine({0.7, {}});
        EXPECT_EQ(detector.loadJsonLines(text), 2) << bad.name;
        EXPECT_EQ(detector.frameCount(), 2u) << bad.name;
        // Exactly one message also means that the blank line passes without a report.
        ASSERT_EQ(log.lines().size(), 1) << bad.name;
        // Only the start of the message is fixed, since the reason after the colon differs with
        // the kind of damage.
        EXPECT_TRUE(log.lines().front().startsWith(
            QStringLiteral("TQReplayHandPoseDetector skipped line 3 of its recording: ")))
            << log.lines().front().toStdString();
        std::vector<TQHandPoseObservation> hands;
        ASSERT_TRUE(detector.detectHands(replayFrameAt(0.5), 2, hands));
        EXPECT_EQ(hands.size(), 1u) << bad.name;
    }
}

TEST(TQReplayHandPoseDetector, ARecordingIsReadFromAFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hands.jsonl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jsonLines(framesAt30Hz(0.0, 4, [](int) { return std::vector{recordedHand(HandShape::vSign, {0.5, 0.5})}; })));
    // Closing flushes the buffered text, which the detector then reads through its own opening of
    // the path.
    file.close();
    TQReplayHandPoseDetector detector;
    EXPECT_EQ(detector.loadFile(path), 4);

    // The capture starts after the good load, so the single message counted belongs to the missing
    // file.
    TQTestLogCapture log;
    EXPECT_EQ(detector.loadFile(folder.filePath(QStringLiteral("missing.jsonl"))), 0);
    EXPECT_EQ(log.lines().size(), 1);
    // A load that fails returns 0 but keeps the earlier recording of four frames.
    EXPECT_EQ(detector.frameCount(), 4u);
}

TEST(TQReplayCameraFeed, FramesAreDeliveredInOrderWhileRunningAndTheClockFollowsThem)
{
    TQReplayCameraFeed feed(TQReplayCameraFeed::blankFramesAtTimes({2.0, 2.5, 3.0}));
    const TQHandClock clock = feed.clock();
    // Before any delivery the clock already shows the first frame's time.
    EXPECT_EQ(clock(), 2.0);
    std::vector<double> received;
    QString configureFailure;
    // Configuring has to come before start, which otherwise has no effect, as the end of this test
    // shows for a closed feed.
    ASSERT_TRUE(feed.configure(&configureFailure));
    feed.setFrameHandler([&](const QImage &frame, double time) {
        received.push_back(time);
        EXPECT_EQ(frame.text(TQReplayCameraFeed::timeTextKey).toDouble(), time);
    });
    // Not running: the frame passes unseen, but its time passes too.
    EXPECT_FALSE(feed.deliverNextFrame());
    // The frame at 2.0 has been used up without reaching the handler, so the first one received
    // below is 2.5.
    EXPECT_EQ(clock(), 2.0);
    feed.start();
    EXPECT_TRUE(feed.deliverNextFrame());
    EXPECT_EQ(clock(), 2.5);
    // Only the frame at 3.0 is left. The call returns how many frames it delivered, and a further
    // single delivery then returns false.
    EXPECT_EQ(feed.deliverRemainingFrames(), 1);
    EXPECT_FALSE(feed.deliverNextFrame());
    EXPECT_EQ(received, (std::vector<double>{2.5, 3.0}));
    // The clock can be moved past the last frame, which lets time pass without any picture.
    feed.advanceClockTo(9.0);
    EXPECT_EQ(clock(), 9.0);

    feed.close();
    EXPECT_FALSE(feed.isRunning());
    feed.start();
    EXPECT_FALSE(feed.isRunning()) << "a closed feed needs setting up again";
}

} // namespace hand_replay_test
