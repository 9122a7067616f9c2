/*
 * Does vector arithmetic on plane points and builds on it to measure angles, test whether a point
 * lies in a polygon or triangle, and order points around their centre. The sort works out one
 * angle per point, orders the indices by angle and then copies the points in that order.
 */
#include "foundation/Geometry2D.h"

#include "foundation/AngleConstants.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

QPointF add2D(QPointF a, QPointF b)
{
    return QPointF(a.x() + b.x(), a.y() + b.y());
}

QPointF subtract2D(QPointF a, QPointF b)
{
    return QPointF(a.x() - b.x(), a.y() - b.y());
}

QPointF scale2D(QPointF a, double s)
{
    return QPointF(s * a.x(), s * a.y());
}

double length2D(QPointF a)
{
    const double squared = a.x() * a.x() + a.y() * a.y();
    return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

double distance2D(QPointF a, QPointF b)
{
    return length2D(subtract2D(a, b));
}

QPointF normalize2D(QPointF a)
{
    const double length = length2D(a);
    // The fallback has length 1.414, so a caller that may pass a zero vector can't rely on a unit
    // result.
    if (!(length > 0.0))
        return QPointF(1.0, 1.0);
    return QPointF(a.x() / length, a.y() / length);
}

double angleBetween2D(QPointF a, QPointF vertex, QPointF b)
{
    const QPointF arm1 = subtract2D(a, vertex);
    const QPointF arm2 = subtract2D(b, vertex);
    return vectorAngleDegrees(VectorRec(arm1.x(), arm1.y(), 0.0), VectorRec(arm2.x(), arm2.y(), 0.0));
}

bool pointInPolygon(const QPointF *vertices, int count, QPointF p)
{
    if (vertices == nullptr || count <= 0)
        return false;
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested as well.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const QPointF vi = vertices[i];
        const QPointF vj = vertices[j];
        // Only edges with ends on different sides of p's height count, which skips horizontal
        // edges and keeps the divisor from being 0. For the square (0,0) to (4,4) and p = (1,2),
        // only the side x = 4 lies to the right: one crossing, so inside.
        if ((vi.y() > p.y()) != (vj.y() > p.y()) &&
            p.x() < (p.y() - vi.y()) * (vj.x() - vi.x()) / (vj.y() - vi.y()) + vi.x())
            inside = !inside;
    }
    return inside;
}

bool pointInTriangle(QPointF a, QPointF b, QPointF c, QPointF p)
{
    // The area is signed, and dividing by it makes the test work for either winding.
    const double doubledArea = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    if (doubledArea == 0.0)
        return false;
    // s and t are the weights of b and c. For (0,0), (4,0), (0,4) and p = (1,1), both are 4 / 16 =
    // 0.25, so p is inside.
    const double s = ((a.x() - c.x()) * p.y() + (c.y() - a.y()) * p.x() + c.x() * a.y() - a.x() * c.y()) / doubledArea;
    const double t = ((b.x() - a.x()) * p.y() + (a.y() - b.y()) * p.x() + a.x() * b.y() - a.y() * b.x()) / doubledArea;
    return s > 0.0 && t > 0.0 && s + t < 1.0;
}

QList<QPointF> sortPointsByAngleAboutCentroid(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return {};
    QPointF centroid(0.0, 0.0);
    for (const QPointF &p : points)
        centroid = add2D(centroid, p);
    centroid = scale2D(centroid, 1.0 / double(points.size()));

    std::vector<double> angles;
    angles.reserve(size_t(points.size()));
    for (const QPointF &p : points) {
        // A point on the centroid normalizes to (1,1) and so sorts at 45 degrees.
        const QPointF d = normalize2D(subtract2D(p, centroid));
        const double m = std::sqrt(d.x() * d.x() + d.y() * d.y());
        double angle = 0.0;
        if (m > 0.01) {
            // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN and
            // would upset the sort. acos covers only 0 to 180, so (0,-1) first gives 90 and is
            // then turned into 270.
            angle = std::acos(std::clamp(d.x() / m, -1.0, 1.0)) * kRadiansToDegrees;
            // A direction just below +x stays at 0, keeping angles in [0, 360).
            if (d.y() < 0.0 && angle > 0.0)
                angle = 360.0 - angle;
        }
        angles.push_back(angle);
    }

    std::vector<qsizetype> order(angles.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of points, so each angle stays matched to its input position.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) { return angles[size_t(i)] < angles[size_t(j)]; });
    QList<QPointF> sorted;
    sorted.reserve(points.size());
    for (qsizetype index : order)
        sorted.append(points.at(index));
    return sorted;
}
