// How a holder's solid bonds are drawn for the width of its widest bond on
// the screen: what the passes draw by and the 4.1 capture decides by.
#include "render/atoms_bonds/TQSolidBondDrawing.h"

#include "render/atoms_bonds/TQBondDetail.h"
#include "structure/TQCrystal.h"

#include <gtest/gtest.h>

namespace {

// The table fixes the order in which a drawing is chosen. A radius above 0 and up to 1 pixel gives
// the strip, even to a crowd. Above that, kFewestBondsRayCast bonds or more are ray-cast on both
// paths, and fewer get patches on 4.1 or a prefab on 3.2. A radius of 0 means no known width on
// the screen and gives neither strip nor ray casting.
TEST(SolidBondDrawing, ThinBondsAreStripsCrowdsRayCastAndOnlyThe41PatchesOfFewBondsReadTheCapture)
{
    struct Case {
        double radiusPixels;
        bool use320;
        bool strip;
        bool rayCast;
        bool recordsAsBuilt;
        int detail;
        std::size_t bonds = 0;
    };
    constexpr std::size_t kCrowd = TQSolidBondDrawing::kFewestBondsRayCast;
    constexpr int kStrip = TQGraphicsCylinder::kViewFacingStripDetail;
    constexpr int kPatches = TQGraphicsCylinder::kPatchCylinderDetail;
    // Rows that leave out the last number have 0 bonds. The pairs 1.0 and 1.01, and kCrowd and
    // kCrowd - 1, stand on either side of the two limits.
    const Case cases[] = {
        {0.4, false, true, false, true, kStrip},
        {1.0, false, true, false, true, kStrip},
        {1.01, false, false, false, false, kPatches},
        {40.0, false, false, false, false, kPatches},
        {0.0, false, false, false, false, kPatches},
        {0.4, true, true, false, true, kStrip},
        {4.0, true, false, false, true, 10},
        {0.0, true, false, false, true, 16},
        // A crowd on the screen is ray-cast on both paths; an export keeps its prefabs and patches.
        {4.0, false, false, true, true, kPatches, kCrowd},
        {4.0, true, false, true, true, kPatches, kCrowd},
        {4.0, false, false, false, false, kPatches, kCrowd - 1},
        {4.0, true, false, false, true, 10, kCrowd - 1},
        {0.4, false, true, false, true, kStrip, kCrowd},
        {0.0, false, false, false, false, kPatches, kCrowd},
        {0.0, true, false, false, true, 16, kCrowd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.radiusPixels << (c.use320 ? " px, 3.2, " : " px, 4.1, ") << c.bonds
                                        << " bonds");
        const TQSolidBondDrawing drawing = TQSolidBondDrawing::forRadius(c.radiusPixels, c.use320, c.bonds);
        EXPECT_EQ(drawing.strip, c.strip);
        EXPECT_EQ(drawing.rayCast, c.rayCast);
        // False just for the rows that draw patches without ray casting, all of them on 4.1.
        EXPECT_EQ(drawing.recordsAsBuilt, c.recordsAsBuilt);
        EXPECT_EQ(drawing.detail, c.detail);
        EXPECT_EQ(drawing.radiusPixels, c.radiusPixels);
    }
}

TEST(SolidBondDrawing, FullDetailKeepsACrowdOutOfRayCasting)
{
    // The switch is shared by the whole process, so both drawings are taken first and it is turned
    // off before anything is checked. Without it, 4 pixels and this many bonds would be ray-cast.
    TQBondDetail::setAlwaysFullDetail(true);
    const TQSolidBondDrawing on410 = TQSolidBondDrawing::forRadius(4.0, false, TQSolidBondDrawing::kFewestBondsRayCast);
    const TQSolidBondDrawing on320 = TQSolidBondDrawing::forRadius(4.0, true, TQSolidBondDrawing::kFewestBondsRayCast);
    TQBondDetail::setAlwaysFullDetail(false);
    EXPECT_FALSE(on410.rayCast);
    EXPECT_FALSE(on410.recordsAsBuilt);
    EXPECT_EQ(on410.detail, TQGraphicsCylinder::kPatchCylinderDetail);
    EXPECT_FALSE(on320.rayCast);
    EXPECT_EQ(on320.detail, TQBondDetail::kFullPrefabSides);
}

TEST(SolidBondDrawing, TheWidestBondOnTheScreenFollowsTheProjectionTheStretchOfTheTurnAndTheExport)
{
    auto crystal = TQCrystal::create();
    crystal->setMaxDim(20.0);
    // 10 pixels to the unit: 20 units across 200 pixels.
    TQSolidBondDrawing::View view{glMatrixMakeOrtho(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f), 200, 200};
    crystal->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
    EXPECT_NEAR(TQSolidBondDrawing::widestBondInPixels(0.5f, *crystal, view), 5.0, 1e-6);
    // 0.08 units at 10 pixels each are 0.8 pixels, within the strip's limit of 1; 0.5 units are 5
    // pixels, beyond it.
    EXPECT_TRUE(TQSolidBondDrawing::forHolder(0.08f, 1, *crystal, view).strip);
    EXPECT_FALSE(TQSolidBondDrawing::forHolder(0.5f, 1, *crystal, view).strip);

    // Stretching y alone doubles the answer, 0.5 * 2 * 10 = 10, so the largest stretch counts and
    // not a mean over the axes.
    crystal->setGLMatrices(glMatrixIdentity(), glMatrixMakeScale(1.0f, 2.0f, 1.0f));
    EXPECT_NEAR(TQSolidBondDrawing::widestBondInPixels(0.5f, *crystal, view), 10.0, 1e-6);

    view.exporting = true;
    EXPECT_EQ(TQSolidBondDrawing::widestBondInPixels(0.5f, *crystal, view), 0.0);
    // By its size on the screen this bond would be a strip (0.01 * 2 * 10 = 0.2 pixels); the 0
    // that an export reports rules that out.
    EXPECT_FALSE(TQSolidBondDrawing::forHolder(0.01f, 1, *crystal, view).strip) << "an export draws in full";
}

} // namespace
