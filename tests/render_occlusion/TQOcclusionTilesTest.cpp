// What the depth drawn so far hides, tested on a small depth picture without
// a context: an occluding square in front of the background, in both
// projections.
#include "render/atoms_bonds/TQOcclusionTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Capsule = TQOcclusionTiles::EyeCapsule;

constexpr int kOcclusionView = 64;
// The occluder covers window pixels [16, 48) on both axes.
constexpr int kOccluderLow = 16;
constexpr int kOccluderHigh = 48;

// Window depth of an eye point straight ahead under the projection.
double occlusionWindowDepth(const GLMatrix4 &projection, double eyeZ)
{
    const float *m = projection.m;
    const double w = m[11] * eyeZ + m[15];
    return 0.5 * ((m[10] * eyeZ + m[14]) / w + 1.0);
}

// One unit of eye x or y is one pixel at the occluder's depth: an
// orthographic box, or a frustum whose plane z = -50 spans the view.
GLMatrix4 occlusionProjection(bool perspective)
{
    const float half = kOcclusionView / 2.0f;
    if (!perspective)
        return glMatrixMakeOrtho(-half, half, -half, half, -100.0f, 100.0f);
    return glMatrixMakeFrustum(-half / 5.0f, half / 5.0f, -half / 5.0f, half / 5.0f, 10.0f, 1000.0f);
}

// The eye depth of the occluder: in the middle of the ortho box, or 50
// units before the eye.
double occluderEyeZ(bool perspective)
{
    return perspective ? -50.0 : 0.0;
}

TQOcclusionTiles occlusionTilesWithSquare(bool perspective)
{
    const GLMatrix4 projection = occlusionProjection(perspective);
    const auto occluder = float(occlusionWindowDepth(projection, occluderEyeZ(perspective)));
    std::vector<float> depth(std::size_t(kOcclusionView) * kOcclusionView, 1.0f);
    for (int y = kOccluderLow; y < kOccluderHigh; ++y)
        for (int x = kOccluderLow; x < kOccluderHigh; ++x)
            depth[std::size_t(y) * kOcclusionView + x] = occluder;
    TQOcclusionTiles tiles;
    tiles.setDepth(depth, {0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    tiles.setProjection(projection);
    return tiles;
}

// A bond along x from window column `from` to `to` across the middle row,
// `behind` units behind the occluder (negative: in front of it); under
// perspective the eye coordinates are scaled so the columns hold at its depth.
Capsule occlusionBond(bool perspective, double from, double to, double behind, float radius = 0.5f)
{
    const double z = occluderEyeZ(perspective) - behind;
    const double scale = perspective ? -z / 50.0 : 1.0;
    const auto eyeX = [&](double column) { return float((column - kOcclusionView / 2.0) * scale); };
    Capsule capsule;
    capsule.a = {eyeX(from), 0.0f, float(z)};
    capsule.b = {eyeX(to), 0.0f, float(z)};
    capsule.radius = float(radius * scale);
    return capsule;
}

class OcclusionTiles : public ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Projections, OcclusionTiles, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Perspective" : "Orthographic"; });

TEST_P(OcclusionTiles, ABondHiddenOnlyWhereEveryPixelItMayTouchIsNearer)
{
    const bool perspective = GetParam();
    const TQOcclusionTiles tiles = occlusionTilesWithSquare(perspective);
    struct Case {
        const char *name;
        double from, to, behind;
        bool hidden;
    };
    const Case cases[] = {
        {"behind the square, well inside it", 24.0, 40.0, 5.0, true},
        {"partly beside the square", 24.0, 56.0, 5.0, false},
        {"in front of the square", 24.0, 40.0, -5.0, false},
        {"at the square's own depth", 24.0, 40.0, 0.0, false},
        {"beside the square, over the background", 2.0, 10.0, 5.0, false},
        // The padded end reaches the first background column (48) or stops short of it.
        {"end a pixel from the square's edge", 24.0, 46.6, 5.0, false},
        {"end two pixels from the square's edge", 24.0, 44.0, 5.0, true},
        {"start a pixel from the square's edge", 17.4, 40.0, 5.0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tiles.hidesCapsule(occlusionBond(perspective, c.from, c.to, c.behind)), c.hidden) << c.name;
}

TEST_P(OcclusionTiles, ABondBesideTheViewportDrawsNothingAndCountsAsHidden)
{
    const bool perspective = GetParam();
    const TQOcclusionTiles tiles = occlusionTilesWithSquare(perspective);
    EXPECT_TRUE(tiles.hidesCapsule(occlusionBond(perspective, -40.0, -10.0, -5.0)));
    EXPECT_FALSE(tiles.hidesCapsule(occlusionBond(perspective, -40.0, 2.0, -5.0)));
}

TEST_P(OcclusionTiles, ALongBondIsHeldToTheTilesAlongItNotToItsWholeRectangle)
{
    const bool perspective = GetParam();
    const GLMatrix4 projection = occlusionProjection(perspective);
    // Only a band along the diagonal is nearer; the rest is background.
    const auto occluder = float(occlusionWindowDepth(projection, occluderEyeZ(perspective)));
    std::vector<float> depth(std::size_t(kOcclusionView) * kOcclusionView, 1.0f);
    for (int y = 0; y < kOcclusionView; ++y)
        for (int x = 0; x < kOcclusionView; ++x)
            if (std::abs(x - y) <= 12)
                depth[std::size_t(y) * kOcclusionView + x] = occluder;
    TQOcclusionTiles tiles;
    tiles.setDepth(depth, {0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    tiles.setProjection(projection);
    // A bond along the band, whose rectangle holds much background.
    Capsule diagonal = occlusionBond(perspective, 16.0, 48.0, 5.0);
    diagonal.a[1] = diagonal.a[0];
    diagonal.b[1] = diagonal.b[0];
    EXPECT_TRUE(tiles.hidesCapsule(diagonal));
    // The same bond across the band.
    Capsule across = diagonal;
    std::swap(across.a[1], across.b[1]);
    EXPECT_FALSE(tiles.hidesCapsule(across));
}

TEST(OcclusionTilesSafety, WhatCannotBePlacedForCertainIsNeverHidden)
{
    const TQOcclusionTiles perspective = occlusionTilesWithSquare(true);
    // From well behind the square to behind the eye.
    Capsule throughTheEye = occlusionBond(true, 30.0, 34.0, 5.0);
    throughTheEye.b[2] = 5.0f;
    EXPECT_FALSE(perspective.hidesCapsule(throughTheEye));
    // Before the near plane, where clipping decides.
    Capsule beforeNear = occlusionBond(true, 30.0, 34.0, 5.0);
    beforeNear.a[2] = beforeNear.b[2] = -5.0f;
    EXPECT_FALSE(perspective.hidesCapsule(beforeNear));

    const TQOcclusionTiles ortho = occlusionTilesWithSquare(false);
    Capsule notANumber = occlusionBond(false, 24.0, 40.0, 5.0);
    notANumber.a[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ortho.hidesCapsule(notANumber));
    Capsule negativeRadius = occlusionBond(false, 24.0, 40.0, 5.0);
    negativeRadius.radius = -1.0f;
    EXPECT_FALSE(ortho.hidesCapsule(negativeRadius));
    EXPECT_FALSE(TQOcclusionTiles().hidesCapsule(occlusionBond(false, 24.0, 40.0, 5.0))) << "no depth read";
}

TEST(OcclusionTilesSafety, ATileHoldingDepthThatIsNotANumberHidesNothing)
{
    const GLMatrix4 projection = occlusionProjection(false);
    std::vector<float> depth(std::size_t(kOcclusionView) * kOcclusionView, 0.1f);
    depth[std::size_t(32) * kOcclusionView + 32] = std::numeric_limits<float>::quiet_NaN();
    TQOcclusionTiles tiles;
    tiles.setDepth(depth, {0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    tiles.setProjection(projection);
    EXPECT_TRUE(tiles.hidesCapsule(occlusionBond(false, 4.0, 20.0, 5.0)));
    EXPECT_FALSE(tiles.hidesCapsule(occlusionBond(false, 24.0, 40.0, 5.0)));
}

TEST(OcclusionTilesReduction, RowsAddedInRunsGiveTheTilesOfTheWholeDepth)
{
    // An odd viewport, placed off the window's origin.
    const TQOcclusionTiles::Viewport viewport{5, 7, 37, 29, 0.0, 1.0};
    std::vector<float> depth(std::size_t(viewport.width) * viewport.height);
    for (std::size_t i = 0; i < depth.size(); ++i)
        depth[i] = float((i * 7919) % 1000) / 1000.0f;
    TQOcclusionTiles whole;
    whole.setDepth(depth, viewport);
    TQOcclusionTiles inRuns;
    inRuns.setViewport(viewport);
    constexpr int kRun = 4 * TQOcclusionTiles::kTileSize;
    for (int row = 0; row < viewport.height; row += kRun) {
        const int rows = std::min(kRun, viewport.height - row);
        inRuns.addDepthRows(row, std::span<const float>(depth).subspan(std::size_t(row) * viewport.width,
                                                                        std::size_t(rows) * viewport.width));
    }
    ASSERT_EQ(whole.columns(), (viewport.width + 1) / 2);
    ASSERT_EQ(whole.rows(), (viewport.height + 1) / 2);
    for (int row = 0; row < whole.rows(); ++row)
        for (int column = 0; column < whole.columns(); ++column) {
            float farthest = -1.0f;
            for (int y = row * 2; y < std::min(viewport.height, row * 2 + 2); ++y)
                for (int x = column * 2; x < std::min(viewport.width, column * 2 + 2); ++x)
                    farthest = std::max(farthest, depth[std::size_t(y) * viewport.width + x]);
            EXPECT_EQ(whole.farthestDepthOfTile(column, row), farthest) << column << ", " << row;
            EXPECT_EQ(inRuns.farthestDepthOfTile(column, row), farthest) << column << ", " << row;
        }
}

} // namespace
