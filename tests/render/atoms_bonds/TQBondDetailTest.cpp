// The side counts a solid bond is drawn with for its radius on the screen.
#include "render/atoms_bonds/TQBondDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// How far an n-gon's side strays inside its circle of radius r.
double bondDetailSag(double radius, int sides)
{
    // The middle of a side lies at radius x cos(pi / sides) from the centre, and the rest of the
    // radius is the gap: 10 pixels with 16 sides give 10 x (1 - cos 11.25°) = 0.19.
    return radius * (1.0 - std::cos(std::numbers::pi / sides));
}

TEST(BondDetail, SidesKeepTheSilhouetteWithinAQuarterPixelAndNoMore)
{
    // Steps of 7% run from radii where the fewest sides do to radii well past 10 pixels, where the
    // count has reached its upper limit.
    for (double radius = 0.05; radius < 80.0; radius *= 1.07) {
        const int sides = TQBondDetail::prefabSidesForRadius(radius);
        ASSERT_EQ(sides % 2, 0) << radius;
        ASSERT_GE(sides, TQBondDetail::kFewestPrefabSides);
        ASSERT_LE(sides, TQBondDetail::kFullPrefabSides);
        // At the full count a wide bond may stray further than the tolerance, as there are no more
        // sides to give it.
        if (sides < TQBondDetail::kFullPrefabSides) {
            EXPECT_LE(bondDetailSag(radius, sides), TQBondDetail::kSilhouetteTolerancePixels) << radius;
        }
        if (sides > TQBondDetail::kFewestPrefabSides) {
            // Counts are even, so two fewer is the next smaller choice. It has to miss the
            // tolerance, or the bond got more sides than it needs.
            EXPECT_GT(bondDetailSag(radius, sides - 2), TQBondDetail::kSilhouetteTolerancePixels)
                << radius << " px would do with fewer sides than " << sides;
        }
        const int divisions = TQBondDetail::patchDivisionsForRadius(radius);
        ASSERT_GE(divisions, 1);
        ASSERT_LE(divisions, TQBondDetail::kFullPatchDivisions);
        if (divisions < TQBondDetail::kFullPatchDivisions) {
            // A patch spans a quarter of the circle, so its divisions count four times.
            EXPECT_LE(bondDetailSag(radius, 4 * divisions), TQBondDetail::kSilhouetteTolerancePixels) << radius;
        }
    }
}

TEST(BondDetail, ThinBondsGetFewSidesAndWideOnesAll)
{
    struct Case {
        double radiusPixels;
        int prefabSides;
        int patchDivisions;
    };
    // Counts change where the gap passes 0.25 pixels. With 14 sides it is 0.248 at radius 9.9 but
    // 0.251 at 10.0, hence 16; with 7 divisions, 28 sides, it is 0.245 at 39 and 0.252 at 40,
    // hence 8.
    const Case cases[] = {
        {0.3, 4, 1},  {1.0, 6, 2},  {2.0, 8, 2},   {4.0, 10, 3},  {9.9, 14, 4},
        {10.0, 16, 4}, {25.0, 16, 6}, {39.0, 16, 7}, {40.0, 16, 8}, {1000.0, 16, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TQBondDetail::prefabSidesForRadius(c.radiusPixels), c.prefabSides) << c.radiusPixels;
        EXPECT_EQ(TQBondDetail::patchDivisionsForRadius(c.radiusPixels), c.patchDivisions) << c.radiusPixels;
    }
}

TEST(BondDetail, AnUnknownRadiusOrTheTestSwitchDrawsInFull)
{
    for (double radius : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(TQBondDetail::prefabSidesForRadius(radius), TQBondDetail::kFullPrefabSides) << radius;
        EXPECT_EQ(TQBondDetail::patchDivisionsForRadius(radius), TQBondDetail::kFullPatchDivisions) << radius;
    }
    ASSERT_FALSE(TQBondDetail::alwaysFullDetail());
    // The switch is static and outlives this test, so both counts are taken and it is turned off
    // again before anything is checked. Without it, 0.5 pixels would get 4 sides and 1 division.
    TQBondDetail::setAlwaysFullDetail(true);
    const int sides = TQBondDetail::prefabSidesForRadius(0.5);
    const int divisions = TQBondDetail::patchDivisionsForRadius(0.5);
    TQBondDetail::setAlwaysFullDetail(false);
    EXPECT_EQ(sides, TQBondDetail::kFullPrefabSides);
    EXPECT_EQ(divisions, TQBondDetail::kFullPatchDivisions);
}

TEST(BondDetail, PixelsPerUnitAreCountedWhereTheStructureComesNearest)
{
    // 20 units across a 400-pixel-wide view: 20 pixels a unit; the taller
    // axis shows 10 units in 300 pixels, 30 a unit, and the larger counts.
    const GLMatrix4 ortho = glMatrixMakeOrtho(-10.0f, 10.0f, -5.0f, 5.0f, -100.0f, 100.0f);
    EXPECT_NEAR(TQBondDetail::pixelsPerUnit(ortho, 400, 300, 50.0), 30.0, 1e-4);
    EXPECT_NEAR(TQBondDetail::pixelsPerUnit(ortho, 400, 100, 50.0), 20.0, 1e-4);
    // A view without width gives 0, which as a radius factor leads to the full side counts above.
    EXPECT_EQ(TQBondDetail::pixelsPerUnit(ortho, 0, 300, 50.0), 0.0);

    // An eye 40 units from the origin: a point 10 units nearer is 40/30
    // times larger on the screen than one at the origin.
    const GLMatrix4 frustum = glMatrixMultiply(glMatrixMakeFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 4.0f, 400.0f),
                                               glMatrixMakeTranslation(0.0f, 0.0f, -40.0f));
    const double atOrigin = TQBondDetail::pixelsPerUnit(frustum, 400, 400, 0.0);
    // With the near plane at 4 and a half width of 1, a unit at distance 40 covers 4/40 of the
    // 200-pixel half view: 20 pixels.
    EXPECT_NEAR(atOrigin, 4.0 / 40.0 * 200.0, 1e-3);
    EXPECT_NEAR(TQBondDetail::pixelsPerUnit(frustum, 400, 400, 10.0), atOrigin * 40.0 / 30.0, 1e-3);
    // A structure reaching the eye is drawn in full.
    EXPECT_EQ(TQBondDetail::pixelsPerUnit(frustum, 400, 400, 40.0), 0.0);
    EXPECT_EQ(TQBondDetail::pixelsPerUnit(frustum, 400, 400, 90.0), 0.0);
}

TEST(BondDetail, LargestAxisScaleIsTheLongestColumn)
{
    EXPECT_NEAR(TQBondDetail::largestAxisScale(glMatrixIdentity()), 1.0, 1e-6);
    EXPECT_NEAR(TQBondDetail::largestAxisScale(glMatrixMakeScale(2.0f, 3.0f, 0.5f)), 3.0, 1e-6);
}

} // namespace
