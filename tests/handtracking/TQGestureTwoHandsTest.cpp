// The two-hand recogniser: zoom from the hands' separation, spin from the
// line between the wrists, and a start without a jump.
#include "HandReplayTestSupport.h"

#include "handtracking/TQGestureTwoHands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hand_replay_test {

namespace {

// Two open hands placed symmetrically about (0.5, 0.4) in the tracker's
// picture, `separation` apart along a line `degrees` clockwise from +x.
std::vector<TQHandBase> handPair(double separation, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    const QPointF half(separation / 2.0 * std::cos(radians), -separation / 2.0 * std::sin(radians));
    const QPointF left = QPointF(0.5, 0.4) - half;
    const QPointF right = QPointF(0.5, 0.4) + half;
    // Recorded in the camera's picture, where x runs the other way.
    return {trackedHandBase(recordedHand(HandShape::open, {1.0 - left.x(), left.y()})),
            trackedHandBase(recordedHand(HandShape::open, {1.0 - right.x(), right.y()}))};
}

class TwoHandRun
{
public:
    // Acquired over two frames, then active.
    explicit TwoHandRun(double separation, double degrees) : gesture(clock.clock())
    {
        gesture.setMode(TQGestureBase::acquiring);
        frame(separation, degrees);
        frame(separation, degrees);
        gesture.setMode(TQGestureBase::active);
    }
    void frame(double separation, double degrees)
    {
        clock.advance(1.0 / 30.0);
        gesture.updateHandPositions(handPair(separation, degrees));
        gesture.updateHandGesture();
    }

    ManualClock clock;
    TQGestureTwoHands gesture;
};

} // namespace

TEST(TQGestureTwoHands, TheFirstActiveFrameStartsFromTheHandsAsTheyAreWithoutAJump)
{
    // Hands wide apart and level, and hands close together at a slant: the
    // first reading moves nothing, whatever the separation and angle.
    for (const auto &[separation, degrees] : {std::pair{0.5, 0.0}, std::pair{0.12, 30.0}, std::pair{0.3, -20.0}}) {
        TwoHandRun run(separation, degrees);
        run.frame(separation, degrees);
        EXPECT_EQ(run.gesture.classifyGesture(), TQGestureBase::zoomAndSpin);
        EXPECT_DOUBLE_EQ(run.gesture.scaleByFactor(), 1.0) << separation;
        EXPECT_DOUBLE_EQ(run.gesture.rotateByZAmount(), 0.0) << degrees;
        EXPECT_NEAR(run.gesture.storedHandSeparation(), separation, 1e-9);
        EXPECT_NEAR(run.gesture.angleBetweenHands(), 90.0 + degrees, 1e-6);
    }
}

TEST(TQGestureTwoHands, ZoomFollowsTheChangeInSeparationWithinATenthPerFrame)
{
    struct Case {
        double from;
        double to;
        double factor;
    };
    const Case cases[] = {
        {0.4, 0.4, 1.0}, {0.4, 0.43, 1.06}, {0.4, 0.38, 0.96}, {0.3, 0.45, 1.2}, {0.5, 0.2, 0.8}, {0.4, 0.5, 1.2},
    };
    for (const Case &c : cases) {
        TwoHandRun run(c.from, 0.0);
        run.frame(c.from, 0.0);
        run.frame(c.to, 0.0);
        EXPECT_NEAR(run.gesture.scaleByFactor(), c.factor, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(run.gesture.storedHandSeparation(), c.to, 1e-9);
        EXPECT_EQ(run.gesture.rotateByXAmount(), 0.0);
        EXPECT_EQ(run.gesture.rotateByYAmount(), 0.0);
    }
}

TEST(TQGestureTwoHands, SpinFollowsTheTurnOfTheWristsLineUnlessItJumpsBeyond45Degrees)
{
    struct Case {
        double from;
        double to;
        double z;
    };
    // Clockwise turns of the line raise its angle and spin the other way.
    const Case cases[] = {{0.0, 10.0, -10.0}, {10.0, -5.0, 15.0}, {0.0, 44.0, -44.0}, {0.0, 46.0, 0.0},
                          {20.0, -30.0, 0.0}};
    for (const Case &c : cases) {
        TwoHandRun run(0.4, c.from);
        run.frame(0.4, c.from);
        run.frame(0.4, c.to);
        EXPECT_NEAR(run.gesture.rotateByZAmount(), c.z, 1e-6) << c.from << " to " << c.to;
        EXPECT_NEAR(run.gesture.angleBetweenHands(), 90.0 + c.to, 1e-6);
        EXPECT_NEAR(run.gesture.scaleByFactor(), 1.0, 1e-9);
    }
}

TEST(TQGestureTwoHands, AResetStartsTheNextGestureWithoutAJumpToo)
{
    TwoHandRun run(0.4, 0.0);
    run.frame(0.4, 0.0);
    run.frame(0.45, 10.0);
    run.gesture.resetGesture();
    EXPECT_EQ(run.gesture.mode(), TQGestureBase::none);
    EXPECT_EQ(run.gesture.storedHandSeparation(), 0.0);
    EXPECT_EQ(run.gesture.hand1()->numObservedFrames(), 0u);
    EXPECT_EQ(run.gesture.hand2()->numObservedFrames(), 0u);

    run.gesture.setMode(TQGestureBase::acquiring);
    run.frame(0.2, 30.0);
    run.frame(0.2, 30.0);
    run.gesture.setMode(TQGestureBase::active);
    run.frame(0.2, 30.0);
    EXPECT_DOUBLE_EQ(run.gesture.scaleByFactor(), 1.0);
    EXPECT_DOUBLE_EQ(run.gesture.rotateByZAmount(), 0.0);
}

TEST(TQGestureTwoHands, OnlyAPairOfPositionsUpdatesTheHandsInOrder)
{
    ManualClock clock;
    TQGestureTwoHands gesture(clock.clock());
    const std::vector<TQHandBase> pair = handPair(0.4, 0.0);
    gesture.updateHandPositions({pair[0]});
    gesture.updateHandPositions({pair[0], pair[1], pair[0]});
    EXPECT_EQ(gesture.hand1()->numObservedFrames(), 0u);
    gesture.updateHandPositions(pair);
    EXPECT_EQ(gesture.hand1()->wristBase(), pair[0].wristBase());
    EXPECT_EQ(gesture.hand2()->wristBase(), pair[1].wristBase());
    EXPECT_NEAR(gesture.handSeparation(), 0.4, 1e-9);
    const auto hands = gesture.trackedHands();
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0], gesture.hand1());
    EXPECT_EQ(hands[1], gesture.hand2());
    // Nothing is read before the gesture is active.
    gesture.updateHandGesture();
    EXPECT_EQ(gesture.storedHandSeparation(), 0.0);
}

} // namespace hand_replay_test
