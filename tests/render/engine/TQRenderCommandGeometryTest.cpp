// The shapes of render commands, without a context.
#include "render/engine/TQRenderCommandGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RenderCommandGeometry, RoundShapesTakeAQuarterOfTheirCircumferenceInSides)
{
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 50.0), 6);
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 400.0), 31);
    EXPECT_EQ(TQRenderCommandGeometry::segmentsForRadius_scale(0.05, 2000.0), 64);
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
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const VectorRec p(mesh.positions[4 * i] - centre.x, mesh.positions[4 * i + 1] - centre.y,
                          mesh.positions[4 * i + 2] - centre.z);
        EXPECT_FLOAT_EQ(mesh.positions[4 * i + 3], 1.0f);
        EXPECT_NEAR(p.x * p.x / 4.0 + p.y * p.y + p.z * p.z / 0.25, 1.0, 1e-5) << i;
        const VectorRec n(mesh.normals[4 * i], mesh.normals[4 * i + 1], mesh.normals[4 * i + 2]);
        EXPECT_NEAR(vectorLength(n), 1.0, 1e-5) << i;
        EXPECT_GT(vectorDot(n, p), 0.0) << i;
    }
}

TEST(RenderCommandGeometry, AFinerScaleGivesMoreTriangles)
{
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
    EXPECT_NEAR(points[0].x, 2.0, 1e-12);
    EXPECT_NEAR(points[0].y, 1.0, 1e-12);
    for (const VectorRec &point : points) {
        const double u = point.x - 1.0;
        const double v = (point.y - 1.0) / 0.5;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
        EXPECT_DOUBLE_EQ(point.z, 3.0);
    }
}

TEST(RenderCommandGeometry, AnEllipseWithAZeroAxisHasNoOutline)
{
    EXPECT_TRUE(TQRenderCommandGeometry::ellipseOutline(VectorRec(), VectorRec(), VectorRec(0, 1, 0), 50.0).empty());
    // Only the view-plane part of an axis counts.
    EXPECT_TRUE(
        TQRenderCommandGeometry::ellipseOutline(VectorRec(), VectorRec(0, 0, 2), VectorRec(0, 1, 0), 50.0).empty());
}

TEST(RenderCommandGeometry, PolygonNormalSkipsPointsInLineAndNeedsThree)
{
    EXPECT_FALSE(TQRenderCommandGeometry::polygonNormal({VectorRec(), VectorRec(1, 0, 0)}));
    EXPECT_FALSE(TQRenderCommandGeometry::polygonNormal({VectorRec(), VectorRec(1, 0, 0), VectorRec(2, 0, 0)}));
    const std::optional<VectorRec> normal = TQRenderCommandGeometry::polygonNormal(
        {VectorRec(), VectorRec(1, 0, 0), VectorRec(2, 0, 0), VectorRec(0, 1, 0)});
    ASSERT_TRUE(normal);
    EXPECT_NEAR(std::fabs(normal->z), 1.0, 1e-12);
}

} // namespace
