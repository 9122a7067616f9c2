// A hand followed across frames: its wrist-to-index angle, the turn and the
// movement since the last frame, and how long it has been seen.
#include "HandReplayTestSupport.h"

#include "handtracking/TQTrackedHand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hand_replay_test {

namespace {

// The wrist at the origin, the index tip at `direction` from it.
TQHandBase handPointing(QPointF direction)
{
    // The wrist is at (0.5, 0.5) and the tip is offset from it, so the angle depends on
    // `direction` alone.
    TQHandBase hand;
    hand.setWristBase({0.5, 0.5});
    hand.setIndexFingerTip(QPointF(0.5, 0.5) + direction);
    return hand;
}

} // namespace

TEST(TQTrackedHand, TheAngleIsMeasuredClockwiseFromUpAlongEveryAxisAndQuadrant)
{
    struct Case {
        QPointF direction;
        double degrees;
    };
    // Here y grows upwards, so (0, 0.2) is 0 degrees and (0.2, 0) is 90. The third row lies just
    // off the axes and must give the axis itself: (0.1, 0.0005) has a true bearing of about 89.7
    // but is reported as 90, and (-0.0005, 0.1) gives 0, not 360. Two equal points give 0.
    const Case cases[] = {
        {{0.0, 0.2}, 0.0},     {{0.2, 0.0}, 90.0},     {{0.0, -0.2}, 180.0},  {{-0.2, 0.0}, 270.0},
        {{0.1, 0.1}, 45.0},    {{0.1, -0.1}, 135.0},   {{-0.1, -0.1}, 225.0}, {{-0.1, 0.1}, 315.0},
        {{0.1, 0.0005}, 90.0}, {{0.0005, -0.1}, 180.0}, {{-0.1, -0.0005}, 270.0}, {{-0.0005, 0.1}, 0.0},
        {{0.0, 0.0}, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(TQTrackedHand::angleBetweenPoint1_andPoint2({0.5, 0.5}, QPointF(0.5, 0.5) + c.direction),
                    c.degrees, 1e-9)
            << c.direction.x() << ", " << c.direction.y();

    // Away from the axes it is the compass bearing of the direction.
    for (int step = 0; step < 72; ++step) {
        // The extra 2.5 degrees keep every bearing, from 2.5 to 357.5, clear of the axes. The
        // smaller component is then at least 0.2 * sin(2.5°), about 0.0087, well above the 0.0005
        // that is still taken as lying on an axis.
        const double bearing = step * 5.0 + 2.5;
        const double radians = bearing * M_PI / 180.0;
        // Sine goes to x and cosine to y because the bearing runs clockwise from up: 90 degrees
        // gives (0.2, 0).
        const QPointF direction(0.2 * std::sin(radians), 0.2 * std::cos(radians));
        EXPECT_NEAR(TQTrackedHand::angleBetweenPoint1_andPoint2({0.3, 0.3}, QPointF(0.3, 0.3) + direction), bearing,
                    1e-6);
    }
}

TEST(TQTrackedHand, ATurnIsTakenTheShortWayRound)
{
    struct Case {
        double from;
        double to;
        double change;
    };
    // The change is the difference brought within half a turn. From 350 to 10 the plain difference
    // is -340, and adding 360 gives 20; from 5 to 270 it is 265, and taking 360 away gives -95.
    // From 0 to 179 it stays as it is.
    const Case cases[] = {{350.0, 10.0, 20.0}, {10.0, 350.0, -20.0}, {90.0, 120.0, 30.0},
                          {120.0, 90.0, -30.0}, {0.0, 179.0, 179.0}, {5.0, 270.0, -95.0}};
    for (const Case &c : cases) {
        TQTrackedHand hand;
        auto pointing = [](double degrees) {
            const double radians = degrees * M_PI / 180.0;
            return handPointing({0.2 * std::sin(radians), 0.2 * std::cos(radians)});
        };
        // The first position only sets the angle to compare with, so the change under test comes
        // from the second update.
        hand.updateHandPosition(pointing(c.from));
        hand.updateHandPosition(pointing(c.to));
        EXPECT_NEAR(hand.wristIndexAngleChange(), c.change, 1e-6) << c.from << " to " << c.to;
        EXPECT_NEAR(hand.wristIndexAngle(), c.to, 1e-6);
    }
}

TEST(TQTrackedHand, TheFirstSightingStartsTheMovementAndLaterOnesAddToIt)
{
    ManualClock clock;
    TQTrackedHand hand(clock.clock());
    EXPECT_FALSE(hand.handIsReadyForGestures());
    EXPECT_TRUE(hand.handHasLostTracking());
    // A hand not yet seen reports 1e99 seconds for both times, far beyond the limit for losing it,
    // so it counts as lost.
    EXPECT_EQ(hand.timeSinceFirstObserved(), 1e99);
    EXPECT_EQ(hand.timeSinceLastObserved(), 1e99);

    hand.updateHandPosition(trackedHandBase(recordedHand(HandShape::open, {0.5, 0.3})));
    // One sighting gives a position but no movement, and the hand is not ready for gestures until
    // the second one.
    EXPECT_EQ(hand.numObservedFrames(), 1u);
    EXPECT_EQ(hand.wristTranslation(), QPointF());
    EXPECT_EQ(hand.wristTranslationChange(), QPointF());
    EXPECT_FALSE(hand.handIsReadyForGestures());

    clock.advance(0.1);
    hand.updateHandPosition(trackedHandBase(recordedHand(HandShape::open, {0.46, 0.32})));
    EXPECT_EQ(hand.numObservedFrames(), 2u);
    EXPECT_TRUE(hand.handIsReadyForGestures());
    // Mirrored: the camera's 0.04 to the left is 0.04 to the right here.
    EXPECT_NEAR(hand.wristTranslationChange().x(), 0.04, 1e-12);
    EXPECT_NEAR(hand.wristTranslationChange().y(), 0.02, 1e-12);

    clock.advance(0.1);
    hand.updateHandPosition(trackedHandBase(recordedHand(HandShape::open, {0.45, 0.29})));
    // The change is measured from the previous frame, the translation from the first. The steps
    // (0.04, 0.02) and (0.01, -0.03) add up to the (0.05, -0.01) checked below, and the two clock
    // steps of 0.1 to 0.2 seconds.
    EXPECT_NEAR(hand.wristTranslationChange().x(), 0.01, 1e-12);
    EXPECT_NEAR(hand.wristTranslationChange().y(), -0.03, 1e-12);
    EXPECT_NEAR(hand.wristTranslation().x(), 0.05, 1e-12);
    EXPECT_NEAR(hand.wristTranslation().y(), -0.01, 1e-12);
    EXPECT_NEAR(hand.timeSinceFirstObserved(), 0.2, 1e-12);
    EXPECT_NEAR(hand.timeSinceLastObserved(), 0.0, 1e-12);
    EXPECT_EQ(hand.wristBase(), QPointF(1.0 - 0.45, 0.29));

    // A reset returns the hand to its unseen state: the timestamps become unset instead of zero,
    // and the translation, angle and wrist go back to their defaults.
    hand.resetHand();
    EXPECT_EQ(hand.numObservedFrames(), 0u);
    EXPECT_FALSE(hand.firstObservedTimestamp());
    EXPECT_FALSE(hand.lastObservedTimestamp());
    EXPECT_EQ(hand.wristTranslation(), QPointF());
    EXPECT_EQ(hand.wristIndexAngle(), 0.0);
    EXPECT_EQ(hand.wristBase(), QPointF());
}

TEST(TQTrackedHand, TrackingIsLostAfterHalfASecondUnseen)
{
    ManualClock clock;
    TQTrackedHand hand(clock.clock());
    hand.updateHandPosition(trackedHandBase(recordedHand(HandShape::open, {0.5, 0.3})));
    // The limit itself still counts as tracked: at exactly 0.5 the hand is kept, at 0.5001 it is
    // lost.
    const struct {
        double after;
        bool lost;
    } cases[] = {{0.0, false}, {0.25, false}, {0.5, false}, {0.5001, true}, {3.0, true}};
    for (const auto &c : cases) {
        // The cases count from 100.0, the time the manual clock must show at the sighting above.
        // No update happens in the loop, so only the passing time changes the answer.
        clock.set(100.0 + c.after);
        EXPECT_EQ(hand.handHasLostTracking(), c.lost) << c.after;
        EXPECT_EQ(hand.handHasTracking(), !c.lost) << c.after;
    }
}

} // namespace hand_replay_test
