/*
 * Computes where the overlay's arrowheads, labels and arcs go, using plain points and angles.
 * Directions come from overlayDirectionAngle, overlayArcIsClockwise picks the shorter way between
 * two of them, and overlayArcPoints turns that choice into a polyline. Segments of zero length get
 * a fallback result instead of a division by zero.
 */
#include "view/TQOverlayGeometry.h"

#include "foundation/Geometry2D.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kOverlayRadiansToDegrees = 57.2957795131;
constexpr double kOverlayTwoPi = 2.0 * std::numbers::pi;
// Arrowhead shape: the tip sits 5 points inside the line's end, the barbs
// 16 points behind the tip and 6 points to each side, the notch 10 behind it.
constexpr double kArrowTipInset = 5.0;
constexpr double kArrowBaseLength = 16.0;
constexpr double kArrowNotchLength = 10.0;
constexpr double kArrowHalfWidth = 6.0;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -90 degrees
// becomes 270.
double wrappedAngle(double angle)
{
    angle = std::fmod(angle, kOverlayTwoPi);
    return angle < 0.0 ? angle + kOverlayTwoPi : angle;
}

} // namespace

std::optional<std::array<QPointF, 4>> overlayArrowheadFromPoint_toPoint(QPointF from, QPointF to)
{
    // Points from the line's end back to its start, so adding multiples of its unit vector moves
    // inwards. For a line from (0, 0) to (100, 0) the tip is at x 95, the notch at 85 and the
    // barbs at 79.
    const QPointF difference = subtract2D(from, to);
    const double length = length2D(difference);
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0.0))
        return std::nullopt;
    const QPointF u = scale2D(difference, 1.0 / length);
    const QPointF perpendicular(-u.y(), u.x());
    const QPointF tip = add2D(to, scale2D(u, kArrowTipInset));
    const QPointF base = add2D(tip, scale2D(u, kArrowBaseLength));
    const QPointF notch = add2D(tip, scale2D(u, kArrowNotchLength));
    return std::array<QPointF, 4>{add2D(base, scale2D(perpendicular, kArrowHalfWidth)), tip,
                                  subtract2D(base, scale2D(perpendicular, kArrowHalfWidth)), notch};
}

QPointF overlayPointMovedTowards(QPointF from, QPointF towards, double distance)
{
    const QPointF way = subtract2D(towards, from);
    double length = length2D(way);
    if (length == 0.0)
        length = 1.0;
    // The distance is not limited to the segment: 15 towards a point 10 away lands 5 beyond it.
    return add2D(from, scale2D(way, distance / length));
}

double overlayTextRotationForVector(QPointF vector)
{
    if (vector.x() == 0.0)
        return 90.0;
    if (vector.y() == 0.0)
        return 0.0;
    // The quotient is the same for opposite vectors, so (1, 1) and (-1, -1) both give 45 and the
    // text is not turned upside down.
    return std::atan(vector.y() / vector.x()) * kOverlayRadiansToDegrees;
}

QPointF overlayLabelCentreBetween(QPointF p1, QPointF p2, double offset)
{
    const QPointF middle = scale2D(add2D(p1, p2), 0.5);
    const QPointF w = subtract2D(p2, p1);
    const double length = length2D(w);
    if (!(length > 0.0) || offset == 0.0)
        return middle;
    QPointF normal(w.y() / length, -w.x() / length);
    // Makes the label's side independent of the order of the end points, except on a vertical
    // segment, where the normal's y is zero and swapping the ends swaps the side.
    if (normal.y() < 0.0)
        normal = scale2D(normal, -1.0);
    return add2D(middle, scale2D(normal, offset));
}

double overlayDirectionAngle(QPointF vector)
{
    const double x = vector.x();
    const double y = vector.y();
    if (x == 0.0)
        return y > 0.0 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0;
    if (y == 0.0)
        return x > 0.0 ? 0.0 : std::numbers::pi;
    // The angle to the x axis within one quadrant, from 0 to pi/2, which the signs then place:
    // (-1, 1) gives pi/4 and so 3pi/4.
    const double t = std::atan(std::fabs(y / x));
    if (x > 0.0)
        return y > 0.0 ? t : kOverlayTwoPi - t;
    return y > 0.0 ? std::numbers::pi - t : std::numbers::pi + t;
}

bool overlayArcIsClockwise(double start, double end)
{
    // From 10 to 350 degrees the difference of 340 exceeds a half turn, so the arc runs clockwise
    // through 0 and spans 20.
    return (end > start && end - start > std::numbers::pi) || (end <= start && start - end <= std::numbers::pi);
}

QList<QPointF> overlayArcPoints(QPointF centre, double radius, double start, double end, bool clockwise)
{
    const double sweep = clockwise ? -wrappedAngle(start - end) : wrappedAngle(end - start);
    // At least one step avoids dividing by zero below when the sweep is zero. A sweep of 45
    // degrees takes 23 steps and gives 24 points, both ends included.
    const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / (2.0 / kOverlayRadiansToDegrees))));
    QList<QPointF> points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double angle = start + sweep * double(i) / double(steps);
        points.append(QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)));
    }
    return points;
}

QPointF overlayUnitOrZero(QPointF a)
{
    const double length = length2D(a);
    if (!(length > 0.0))
        return QPointF(0.0, 0.0);
    return scale2D(a, 1.0 / length);
}

// The bisector has to be a unit vector. Along (1, 0), a label 40 wide at distance 8 reaches 20 and
// is centred 28 from the vertex.
QPointF overlayAngleLabelCentre(QPointF vertex, QPointF bisector, QSizeF labelSize, double distance)
{
    // How far the upright box reaches from its centre along the bisector.
    const double reach =
        (std::abs(bisector.x()) * labelSize.width() + std::abs(bisector.y()) * labelSize.height()) / 2.0;
    return QPointF(vertex.x() + bisector.x() * (distance + reach), vertex.y() + bisector.y() * (distance + reach));
}
