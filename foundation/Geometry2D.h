#pragma once

#include <QList>
#include <QPointF>

// Helpers on points of the screen plane (measurement overlays, picking of
// bonds, atom vectors and polyhedra). A QPointF serves as point and vector.

QPointF add2D(QPointF a, QPointF b);
QPointF subtract2D(QPointF a, QPointF b);
QPointF scale2D(QPointF a, double s);
// 0 when not positive.
double length2D(QPointF a);
double distance2D(QPointF a, QPointF b);
// The zero vector gives (1,1).
QPointF normalize2D(QPointF a);
// The angle a-vertex-b in degrees, 0..180; -999.9 when an arm has zero length.
double angleBetween2D(QPointF a, QPointF vertex, QPointF b);
// Even-odd rule; no vertices give outside.
bool pointInPolygon(const QPointF *vertices, int count, QPointF p);
// Strictly inside: points on an edge or a vertex are outside, and a degenerate
// triangle contains nothing.
bool pointInTriangle(QPointF a, QPointF b, QPointF c, QPointF p);
// The same points ordered by their angle about the centroid, counter-clockwise
// from +x (0 up to 360 degrees); equal angles keep their input order.
QList<QPointF> sortPointsByAngleAboutCentroid(const QList<QPointF> &points);
