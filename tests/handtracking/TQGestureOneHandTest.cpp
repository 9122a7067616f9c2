// The one-hand recogniser: the swipe states and what each state means, and
// the turn amounts of an open hand.
#include "HandReplayTestSupport.h"

#include "handtracking/TQGestureOneHand.h"

#include <gtest/gtest.h>

namespace hand_replay_test {

namespace {

enum class Move { still, leftToRight, rightToLeft, openLeftToRight };

// A recogniser whose V sign was seen in two frames and is active, then
// moved as told (in the tracker's mirrored picture), one frame per move.
class OneHandRun
{
public:
    OneHandRun() : gesture(clock.clock())
    {
        gesture.setMode(TQGestureBase::acquiring);
        gesture.updateHandPositions({shape(HandShape::vSign)});
        clock.advance(1.0 / 30.0);
        gesture.updateHandPositions({shape(HandShape::vSign)});
        gesture.setMode(TQGestureBase::active);
    }

    void move(Move move)
    {
        const double step = 0.03;
        HandShape handShape = HandShape::vSign;
        if (move == Move::leftToRight || move == Move::openLeftToRight)
            x += step;
        else if (move == Move::rightToLeft)
            x -= step;
        if (move == Move::openLeftToRight)
            handShape = HandShape::open;
        clock.advance(1.0 / 30.0);
        gesture.updateHandPositions({shape(handShape)});
        gesture.updateHandGesture();
    }

    TQHandBase shape(HandShape handShape) const
    {
        return trackedHandBase(recordedHand(handShape, {1.0 - x, 0.3}));
    }

    ManualClock clock;
    TQGestureOneHand gesture;
    double x = 0.5;
};

} // namespace

TEST(TQGestureOneHand, SwipeStatesFollowTheMovesOfAVSign)
{
    using S = TQGestureOneHand::SwipeState;
    // Each row: moves that reach a state, then one more move, and the state after it.
    struct Case {
        std::vector<Move> reach;
        std::int32_t from;
        Move next;
        std::int32_t to;
    };
    const std::vector<Move> toStartedLR{Move::leftToRight};
    const std::vector<Move> toStartedRL{Move::rightToLeft};
    const std::vector<Move> toSwipedRL{Move::rightToLeft, Move::rightToLeft};
    const std::vector<Move> toSwipedLR{Move::leftToRight, Move::leftToRight};
    const Case cases[] = {
        {{}, S::noSwipe, Move::still, S::noSwipe},
        {{}, S::noSwipe, Move::leftToRight, S::startedLeftToRight},
        {{}, S::noSwipe, Move::rightToLeft, S::startedRightToLeft},
        {toStartedLR, S::startedLeftToRight, Move::still, S::noSwipe},
        {toStartedLR, S::startedLeftToRight, Move::leftToRight, S::swipedLeftToRight},
        {toStartedLR, S::startedLeftToRight, Move::rightToLeft, S::noSwipe},
        {toSwipedRL, S::swipedRightToLeft, Move::still, S::noSwipe},
        {toSwipedRL, S::swipedRightToLeft, Move::leftToRight, S::swipedRightToLeft},
        {toSwipedRL, S::swipedRightToLeft, Move::rightToLeft, S::swipedRightToLeft},
        {toStartedRL, S::startedRightToLeft, Move::still, S::noSwipe},
        {toStartedRL, S::startedRightToLeft, Move::leftToRight, S::noSwipe},
        {toStartedRL, S::startedRightToLeft, Move::rightToLeft, S::swipedRightToLeft},
        {toSwipedLR, S::swipedLeftToRight, Move::still, S::noSwipe},
        {toSwipedLR, S::swipedLeftToRight, Move::leftToRight, S::swipedLeftToRight},
        {toSwipedLR, S::swipedLeftToRight, Move::rightToLeft, S::swipedLeftToRight},
        // An open hand moving is no swipe.
        {toStartedLR, S::startedLeftToRight, Move::openLeftToRight, S::noSwipe},
    };
    for (const Case &c : cases) {
        OneHandRun run;
        for (Move move : c.reach)
            run.move(move);
        ASSERT_EQ(run.gesture.swipeGesture(), c.from);
        run.move(c.next);
        EXPECT_EQ(run.gesture.swipeGesture(), c.to) << "from " << c.from << " move " << int(c.next);
    }
}

TEST(TQGestureOneHand, EachSwipeStateHasItsClassification)
{
    struct Case {
        std::vector<Move> moves;
        int classification;
    };
    const Case cases[] = {
        {{}, TQGestureBase::turn},
        {{Move::leftToRight}, TQGestureBase::nothing},
        {{Move::rightToLeft}, TQGestureBase::nothing},
        {{Move::rightToLeft, Move::rightToLeft}, TQGestureBase::nextFile},
        {{Move::leftToRight, Move::leftToRight}, TQGestureBase::previousFile},
        // A single swipe frame followed by a frame without swipe is a turn again.
        {{Move::rightToLeft, Move::still}, TQGestureBase::turn},
    };
    for (const Case &c : cases) {
        OneHandRun run;
        for (Move move : c.moves)
            run.move(move);
        EXPECT_EQ(run.gesture.classifyGesture(), c.classification);
        EXPECT_EQ(run.gesture.gestureHasEnded(), c.classification == TQGestureBase::nextFile ||
                                                     c.classification == TQGestureBase::previousFile);
    }
}

TEST(TQGestureOneHand, ASwipeIsOnlyCheckedWhileActive)
{
    OneHandRun run;
    run.gesture.setMode(TQGestureBase::acquiring);
    run.move(Move::rightToLeft);
    EXPECT_EQ(run.gesture.swipeGesture(), TQGestureOneHand::noSwipe);
}

TEST(TQGestureOneHand, MovingTheHandTurnsAboutXAndYAndTurningItSpinsAboutZ)
{
    ManualClock clock;
    TQGestureOneHand gesture(clock.clock());
    const RecordedHand start = recordedHand(HandShape::open, {0.5, 0.3});
    gesture.updateHandPositions({trackedHandBase(start)});

    struct Case {
        QPointF cameraMove; // in the camera's picture
        double handTurn;    // counterclockwise in the camera's picture
        double x, y, z;
    };
    const Case cases[] = {
        // Up 0.01: -200 x dy about x.
        {{0.0, 0.01}, 0.0, -2.0, 0.0, 0.0},
        // 0.02 to the camera's left is 0.02 to the right in the mirrored picture: +4 about y.
        {{-0.02, 0.0}, 0.0, 0.0, 4.0, 0.0},
        // Counterclockwise for the camera is clockwise in the mirror: +20 degrees, spun by -20.
        {{0.0, 0.0}, 20.0, 0.0, 0.0, -20.0},
        {{0.0, 0.0}, -30.0, 0.0, 0.0, 30.0},
        // More than 45 degrees in one frame is taken for a misreading.
        {{0.0, 0.0}, 50.0, 0.0, 0.0, 0.0},
    };
    RecordedHand previous = start;
    for (const Case &c : cases) {
        RecordedHand next = rotatedHand(previous, c.handTurn);
        for (std::optional<QPointF> &joint : next.joints)
            *joint += c.cameraMove;
        clock.advance(1.0 / 30.0);
        gesture.updateHandPositions({trackedHandBase(next)});
        EXPECT_NEAR(gesture.rotateByXAmount(), c.x, 1e-9);
        EXPECT_NEAR(gesture.rotateByYAmount(), c.y, 1e-9);
        EXPECT_NEAR(gesture.rotateByZAmount(), c.z, 1e-6);
        EXPECT_EQ(gesture.scaleByFactor(), 1.0);
        previous = next;
    }
}

TEST(TQGestureOneHand, OnlyASingleHandPositionUpdatesTheHandAndResetClearsTheSwipe)
{
    OneHandRun run;
    run.move(Move::rightToLeft);
    const TQHandBase other = trackedHandBase(recordedHand(HandShape::open, {0.2, 0.2}));
    run.gesture.updateHandPositions({other, other});
    run.gesture.updateHandPositions({});
    EXPECT_EQ(run.gesture.hand()->numObservedFrames(), 3u);
    ASSERT_EQ(run.gesture.trackedHands().size(), 1u);
    EXPECT_EQ(run.gesture.trackedHands().front(), run.gesture.hand());

    run.gesture.resetGesture();
    EXPECT_EQ(run.gesture.mode(), TQGestureBase::none);
    EXPECT_EQ(run.gesture.swipeGesture(), TQGestureOneHand::noSwipe);
    EXPECT_EQ(run.gesture.hand()->numObservedFrames(), 0u);
}

} // namespace hand_replay_test
