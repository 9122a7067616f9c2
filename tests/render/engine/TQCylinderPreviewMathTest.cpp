// The fixed numbers of the bond previews and the bond style sets, without a
// context.
#include "render/engine/TQBondStyles.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsCylinderPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using Preview = TQGraphicsCylinderPreview;

// Collects the styles a predicate accepts. The range runs past both ends of the expected sets,
// whose highest style is 30, so a wrong yes for a negative or too large number shows up as well.
std::set<int> stylesWhere(bool (*predicate)(int))
{
    std::set<int> styles;
    for (int style = -2; style <= 40; ++style) {
        if (predicate(style))
            styles.insert(style);
    }
    return styles;
}

// Comparing whole sets catches a style that is missing as well as one too many. Wire styles and
// the cylinder's line styles are expected to be the same five.
TEST(BondStyleSets, AnswerYesForTheirStylesOnly)
{
    EXPECT_EQ(stylesWhere(TQBondStyles::isBondStyleThin),
              (std::set<int>{15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30}));
    EXPECT_EQ(stylesWhere(TQBondStyles::isBondStyleWire), (std::set<int>{2, 4, 6, 7, 8}));
    EXPECT_EQ(stylesWhere(TQBondStyles::isBondStylePlain), (std::set<int>{9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 21}));
    EXPECT_EQ(stylesWhere(TQBondStyles::isBondStyleRendered), (std::set<int>{1, 3, 5, 23, 24, 25, 26, 27, 28, 30}));
    EXPECT_EQ(stylesWhere(TQBondStyles::doesBondStyleHaveOutlines),
              (std::set<int>{9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(stylesWhere(TQGraphicsCylinder::isLineStyle), (std::set<int>{2, 4, 6, 7, 8}));
}

// A style with the radius of its preview cylinder and that of its outline, held apart because they
// can differ.
struct RadiusCase {
    int style;
    float preview;
    float outline;
};

TEST(PreviewRadius, DependsOnDoubleTripleAndThinStyles)
{
    // Style 25 is the case where the two radii part: 0.2 for the cylinder but 0.25 for the
    // outline. Style 16 has 0.2 for both.
    const RadiusCase cases[] = {{15, 0.25f, 0.25f}, {24, 0.25f, 0.25f}, {16, 0.2f, 0.2f}, {25, 0.2f, 0.25f},
                                {17, 0.25f, 0.25f}, {30, 0.25f, 0.25f}, {1, 0.75f, 0.75f}, {9, 0.75f, 0.75f},
                                {22, 0.75f, 0.75f}};
    for (const RadiusCase &c : cases) {
        EXPECT_EQ(Preview::previewRadiusForStyle(c.style), c.preview) << "style " << c.style;
        EXPECT_EQ(Preview::outlineRadiusForStyle(c.style), c.outline) << "style " << c.style;
    }
}

TEST(PreviewSegments, SplitSegmentedStylesSpreadMultipleBondsAndDropDottedOnes)
{
    // An empty list is the expected answer for these styles, so callers must cope with no
    // segments.
    for (int dotted : {14, 21, 23, 30})
        EXPECT_TRUE(Preview::segmentsForStyle(dotted).empty()) << dotted;
    const auto segmented = Preview::segmentsForStyle(20);
    // An assertion, not an expectation, because the lines below index into the list.
    ASSERT_EQ(segmented.size(), 5u);
    // Both ends fit five pieces of 0.5 with gaps of 0.25 over the length from -1.75 to 1.75: the
    // third starts at -1.75 + 2 x 0.75 = -0.25.
    EXPECT_EQ(segmented[2].fromX, -0.25f);
    EXPECT_EQ(segmented[4].toX, 1.75f);
    const auto triple = Preview::segmentsForStyle(25);
    ASSERT_EQ(triple.size(), 3u);
    EXPECT_EQ(triple[0].offsetY, -0.5f);
    EXPECT_EQ(triple[2].offsetY, 0.5f);
    const auto single = Preview::segmentsForStyle(1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].fromX, -1.75f);
}

TEST(OutlineRings, MultiBandStylesDrawTenRingsFromEndToEnd)
{
    const std::vector<float> rings = Preview::ringPositionsForStyle(11);
    ASSERT_EQ(rings.size(), 10u);
    EXPECT_EQ(rings.front(), 1.75f);
    // Ten rings leave nine gaps over a length of 3.5, and the positions run downwards from 1.75,
    // so each step is about -0.389.
    EXPECT_NEAR(rings[1] - rings[0], -3.5f / 9.0f, 1e-6f);
    EXPECT_NEAR(rings.back(), -1.75f, 1e-5f);
    EXPECT_EQ(Preview::ringPositionsForStyle(18).size(), 3u);
    EXPECT_EQ(Preview::ringPositionsForStyle(9), (std::vector<float>{1.75f, -1.75f}));
}

TEST(PreviewTransforms, HaveTheirFixedEntries)
{
    const GLMatrix4 projection = Preview::previewProjection();
    EXPECT_EQ(projection.at(0, 0), 0.5f);
    EXPECT_EQ(projection.at(1, 1), 1.0f);
    EXPECT_EQ(projection.at(2, 2), -0.5f);
    EXPECT_EQ(projection.at(3, 3), 1.0f);
    EXPECT_EQ(projection.at(0, 3), 0.0f);

    const GLMatrix4 base = Preview::outlineBaseTransform(0.4f);
    // Listed column by column, so the 0.4 at entry 13 is the shift along y. 0.9393727 and
    // 0.3428978 are the cosine and sine of 0.35 radians.
    const float expected[16] = {0, 1, 0, 0, -0.9393727f, 0, 0.3428978f, 0, 0.3428978f, 0, 0.9393727f, 0, 0, 0.4f, 0, 1};
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_NEAR(base.m[entry], expected[entry], 1e-6f) << "entry " << entry;

    // The same 0.35 radian turn, about y. at() takes row then column, so at(1, 3) is the y offset.
    const GLMatrix4 placed = Preview::previewRotationForOffset(0.0f, 0.5f);
    EXPECT_NEAR(placed.at(0, 0), 0.9393727f, 1e-6f);
    EXPECT_NEAR(placed.at(2, 0), -0.3428978f, 1e-6f);
    EXPECT_NEAR(placed.at(1, 3), 0.5f, 1e-6f);

    // The shorter side spans -2 to 2, a scale of 0.5, and the longer side is widened by the aspect
    // ratio: 200 x 100 gives 1 / (2 x 2) = 0.25 across. Depth doesn't depend on the size.
    const GLMatrix4 wide = Preview::polyPreviewProjection(QSizeF(200, 100));
    EXPECT_NEAR(wide.at(0, 0), 1.0f / 4.0f, 1e-6f);
    EXPECT_NEAR(wide.at(1, 1), 0.5f, 1e-6f);
    const GLMatrix4 tall = Preview::polyPreviewProjection(QSizeF(100, 200));
    EXPECT_NEAR(tall.at(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(tall.at(1, 1), 0.25f, 1e-6f);
    EXPECT_NEAR(tall.at(2, 2), -0.5f, 1e-6f);
}

TEST(BondRotation, TurnsTheUnitAxisOntoTheBondAndIsTheIdentityAlongY)
{
    // A bond up y, one down y and one of no length. The last has no direction to normalise, and a
    // NaN from dividing by zero would fail the exact comparison.
    for (const auto &[from, to] : {std::pair<Preview::Point, Preview::Point>{{0, 0, 0}, {0, 2, 0}},
                                   {{0, 1, 0}, {0, -1, 0}},
                                   {{1, 1, 1}, {1, 1, 1}}}) {
        const GLMatrix4 rotation = Preview::bondRotationFromPoint_toPoint(from, to);
        for (int entry = 0; entry < 16; ++entry)
            EXPECT_EQ(rotation.m[entry], glMatrixIdentity().m[entry]);
    }
    // The unit cylinder's +y end lands on the bond's second end.
    const Preview::Point from{0.4f, 0, 0};
    const Preview::Point to{1.2f, -1.6f, 0.9f};
    const GLMatrix4 rotation = Preview::bondRotationFromPoint_toPoint(from, to);
    // With w = 0 the vector is a direction, so a translation in the matrix would have no effect.
    // The bond is (0.8, -1.6, 0.9), about 2.0025 long, so the axis should land near (0.400,
    // -0.799, 0.449).
    const GLVector4 up = glMatrixMultiplyVector4(rotation, {{0, 1, 0, 0}});
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_NEAR(up.v[0], dx / length, 1e-5f);
    EXPECT_NEAR(up.v[1], dy / length, 1e-5f);
    EXPECT_NEAR(up.v[2], dz / length, 1e-5f);
}

} // namespace
