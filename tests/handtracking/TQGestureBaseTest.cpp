// The recogniser base: no gesture, and when acquiring hands become active and
// when a gesture ends.
#include "HandReplayTestSupport.h"

#include "handtracking/TQGestureOneHand.h"
#include "handtracking/TQGestureTwoHands.h"

#include <gtest/gtest.h>

namespace hand_replay_test {

// The base is given a proper open hand, so the neutral results are its own behaviour and not due
// to missing input. Neutral means 0 for the turns but 1.0 for the scale, which is a factor.
TEST(TQGestureBase, NoGestureMovesNothing)
{
    TQGestureBase gesture;
    gesture.updateHandPositions({trackedHandBase(recordedHand(HandShape::open, {0.5, 0.3}))});
    gesture.updateHandGesture();
    EXPECT_EQ(gesture.mode(), TQGestureBase::none);
    const GestureSnapshotRec snapshot = gesture.snapshot();
    EXPECT_EQ(snapshot.classification, TQGestureBase::nothing);
    EXPECT_EQ(snapshot.rotateByXAmount, 0.0);
    EXPECT_EQ(snapshot.rotateByYAmount, 0.0);
    EXPECT_EQ(snapshot.rotateByZAmount, 0.0);
    EXPECT_EQ(snapshot.scaleByFactor, 1.0);
    EXPECT_TRUE(gesture.trackedHands().empty());
    EXPECT_FALSE(gesture.hasSufficientFrames());
    EXPECT_FALSE(gesture.gestureHasEnded());
    // The factories return base pointers; the cast yields null for any other type, so these lines
    // check which recogniser was really made.
    EXPECT_TRUE(std::dynamic_pointer_cast<TQGestureOneHand>(TQGestureBase::oneHandGesture()));
    EXPECT_TRUE(std::dynamic_pointer_cast<TQGestureTwoHands>(TQGestureBase::twoHandGesture()));
}

TEST(TQGestureBase, SufficientFramesAndTheEndOfAGestureDependOnModeAndHands)
{
    enum class Seen { once, twice, twiceThenLost, twiceThenPinching };
    struct Case {
        std::int32_t mode;
        Seen seen;
        bool sufficient;
        bool ended;
    };
    // Without a mode both answers are no, whatever was seen. Acquiring needs a second frame to be
    // sufficient. Active is sufficient even after one frame, yet a hand seen only once counts as
    // ended there.
    const Case cases[] = {
        {TQGestureBase::none, Seen::twice, false, false},
        {TQGestureBase::none, Seen::twiceThenLost, false, false},
        {TQGestureBase::acquiring, Seen::once, false, false},
        {TQGestureBase::acquiring, Seen::twice, true, false},
        {TQGestureBase::acquiring, Seen::twiceThenLost, true, true},
        {TQGestureBase::acquiring, Seen::twiceThenPinching, true, true},
        {TQGestureBase::active, Seen::once, true, true},
        {TQGestureBase::active, Seen::twice, true, false},
        {TQGestureBase::active, Seen::twiceThenLost, true, true},
        {TQGestureBase::active, Seen::twiceThenPinching, true, true},
    };
    for (const Case &c : cases) {
        ManualClock clock;
        const std::shared_ptr<TQGestureBase> gesture = TQGestureBase::oneHandGesture(clock.clock());
        const TQHandBase open = trackedHandBase(recordedHand(HandShape::open, {0.5, 0.3}));
        gesture->updateHandPositions({open});
        if (c.seen != Seen::once) {
            clock.advance(0.1);
            gesture->updateHandPositions(
                {c.seen == Seen::twiceThenPinching ? trackedHandBase(recordedHand(HandShape::pinch, {0.5, 0.3}))
                                                   : open});
        }
        // The hand was last seen at 100.1 on the manual clock and is asked about at 100.7. No
        // frame arrives in between, so time alone makes it lost.
        if (c.seen == Seen::twiceThenLost)
            clock.advance(0.6);
        // Set after the frames, just before the questions, so that rows with the same sightings
        // differ only in the mode.
        gesture->setMode(c.mode);
        EXPECT_EQ(gesture->hasSufficientFrames(), c.sufficient) << "mode " << c.mode << " seen " << int(c.seen);
        EXPECT_EQ(gesture->gestureHasEnded(), c.ended) << "mode " << c.mode << " seen " << int(c.seen);
    }
}

TEST(TQGestureBase, ATwoHandGestureEndsWhenEitherHandEnds)
{
    ManualClock clock;
    const std::shared_ptr<TQGestureBase> gesture = TQGestureBase::twoHandGesture(clock.clock());
    const TQHandBase left = trackedHandBase(recordedHand(HandShape::open, {0.7, 0.3}));
    const TQHandBase right = trackedHandBase(recordedHand(HandShape::open, {0.3, 0.3}));
    gesture->setMode(TQGestureBase::acquiring);
    gesture->updateHandPositions({left, right});
    EXPECT_FALSE(gesture->hasSufficientFrames());
    clock.advance(0.1);
    // Only the right hand pinches while the left stays open, so the end reported below comes from
    // one hand. The same frame is the second for both hands, which is why the gesture is
    // sufficient and ended at once.
    gesture->updateHandPositions({left, trackedHandBase(recordedHand(HandShape::pinch, {0.3, 0.3}))});
    EXPECT_TRUE(gesture->hasSufficientFrames());
    EXPECT_TRUE(gesture->gestureHasEnded());
    // The reset returns the mode to none, in which a gesture cannot have ended.
    gesture->resetGesture();
    EXPECT_EQ(gesture->mode(), TQGestureBase::none);
    EXPECT_FALSE(gesture->gestureHasEnded());
}

} // namespace hand_replay_test
