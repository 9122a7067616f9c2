#include "foundation/Geometry2D.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry2D, Arithmetic)
{
    EXPECT_EQ(add2D(QPointF(1, 2), QPointF(3, -5)), QPointF(4, -3));
    EXPECT_EQ(subtract2D(QPointF(1, 2), QPointF(3, -5)), QPointF(-2, 7));
    EXPECT_EQ(scale2D(QPointF(1, -2), 1.5), QPointF(1.5, -3));
    EXPECT_EQ(length2D(QPointF(3, 4)), 5.0);
    EXPECT_EQ(length2D(QPointF(0, 0)), 0.0);
    EXPECT_EQ(distance2D(QPointF(1, 1), QPointF(4, 5)), 5.0);
    EXPECT_EQ(distance2D(QPointF(1, 1), QPointF(1, 1)), 0.0);
    // A zero vector gives (1, 1), which is not of unit length; SortByAngle below relies on its 45
    // degree direction.
    EXPECT_EQ(normalize2D(QPointF(0, 0)), QPointF(1, 1));
    EXPECT_EQ(normalize2D(QPointF(0, -3)), QPointF(0, -1));
}

TEST(Geometry2D, Angles)
{
    // The middle argument is the vertex, and the angle lies between the arms to the other two
    // points.
    EXPECT_NEAR(angleBetween2D(QPointF(1, 0), QPointF(0, 0), QPointF(0, 1)), 90.0, 1e-9);
    EXPECT_EQ(angleBetween2D(QPointF(2, 1), QPointF(1, 1), QPointF(0, 1)), 180.0);
    EXPECT_EQ(angleBetween2D(QPointF(2, 1), QPointF(1, 1), QPointF(3, 1)), 0.0);
    // The first arm has no length, so there is no angle and the result is -999.9.
    EXPECT_EQ(angleBetween2D(QPointF(1, 1), QPointF(1, 1), QPointF(0, 1)), -999.9);
}

TEST(Geometry2D, PointInPolygonEvenOdd)
{
    const QPointF square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(pointInPolygon(square, 4, QPointF(0.5, 0.5)));
    EXPECT_FALSE(pointInPolygon(square, 4, QPointF(1.5, 0.5)));
    // A count of zero or a null array contains nothing, even if the other argument is usable.
    EXPECT_FALSE(pointInPolygon(square, 0, QPointF(0.5, 0.5)));
    EXPECT_FALSE(pointInPolygon(nullptr, 4, QPointF(0.5, 0.5)));
    // A self-overlapping star: its centre is crossed twice, so outside by the even-odd rule.
    const QPointF star[] = {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}};
    EXPECT_FALSE(pointInPolygon(star, 5, QPointF(0, 0)));
    // At height 2 only the two edges meeting at the top tip are crossed, one on each side at x =
    // 1/3 and x = -1/3. One crossing is odd, hence inside.
    EXPECT_TRUE(pointInPolygon(star, 5, QPointF(0, 2)));
}

TEST(Geometry2D, PointInTriangleIsStrict)
{
    const QPointF a(0, 0), b(3, 0), c(0, 3);
    EXPECT_TRUE(pointInTriangle(a, b, c, QPointF(1, 1)));
    EXPECT_TRUE(pointInTriangle(a, c, b, QPointF(1, 1)));  // either winding
    // A corner does not count as inside, nor does a point on an edge.
    EXPECT_FALSE(pointInTriangle(a, b, c, a));
    EXPECT_FALSE(pointInTriangle(a, b, c, QPointF(1.5, 0)));  // on an edge
    EXPECT_FALSE(pointInTriangle(a, b, c, QPointF(2, 2)));
    // All three corners lie on one line, so there is no interior, even for a point between the
    // ends.
    EXPECT_FALSE(pointInTriangle(a, QPointF(1, 1), QPointF(2, 2), QPointF(1, 1)));  // degenerate
}

TEST(Geometry2D, SortByAngle)
{
    // The coordinates add up to zero, so the centroid is the origin and each angle can be read off
    // the point: 0, 90, 180 and 270 degrees, counterclockwise from +x.
    EXPECT_EQ(sortPointsByAngleAboutCentroid({{0, -1}, {-1, 0}, {1, 0}, {0, 1}}),
              QList<QPointF>({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
    EXPECT_TRUE(sortPointsByAngleAboutCentroid({}).isEmpty());
    // Equal angles keep their input order.
    EXPECT_EQ(sortPointsByAngleAboutCentroid({{2, 0}, {-1, 0}, {1, 0}, {0, -1}, {-2, 0}, {0, 1}}),
              QList<QPointF>({{2, 0}, {1, 0}, {0, 1}, {-1, 0}, {-2, 0}, {0, -1}}));
    // A point on the centroid normalises to (1,1): angle 45.
    EXPECT_EQ(sortPointsByAngleAboutCentroid({{0, -1}, {0, 0}, {-1, 0}, {1, 0}, {0, 1}}),
              QList<QPointF>({{1, 0}, {0, 0}, {0, 1}, {-1, 0}, {0, -1}}));
    // Just below +x is still angle 0, not 360.
    EXPECT_EQ(sortPointsByAngleAboutCentroid({{0, 1}, {-1, 0}, {1, -1e-300}, {0, -1}}).first(), QPointF(1, -1e-300));
}

} // namespace
