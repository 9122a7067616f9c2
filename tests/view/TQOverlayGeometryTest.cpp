// The overlay's plane geometry and colour rules, by numbers.
#include "view/TQOverlayGeometry.h"
#include "view/TQOverlayViewObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Both coordinates are compared within an absolute 1e-9, and neither check stops the test, so one
// wrong point reports x and y together under its label.
void expectNear(QPointF actual, QPointF expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

TEST(TQOverlayGeometryTest, ArrowheadLiesInsideTheLineEndPointingAtIt)
{
    // From (100, 0) to the origin: u = +x, the tip 5 points in, barbs at 21,
    // the notch at 15.
    const auto head = overlayArrowheadFromPoint_toPoint({100, 0}, {0, 0});
    // An empty result must end the test here, because the lines below dereference it.
    ASSERT_TRUE(head);
    expectNear((*head)[0], {21, 6}, "barb");
    expectNear((*head)[1], {5, 0}, "tip");
    expectNear((*head)[2], {21, -6}, "other barb");
    expectNear((*head)[3], {15, 0}, "notch");
    // Two equal points give no direction to point in, so no arrowhead comes back.
    EXPECT_FALSE(overlayArrowheadFromPoint_toPoint({3, 4}, {3, 4}));
}

// Angles run from 0 up to 2π, never negative: straight down is 3π/2, not -π/2. The zero vector
// also yields 3π/2, which the coincident-legs test below relies on.
TEST(TQOverlayGeometryTest, DirectionAnglesCoverTheCircleCounterClockwise)
{
    struct Case {
        QPointF vector;
        double angle;
    };
    const Case cases[] = {
        {{1, 0}, 0},         {{0, 1}, kPi / 2},         {{-1, 0}, kPi},           {{0, -1}, 3 * kPi / 2},
        {{1, 1}, kPi / 4},   {{-1, 1}, 3 * kPi / 4},    {{-1, -1}, 5 * kPi / 4},  {{1, -1}, 7 * kPi / 4},
        {{0, 0}, 3 * kPi / 2},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(overlayDirectionAngle(c.vector), c.angle, 1e-12) << c.vector.x() << "," << c.vector.y();
}

TEST(TQOverlayGeometryTest, ArcTurnsTheWayOfTheSmallerAngle)
{
    struct Case {
        double start;
        double end;
        bool clockwise;
    };
    // From 0.1 to 2π - 0.1 the plain difference is almost a full turn, so the short way is 0.2
    // backwards, clockwise. The two half turns are ties; each is settled so that the arc passes
    // over the top.
    const Case cases[] = {
        {0.0, kPi / 2, false},       {kPi / 2, 0.0, true},          {0.1, 2 * kPi - 0.1, true},
        {2 * kPi - 0.1, 0.1, false}, {kPi, 0.0, true},              {0.0, kPi, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(overlayArcIsClockwise(c.start, c.end), c.clockwise) << c.start << " -> " << c.end;

    // A straight angle from the left: clockwise, so over the top half.
    const QList<QPointF> arc = overlayArcPoints({0, 0}, 32, kPi, 0.0, overlayArcIsClockwise(kPi, 0.0));
    expectNear(arc.first(), {-32, 0}, "start");
    expectNear(arc.last(), {32, 0}, "end");
    for (const QPointF &point : arc) {
        EXPECT_GE(point.y(), -1e-9);
        EXPECT_NEAR(std::hypot(point.x(), point.y()), 32.0, 1e-9);
    }
    // The middle entry need not fall exactly on the top of the arc, hence the tolerance of a whole
    // point.
    const QPointF middle = arc.at(arc.size() / 2);
    EXPECT_NEAR(middle.x(), 0.0, 1.0);
}

TEST(TQOverlayGeometryTest, ArcOfCoincidentLegsStaysFinite)
{
    // With no legs the direction is 3π/2, straight down, and start equals end. Every point must
    // then stay at y = 10 - 32 = -22; an arc that took the equal angles for a full turn would
    // fail.
    const double direction = overlayDirectionAngle(overlayUnitOrZero({0, 0}));
    for (const QPointF &point : overlayArcPoints({10, 10}, 32, direction, direction, true)) {
        EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
        EXPECT_NEAR(point.y(), 10 - 32, 1e-9);
    }
}

TEST(TQOverlayGeometryTest, TextReadsLeftToRightAlongAnySegment)
{
    struct Case {
        QPointF vector;
        double degrees;
    };
    // Directions pointing left are turned by half a circle so the text is never upside down: (-1,
    // 1) lies at 135° and gives -45°. Both vertical directions give 90.
    const Case cases[] = {{{0, 5}, 90}, {{0, -5}, 90}, {{5, 0}, 0}, {{-5, 0}, 0}, {{1, 1}, 45}, {{-1, 1}, -45}};
    for (const Case &c : cases)
        EXPECT_NEAR(overlayTextRotationForVector(c.vector), c.degrees, 1e-9) << c.vector.x() << "," << c.vector.y();
}

TEST(TQOverlayGeometryTest, LabelCentreSitsOnTheUpperSideOfTheLine)
{
    // Swapping the ends must not move the label to the other side. A vertical line has no upper
    // side, and its label goes to the right.
    expectNear(overlayLabelCentreBetween({0, 0}, {100, 0}, 10), {50, 10}, "rightwards");
    expectNear(overlayLabelCentreBetween({100, 0}, {0, 0}, 10), {50, 10}, "leftwards");
    expectNear(overlayLabelCentreBetween({0, 0}, {0, 100}, 10), {10, 50}, "upwards");
    expectNear(overlayLabelCentreBetween({0, 0}, {0, 0}, 10), {0, 0}, "no line");
}

TEST(TQOverlayGeometryTest, AnUprightAngleLabelClearsTheVertexByTheDistanceWhateverTheBisector)
{
    // A label 40 wide and 10 high, 41.6 from the vertex at (100, 100).
    const double d = std::sqrt(0.5);
    const QSizeF label(40, 10);
    expectNear(overlayAngleLabelCentre({100, 100}, {1, 0}, label, 41.6), {161.6, 100}, "beside: half the width beyond");
    expectNear(overlayAngleLabelCentre({100, 100}, {0, -1}, label, 41.6), {100, 53.4}, "below: half the height beyond");
    // Half the label is 20 by 5, so its corner reaches d * 20 + d * 5 = 17.7 along the diagonal,
    // and the centre lies 41.6 + 17.7 = 59.3 from the vertex.
    const double along = 41.6 + d * 25.0;
    expectNear(overlayAngleLabelCentre({100, 100}, {d, d}, label, 41.6), {100 + d * along, 100 + d * along},
               "diagonal: the corner's reach");
}

TEST(TQOverlayGeometryTest, LineEndMovesTowardsItsOtherEnd)
{
    // The shift is in points, not a fraction of the length; a line without length leaves its end
    // where it is.
    expectNear(overlayPointMovedTowards({0, 0}, {100, 0}, 16), {16, 0}, "along");
    expectNear(overlayPointMovedTowards({5, 5}, {5, 5}, 16), {5, 5}, "zero length");
}

TEST(TQOverlayGeometryTest, HaloIsBlackOnlyAboveHalfRed)
{
    struct Case {
        double red;
        QColor halo;
    };
    // Green and blue stay fixed, so red alone decides, and exactly 0.5 still counts as white.
    const Case cases[] = {{0.5, Qt::white}, {0.51, Qt::black}, {0.0, Qt::white}, {1.0, Qt::black}};
    for (const Case &c : cases) {
        const QColor halo = TQOverlayViewObject::haloColorForColor(QColor::fromRgbF(float(c.red), 0.2f, 0.9f));
        EXPECT_EQ(halo.rgb(), c.halo.rgb()) << c.red;
        EXPECT_NEAR(halo.alphaF(), 0.75, 0.01);
    }
}

} // namespace
