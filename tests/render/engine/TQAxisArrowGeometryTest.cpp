// The axes arrow's sizes and mesh, without a context.
#include "render/engine/TQAxisArrowGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// One row of the table: the three arguments of dimensions() first, then the four sizes expected
// back. The rows are filled by position, so the field order must match them.
struct ArrowCase {
    double lengthFactor;
    double widthFactor;
    bool cones;
    float shaft;
    float radius;
    float coneHeight;
    float coneRadius;
};

class ArrowDimensions : public ::testing::TestWithParam<ArrowCase>
{
};

TEST_P(ArrowDimensions, FollowTheFactors)
{
    const ArrowCase &c = GetParam();
    const TQAxisArrowDimensions arrow = TQAxisArrowGeometry::dimensions(c.lengthFactor, c.widthFactor, c.cones);
    EXPECT_NEAR(arrow.shaftLength, c.shaft, 1e-4);
    EXPECT_NEAR(arrow.shaftRadius, c.radius, 1e-6);
    EXPECT_NEAR(arrow.coneHeight, c.coneHeight, 1e-4);
    EXPECT_NEAR(arrow.coneRadius, c.coneRadius, 1e-6);
}

// With cones the shaft is 38 times the length factor, less the cone height gained by widening, and
// never below zero. Width 2 gives 38 - 15.388 = 22.612, and width 4 would go negative, so it stops
// at 0. Without cones the shaft grows by half a cone height, 38 + 7.694, and the cone radius falls
// back to the shaft radius. The length factor leaves the cone alone.
INSTANTIATE_TEST_SUITE_P(Factors, ArrowDimensions,
                         ::testing::Values(ArrowCase{1, 1, true, 38.0f, 1, 15.388f, 5},
                                           ArrowCase{1, 2, true, 22.612f, 2, 30.776f, 10},
                                           ArrowCase{1, 4, true, 0.0f, 4, 61.552f, 20},
                                           ArrowCase{1, 1, false, 45.694f, 1, 0.0f, 1},
                                           ArrowCase{2, 1, true, 76.0f, 1, 15.388f, 5}));

// The cone grows at the expense of the shaft, so the sum stays 38 + 15.388. This holds only until
// the shaft is used up, near width 3.47, and the widths tried stay below that.
TEST(AxisArrowGeometry, AWiderArrowKeepsItsWholeLength)
{
    for (double width : {1.0, 1.5, 2.0, 2.4}) {
        const TQAxisArrowDimensions arrow = TQAxisArrowGeometry::dimensions(1.0, width, true);
        EXPECT_NEAR(arrow.shaftLength + arrow.coneHeight, 53.388, 1e-4) << width;
    }
}

// Three rings of 16 vertices and three centre points make 51. Three fans of 16 triangles use 144
// indices and 16 shaft quads use 96, together 240. Finding 51 distinct indices with 50 as the
// largest means no vertex is left out and none lies beyond the end.
TEST(AxisArrowGeometry, MeshHasItsCountsAndEveryIndexNamesAVertex)
{
    const TQAxisArrowDimensions arrow = TQAxisArrowGeometry::dimensions(1.0, 1.0, true);
    const std::vector<float> vertices = TQAxisArrowGeometry::vertices(arrow);
    const std::vector<std::uint32_t> indices = TQAxisArrowGeometry::indices();
    ASSERT_EQ(vertices.size(), 51u * 3u);
    ASSERT_EQ(indices.size(), 240u);
    std::set<std::uint32_t> used(indices.begin(), indices.end());
    EXPECT_EQ(used.size(), 51u);
    EXPECT_EQ(*used.rbegin(), 50u);
}

TEST(AxisArrowGeometry, RingsAndTipSitWhereTheSizesSay)
{
    const TQAxisArrowDimensions arrow = TQAxisArrowGeometry::dimensions(1.0, 1.0, true);
    const std::vector<float> v = TQAxisArrowGeometry::vertices(arrow);
    // Vertices are packed as x, y, z, so vertex k starts at float 3k. Vertices 0 to 15 and 16 to
    // 31 are the shaft's two rings, 32 to 47 the cone's base, and 48 to 50 the centres and the
    // tip.
    const auto vertex = [&](int k) { return std::array<float, 3>{v[3 * k], v[3 * k + 1], v[3 * k + 2]}; };
    // Vertex 0 starts each ring at the top (sin 0, cos 0); vertex 4 a quarter turn on.
    EXPECT_FLOAT_EQ(vertex(0)[1], 1.0f);
    EXPECT_NEAR(vertex(4)[0], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(vertex(16)[2], 38.0f);
    EXPECT_NEAR(vertex(32)[1], 5.0f, 1e-6);
    EXPECT_FLOAT_EQ(vertex(32)[2], 38.0f);
    EXPECT_EQ(vertex(48), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(vertex(49), (std::array<float, 3>{0, 0, 38.0f}));
    EXPECT_NEAR(vertex(50)[2], 53.388f, 1e-4);
    for (int k = 0; k < 48; ++k) {
        const float radius = std::hypot(vertex(k)[0], vertex(k)[1]);
        EXPECT_NEAR(radius, k < 32 ? 1.0f : 5.0f, 1e-5) << k;
    }
}

// Side k joins vertices k and k + 1 to the same pair 16 higher. For side 15 the next vertex must
// fold back to 0 and 16; without the wrap, 16 and 32 would be used and the shaft would be torn
// open.
TEST(AxisArrowGeometry, TheLastShaftQuadWrapsToTheFirstSide)
{
    const std::vector<std::uint32_t> indices = TQAxisArrowGeometry::indices();
    const std::vector<std::uint32_t> tail(indices.end() - 6, indices.end());
    EXPECT_EQ(tail, (std::vector<std::uint32_t>{15, 16, 0, 15, 31, 16}));
    // Each disc's fan closes on the first vertex of its ring.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 45, indices.begin() + 48),
              (std::vector<std::uint32_t>{48, 15, 0}));
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 141, indices.begin() + 144),
              (std::vector<std::uint32_t>{50, 47, 32}));
}

} // namespace
