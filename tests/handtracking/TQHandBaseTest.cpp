// A hand's shape (pinching or open, V sign) and the same-hand test.
#include "HandReplayTestSupport.h"

#include <gtest/gtest.h>

namespace hand_replay_test {

namespace {

TQHandBase handFrom(const RecordedHand &recorded)
{
    return trackedHandBase(recorded);
}

} // namespace

TEST(TQHandBase, PinchingDependsOnTheThumbToIndexGap)
{
    struct Case {
        double gap;
        bool closed;
    };
    // The cases bracket a limit of 0.06: a gap of 0.0599 still counts as a pinch and 0.0601 no
    // longer does. The value 0.06 itself is left untested.
    const Case cases[] = {
        {0.0, true}, {0.03, true}, {0.05, true}, {0.0599, true}, {0.0601, false}, {0.07, false}, {0.2, false},
    };
    for (const Case &c : cases) {
        const TQHandBase hand = handFrom(handWithThumbIndexGap({0.5, 0.3}, c.gap));
        EXPECT_EQ(hand.handIsClosed(), c.closed) << "gap " << c.gap;
        EXPECT_EQ(hand.handIsOpen(), !c.closed) << "gap " << c.gap;
    }
    // The gap counts in any direction.
    EXPECT_TRUE(TQHandBase::point_touchesPoint({0.5, 0.5}, {0.5 + 0.03, 0.5 + 0.04}));
    // Each axis differs by less than 0.06, yet the length is the root of 0.0016 + 0.0025, about
    // 0.064, so a check per axis would wrongly report a touch.
    EXPECT_FALSE(TQHandBase::point_touchesPoint({0.5, 0.5}, {0.5 - 0.04, 0.5 + 0.05}));
}

TEST(TQHandBase, TheSameHandHasItsWristWithinATenthOnBothAxes)
{
    struct Case {
        QPointF offset;
        bool same;
    };
    // The limit of 0.1 is exclusive and applies to each axis separately: (0.05, 0.099) passes
    // although its length is about 0.11, while (0.09, -0.12) fails on y alone.
    const Case cases[] = {
        {{0.0, 0.0}, true},    {{0.09, 0.05}, true},  {{-0.09, -0.05}, true}, {{0.05, 0.099}, true},
        {{0.1, 0.0}, false},   {{0.0, 0.1}, false},   {{-0.11, 0.0}, false},  {{0.09, -0.12}, false},
    };
    TQHandBase hand;
    // With this wrist at the origin the difference is exactly the offset, so the cases at 0.1 are
    // not blurred by rounding.
    hand.setWristBase({0.0, 0.0});
    for (const Case &c : cases) {
        TQHandBase other;
        other.setWristBase(c.offset);
        EXPECT_EQ(hand.isSameHand(other), c.same) << c.offset.x() << ", " << c.offset.y();
        EXPECT_EQ(other.isSameHand(hand), c.same);
    }
    // Only the wrists count: the fingers may be anywhere.
    EXPECT_TRUE(handFrom(recordedHand(HandShape::open, {0.4, 0.3}))
                    .isSameHand(handFrom(recordedHand(HandShape::pinch, {0.45, 0.33}))));
}

TEST(TQHandBase, TheVSignNeedsIndexAndMiddleFarFromTheThumbAndRingAndLittleNearIt)
{
    EXPECT_TRUE(handFrom(recordedHand(HandShape::vSign, {0.5, 0.2})).handIsVSign());
    EXPECT_FALSE(handFrom(recordedHand(HandShape::open, {0.5, 0.2})).handIsVSign());
    EXPECT_FALSE(handFrom(recordedHand(HandShape::pinch, {0.5, 0.2})).handIsVSign());

    // At the ratio of five the sign is not yet made; just beyond it, it is.
    TQHandBase hand;
    hand.setThumbTip({0.0, 0.0});
    // The noted values are squared distances from the thumb, compared as sums: index plus middle
    // against five times ring plus little.
    hand.setIndexFingerTip({0.5, 0.0});  // 0.25
    hand.setMiddleFingerTip({0.0, 0.0}); // 0
    hand.setRingFingerTip({0.1, 0.0});   // 0.01
    hand.setLittleFingerTip({0.2, 0.0}); // 0.04: 5 x 0.05 = 0.25
    EXPECT_FALSE(hand.handIsVSign());
    // The square is now 0.251001, just above 0.25. The middle finger still lies on the thumb,
    // which shows that the sum decides and not each finger.
    hand.setIndexFingerTip({0.501, 0.0});
    EXPECT_TRUE(hand.handIsVSign());
}

TEST(TQHandBase, SetHandCopiesTheSixPointsAndResetPutsThemAtTheOrigin)
{
    const TQHandBase source = handFrom(recordedHand(HandShape::vSign, {0.3, 0.4}));
    TQHandBase copy;
    copy.setHand(source);
    // Pointers to the six getters let the same list check both the copy and the reset; a point
    // added to the class needs an entry here.
    QPointF (TQHandBase::*const points[])() const = {&TQHandBase::wristBase,       &TQHandBase::thumbTip,
                                                      &TQHandBase::indexFingerTip,  &TQHandBase::middleFingerTip,
                                                      &TQHandBase::ringFingerTip,   &TQHandBase::littleFingerTip};
    for (auto point : points)
        EXPECT_EQ((copy.*point)(), (source.*point)());
    copy.resetHand();
    for (auto point : points)
        EXPECT_EQ((copy.*point)(), QPointF(0.0, 0.0));
}

TEST(TQHandBase, DistancesArePlainEuclidean)
{
    // The differences are 0.3 and 0.4, so the square is 0.09 + 0.16 = 0.25 and the distance 0.5.
    EXPECT_DOUBLE_EQ(TQHandBase::distanceSquaredFrom_to({0.1, 0.2}, {0.4, 0.6}), 0.25);
    EXPECT_DOUBLE_EQ(TQHandBase::distanceFrom_to({0.1, 0.2}, {0.4, 0.6}), 0.5);
    EXPECT_DOUBLE_EQ(TQHandBase::distanceFrom_to({0.4, 0.6}, {0.1, 0.2}), 0.5);
}

} // namespace hand_replay_test
