#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

// The plane geometry of the overlay's marks, in view points with y growing
// upwards. Free of any painter so that it is checked by numbers.

// An arrowhead whose tip lies near `to`, pointing away from `from`: barb,
// tip, other barb, notch. None when the two points coincide.
std::optional<std::array<QPointF, 4>> overlayArrowheadFromPoint_toPoint(QPointF from, QPointF to);

// The point `distance` along the way from `from` towards `towards`; a zero
// length way counts as length 1.
QPointF overlayPointMovedTowards(QPointF from, QPointF towards, double distance);

// The rotation in degrees that lays text along the vector: 90 for a vertical,
// 0 for a horizontal one, otherwise between -90 and 90 so it reads left to right.
double overlayTextRotationForVector(QPointF vector);

// The centre of a label along the segment p1-p2: the midpoint, moved off the
// line by `offset` along the normal whose y component is not negative.
QPointF overlayLabelCentreBetween(QPointF p1, QPointF p2, double offset);

// The centre of an upright label of the size beside an angle's vertex, out
// along the unit bisector: the nearest point of the label's box lies
// `distance` from the vertex (for a horizontal bisector, half the label's
// width beyond it).
QPointF overlayAngleLabelCentre(QPointF vertex, QPointF bisector, QSizeF labelSize, double distance);

// The direction of a vector in radians, in [0, 2pi), counter-clockwise from +x.
double overlayDirectionAngle(QPointF vector);

// Whether the arc from angle `start` to angle `end` (radians) runs clockwise
// so that it spans the smaller angle between them.
bool overlayArcIsClockwise(double start, double end);

// Points along the arc of the circle (centre, radius) from `start` to `end`
// (radians), clockwise or not, no further than about two degrees apart.
QList<QPointF> overlayArcPoints(QPointF centre, double radius, double start, double end, bool clockwise);

// The unit vector of a, or the zero vector for a zero length.
QPointF overlayUnitOrZero(QPointF a);
