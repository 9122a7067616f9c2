/*
 * Checks how a lattice plane is cut against a box of cells, moved through it and turned with the
 * view. Most tests share a fixture holding the metric, the orientation, the box and one plane; its
 * helper sets the indices, derives the normals and then cuts the polygon, in that order. Points go
 * in as oriented coordinates, while vertices are read back as fractional ones. Moving the plane by
 * slider or position discards its polygon, so a test that needs vertices afterwards cuts it again.
 * The last tests call the vertex helpers without the fixture.
 */
#include "model/TQLatticePlane.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQUserDefaults.h"
#include "tests/support/TQTestLogCapture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ::testing::HasSubstr;

// Leaves room for rounding in coordinates of a few Angstrom. Checks that need more or less pass
// their own value: 1e-12 for intersection points, 0.0 for an exact match.
constexpr double kTolerance = 1e-9;

// The component checks are non-fatal, so one call can report several axes and the test goes on. A
// failure is reported at these lines, not at the caller's.
void expectVectorNear(VectorRec actual, VectorRec expected, double tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Copies the vertices, so that a test can still compare them after the plane has been moved or
// turned. A null pointer means there is no polygon; count must not be used then, because the plane
// leaves it as it was.
std::vector<VectorRec> verticesOf(const TQLatticePlane &plane)
{
    uint32_t count = 0;
    const VectorRec *vertices = plane.fracVerticesWithCount(count);
    if (vertices == nullptr)
        return {};
    return std::vector<VectorRec>(vertices, vertices + count);
}

// A cube of edge 4 Angstrom viewed down c, so that oriented coordinates are not
// the fractional ones, and the box of one cell.
class CubicBoxTest : public ::testing::Test
{
protected:
    // The position mode lives in the user defaults, not in the plane, so without a store of its
    // own one test's mode would leak into the next.
    void SetUp() override
    {
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
    }

    // Reads the fixture's metric, orientation and range as they stand, so a test that wants others
    // must assign them before this call. The order inside matters: the cut relies on what was
    // derived from the new indices, and it expects the point in oriented coordinates, hence the
    // matrix product.
    void placePlane(VectorRec indices, VectorRec fractionalPoint)
    {
        plane.setIndices(indices);
        plane.applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(metric, orientation, rangeMin, rangeMax);
        plane.calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
            matrixTimesVector(orientation, fractionalPoint), orientation, rangeMin, rangeMax);
    }

    static void setPositionMode(int mode)
    {
        TQUserDefaults::standardUserDefaults().setInteger(mode, QStringLiteral("LatticePlanePositionMode"));
    }

    // Declared first and therefore destroyed last, so the folder with the defaults file outlives
    // the plane and the log capture.
    QTemporaryDir m_folder;
    // Metric tensor of the cube: the squared edge, 4 * 4 = 16, on the diagonal and zero elsewhere.
    MatrixRec metric = matrixScale(matrixIdentity(), 16.0);
    MatrixRec orientation = defaultViewMatrix(matrixScale(matrixIdentity(), 16.0));
    VectorRec rangeMin = vectorRecMake(0, 0, 0);
    VectorRec rangeMax = vectorRecMake(1, 1, 1);
    TQLatticePlane plane;
    // Captures from before the test body starts, so messages from placing a plane are in it too.
    // Tests that compare the exact list call clear() just before the step they examine.
    TQTestLogCapture log;
};

TEST(SegmentPlaneIntersection, CrossingsTouchesAndSegmentsInThePlane)
{
    const VectorRec normal(0, 0, 1);
    // Lies far to the side of the segments on purpose: with a normal along z, only its height of
    // 0.5 may affect the result.
    const VectorRec planePoint(5, 5, 0.5);
    struct Case {
        VectorRec a, b;
        int result;
        VectorRec point;
    };
    // Result 1 is a single crossing, 2 a segment lying in the plane and 0 a miss. In the third
    // case the segment ends 0.000004 below the plane and still counts, and the point reported is
    // the one on the plane, not the segment's end.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 1, {0, 0, 0.5}},          // through the middle
        {{0, 0, 0.5}, {1, 0, 2}, 1, {0, 0, 0.5}},        // starts on the plane
        {{0, 0, 0}, {0, 0, 0.499996}, 1, {0, 0, 0.5}},    // just short, within the tolerance
        {{0, 0, 0.6}, {0, 0, 1}, 0, {0, 0, 0.5}},        // the line meets it beyond A
        {{0, 0, 0.5}, {3, 1, 0.5}, 2, {}},               // lies in the plane
        {{0, 0, 0.7}, {3, 1, 0.7}, 0, {}},               // parallel, off the plane
    };
    for (const Case &c : cases) {
        VectorRec point(-9, -9, -9);
        EXPECT_EQ(segmentPlaneIntersection(c.a, c.b, normal, planePoint, &point), c.result);
        // The point is written whenever the line and the plane meet, even if that happens outside
        // the segment and the result is 0. For a parallel segment there is no such point, and the
        // -9 values put in beforehand must survive.
        const bool parallel = c.a.z == c.b.z;
        expectVectorNear(point, parallel ? VectorRec(-9, -9, -9) : c.point, 1e-12);
    }
}

TEST_F(CubicBoxTest, PlaneZeroZeroOneThroughTheCentreIsASquareHalfWayUp)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));

    // D1 runs along the normal; the square starts with the first vertex found
    // (on the edge along z at x = y = 0) and goes round the square.
    expectVectorNear(plane.fracNormalMin(), vectorRecMake(0, 0, 0));
    expectVectorNear(plane.fracNormalMax(), vectorRecMake(1, 1, 1));
    const std::vector<VectorRec> vertices = verticesOf(plane);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(plane.numVertices(), 4u);
    expectVectorNear(vertices[0], vectorRecMake(0, 0, 0.5));
    // The modulo closes the ring, so the side from the last vertex back to the first is checked as
    // well. Two corners joined across the diagonal would give 2 instead of 1.
    for (size_t index = 0; index < 4; ++index) {
        const VectorRec a = vertices[index];
        const VectorRec b = vertices[(index + 1) % 4];
        EXPECT_NEAR(a.z, 0.5, kTolerance);
        // Neighbours share a side of the square: they differ in x or in y, not both.
        EXPECT_NEAR(std::fabs(a.x - b.x) + std::fabs(a.y - b.y), 1.0, kTolerance) << "vertex " << index;
    }
    expectVectorNear(plane.fracCentroid(), vectorRecMake(0.5, 0.5, 0.5));
    expectVectorNear(plane.orthoPointOnPlane(), matrixTimesVector(orientation, vectorRecMake(0.5, 0.5, 0.5)));
    EXPECT_NEAR(plane.sliderFrac(), 0.5, kTolerance);
    // Mode 2 counts from the centre of the box, so the slider fraction 0.5 checked above reads as
    // position 0.
    setPositionMode(2);
    EXPECT_NEAR(plane.position(), 0.0, kTolerance);
    EXPECT_NEAR(plane.distance(), 0.0, kTolerance);
    EXPECT_NEAR(plane.maxBodyDiagonal(), 4.0 * std::sqrt(3.0), 1e-9);
}

TEST_F(CubicBoxTest, SquareVerticesFollowTheNormalRoundTheSquare)
{
    // With the identity orientation the normal points up (+z), and the order
    // runs (0,0) -> (0,1) -> (1,1) -> (1,0).
    orientation = matrixIdentity();
    // Changed together with the orientation, so that both describe the same cube, now with edge 1.
    metric = matrixIdentity();
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    const std::vector<VectorRec> vertices = verticesOf(plane);
    ASSERT_EQ(vertices.size(), 4u);
    expectVectorNear(vertices[0], vectorRecMake(0, 0, 0.5));
    expectVectorNear(vertices[1], vectorRecMake(0, 1, 0.5));
    expectVectorNear(vertices[2], vectorRecMake(1, 1, 0.5));
    expectVectorNear(vertices[3], vectorRecMake(1, 0, 0.5));
}

TEST_F(CubicBoxTest, PlaneOneOneOneThroughTheCentreIsAConvexHexagon)
{
    placePlane(vectorRecMake(1, 1, 1), vectorRecMake(0.5, 0.5, 0.5));

    expectVectorNear(plane.fracNormalMin(), vectorRecMake(0, 0, 0));
    expectVectorNear(plane.fracNormalMax(), vectorRecMake(1, 1, 1));
    const std::vector<VectorRec> vertices = verticesOf(plane);
    // The plane cuts the six edges whose fixed coordinates are one 0 and one 1, at their middle:
    // (0, 1, 0.5) adds up to 1.5.
    ASSERT_EQ(vertices.size(), 6u);
    // Every vertex lies in x + y + z = 1.5, and walking round the polygon
    // turns the same way at every corner (the order is around the hexagon).
    std::vector<double> turns;
    for (size_t index = 0; index < 6; ++index) {
        const VectorRec a = vertices[index];
        EXPECT_NEAR(a.x + a.y + a.z, 1.5, kTolerance);
        const VectorRec b = vertices[(index + 1) % 6];
        const VectorRec c = vertices[(index + 2) % 6];
        // The cross product of two successive sides points along the plane normal or against it,
        // depending on the direction of the turn, and the dot product with (1, 1, 1) turns that
        // into a sign.
        turns.push_back(vectorDot(vectorCross(vectorSubtract(b, a), vectorSubtract(c, b)), vectorRecMake(1, 1, 1)));
    }
    // Compares signs with the first turn instead of fixing one, since either direction round the
    // hexagon is fine. A turn of zero, from a repeated or collinear vertex, fails as well.
    for (double turn : turns)
        EXPECT_GT(turn * turns[0], 0.0);
    EXPECT_NEAR(plane.sliderFrac(), 0.5, kTolerance);
}

TEST_F(CubicBoxTest, PlaneThroughOneCornerOnlyIsASingleVertex)
{
    // The plane x + y + z = 0 touches the box at the origin alone. Three edges meet in that
    // corner, so the same point can turn up more than once and must be reduced to one vertex.
    placePlane(vectorRecMake(1, 1, 1), vectorRecMake(0, 0, 0));
    const std::vector<VectorRec> vertices = verticesOf(plane);
    ASSERT_EQ(vertices.size(), 1u);
    expectVectorNear(vertices[0], vectorRecMake(0, 0, 0));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CubicBoxTest, PlaneThatMissesTheBoxHasNoPolygon)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    // Kept for the comparison below: a cut that finds nothing must not move the plane to the point
    // it was given, here at height 2 above a box that ends at 1.
    const VectorRec pointBefore = plane.orthoPointOnPlane();
    plane.calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
        matrixTimesVector(orientation, vectorRecMake(0.5, 0.5, 2.0)), orientation, rangeMin, rangeMax);

    EXPECT_FALSE(plane.hasIntercepts());
    EXPECT_EQ(plane.numVertices(), 0u);
    // An arbitrary value that no polygon could have, to show that the count is left untouched when
    // the returned pointer is null.
    uint32_t count = 77;
    EXPECT_EQ(plane.fracVerticesWithCount(count), nullptr);
    EXPECT_EQ(count, 77u);
    expectVectorNear(plane.orthoPointOnPlane(), pointBefore);
    log.clear();
    expectVectorNear(plane.fracCentroid(), vectorRecMake(0, 0, 0));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("-fracCentroid called with no intercepts")});
}

TEST_F(CubicBoxTest, AFlatBoxIsWidenedOnACopyOfTheCallersRange)
{
    orientation = matrixIdentity();
    metric = matrixIdentity();
    rangeMin = vectorRecMake(0, 0, 0.5);
    rangeMax = vectorRecMake(1, 1, 0.5);
    placePlane(vectorRecMake(1, 0, 0), vectorRecMake(0.5, 0.5, 0.5));

    // The caller's range is as it was ...
    expectVectorNear(rangeMin, vectorRecMake(0, 0, 0.5), 0.0);
    // Zero tolerance, because the range must not change at all; a widening of 0.00005 written back
    // to the caller would show here.
    expectVectorNear(rangeMax, vectorRecMake(1, 1, 0.5), 0.0);
    // ... while the polygon was cut from the widened box: its two distinct
    // vertices (the widened ends lie within the repeat tolerance) sit on the
    // lower face, 0.00005 below the flat range.
    const std::vector<VectorRec> vertices = verticesOf(plane);
    ASSERT_EQ(vertices.size(), 2u);
    for (const VectorRec &vertex : vertices) {
        EXPECT_NEAR(vertex.x, 0.5, kTolerance);
        EXPECT_NEAR(vertex.z, 0.49995, 1e-12);
    }
}

TEST_F(CubicBoxTest, AnEdgeInThePlaneAfterFivePointsDoesNotOverfillThePolygon)
{
    // (2 1 0.00002) through the corner (1,0,0) is all but parallel to c: the
    // scan holds five single crossings when the edge along z at (1,0) counts
    // as lying in the plane and adds both its ends, seven points in all.
    orientation = matrixIdentity();
    metric = matrixIdentity();
    placePlane(vectorRecMake(2, 1, 0.00002), vectorRecMake(1, 0, 0));

    const std::vector<VectorRec> vertices = verticesOf(plane);
    ASSERT_EQ(vertices.size(), 4u);
    // The vertices may come in any order. The plane 2x + y + 0.00002z = 2 leans slightly, so at z
    // = 1 it passes through x = 0.99999 and 0.49999; the match below therefore allows 1e-4.
    const VectorRec expected[] = {{1, 0, 0}, {0.5, 1, 0}, {1, 0, 1}, {0.5, 1, 1}};
    for (const VectorRec &corner : expected) {
        const bool found = std::any_of(vertices.begin(), vertices.end(),
                                       [corner](VectorRec vertex) { return vectorsEqualWithin(vertex, corner, 1e-4); });
        EXPECT_TRUE(found) << corner.x << " " << corner.y << " " << corner.z;
    }
}

TEST_F(CubicBoxTest, SliderFractionMovesThePlaneAlongTheDiagonalAndClearsThePolygon)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    struct Case {
        double fraction;
        double expected;
    };
    // Fractions outside 0 to 1 are clamped, and a value that is not a number counts as 0, so it
    // cannot spread into the plane's point.
    for (const Case &c : {Case{0.25, 0.25}, Case{1.5, 1.0}, Case{-2.0, 0.0}, Case{std::nan(""), 0.0}}) {
        // Placed again for each case, because setSliderFrac discards the polygon and
        // hasIntercepts() would otherwise be false before the call under test.
        placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
        plane.setSliderFrac(c.fraction);
        EXPECT_FALSE(plane.hasIntercepts());
        EXPECT_NEAR(plane.sliderFrac(), c.expected, kTolerance) << c.fraction;
        // The slider runs from corner (0, 0, 0) to corner (1, 1, 1), so the fraction 0.25 puts the
        // plane's point at (0.25, 0.25, 0.25), not straight above the origin.
        const VectorRec expectedPoint = matrixTimesVector(orientation, vectorRecMake(c.expected, c.expected, c.expected));
        expectVectorNear(plane.orthoPointOnPlane(), expectedPoint);
    }
}

TEST_F(CubicBoxTest, PositionInEachModeAndItsText)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.25));
    const double diagonal = 4.0 * std::sqrt(3.0);
    struct Case {
        int mode;
        double position;
        const char *text;
    };
    // The plane is 1 Angstrom above the lower end and 1 below the centre. Modes 1, 3 and 5 count
    // from the lower end: as a fraction of the extent, of the body diagonal, and in Angstrom.
    // Modes 2, 4 and 6 count from the centre, with half the extent or half the diagonal as unit:
    // -1 / (diagonal / 2) = -2 / diagonal. Any other number, such as 9, reads as 0.
    const Case cases[] = {
        {1, 0.25, "0.250"},
        {2, -0.5, "-0.500"},
        {3, 1.0 / diagonal, nullptr},
        {4, -2.0 / diagonal, nullptr},
        {5, 1.0, "1.00 \u00C5"},
        {6, -1.0, "-1.00 \u00C5"},
        {9, 0.0, "0.000"},
    };
    for (const Case &c : cases) {
        setPositionMode(c.mode);
        EXPECT_NEAR(plane.position(), c.position, kTolerance) << "mode " << c.mode;
        if (c.text != nullptr) {
            EXPECT_EQ(plane.positionString(), QString::fromUtf8(c.text)) << "mode " << c.mode;
        }
    }
}

TEST_F(CubicBoxTest, SetPositionPlacesThePlaneInEachModeClamped)
{
    const double diagonal = 4.0 * std::sqrt(3.0);
    struct Case {
        int mode;
        double position;
        double expectedHeight; // fractional z of the plane afterwards
    };
    // The same scales in reverse. In mode 4, 2 / diagonal times half the diagonal is 1 Angstrom
    // above the centre, so the height is 0.5 + 1/4 = 0.75. In mode 5, 9 Angstrom exceeds the
    // extent of 4 and stops at height 1; in mode 6, -8 stops at 0.
    const Case cases[] = {
        {1, 0.75, 0.75}, {1, 1.5, 1.0},  {2, -1.0, 0.0},  {2, 0.5, 0.75},        {3, 2.0 / diagonal, 0.5},
        {4, 2.0 / diagonal, 0.75},       {5, 3.0, 0.75},  {5, 9.0, 1.0},         {6, -1.0, 0.25},
        {6, -8.0, 0.0},
    };
    for (const Case &c : cases) {
        placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
        setPositionMode(c.mode);
        plane.setPosition(c.position);
        EXPECT_FALSE(plane.hasIntercepts());
        // setPosition moves the point and drops the polygon, so the plane is cut again at its own
        // point; without that fracCentroid() would have nothing to average.
        plane.calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(plane.orthoPointOnPlane(), orientation,
                                                                                rangeMin, rangeMax);
        EXPECT_NEAR(plane.fracCentroid().z, c.expectedHeight, kTolerance)
            << "mode " << c.mode << " position " << c.position;
    }
}

TEST_F(CubicBoxTest, UnknownPositionModeReportsZeroAndMovesToTheCentre)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.25));
    // No value stored: the mode reads as 0.
    EXPECT_EQ(plane.position(), 0.0);
    log.clear();
    // The value is ignored when the mode is unknown. The plane goes from height 0.25 to the centre
    // instead of staying where it was.
    plane.setPosition(0.9);
    expectVectorNear(plane.orthoPointOnPlane(), matrixTimesVector(orientation, vectorRecMake(0.5, 0.5, 0.5)));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("setPosition failed because the position mode was unknown (0)")});
}

TEST_F(CubicBoxTest, PositionStringIsReadAsANumber)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    setPositionMode(1);
    // Leading blanks are skipped and the text after the number is ignored. A text with no number,
    // as below, counts as 0, which in mode 1 is the lower end of the box.
    plane.setPositionString(QStringLiteral(" 0.125 of the way"));
    EXPECT_NEAR(plane.position(), 0.125, kTolerance);
    plane.setPositionString(QStringLiteral("none"));
    EXPECT_NEAR(plane.position(), 0.0, kTolerance);
}

TEST_F(CubicBoxTest, FlatExtentAlongTheNormalIsReported)
{
    // A box flat along the normal: Lo and Hi lie at one height.
    rangeMax = vectorRecMake(1, 1, 0);
    // The indices are applied without cutting a polygon, since the extent along the normal is
    // already known after that step. An extent of zero would be a division by zero, so both
    // readings must give 0 and report it.
    plane.setIndices(vectorRecMake(0, 0, 1));
    plane.applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(metric, orientation, rangeMin, rangeMax);
    log.clear();
    EXPECT_EQ(plane.sliderFrac(), 0.0);
    EXPECT_EQ(plane.position(), 0.0);
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("Error calculating slider fraction for plane (0 0 1)"),
                           QStringLiteral("Error calculating relative position for plane (0 0 1)")}));
}

TEST_F(CubicBoxTest, TurningTheViewMovesTheGeometryWithoutRebuildingThePolygon)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    const std::vector<VectorRec> before = verticesOf(plane);
    const MatrixRec turned = matrixMultiply(rotationMatrixFromAngles(30, 10, 0), orientation);
    plane.updateWithOrientationMatrix(turned);

    EXPECT_EQ(verticesOf(plane).size(), before.size());
    // Normals are turned and brought back to unit length, while the end points and the plane's
    // point are only turned, because their lengths carry the position.
    expectVectorNear(plane.orthoNormal(), vectorNormalize(matrixTimesVector(turned, plane.fracNormal())));
    expectVectorNear(plane.orthoNormalMax(), matrixTimesVector(turned, vectorRecMake(1, 1, 1)));
    expectVectorNear(plane.orthoPointOnPlane(), matrixTimesVector(turned, vectorRecMake(0.5, 0.5, 0.5)));
    // A rotation moves the plane and the two ends of the slider together, so the fraction between
    // them stays the same.
    EXPECT_NEAR(plane.sliderFrac(), 0.5, kTolerance);
}

TEST_F(CubicBoxTest, TurningAPlaneWaitingForItsPolygonKeepsItsPlace)
{
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    // Leaves the plane with a point but no polygon. Turning it must work from that point:
    // averaging missing vertices would log a message and lose the position.
    plane.setSliderFrac(0.25);
    log.clear();
    plane.updateWithOrientationMatrix(orientation);
    EXPECT_NEAR(plane.sliderFrac(), 0.25, kTolerance);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(CubicBoxTest, ApplyingIndicesAnnouncesTheDerivedPositions)
{
    QStringList changed;
    // Set before the plane is placed, and the exact list shows that the whole sequence announces
    // the two keys once, in this order. The observer refers to a local list, so the plane must not
    // change after this body has returned.
    plane.setKeyChangeObserver([&changed](const QString &key) { changed << key; });
    placePlane(vectorRecMake(0, 0, 1), vectorRecMake(0.5, 0.5, 0.5));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("sliderFrac"), QStringLiteral("position")}));
}

TEST_F(CubicBoxTest, MoveToInterceptsAndCentre)
{
    orientation = matrixIdentity();
    metric = matrixIdentity();
    struct Case {
        VectorRec indices;
        VectorRec expected;
    };
    // The expected point is the mean of the axis intercepts; an index of 0 has none and is left
    // out. For (1 -1 0) it is the mean of (1, 1, 0) and (0, 0, 0), which are the intercepts (1, 0,
    // 0) and (0, -1, 0) both moved up one cell along b.
    const Case cases[] = {
        {{1, 1, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        // (1 -1 0): the intercept on b falls below the box and is shifted up by one cell.
        {{1, -1, 0}, {0.5, 0.5, 0}},
        {{2, 0, 0}, {0.5, 0, 0}},
    };
    for (const Case &c : cases) {
        plane.setIndices(c.indices);
        plane.moveToInterceptsForRangeMin_rangeMax_orientationMatrix(rangeMin, rangeMax, orientation);
        expectVectorNear(plane.orthoPointOnPlane(), c.expected);
    }

    // An index this small counts as zero, since its intercept would lie 2000 cells away. With no
    // intercept left the plane keeps the point of the last case above, (0.5, 0, 0), and the
    // message shows the index rounded to 0.0.
    plane.setIndices(vectorRecMake(0, 0.0005, 0));
    log.clear();
    plane.moveToInterceptsForRangeMin_rangeMax_orientationMatrix(rangeMin, rangeMax, orientation);
    expectVectorNear(plane.orthoPointOnPlane(), vectorRecMake(0.5, 0, 0));
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("error finding intercepts for (0.0 0.0 0.0) at moveLatticePlaneToIntercepts")});

    // The middle of the box is (1, 0.5, 1.5), and the orientation doubles it to (2, 1, 3).
    plane.moveToCentreForRangeMin_rangeMax_orientationMatrix(vectorRecMake(0, 0, 0), vectorRecMake(2, 1, 3),
                                                             matrixScale(matrixIdentity(), 2.0));
    expectVectorNear(plane.orthoPointOnPlane(), vectorRecMake(2, 1, 3));
}

TEST(TQLatticePlaneVertices, RepeatedPointsAreDroppedWithinATolerance)
{
    // The third point is 0.0009 from the first and is dropped, while the fourth is 0.002 from the
    // second and stays. The fifth repeats the first although they are not neighbours, so each
    // point is compared with those already kept.
    std::vector<VectorRec> points{{0, 0, 0}, {1, 0, 0}, {0.0009, 0, 0}, {1, 0.002, 0}, {0, 0, 0}, {5, 5, 5}};
    uint32_t count = 5; // the last point is beyond the count
    // The count goes in as the number of points to look at and comes back as the number kept.
    const std::vector<VectorRec> kept = TQLatticePlane::uniqueVerticesInArray_count(points, count);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(kept.size(), 3u);
    expectVectorNear(kept[0], vectorRecMake(0, 0, 0));
    expectVectorNear(kept[1], vectorRecMake(1, 0, 0));
    expectVectorNear(kept[2], vectorRecMake(1, 0.002, 0));

    uint32_t none = 0;
    EXPECT_TRUE(TQLatticePlane::uniqueVerticesInArray_count({}, none).empty());
}

TEST(TQLatticePlaneVertices, SortingLeavesTrianglesAndReportsAnEmptyPolygon)
{
    TQLatticePlane plane;
    // Three points form the same triangle in whatever order they come, so there is nothing to
    // sort.
    VectorRec triangle[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    plane.sortOrthoVertices_count(triangle, 3);
    expectVectorNear(triangle[1], vectorRecMake(0, 1, 0));
    TQTestLogCapture log;
    plane.sortOrthoVertices_count(triangle, 0);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("invalid plane detected at sortVertices")});
}

TEST(TQLatticePlaneVertices, HandedOverVerticesSetThePointOnThePlane)
{
    TQLatticePlane plane;
    // The mean of the first three vertices is (2/3, 1/3, 0), which the orientation scales by 3 to
    // (2, 1, 0). The fourth vertex lies beyond the count and must not enter the mean.
    plane.setVertices_count_forOrientationMatrix({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {9, 9, 9}}, 3,
                                                 matrixScale(matrixIdentity(), 3.0));
    EXPECT_EQ(plane.numVertices(), 3u);
    expectVectorNear(plane.orthoPointOnPlane(), vectorRecMake(2, 1, 0));
    // A count larger than the array would read past its end, so it is refused with an exception.
    // The seven vertices below are only logged, because there the count does match the array.
    EXPECT_THROW(plane.setVertices_count_forOrientationMatrix({{0, 0, 0}}, 2, matrixIdentity()),
                 TQInternalInconsistency);

    // Seven vertices (a damaged document) are no polygon: the plane keeps its
    // point and has none, ready for its owner to build it again.
    TQTestLogCapture log;
    plane.setVertices_count_forOrientationMatrix(std::vector<VectorRec>(7), 7, matrixIdentity());
    EXPECT_FALSE(plane.hasIntercepts());
    expectVectorNear(plane.orthoPointOnPlane(), vectorRecMake(2, 1, 0));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("TQLatticePlane ignored a polygon of 7 vertices (at most 6)")});
}

} // namespace
