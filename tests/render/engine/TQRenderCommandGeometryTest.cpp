// The shapes of render commands, without a context.
#include "render/engine/TQRenderCommandGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RenderCommandGeometry, RoundShapesTakeAQuarterOfTheirCircumferenceInSides)
{
    // A radius of 0.05 at scale 50 is 2.5 pixels: the circumference is 15.7, a quarter of it 3.9,
    // which is raised to the minimum of 6 sides.
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 50.0), 6);
    // 20 pixels of radius give 125.7 / 4 = 31.4, so 31 sides, between the two limits.
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 400.0), 31);
    // 100 pixels would give 157 sides; the count is held at 64.
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 2000.0), 64);
    // A zero radius still gets the minimum, so a caller can divide a full turn by the count.
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.0, 50.0), 6);
}

TEST(RenderCommandGeometry, EveryEllipsoidVertexLiesOnItsSurfaceWithAnOutwardUnitNormal)
{
    const VectorRec centre(1.0, -2.0, 0.5);
    // Semi-axes 2 along x, 1 along y, 0.5 along z, given by their end points.
    const MatrixRec ends = matrixMake(3.0, -2.0, 0.5, 1.0, -1.0, 0.5, 1.0, -2.0, 1.0);
    const TQRenderCommandGeometry::Mesh mesh = TQRenderCommandGeometry::ellipsoid(centre, ends, 50.0);
    ASSERT_GT(mesh.vertexCount(), 0);
    ASSERT_EQ(mesh.vertexCount() % 3, 0);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    // Positions and normals both hold four floats per vertex, so vertex i starts at 4 * i in
    // either array.
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const VectorRec p(mesh.positions[4 * i] - centre.x, mesh.positions[4 * i + 1] - centre.y,
                          mesh.positions[4 * i + 2] - centre.z);
        EXPECT_FLOAT_EQ(mesh.positions[4 * i + 3], 1.0f);
        // The ellipsoid's implicit equation with the squared semi-axes 4, 1 and 0.25 as divisors;
        // it is 1 exactly on the surface.
        EXPECT_NEAR(p.x * p.x / 4.0 + p.y * p.y + p.z * p.z / 0.25, 1.0, 1e-5) << i;
        const VectorRec n(mesh.normals[4 * i], mesh.normals[4 * i + 1], mesh.normals[4 * i + 2]);
        EXPECT_NEAR(vectorLength(n), 1.0, 1e-5) << i;
        // The centre lies inside a convex surface, so a normal points outward just when it has a
        // positive component along the vertex's offset from the centre.
        EXPECT_GT(vectorDot(n, p), 0.0) << i;
    }
}

TEST(RenderCommandGeometry, AFinerScaleGivesMoreTriangles)
{
    // The same unit sphere at a radius of 2 pixels and then of 40. Only the order of the counts is
    // checked, not their values.
    const TQRenderCommandGeometry::Mesh coarse = TQRenderCommandGeometry::sphere(VectorRec(), 1.0, 2.0);
    const TQRenderCommandGeometry::Mesh fine = TQRenderCommandGeometry::sphere(VectorRec(), 1.0, 40.0);
    EXPECT_GT(fine.vertexCount(), coarse.vertexCount());
}

TEST(RenderCommandGeometry, EllipseOutlineHasItsCountAndStartsOnTheFirstAxis)
{
    const VectorRec centre(1.0, 1.0, 3.0);
    const std::vector<VectorRec> points =
        TQRenderCommandGeometry::ellipseOutline(centre, VectorRec(2.0, 1.0, 7.0), VectorRec(1.0, 1.5, 3.0), 50.0);
    // m = 50 x (1 + 1) = 100: 4 x 50 points.
    ASSERT_EQ(points.size(), 200u);
    // The first point is the end point given for the first axis, in x and y.
    EXPECT_NEAR(points[0].x, 2.0, 1e-12);
    EXPECT_NEAR(points[0].y, 1.0, 1e-12);
    for (const VectorRec &point : points) {
        const double u = point.x - 1.0;
        // Dividing by the second semi-axis, 1.5 - 1.0 = 0.5, turns the ellipse into a unit circle.
        const double v = (point.y - 1.0) / 0.5;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
        // The first axis ends at z = 7, yet the outline stays at the centre's depth of 3: the
        // axes' own depths are ignored.
        EXPECT_DOUBLE_EQ(point.z, 3.0);
    }
}

TEST(RenderCommandGeometry, AnEllipseWithAZeroAxisHasNoOutline)
{
    // The first axis ends on the centre, so its length is zero and no ellipse can be formed.
    EXPECT_TRUE(TQRenderCommandGeometry::ellipseOutline(VectorRec(), VectorRec(), VectorRec(0, 1, 0), 50.0).empty());
    // Only the view-plane part of an axis counts.
    EXPECT_TRUE(
        TQRenderCommandGeometry::ellipseOutline(VectorRec(), VectorRec(0, 0, 2), VectorRec(0, 1, 0), 50.0).empty());
}

TEST(RenderCommandGeometry, PolygonNormalSkipsPointsInLineAndNeedsThree)
{
    EXPECT_FALSE(TQRenderCommandGeometry::polygonNormal({VectorRec(), VectorRec(1, 0, 0)}));
    EXPECT_FALSE(TQRenderCommandGeometry::polygonNormal({VectorRec(), VectorRec(1, 0, 0), VectorRec(2, 0, 0)}));
    // The first three points lie on the x axis and give no normal; the fourth is off that line and
    // settles the plane.
    const std::optional<VectorRec> normal = TQRenderCommandGeometry::polygonNormal(
        {VectorRec(), VectorRec(1, 0, 0), VectorRec(2, 0, 0), VectorRec(0, 1, 0)});
    ASSERT_TRUE(normal);
    // The sign is left open: either side of the xy plane is accepted.
    EXPECT_NEAR(std::fabs(normal->z), 1.0, 1e-12);
}

TEST(RenderCommandGeometry, CylindersAndConesHaveTheirVertexCounts)
{
    const VectorRec from(0.3, -0.2, 0.1);
    const VectorRec to(1.0, 0.5, -0.4);
    // Six sides at this scale: 6 x 6 = 36 vertices for the side, plus two caps of 4 triangles
    // each, 24 more.
    EXPECT_EQ(TQRenderCommandGeometry::cylinder(from, to, 0.05, true, 50.0).vertexCount(), 60);
    EXPECT_EQ(TQRenderCommandGeometry::cylinder(from, to, 0.05, false, 50.0).vertexCount(), 36);
    // 64 sides: 64 x 6 = 384 for the side and 2 x 62 x 3 = 372 for the caps.
    EXPECT_EQ(TQRenderCommandGeometry::cylinder(from, to, 0.05, true, 2000.0).vertexCount(), 756);
    // 31 sides: one triangle each makes 93, and a base of 29 triangles adds 87.
    EXPECT_EQ(TQRenderCommandGeometry::cone(from, to, 0.05, 400.0).vertexCount(), 180);
}

TEST(RenderCommandGeometry, ACylinderSideStaysItsRadiusFromTheAxisEvenAlongTheViewDirection)
{
    // Both points on the z axis: the points' cross product vanishes.
    const TQRenderCommandGeometry::Mesh mesh =
        TQRenderCommandGeometry::cylinder(VectorRec(0, 0, 1), VectorRec(0, 0, 3), 0.5, false, 50.0);
    ASSERT_GT(mesh.vertexCount(), 0);
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        // With the axis along z, the distance from it is the length of the xy part alone.
        EXPECT_NEAR(std::hypot(mesh.positions[4 * i], mesh.positions[4 * i + 1]), 0.5, 1e-6) << i;
        EXPECT_NEAR(mesh.normals[4 * i + 2], 0.0f, 1e-6) << i;
    }
}

TEST(RenderCommandGeometry, ALineIsLengthenedByHalfItsWidthAtEachEnd)
{
    // 2 angstroms at 10 pixels per angstrom, 4 pixels wide: 0.2 angstroms more each way.
    const std::vector<VectorRec> ends =
        TQRenderCommandGeometry::lineEnds(VectorRec(0, 0, 0), VectorRec(2, 0, 0), 4.0, 10.0);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0].x, -0.2, 1e-12);
    EXPECT_NEAR(ends[1].x, 2.2, 1e-12);
}

TEST(RenderCommandGeometry, DashesAreEvenlySpacedAndStartHalfALineWidthEarly)
{
    // 100 pixels, dashes of 10, line width 2: c = (2 + 100 - 10) / 20 = 4.6,
    // so 5 dashes of (2 + 100 - 40) / 5 = 12.4 pixels every 22.4 pixels.
    const std::vector<VectorRec> ends =
        TQRenderCommandGeometry::dashEnds(VectorRec(0, 0, 0), VectorRec(10, 0, 0), 2.0, 10.0, 10.0);
    ASSERT_EQ(ends.size(), 10u);
    // Half of the 2-pixel line width is 1 pixel, or 0.1 angstroms before the start point.
    EXPECT_NEAR(ends[0].x, -0.1, 1e-12);
    EXPECT_NEAR(ends[1].x - ends[0].x, 1.24, 1e-12);
    EXPECT_NEAR(ends[2].x - ends[0].x, 2.24, 1e-12);
    // The last dash starts at -0.1 + 4 x 2.24 = 8.86 and is 1.24 long, so it passes the end point
    // by the same half width.
    EXPECT_NEAR(ends[9].x, 10.1, 1e-9);
    // A line without length has no direction to lay dashes along and gives no end points.
    EXPECT_TRUE(TQRenderCommandGeometry::dashEnds(VectorRec(), VectorRec(), 2.0, 10.0, 10.0).empty());
}

TEST(RenderCommandGeometry, DotsRunFromTheStartAndEndOnTheEndPoint)
{
    // 100 pixels, width 1 at backing 1: C = round((100 - 1) / (4 + 1)) = 20.
    const std::vector<VectorRec> dots =
        TQRenderCommandGeometry::dotPoints(VectorRec(0, 0, 0), VectorRec(10, 0, 0), 1.0, 1.0, 10.0);
    // 20 steps need 21 dots, and each step is 10 / 20 = 0.5 angstroms.
    ASSERT_EQ(dots.size(), 21u);
    EXPECT_DOUBLE_EQ(dots[1].x, 0.5);
    EXPECT_DOUBLE_EQ(dots.back().x, 10.0);
    // Too short for a gap: only the end point.
    EXPECT_EQ(TQRenderCommandGeometry::dotPoints(VectorRec(), VectorRec(0.1, 0, 0), 3.0, 1.0, 10.0).size(), 1u);
}

} // namespace
