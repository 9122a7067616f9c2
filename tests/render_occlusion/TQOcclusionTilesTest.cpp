// What the depth drawn so far hides, tested on a small depth picture without
// a context: an occluding square in front of the background, in both
// projections.
#include "render/atoms_bonds/TQOcclusionTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// The tiles of the square's depth read only under the eye-space box of a
// capsule, as the culled draw reads them for a step's bonds.
TQOcclusionTiles occlusionTilesUnderBox(bool perspective, const Capsule &capsule)
{
    const TQOcclusionTiles whole = occlusionTilesWithSquare(perspective);
    std::array<float, 3> low{}, high{};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(capsule.a[axis], capsule.b[axis]) - capsule.radius;
        high[axis] = std::max(capsule.a[axis], capsule.b[axis]) + capsule.radius;
    }
    TQOcclusionTiles part;
    part.setViewport({0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    part.setProjection(occlusionProjection(perspective));
    const TQOcclusionTiles::PixelRect rect = part.tilesReadForBox(low, high);
    // The square's depth again, only the rectangle's pixels.
    const auto occluder = float(occlusionWindowDepth(occlusionProjection(perspective), occluderEyeZ(perspective)));
    std::vector<float> rows;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const bool inSquare = x >= kOccluderLow && x < kOccluderHigh && y >= kOccluderLow && y < kOccluderHigh;
            rows.push_back(inSquare ? occluder : 1.0f);
        }
    if (!rect.isEmpty())
        part.addDepthRect(rect.x, rect.y, rect.width, rows);
    return part;
}

TEST_P(OcclusionTiles, TheDepthUnderABondsBoxDecidesAsTheWholeDepthDoes)
{
    const bool perspective = GetParam();
    const TQOcclusionTiles whole = occlusionTilesWithSquare(perspective);
    const struct {
        double from, to, behind;
    } bonds[] = {{24.0, 40.0, 5.0}, {24.0, 56.0, 5.0}, {24.0, 44.0, 5.0}, {17.4, 40.0, 5.0}, {2.0, 10.0, 5.0},
                 {24.0, 46.6, 5.0}, {-40.0, -10.0, -5.0}, {-40.0, 2.0, -5.0}};
    for (const auto &bond : bonds) {
        const Capsule capsule = occlusionBond(perspective, bond.from, bond.to, bond.behind);
        EXPECT_EQ(occlusionTilesUnderBox(perspective, capsule).hidesCapsule(capsule), whole.hidesCapsule(capsule))
            << bond.from << " to " << bond.to;
    }
}

TEST(OcclusionTilesRead, ABoxIsReadInWholeTilesOnlyWhereItCanBeSeen)
{
    TQOcclusionTiles tiles;
    tiles.setViewport({0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    tiles.setProjection(occlusionProjection(false));
    // Eye x and y of the ortho box are window pixels less 32.
    const TQOcclusionTiles::PixelRect inside = tiles.tilesReadForBox({-10.5f, -3.0f, -1.0f}, {4.5f, 7.0f, 1.0f});
    EXPECT_EQ(inside.x, 20);
    EXPECT_EQ(inside.y, 28);
    EXPECT_EQ(inside.width, 18);
    EXPECT_EQ(inside.height, 14);
    const TQOcclusionTiles::PixelRect beside = tiles.tilesReadForBox({40.0f, 0.0f, -1.0f}, {50.0f, 2.0f, 1.0f});
    EXPECT_TRUE(beside.isEmpty());
    const TQOcclusionTiles::PixelRect overEdge = tiles.tilesReadForBox({20.0f, -40.0f, -1.0f}, {50.0f, -30.0f, 1.0f});
    EXPECT_EQ(overEdge.x, 50);
    EXPECT_EQ(overEdge.y, 0);
    EXPECT_EQ(overEdge.x + overEdge.width, kOcclusionView);
    EXPECT_EQ(overEdge.height, 4);

    // A box reaching behind the eye has no rectangle of its own: all of it is read.
    TQOcclusionTiles perspective;
    perspective.setViewport({0, 0, kOcclusionView, kOcclusionView, 0.0, 1.0});
    perspective.setProjection(occlusionProjection(true));
    const TQOcclusionTiles::PixelRect throughTheEye =
        perspective.tilesReadForBox({-1.0f, -1.0f, -60.0f}, {1.0f, 1.0f, 5.0f});
    EXPECT_EQ(throughTheEye.width, kOcclusionView);
    EXPECT_EQ(throughTheEye.height, kOcclusionView);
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

TEST(OcclusionTilesReduction, ARectangleGivesTheWholeDepthsTilesItCoversAndNoneElse)
{
    const TQOcclusionTiles::Viewport viewport{5, 7, 37, 29, 0.0, 1.0};
    std::vector<float> depth(std::size_t(viewport.width) * viewport.height);
    for (std::size_t i = 0; i < depth.size(); ++i)
        depth[i] = float((i * 7919) % 1000) / 1000.0f;
    TQOcclusionTiles whole;
    whole.setDepth(depth, viewport);
    const auto rectOf = [&](int x, int y, int width, int height) {
        std::vector<float> rows;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                rows.push_back(depth[std::size_t(row) * viewport.width + column]);
        return rows;
    };
    constexpr float kNothing = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        int x, y, width, height;
        // Tiles read whole: columns [firstColumn, endColumn), rows [firstRow, endRow).
        int firstColumn, endColumn, firstRow, endRow;
    };
    const Case cases[] = {
        {"inside, ending in the middle of a tile", 4, 6, 15, 10, 2, 9, 3, 8},
        {"to the viewport's odd right and top edges", 30, 20, 7, 9, 15, 19, 10, 15},
        {"all of it", 0, 0, 37, 29, 0, 19, 0, 15},
    };
    for (const Case &c : cases) {
        TQOcclusionTiles part;
        part.setViewport(viewport);
        part.addDepthRect(c.x, c.y, c.width, rectOf(c.x, c.y, c.width, c.height));
        for (int row = 0; row < whole.rows(); ++row)
            for (int column = 0; column < whole.columns(); ++column) {
                const bool read =
                    column >= c.firstColumn && column < c.endColumn && row >= c.firstRow && row < c.endRow;
                const float expected = read ? whole.farthestDepthOfTile(column, row) : kNothing;
                EXPECT_EQ(part.farthestDepthOfTile(column, row), expected) << c.name << ": " << column << ", " << row;
            }
    }
    // Rectangles not starting on a tile, or wider than the viewport, are not taken.
    const struct {
        int x, y, width;
    } refused[] = {{3, 0, 6}, {0, 1, 6}, {32, 0, 6}, {0, 0, 0}};
    for (const auto &r : refused) {
        TQOcclusionTiles part;
        part.setViewport(viewport);
        part.addDepthRect(r.x, r.y, r.width, std::vector<float>(std::size_t(std::max(r.width, 1)) * 4, 0.0f));
        for (int row = 0; row < part.rows(); ++row)
            for (int column = 0; column < part.columns(); ++column)
                ASSERT_EQ(part.farthestDepthOfTile(column, row), kNothing) << r.x << ", " << r.y << ", " << r.width;
    }
}

} // namespace
