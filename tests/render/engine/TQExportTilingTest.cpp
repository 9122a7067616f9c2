// Tile planning of the high-resolution export, the stereo strips put back
// into two halves and the thumbnail scale, worked out without a context.
#include "render/engine/TQExportTiling.h"
#include "render/engine/TQImageExport.h"
#include "render/engine/TQStructureThumbnails.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the arithmetic behind large exports and thumbnails on plain numbers and small images. A
// plan takes the view's size, a magnification and the largest tile allowed, and gives the tile
// grid, or nothing when the request cannot be met. The later tests use such plans to check where a
// tile sits in the projection and in the finished picture. Stereo strips and the thumbnail scale
// are checked through static functions that need no engine.
struct ExportTilingCase {
    const char *name;
    int viewWidth;
    int viewHeight;
    float magnification;
    std::array<int, 2> maximumTile;
    int columns;
    int rows;
    int tileWidth;
    int tileHeight;
    int fullWidth;
    int fullHeight;
};

class ExportTilingPlan : public ::testing::TestWithParam<ExportTilingCase>
{
};

TEST_P(ExportTilingPlan, CutsThePictureIntoPowerOfTwoTilesThatFit)
{
    const ExportTilingCase &c = GetParam();
    const auto plan =
        TQExportTiling::planForViewport_magnification_maximumTile(c.viewWidth, c.viewHeight, c.magnification, c.maximumTile);
    // The plan is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->columns, c.columns);
    EXPECT_EQ(plan->rows, c.rows);
    EXPECT_EQ(plan->tileWidth, c.tileWidth);
    EXPECT_EQ(plan->tileHeight, c.tileHeight);
    EXPECT_EQ(plan->fullWidth(), c.fullWidth);
    EXPECT_EQ(plan->fullHeight(), c.fullHeight);
    EXPECT_LE(plan->tileWidth, c.maximumTile[0]);
    EXPECT_LE(plan->tileHeight, c.maximumTile[1]);
}

// Sides are halved until a tile fits: 10000 exceeds 8192 and gives two columns of 5000, while 7000
// stays whole. An odd split rounds up, so 8193 becomes two tiles of 4097 and the picture grows to
// 8194. Fractions of a magnified side are dropped: 151.5 becomes 151 and 148.5 becomes 148.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTilingPlan,
    ::testing::Values(ExportTilingCase{"TenTimesAWideView", 1000, 700, 10.0f, {8192, 8192}, 2, 1, 5000, 7000, 10000, 7000},
                      ExportTilingCase{"OnePixelTooWide", 8193, 100, 1.0f, {8192, 8192}, 2, 1, 4097, 100, 8194, 100},
                      ExportTilingCase{"FitsInOneTile", 640, 480, 1.0f, {8192, 8192}, 1, 1, 640, 480, 640, 480},
                      ExportTilingCase{"BothSidesTiled", 64, 48, 2.0f, {50, 30}, 4, 4, 32, 24, 128, 96},
                      ExportTilingCase{"FractionalMagnification", 101, 99, 1.5f, {8192, 8192}, 1, 1, 151, 148, 151, 148}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExportTiling, OffsetsRunLeftToRightAndTopToBottom)
{
    const auto plan = TQExportTiling::planForViewport_magnification_maximumTile(1000, 700, 10.0f, {8192, 8192});
    ASSERT_TRUE(plan);
    // Offsets step by 2 and are centred on 0. Two columns lie at -1 and 1, a single row at 0.
    EXPECT_EQ(plan->offsetForColumn_row(0, 0), (std::array<double, 2>{-1.0, 0.0}));
    EXPECT_EQ(plan->offsetForColumn_row(1, 0), (std::array<double, 2>{1.0, 0.0}));
    const auto grid = TQExportTiling::planForViewport_magnification_maximumTile(64, 48, 2.0f, {50, 30});
    ASSERT_TRUE(grid);
    // With four tiles a side the offsets run from -3 to 3, and the top row has the positive y.
    EXPECT_EQ(grid->offsetForColumn_row(0, 0), (std::array<double, 2>{-3.0, 3.0}));
    EXPECT_EQ(grid->offsetForColumn_row(3, 3), (std::array<double, 2>{3.0, -3.0}));
    // OpenGL's bottom row of the top tile row is the picture's row tileHeight - 1.
    EXPECT_EQ(grid->pictureRowForTileRow_ofRow(0, 0), 23);
    EXPECT_EQ(grid->pictureRowForTileRow_ofRow(23, 0), 0);
    // Tiles are 24 rows high, so the bottom row of tile row 3 is 3 x 24 + 23 = 95.
    EXPECT_EQ(grid->pictureRowForTileRow_ofRow(0, 3), 95);
}

TEST(ExportTiling, RefusesWhatCannotBeDrawnOrHeld)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // 0.001 shrinks the 800 pixel side to less than one pixel, and 1.0e12 gives sides beyond the
    // range of an int.
    for (float magnification : {0.0f, -2.0f, nan, infinity, 0.001f, 1.0e12f})
        EXPECT_FALSE(TQExportTiling::planForViewport_magnification_maximumTile(800, 600, magnification, {8192, 8192}))
            << magnification;
    EXPECT_FALSE(TQExportTiling::planForViewport_magnification_maximumTile(0, 600, 2.0f, {8192, 8192}));
    // A picture and one tile must stay within the bound together.
    EXPECT_TRUE(TQExportTiling::planForViewport_magnification_maximumTile(1000, 1000, 20.0f, {8192, 8192}));
    // Magnification 20 makes 400 million pixels and 23.2 about 538 million, so the bound lies
    // between them.
    EXPECT_FALSE(TQExportTiling::planForViewport_magnification_maximumTile(1000, 1000, 23.2f, {8192, 8192}));
    const auto plan = TQExportTiling::planForViewport_magnification_maximumTile(1000, 1000, 20.0f, {8192, 8192});
    EXPECT_LE(plan->pictureBytes() + plan->tileBytes(), TQExportTiling::kMaximumBytes);
}

TEST(ExportTiling, TheAxesInsetBelongsToTheTileOfItsCorner)
{
    struct Case {
        int position;
        std::optional<std::array<int, 2>> tile;
    };
    // Results are column and row in a grid of four by two, with row 0 at the top. Positions 1 to 4
    // go round the corners clockwise from the top left; 0 and 5 match no corner and give no tile.
    const Case cases[] = {{1, std::array<int, 2>{0, 0}}, {2, std::array<int, 2>{3, 0}}, {3, std::array<int, 2>{3, 1}},
                          {4, std::array<int, 2>{0, 1}}, {5, std::nullopt},             {0, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(TQExportTiling::axesTileForPosition_columns_rows(c.position, 4, 2), c.tile) << c.position;
}

TEST(StereoDeinterleave, AlternateStripsBecomeALeftAndARightHalf)
{
    QImage strips(400, 3, QImage::Format_RGBA8888);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 3; ++y)
            strips.setPixelColor(x, y, colours[x / 100]);
    // The count is strips per eye: two for each eye make four strips of 100 columns. Strips 0 and
    // 2, red and blue, form the left half, and strips 1 and 3 the right.
    const QImage pair = TQImageExport::deinterleaveStereoPairImage_withStripCount(strips, 2);
    ASSERT_EQ(pair.size(), strips.size());
    EXPECT_EQ(pair.pixelColor(50, 1), QColor(Qt::red));
    EXPECT_EQ(pair.pixelColor(150, 1), QColor(Qt::blue));
    EXPECT_EQ(pair.pixelColor(250, 1), QColor(Qt::green));
    EXPECT_EQ(pair.pixelColor(350, 1), QColor(Qt::yellow));
}

TEST(ThumbnailScale, TheScreenFitsInto640By480)
{
    // The larger of the two ratios is taken. For 3840 x 2160 pixels, 480 / 2160 exceeds 640 /
    // 3840; for the square screen, 640 / 1024 exceeds 480 / 1024.
    EXPECT_DOUBLE_EQ(TQStructureThumbnails::thumbnailScaleForScreenSize_backingScale(QSizeF(1920, 1080), 2.0),
                     480.0 / 2160.0);
    EXPECT_DOUBLE_EQ(TQStructureThumbnails::thumbnailScaleForScreenSize_backingScale(QSizeF(1024, 1024), 1.0),
                     640.0 / 1024.0);
    // A screen without width would mean dividing by zero, so the scale falls back to 1.
    EXPECT_DOUBLE_EQ(TQStructureThumbnails::thumbnailScaleForScreenSize_backingScale(QSizeF(0, 1024), 1.0), 1.0);
}

} // namespace
