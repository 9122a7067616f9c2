#include "display/TQPlotSpecs.h"
#include "render/scene/TQGraphicsGrid.h"
#include "render/scene/TQGridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct GridDivisionCase {
    const char *name;
    double scale;
    double major;
    int minors;
};

class GridDivisions : public ::testing::TestWithParam<GridDivisionCase>
{
};

TEST_P(GridDivisions, MajorSpacingAndMinorIntervals)
{
    const TQGridDivisions divisions =
        TQGridGeometry::divisionsForScale_viewWidth_previous(GetParam().scale, 400.0, TQGridDivisions{});
    EXPECT_NEAR(divisions.tickLabelInterval, GetParam().major, 1e-6);
    EXPECT_EQ(divisions.numMinorTicks, GetParam().minors);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, GridDivisions,
    ::testing::Values(
        // 75 / 50 = 1.5 A: 2 A (100 points), minors 0.25 A (12.5 points) fit.
        GridDivisionCase{"Scale50", 50.0, 2.0, 8},
        // h <= 0.1 A: the first row; 0.01 A is 7.5 points, too narrow; 0.02 A is 15.
        GridDivisionCase{"Scale750", 750.0, 0.1, 5},
        // 2500 A exceeds every major spacing: the last row, 2000 A is 60 points;
        // 200 A minors are 6 points, 500 A minors 15.
        GridDivisionCase{"Scale0Point03", 0.03, 2000.0, 4},
        // 75 / 15 = 5 A, on screen 75 points: 1 A minors are 15 points wide.
        GridDivisionCase{"Scale15", 15.0, 5.0, 5},
        // 75 / 20 = 3.75: 5 A (100 points): 1 A is 20 points.
        GridDivisionCase{"Scale20", 20.0, 5.0, 5},
        // 0.5 A at 200 points per A = 100 points: 0.1 A is 20 points.
        GridDivisionCase{"Scale200", 200.0, 0.5, 5}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridDivisionsKept, AViewWithoutWidthOrAScaleBelowOneHundredthKeepsThePreviousDivisions)
{
    const TQGridDivisions previous{25.0, 5};
    for (const auto &[scale, width] : {std::pair{50.0, 0.0}, std::pair{0.005, 400.0}, std::pair{50.0, -3.0}}) {
        const TQGridDivisions divisions = TQGridGeometry::divisionsForScale_viewWidth_previous(scale, width, previous);
        EXPECT_EQ(divisions.tickLabelInterval, 25.0);
        EXPECT_EQ(divisions.numMinorTicks, 5);
    }
}

TEST(GridLines, TheFlatGridRunsOutFromTheCentreAtItsStep)
{
    // 2 A at 20 points per A over 400 pixels, doubled: 0.2 device units.
    const std::array<float, 2> step = TQGridGeometry::lineStepForSpacing_scale_viewport(2.0, 20.0, 400, 200, 2.0);
    EXPECT_FLOAT_EQ(step[0], 0.2f);
    EXPECT_FLOAT_EQ(step[1], 0.4f);
    const std::vector<float> lines = TQGridGeometry::orthoLinesWithStep(step[0], step[1]);
    // x = 0, 0.2, 0.4, 0.6, 0.8 (five, each twice) and y = 0, 0.4, 0.8 (three, each twice).
    ASSERT_EQ(lines.size(), std::size_t((5 + 3) * 2 * 4));
    const std::array<float, 8> firstVertical{0.0f, 1.0f, 0.0f, -1.0f, -0.0f, 1.0f, -0.0f, -1.0f};
    for (std::size_t i = 0; i < firstVertical.size(); ++i)
        EXPECT_FLOAT_EQ(lines[i], firstVertical[i]);
    EXPECT_FLOAT_EQ(lines[8], 0.2f);
    EXPECT_FLOAT_EQ(lines[12], -0.2f);
    const std::size_t firstHorizontal = 5 * 8;
    EXPECT_FLOAT_EQ(lines[firstHorizontal + 8 + 1], 0.4f);
    EXPECT_FLOAT_EQ(lines[firstHorizontal + 8 + 5], -0.4f);
}

TEST(GridLines, AStepOfZeroBecomesATenth)
{
    const std::array<float, 2> step = TQGridGeometry::lineStepForSpacing_scale_viewport(0.0, 20.0, 400, 200, 2.0);
    EXPECT_FLOAT_EQ(step[0], 0.1f);
    EXPECT_FLOAT_EQ(step[1], 0.1f);
}

TEST(GridLines, ThePerspectiveBoxShrinksTowardsItsBackWall)
{
    const float ratio = TQGridGeometry::backWallRatioForViewDistance_maxDim(30.0, 10.0);
    EXPECT_FLOAT_EQ(ratio, 0.75f);
    const std::vector<float> lines = TQGridGeometry::perspectiveLinesWithStep_ratio(0.5f, 0.5f, ratio);
    // x and y: 0, 0.5 (twelve vertices each); rectangles at t = 0 (eight vertices; t = 1 stops).
    ASSERT_EQ(lines.size(), std::size_t((2 * 12 + 2 * 12 + 8) * 2));
    // The first back-wall line stands at x = 0 from the wall's top to its bottom.
    EXPECT_FLOAT_EQ(lines[1], 0.75f);
    EXPECT_FLOAT_EQ(lines[3], -0.75f);
    // The first rectangle is the viewport's border.
    const std::size_t rectangles = (2 * 12 + 2 * 12) * 2;
    EXPECT_FLOAT_EQ(lines[rectangles], -1.0f);
    EXPECT_FLOAT_EQ(lines[rectangles + 2], 1.0f);

    const TQGridWalls walls = TQGridGeometry::perspectiveWallsWithRatio_opacity(ratio, 0.2);
    ASSERT_EQ(walls.positions.size(), 40u);
    ASSERT_EQ(walls.colors.size(), 80u);
    const std::array<float, 5> shades{0.75f, 0.925f, 1.0f, 0.875f, 0.65f};
    for (std::size_t wall = 0; wall < shades.size(); ++wall) {
        EXPECT_FLOAT_EQ(walls.colors[wall * 16], shades[wall]);
        EXPECT_FLOAT_EQ(walls.colors[wall * 16 + 3], 0.2f);
    }
    // The back wall's first corner.
    EXPECT_FLOAT_EQ(walls.positions[32], -0.75f);
}

TEST(GridLines, LinesAreDarkerOnALightBackground)
{
    EXPECT_DOUBLE_EQ(TQGridGeometry::lineGreyForBackground(1.0, 1.0, 1.0), 0.6);
    EXPECT_DOUBLE_EQ(TQGridGeometry::lineGreyForBackground(0.0, 0.0, 0.0), 0.85);
    EXPECT_DOUBLE_EQ(TQGridGeometry::lineGreyForBackground(0.6, 0.6, 0.6), 0.6);
    // Weighted 0.21236, 0.7152, 0.0722: a mid grey is just under 0.5.
    EXPECT_DOUBLE_EQ(TQGridGeometry::lineGreyForBackground(0.5, 0.5, 0.5), 0.85);
}

} // namespace

namespace {

TEST(GridWallLighting, ShadesFollowTheLightsCosine)
{
    TQGraphicsGrid grid;
    grid.setOpacity(0.2);
    // Light along z onto a wall facing z: cosine 1.
    const ColorRec lit = grid.colorAtLocation_withLight_normal_darken(VectorRec(5, 5, 5), VectorRec(0, 0, 2),
                                                                      VectorRec(0, 0, 1), false);
    EXPECT_DOUBLE_EQ(lit.red, -1.0);
    EXPECT_DOUBLE_EQ(lit.alpha, 0.2);
    const ColorRec darkened = grid.colorAtLocation_withLight_normal_darken(VectorRec(), VectorRec(0, 0, 2),
                                                                           VectorRec(0, 0, 1), true);
    EXPECT_DOUBLE_EQ(darkened.green, -0.75);

    TQPlotSpecs plotSpecs;
    plotSpecs.setPointIntensity1(0.5);
    plotSpecs.setPointIntensity2(0.25);
    plotSpecs.setUseSpotlight2(false);
    // From the light at the origin to the point (0, 0, 3): along z.
    const ColorRec one = grid.colorAtLocation_withLight1_light2_normal_darken_plotSpecs(
        VectorRec(0, 0, 3), VectorRec(0, 0, 0), VectorRec(0, 0, 6), VectorRec(0, 0, 1), false, plotSpecs);
    EXPECT_DOUBLE_EQ(one.blue, -0.5);
    plotSpecs.setUseSpotlight2(true);
    // The second light lies beyond the point: its direction runs against the normal.
    const ColorRec two = grid.colorAtLocation_withLight1_light2_normal_darken_plotSpecs(
        VectorRec(0, 0, 3), VectorRec(0, 0, 0), VectorRec(0, 0, 6), VectorRec(0, 0, 1), false, plotSpecs);
    EXPECT_DOUBLE_EQ(two.blue, -0.25);
}

} // namespace
