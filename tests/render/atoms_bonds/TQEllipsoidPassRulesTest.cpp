// Which ellipsoids a pass call draws and the pixel sizes it hands the
// programs, without a context.
#include "render/atoms_bonds/TQEllipsoidPassRules.h"

#include <gtest/gtest.h>

// Named apart: the test files of this folder may share one unity batch.
namespace ellipsoid_pass_rules_test {

using Rules = TQEllipsoidPassRules;
using Table = Rules::BatchTable;

// Type 6 draws ellipsoids whatever the flag says and type 3 only when it is set; the other types
// up to 6 do not.
TEST(EllipsoidPassRules, OnlyTheEllipsoidModelAndPolyhedraThatAskDrawEllipsoids)
{
    for (int modelType = 1; modelType <= 6; ++modelType) {
        EXPECT_EQ(Rules::drawsEllipsoids(modelType, false), modelType == 6) << modelType;
        EXPECT_EQ(Rules::drawsEllipsoids(modelType, true), modelType == 6 || modelType == 3) << modelType;
    }
}

TEST(EllipsoidPassRules, BodiesOfThe32PathWithDepthFadingAreDrawnOnlyInTheTransparentCalls)
{
    struct Case {
        bool use320, transparent, fading;
        Table body;
    };
    // All eight combinations of the three flags. Fading changes the table only on the 3.2 path:
    // the opaque call then draws no bodies, and the transparent call takes the combined table, so
    // bodies are not drawn twice.
    const Case cases[] = {
        {false, false, false, Table::Opaque},   {false, true, false, Table::Transparent},
        {false, false, true, Table::Opaque},    {false, true, true, Table::Transparent},
        {true, false, false, Table::Opaque},    {true, true, false, Table::Transparent},
        {true, false, true, Table::None},       {true, true, true, Table::Combined},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Rules::bodyTable(c.use320, c.transparent, c.fading), c.body)
            << c.use320 << c.transparent << c.fading;
        // Equators and outlines of opaque styles stay in the opaque call.
        EXPECT_EQ(Rules::decorationTable(c.transparent), c.transparent ? Table::Transparent : Table::Opaque);
    }
}

TEST(EllipsoidPassRules, OctantStylesUseTheCutOutPrefab)
{
    // Only the even styles from 4 to 18 are octant styles: 4 gives detail 2, while 5, 2 and 20
    // give 1.
    for (int style = 0; style <= 27; ++style) {
        const bool octant = style == 4 || style == 6 || style == 8 || style == 10 || style == 12 || style == 14 ||
                            style == 16 || style == 18;
        EXPECT_EQ(Rules::bodyDetail(style), octant ? 2 : 1) << style;
    }
}

// The viewport and the export section differ in size and shape, so a result taken from the wrong
// one shows. The export scale of 3 also stands apart from the other two factors, which are both 2.
Rules::Drawing drawing(bool exporting, bool oversized)
{
    Rules::Drawing d;
    d.viewportWidth = 800;
    d.viewportHeight = 600;
    d.exporting = exporting;
    d.exportSectionWidth = 1000;
    d.exportSectionHeight = 500;
    d.exportScale = 3.0f;
    d.oversized = oversized;
    d.oversizeAmount = 2.0;
    d.backingScaleFactor = 2.0f;
    return d;
}

TEST(EllipsoidPassRules, LineWidthsFollowTheExportScaleAndOnlyAxesAndEquatorsTheOversizeAmount)
{
    for (auto decoration : {Rules::Decoration::Axes, Rules::Decoration::Equators, Rules::Decoration::Outline}) {
        const bool outline = decoration == Rules::Decoration::Outline;
        // The width is 1.5 * 2 backing pixels = 3. Exporting multiplies by 3 to give 9, and the
        // oversize amount is then ignored. Without an export it doubles axes and equators to 6 but
        // leaves the outline at 3.
        EXPECT_FLOAT_EQ(Rules::lineWidth(decoration, 1.5, drawing(false, false)), 3.0f);
        EXPECT_FLOAT_EQ(Rules::lineWidth(decoration, 1.5, drawing(true, false)), 9.0f);
        EXPECT_FLOAT_EQ(Rules::lineWidth(decoration, 1.5, drawing(true, true)), 9.0f);
        EXPECT_FLOAT_EQ(Rules::lineWidth(decoration, 1.5, drawing(false, true)), outline ? 3.0f : 6.0f);
    }
}

TEST(EllipsoidPassRules, PixelSizesFollowTheExportTileRatherThanTheViewport)
{
    // Half the drawn size: 800 by 600 gives 400 by 300, and oversizing by 2 halves that again. An
    // export takes half of its 1000 by 500 section and ignores the oversize amount.
    EXPECT_EQ(Rules::pixelScale(drawing(false, false)), (std::array<float, 2>{400.0f, 300.0f}));
    EXPECT_EQ(Rules::pixelScale(drawing(false, true)), (std::array<float, 2>{200.0f, 150.0f}));
    EXPECT_EQ(Rules::pixelScale(drawing(true, true)), (std::array<float, 2>{500.0f, 250.0f}));
    EXPECT_EQ(Rules::drawnSize(drawing(true, false)), (std::array<float, 2>{1000.0f, 500.0f}));
    // One pixel as a fraction of the drawn size. Oversizing by 2 makes it two viewport pixels,
    // while an export keeps to one pixel of its section.
    EXPECT_EQ(Rules::outlinePixelSize(drawing(false, true)), (std::array<float, 2>{2.0f / 800.0f, 2.0f / 600.0f}));
    EXPECT_EQ(Rules::outlinePixelSize(drawing(true, true)), (std::array<float, 2>{1.0f / 1000.0f, 1.0f / 500.0f}));
}

TEST(EllipsoidPassRules, StripesGrowWithTheExportScaleOnlyOnThe41Path)
{
    // The first argument chooses the 3.2 path. On the 4.1 path the export gives 1.5 * 2 * 3 = 9;
    // on the 3.2 path the factor 3 is left out and 3 remains.
    EXPECT_FLOAT_EQ(Rules::stripeScale(false, 1.5, drawing(true, false)), 9.0f);
    EXPECT_FLOAT_EQ(Rules::stripeScale(true, 1.5, drawing(true, false)), 3.0f);
    EXPECT_FLOAT_EQ(Rules::stripeScale(false, 1.5, drawing(false, false)), 3.0f);
}

TEST(EllipsoidPassRules, OutlineScaleIsThePlotScaleOverTwoAndAHalfBackingPixels)
{
    // The plot scale of 50 over 2.5 * 2 = 5 gives 10.
    EXPECT_FLOAT_EQ(Rules::outlineScale(50.0, 2.0f), 10.0f);
    EXPECT_EQ(Rules::bodyMaxDetail(true), 100);
    EXPECT_EQ(Rules::bodyMaxDetail(false), 32);
}

} // namespace ellipsoid_pass_rules_test
