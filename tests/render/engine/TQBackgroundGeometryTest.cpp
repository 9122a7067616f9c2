// The background program's flags, gradient frame and picture layouts,
// without a context.
#include "render/engine/TQBackgroundGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The neutral arguments: a picture drawn as a single tile, neither scaled nor shifted. Tests that
// are not about tiling pass these.
constexpr std::array<double, 2> kOneTile{1.0, 1.0};
constexpr std::array<double, 2> kNoOffset{0.0, 0.0};
constexpr std::array<int, 2> kFirstSection{0, 0};

// Each style sets a single bit, and styles without one of their own share 0x1. The bits stay below
// 0x20, where the picture layout bits begin, so the two sets do not collide.
TEST(BackgroundGeometry, EachGradientStyleHasItsBit)
{
    EXPECT_EQ(TQBackgroundGeometry::flagForGradientStyle(5), 0x2);
    EXPECT_EQ(TQBackgroundGeometry::flagForGradientStyle(6), 0x10);
    EXPECT_EQ(TQBackgroundGeometry::flagForGradientStyle(7), 0x8);
    EXPECT_EQ(TQBackgroundGeometry::flagForGradientStyle(8), 0x4);
    for (int other : {0, 1, 4, 9})
        EXPECT_EQ(TQBackgroundGeometry::flagForGradientStyle(other), 0x1) << other;
}

// Style 8 brings its angle back between -45 and 45 by a quarter turn: 60 - 90 = -30 and -50 + 90 =
// 40, while 30 is already inside.
TEST(BackgroundGeometry, OnlyStyleEightFoldsItsAngle)
{
    EXPECT_DOUBLE_EQ(TQBackgroundGeometry::angleForGradientStyle(60, 8), -30);
    EXPECT_DOUBLE_EQ(TQBackgroundGeometry::angleForGradientStyle(-50, 8), 40);
    EXPECT_DOUBLE_EQ(TQBackgroundGeometry::angleForGradientStyle(30, 8), 30);
    EXPECT_DOUBLE_EQ(TQBackgroundGeometry::angleForGradientStyle(60, 5), 60);
}

TEST(BackgroundGeometry, GradientMatrixScalesByTheInverseScaleAndTurnsBackByTheAngle)
{
    const GLMatrix4 m = TQBackgroundGeometry::gradientMatrix(90.0, 2.0, kOneTile, kNoOffset);
    // (1, 0) turned by -90 degrees is (0, -1), then halved.
    const GLVector4 turned = glMatrixMultiplyVector4(m, GLVector4{{1, 0, 0, 1}});
    EXPECT_NEAR(turned.v[0], 0.0f, 1e-6);
    EXPECT_NEAR(turned.v[1], -0.5f, 1e-6);
}

// The matrix uses the inverse of the scale, which for 0 would be infinite. A zero factor is used
// in its place, so the whole upper 3 by 3 block vanishes whatever the angle.
TEST(BackgroundGeometry, AZeroGradientScaleGivesAZeroScale)
{
    const GLMatrix4 m = TQBackgroundGeometry::gradientMatrix(30.0, 0.0, kOneTile, kNoOffset);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(m.at(row, column), 0.0f);
}

TEST(BackgroundGeometry, TileTranslationComesBeforeTheScale)
{
    // Two tiles each way halve the scale. The origin is first moved to (-1, -1), the y offset
    // being negated, and then halved to (-0.5, -0.5). Scaling first would leave it at (-1, -1).
    const GLMatrix4 m = TQBackgroundGeometry::gradientMatrix(0.0, 1.0, {2.0, 2.0}, {-1.0, 1.0});
    const GLVector4 centre = glMatrixMultiplyVector4(m, GLVector4{{0, 0, 0, 1}});
    EXPECT_NEAR(centre.v[0], -0.5f, 1e-6);
    EXPECT_NEAR(centre.v[1], -0.5f, 1e-6);
}

struct LayoutCase {
    int layout;
    std::array<double, 2> viewport;
    std::array<int, 2> picture;
    int flag;
    std::array<float, 2> scaleFactor;
};

class PictureLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(PictureLayouts, GiveTheirBitAndScaleFactor)
{
    const LayoutCase &c = GetParam();
    const TQBackgroundPicturePlacement placement =
        TQBackgroundGeometry::picturePlacement(c.layout, c.viewport, c.picture, kOneTile, kFirstSection);
    EXPECT_EQ(placement.flag, c.flag);
    EXPECT_TRUE(placement.hasScaleFactor);
    EXPECT_FLOAT_EQ(placement.scaleFactor[0], c.scaleFactor[0]);
    EXPECT_FLOAT_EQ(placement.scaleFactor[1], c.scaleFactor[1]);
}

// Layouts 1 and 2 give the viewport over the picture, 1000 / 250 = 4 and 500 / 100 = 5. Layout 3
// keeps the picture's shape: a square in a view twice as wide gets 2 across and 1 up, so it covers
// half the width. Layout 4 stretches, so its factor is 1 whatever the sizes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PictureLayouts,
    ::testing::Values(LayoutCase{1, {1000, 500}, {250, 100}, 0x100, {4.0f, 5.0f}},
                      LayoutCase{2, {1000, 500}, {250, 100}, 0x80, {4.0f, 5.0f}},
                      LayoutCase{3, {1000, 500}, {500, 500}, 0x40, {2.0f, 1.0f}},
                      LayoutCase{3, {500, 1000}, {500, 500}, 0x40, {1.0f, 2.0f}},
                      LayoutCase{4, {1000, 500}, {250, 100}, 0x20, {1.0f, 1.0f}}));

TEST(BackgroundGeometry, AnUnknownLayoutSendsNoScaleFactorAndNoBit)
{
    for (int layout : {0, 5, -1}) {
        const TQBackgroundPicturePlacement placement =
            TQBackgroundGeometry::picturePlacement(layout, {100, 100}, {10, 10}, kOneTile, kFirstSection);
        EXPECT_EQ(placement.flag, 0) << layout;
        EXPECT_FALSE(placement.hasScaleFactor) << layout;
    }
}

// A picture of zero width or height would put a zero under the divisions for layouts 1 to 3. Each
// layout must answer as an unknown one does, with offsets that can still go to the shader.
TEST(BackgroundGeometry, APictureWithoutPixelsHasNoLayoutAndNothingNonFinite)
{
    for (int layout = 1; layout <= 4; ++layout) {
        const TQBackgroundPicturePlacement placement =
            TQBackgroundGeometry::picturePlacement(layout, {800, 600}, {0, 0}, kOneTile, kFirstSection);
        EXPECT_EQ(placement.flag, 0) << layout;
        EXPECT_FALSE(placement.hasScaleFactor) << layout;
        EXPECT_TRUE(std::isfinite(placement.imageOffset[0]) && std::isfinite(placement.imageOffset[1]));
    }
}

// For a stretched picture the offset is a fraction of the picture: in section (1, 1) of two by two
// tiles it is half across and 0 up. For a tiled one it counts whole pictures, 100 / 10 = 10 across
// and 50 / 10 = 5 up.
TEST(BackgroundGeometry, ImageOffsetsFollowTheTile)
{
    const TQBackgroundPicturePlacement stretched =
        TQBackgroundGeometry::picturePlacement(4, {100, 100}, {10, 10}, {2.0, 2.0}, {1, 1});
    EXPECT_FLOAT_EQ(stretched.imageOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(stretched.imageOffset[1], 0.0f);
    EXPECT_FLOAT_EQ(stretched.scaleFactor[0], 0.5f);

    const TQBackgroundPicturePlacement tiled =
        TQBackgroundGeometry::picturePlacement(1, {100, 50}, {10, 10}, {2.0, 2.0}, {1, 1});
    EXPECT_FLOAT_EQ(tiled.imageOffset[0], 10.0f);
    EXPECT_FLOAT_EQ(tiled.imageOffset[1], 5.0f);
}

} // namespace
