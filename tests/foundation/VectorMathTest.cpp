/*
 * Tests the vector geometry functions, from plain arithmetic to angles, triangles and crossing
 * segments. Most inputs are small enough to work out by hand, and a few long decimals are there to
 * provoke rounding at the edge of a function's domain. Exact comparison is used where the result
 * has to be exact, and a tolerance where division or trigonometry may round. Zero-length, NaN,
 * null and empty input each have a defined result that callers can rely on.
 */
#include "foundation/AngleConstants.h"
#include "foundation/VectorMath.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const VectorRec kZero = vectorRecZero();
// Also the direction that normalizing falls back to when a vector has none of its own.
const VectorRec kUp(0, 0, 1);

TEST(VectorMath, ArithmeticAndInPlaceOperations)
{
    const VectorRec a(1, 2, 3);
    const VectorRec b(-4, 5, 0.5);
    EXPECT_THAT(vectorAdd(a, b), VectorEq(VectorRec(-3, 7, 3.5)));
    EXPECT_THAT(vectorSubtract(a, b), VectorEq(VectorRec(5, -3, 2.5)));
    EXPECT_THAT(vectorScale(a, -2), VectorEq(VectorRec(-2, -4, -6)));
    EXPECT_EQ(vectorDot(a, b), -4 + 10 + 1.5);
    EXPECT_THAT(vectorCross(VectorRec(1, 0, 0), VectorRec(0, 1, 0)), VectorEq(kUp));
    // Written out by component, the expected vector is (-14, -12.5, 13).
    EXPECT_THAT(vectorCross(a, b), VectorEq(VectorRec(2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4)));
    // 9 + 16 + 144 is 169, whose root is exactly 13, so no tolerance is needed.
    EXPECT_EQ(vectorLength(VectorRec(3, 4, 12)), 13.0);
    EXPECT_THAT(vectorMidpoint(a, b), VectorEq(VectorRec(-1.5, 3.5, 1.75)));
    EXPECT_EQ(vectorDistance(VectorRec(1, 1, 1), VectorRec(4, 5, 1)), 5.0);
    EXPECT_EQ(vectorDistanceSquared(VectorRec(1, 1, 1), VectorRec(4, 5, 1)), 25.0);
    EXPECT_EQ(vectorMinComponent(b), -4.0);
    EXPECT_EQ(intVectorMinComponent(intVectorRecMake(3, -7, 2)), -7);

    VectorRec v = a;
    vectorNegate(&v);
    EXPECT_THAT(v, VectorEq(VectorRec(-1, -2, -3)));
    vectorAssign(&v, b);
    EXPECT_THAT(v, VectorEq(b));
    vectorClear(&v);
    EXPECT_THAT(v, VectorEq(kZero));
    // A null target has to be ignored; these calls pass by returning.
    vectorNegate(nullptr);
    vectorAssign(nullptr, a);
}

// A vector without a usable length gives +z instead of a division by zero, so callers always get a
// unit vector for such input.
TEST(VectorMath, NormalizeFallsBackToZAxis)
{
    EXPECT_THAT(vectorNormalize(VectorRec(0, 3, 4)), VectorNear(VectorRec(0, 0.6, 0.8), 1e-15));
    EXPECT_THAT(vectorNormalize(kZero), VectorEq(kUp));
    // Comparisons with NaN are false, so a check written only as "length is too small" would let
    // this vector through.
    EXPECT_THAT(vectorNormalize(VectorRec(NAN, 0, 0)), VectorEq(kUp));
    // Three equal corners have a zero cross product and so take the same fallback.
    EXPECT_THAT(triangleNormal(VectorRec(1, 1, 1), VectorRec(1, 1, 1), VectorRec(1, 1, 1)), VectorEq(kUp));
    // (A - B) x (C - B): counter-clockwise seen from +z.
    EXPECT_THAT(triangleNormal(VectorRec(0, 1, 0), kZero, VectorRec(1, 0, 0)), VectorEq(VectorRec(0, 0, -1)));
}

TEST(VectorMath, WrapIntoCell)
{
    // 1.25 drops a cell and -0.25 gains one. 0.999995 is so close to 1 that it becomes 0, which
    // keeps points on opposite cell faces from getting different coordinates.
    EXPECT_THAT(wrapVectorIntoCell(VectorRec(1.25, -0.25, 0.999995)), VectorNear(VectorRec(0.25, 0.75, 0.0), 1e-15));
    // Whole numbers land on 0 and not on 1, from either side.
    EXPECT_THAT(wrapVectorIntoCell(VectorRec(1.0, -1.0, 0.5)), VectorEq(VectorRec(0.0, 0.0, 0.5)));
}

TEST(VectorMath, ExactAndToleranceTests)
{
    EXPECT_TRUE(vectorsEqual(VectorRec(1, 2, 3), VectorRec(1, 2, 3)));
    // nextafter gives the closest double above 3, so even the smallest difference counts.
    EXPECT_FALSE(vectorsEqual(VectorRec(1, 2, 3), VectorRec(1, 2, std::nextafter(3.0, 4.0))));
    EXPECT_TRUE(intVectorsEqual(intVectorRecMake(1, 2, 3), intVectorRecMake(1, 2, 3)));
    EXPECT_FALSE(intVectorsEqual(intVectorRecMake(1, 2, 3), intVectorRecMake(1, 2, 4)));
    EXPECT_TRUE(vectorsEqualWithin(VectorRec(1, 2, 3), VectorRec(1.05, 1.95, 3), 0.1));
    EXPECT_FALSE(vectorsEqualWithin(VectorRec(1, 2, 3), VectorRec(1.5, 2, 3), 0.5));  // strictly less
    // The limit applies to the squared length: 0.0005 squared twice is 5e-7, which is below 1e-6.
    EXPECT_TRUE(vectorIsZero(VectorRec(0.0005, 0.0005, 0)));
    EXPECT_FALSE(vectorIsZero(VectorRec(0.001, 0, 0)));  // 1e-6 is not below 1e-6
    EXPECT_TRUE(pointInBox(VectorRec(1, 0, 0.5), kZero, vectorRecOnes()));  // bounds included
    EXPECT_FALSE(pointInBox(VectorRec(1.0001, 0, 0.5), kZero, vectorRecOnes()));
}

// Opposite directions count as parallel, and a zero vector is parallel to everything. The near
// miss with 0.02 is about 1.1 degrees off and must be rejected.
TEST(VectorMath, ParallelAndCollinear)
{
    struct Case {
        VectorRec a, b;
        bool parallel;
    };
    const Case cases[] = {
        {VectorRec(1, 0, 0), VectorRec(-2, 0, 0), true},
        {VectorRec(1, 1, 0), VectorRec(3, 3, 0), true},
        {kZero, VectorRec(1, 2, 3), true},
        {VectorRec(1, 2, 3), kZero, true},
        {VectorRec(1, 0, 0), VectorRec(1, 0.02, 0), false},
        {VectorRec(1, 0, 0), VectorRec(0, 1, 0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vectorsParallel(c.a, c.b), c.parallel) << testing::PrintToString(c.a) << testing::PrintToString(c.b);

    // Two equal points fix no direction, so a third point anywhere is collinear with them.
    EXPECT_TRUE(pointsCollinear(VectorRec(1, 1, 1), VectorRec(1, 1, 1), VectorRec(5, 0, 2)));
    EXPECT_TRUE(pointsCollinear(kZero, VectorRec(1, 1, 1), VectorRec(3, 3, 3)));
    EXPECT_TRUE(pointsCollinear(kZero, VectorRec(1, 0, 0), VectorRec(-1, 0, 0)));  // folded back
    EXPECT_FALSE(pointsCollinear(kZero, VectorRec(1, 0, 0), VectorRec(2, 1, 0)));
}

TEST(VectorMath, Octants)
{
    // A zero in the first vector is opposed by a negative value, as z shows here with 0 against
    // -3, but not by the positive 3 in the next check.
    EXPECT_TRUE(vectorsOppositeOctants(VectorRec(1, -1, 0), VectorRec(-1, 2, -3)));
    EXPECT_FALSE(vectorsOppositeOctants(VectorRec(1, -1, 0), VectorRec(-1, 2, 3)));

    struct Case {
        VectorRec a, b;
        bool expected;
    };
    // Zero is handled differently here than in vectorsOppositeOctants. For (1, 0, 3) against (-1,
    // -2, -3) the y pair 0 and -2 makes the result false, though 0 against -3 passes as opposite
    // there. One function can't simply be written in terms of the other.
    const Case cases[] = {
        {VectorRec(1, 2, 3), VectorRec(4, 5, 6), true},       // same octant
        {VectorRec(-1, 2, -3), VectorRec(-4, 0, -6), true},   // zero counts as not negative
        {VectorRec(1, 2, 3), VectorRec(1, -2, 3), false},
        {VectorRec(1, 2, 3), VectorRec(-1, -2, -3), true},    // opposite octant
        {VectorRec(-1, -2, -3), VectorRec(1, 2, 3), true},
        {VectorRec(1, 0, 3), VectorRec(-1, 0, -3), true},     // zero against zero
        {VectorRec(1, 0, 3), VectorRec(-1, -2, -3), false},   // zero on A matches only a non-negative B
        {VectorRec(1, 0, 3), VectorRec(-1, 2, -3), true},
        {VectorRec(1, 2, 3), VectorRec(-1, 2, -3), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vectorsInSameOrOppositeOctants(c.a, c.b), c.expected)
            << testing::PrintToString(c.a) << testing::PrintToString(c.b);
}

TEST(VectorMath, PeriodicEquivalenceAllowsOneCellPerAxis)
{
    struct Case {
        VectorRec a, b;
        bool expected;
    };
    // Each axis may be shifted by one cell on its own, in either direction, as the third case
    // shows. 0.999999 and 0 are 1e-6 apart after a shift, well within 1e-4. A difference of 2 is
    // refused although it is a whole number of cells.
    const Case cases[] = {
        {VectorRec(0.999999, 0.5, 0.5), VectorRec(0, 0.5, 0.5), true},
        {VectorRec(0.5, 0.0, 0.5), VectorRec(0.5, 0.999999, 0.5), true},
        {VectorRec(0.0, 1.0, -1.0), VectorRec(1.0, 0.0, 0.0), true},
        {VectorRec(0.1, 0.5, 0.5), VectorRec(0.3, 0.5, 0.5), false},
        {VectorRec(2.0, 0.5, 0.5), VectorRec(0.0, 0.5, 0.5), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fracPointsEquivalent(c.a, c.b, 1e-4), c.expected) << testing::PrintToString(c.a);
}

TEST(VectorMath, AnglesUseTheTruncatedFactorAndExactEnds)
{
    EXPECT_EQ(vectorAngleDegrees(kZero, VectorRec(1, 0, 0)), kUndefinedAngle);
    // Together with the line above this fixes the value of kUndefinedAngle. It lies outside 0 to
    // 180, so it can't be mistaken for a real angle.
    EXPECT_EQ(vectorAngleDegrees(VectorRec(1, 0, 0), kZero), -999.9);
    EXPECT_EQ(vectorAngleDegrees(VectorRec(0.1, 0.7, 0.3), VectorRec(0.1, 0.7, 0.3)), 0.0);
    EXPECT_EQ(vectorAngleDegrees(VectorRec(0.1, 0.7, 0.3), VectorRec(-0.1, -0.7, -0.3)), 180.0);
    // Rounding makes the cosine of these fall a hair below -1 (and above +1
    // for the second pair); the answers are still exactly 180 and 0.
    const VectorRec a(-1.4625430235503951, 1.3897349477489307, 1.0550984759064561);
    EXPECT_EQ(vectorAngleDegrees(a, vectorScale(a, -1.3498382261231665)), 180.0);
    const VectorRec b(-1.8881000636646306, -1.0815798748919043, -1.2911549642456692);
    EXPECT_EQ(vectorAngleDegrees(b, vectorScale(b, 2.9638582668143627)), 0.0);
    // acos(0) times 57.2957795131, not exactly 90.
    EXPECT_EQ(vectorAngleDegrees(VectorRec(1, 0, 0), VectorRec(0, 2, 0)), std::acos(0.0) * 57.2957795131);
    EXPECT_NEAR(vectorAngleDegrees(VectorRec(1, 0, 0), VectorRec(1, 1, 0)), 45.0, 1e-9);

    EXPECT_NEAR(vertexAngleDegrees(VectorRec(1, 0, 0), kZero, VectorRec(0, 0, 5)), 90.0, 1e-9);
    // The vertex is the middle argument. Here it equals the first point, which leaves one arm
    // without length and the angle undefined.
    EXPECT_EQ(vertexAngleDegrees(VectorRec(1, 1, 1), VectorRec(1, 1, 1), VectorRec(0, 0, 5)), kUndefinedAngle);
    EXPECT_EQ(vertexAngleDegrees(VectorRec(2, 0, 0), VectorRec(1, 0, 0), kZero), 180.0);
}

// Azimuth runs from +x towards +y and ignores z. Negative angles are moved up by a full turn, so
// (1, -1, 0) gives 315 and not -45.
TEST(VectorMath, AzimuthAndElevation)
{
    struct Case {
        VectorRec v;
        double azimuth;
    };
    const Case cases[] = {
        {VectorRec(0, 0, 5), 0.0},       // xy part too short
        {VectorRec(0, -1, 0), 270.0},
        {VectorRec(1, 0, 0), 0.0},
        {VectorRec(0, 2, 0), 90.0},
        {VectorRec(-1, 0, 7), 180.0},
        {VectorRec(1, -1, 0), 315.0},
        {kZero, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(vectorAzimuthDegrees(c.v), c.azimuth, 1e-9) << testing::PrintToString(c.v);

    // A zero vector counts as pointing straight up, in line with the +z fallback of
    // vectorNormalize.
    EXPECT_NEAR(vectorElevationDegrees(kZero), 90.0, 1e-9);
    EXPECT_NEAR(vectorElevationDegrees(VectorRec(0, 0, -2)), -90.0, 1e-9);
    EXPECT_NEAR(vectorElevationDegrees(VectorRec(1, 0, 1)), 45.0, 1e-9);
    EXPECT_EQ(vectorElevationDegrees(VectorRec(1, 1, 0)), 0.0);
}

TEST(VectorMath, TrianglesAndPointSets)
{
    const VectorRec a(0, 0, 0), b(4, 0, 0), c(0, 3, 0);
    // The sides are 3, 4 and 5, so the half perimeter is 6 and Heron's product is 6 * 3 * 2 * 1 =
    // 36, with root 6.
    EXPECT_NEAR(triangleArea(a, b, c), 6.0, 1e-12);
    EXPECT_THAT(triangleCentroid(a, b, c), VectorNear(VectorRec(4.0 / 3, 1, 0), 1e-15));
    // Heron's product of these collinear points rounds to a tiny negative
    // number; the area is 0, not NaN.
    EXPECT_EQ(triangleArea(VectorRec(2.736205631335496, 2.686964922356096, -2.660691793639148),
                           VectorRec(1.5966894181083653, 3.60790113164503, -2.012959948899958),
                           VectorRec(0.5065869341434066, 4.488902066661159, -1.3933162047414396)),
              0.0);

    const VectorRec points[] = {VectorRec(1, 2, 3), VectorRec(3, 2, 1), VectorRec(2, 5, 2)};
    // The coordinates add up to (6, 9, 6), which divided by 3 gives (2, 3, 2).
    EXPECT_THAT(pointsCentroid(points, 3), VectorNear(VectorRec(2, 3, 2), 1e-15));
    // No points, or no array, gives the zero vector rather than a division by zero or a read
    // through null.
    EXPECT_THAT(pointsCentroid(points, 0), VectorEq(kZero));
    EXPECT_THAT(pointsCentroid(nullptr, 3), VectorEq(kZero));

    // Both expected values equal twice the second argument's height along the normal minus the
    // third's: 2 * 4 - 2 = 6, and 2 * 0 - 1 = -1.
    EXPECT_EQ(planeOffset(VectorRec(0, 0, 1), VectorRec(5, 5, 4), VectorRec(0, 0, 2)), 6.0);
    EXPECT_EQ(planeOffset(VectorRec(0, 0, 1), VectorRec(5, 5, 0), kUp), -1.0);
}

TEST(VectorMath, SegmentsCross)
{
    struct Case {
        const char *what;
        VectorRec p1, p2, p3, p4;
        bool expected;
    };
    // Only a crossing inside both segments counts, so one that merely starts on the other is
    // refused. In the last case the bounding boxes overlap, but the second segment meets y = 0 at
    // x = 2.25, past the end at 2. The parallel pair also has overlapping boxes, so a box test
    // alone would not be enough.
    const Case cases[] = {
        {"a plain X", VectorRec(0, 0, 0), VectorRec(2, 2, 0), VectorRec(0, 2, 0), VectorRec(2, 0, 0), true},
        {"boxes apart", VectorRec(0, 0, 0), VectorRec(1, 1, 0), VectorRec(3, 3, 0), VectorRec(4, 2, 0), false},
        {"parallel", VectorRec(0, 0, 0), VectorRec(2, 2, 0), VectorRec(0, 0.1, 0), VectorRec(2, 2.1, 0), false},
        {"out of plane", VectorRec(0, 0, 0), VectorRec(2, 2, 0), VectorRec(0, 2, 0), VectorRec(2, 0, 1), false},
        {"one side", VectorRec(0, 0, 0), VectorRec(2, 0, 0), VectorRec(1, 0.5, 0), VectorRec(1.5, 1.5, 0), false},
        {"touching an end", VectorRec(0, 0, 0), VectorRec(2, 0, 0), VectorRec(1, 0, 0), VectorRec(1, 1, 0), false},
        {"beyond the far end", VectorRec(0, 0, 0), VectorRec(2, 0, 0), VectorRec(1.5, -1, 0), VectorRec(3, 1, 0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(segmentsCross(c.p1, c.p2, c.p3, c.p4), c.expected) << c.what;
}

} // namespace
