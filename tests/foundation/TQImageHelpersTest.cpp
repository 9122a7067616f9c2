/*
 * Runs the image and colour helpers on small images painted in memory, so each expected pixel,
 * size or ratio can be worked out by hand. Colour checks cover grey weighting, the average of
 * sampled border pixels, and the choice between a preferred text colour and a fallback. Size
 * checks cover scaling to a height, scaling to an exact size, and a centred crop. Null images and
 * invalid colours go through the same calls to fix what comes back for them.
 */
#include "foundation/TQImageHelpers.h"

#include <gtest/gtest.h>

namespace {

// The fill is needed because a QImage built from a size starts with uninitialised pixels. The
// format has an alpha channel, so transparent fills survive.
QImage filledImage(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(TQImageHelpers, GreyValueWeighsTheChannels)
{
    // The three pure colours each isolate one channel weight, and white checks that 0.299 + 0.587
    // + 0.114 adds up to 1.0. The last row is black held as HSV, so the helper must cope with a
    // colour that is not stored as RGB.
    const struct {
        QColor color;
        double grey;
    } cases[] = {
        {QColor::fromRgbF(0, 1, 0), 0.587},
        {QColor::fromRgbF(1, 0, 0), 0.299},
        {QColor::fromRgbF(0, 0, 1), 0.114},
        {QColor::fromRgbF(1, 1, 1), 1.0},
        {QColor::fromHsvF(0.0f, 0.0f, 0.0f), 0.0},
    };
    for (const auto &testCase : cases)
        EXPECT_NEAR(TQImageHelpers::greyValueForColor(testCase.color), testCase.grey, 1e-12);
}

TEST(TQImageHelpers, EdgeColourSamplesTwelveBorderPixels)
{
    // On a 9 x 9 image the samples sit at x = 0 four times, at y = 0 four
    // times, at x = 8 four times and at y = 8 four times (corners shared).
    const struct {
        QRect whiteStrip;
        double expected;
    } cases[] = {
        {QRect(0, 0, 1, 9), 4.0 / 12.0},
        {QRect(8, 0, 1, 9), 4.0 / 12.0},
        {QRect(0, 0, 9, 1), 4.0 / 12.0},
        {QRect(0, 8, 9, 1), 4.0 / 12.0},
        {QRect(1, 1, 7, 7), 0.0},
        {QRect(0, 0, 9, 9), 1.0},
    };
    for (const auto &testCase : cases) {
        // The ground is transparent black, so only the white strip adds to the average. A strip
        // along one side covers 4 of the 12 samples and gives 1/3, while the 7 x 7 interior
        // touches none and gives 0.
        QImage image = filledImage(9, 9, QColor(0, 0, 0, 0));
        for (int y = testCase.whiteStrip.top(); y <= testCase.whiteStrip.bottom(); ++y) {
            for (int x = testCase.whiteStrip.left(); x <= testCase.whiteStrip.right(); ++x)
                image.setPixelColor(x, y, Qt::white);
        }
        const QColor edge = TQImageHelpers::edgeColorForImage(image);
        EXPECT_NEAR(edge.redF(), testCase.expected, 1e-4);
        EXPECT_NEAR(edge.blueF(), testCase.expected, 1e-4);
        // The result is opaque even where the sampled pixels are fully transparent.
        EXPECT_EQ(edge.alphaF(), 1.0f);
    }
    // A null image has no border to sample, and the invalid colour tells callers so.
    EXPECT_FALSE(TQImageHelpers::edgeColorForImage(QImage()).isValid());
}

TEST(TQImageHelpers, ResizingNeverEnlarges)
{
    const QImage square = filledImage(32, 32, Qt::red);
    const QImage smaller = TQImageHelpers::resizeInterfaceImage_toHeight(square, 16);
    EXPECT_EQ(smaller.size(), QSize(16, 16));
    EXPECT_EQ(smaller.pixelColor(8, 8), QColor(Qt::red));
    // Equal cache keys mean the same pixel data came back, not a scaled or copied image.
    EXPECT_EQ(TQImageHelpers::resizeInterfaceImage_toHeight(square, 64).cacheKey(), square.cacheKey());
    // Only the height is given; the width follows the aspect ratio, so 40 x 20 at height 10
    // becomes 20 x 10.
    EXPECT_EQ(TQImageHelpers::resizeInterfaceImage_toHeight(filledImage(40, 20, Qt::red), 10).size(), QSize(20, 10));
    EXPECT_TRUE(TQImageHelpers::resizeInterfaceImage_toHeight(QImage(), 16).isNull());

    // A high-resolution image keeps its pixel density: 16 points are 32 pixels.
    QImage sharp = filledImage(64, 64, Qt::red);
    sharp.setDevicePixelRatio(2.0);
    const QImage sharpSmaller = TQImageHelpers::resizeInterfaceImage_toHeight(sharp, 16);
    EXPECT_EQ(sharpSmaller.size(), QSize(32, 32));
    EXPECT_EQ(sharpSmaller.devicePixelRatio(), 2.0);

    const QImage wide = filledImage(100, 50, Qt::green);
    // One side that is too large is enough to leave the image alone: 200 exceeds the width of 100,
    // although 20 is below the height of 50.
    const QImage tooLarge = TQImageHelpers::resizeImage_toSize(wide, QSize(200, 20));
    EXPECT_EQ(tooLarge.size(), wide.size());
    EXPECT_EQ(tooLarge, wide);
    // Unlike the height-only helper, this one takes both sides literally and lets the aspect
    // change, here from 2:1 to 5:1.
    const QImage resized = TQImageHelpers::resizeImage_toSize(wide, QSize(50, 10));
    EXPECT_EQ(resized.size(), QSize(50, 10));
    EXPECT_EQ(resized.pixelColor(25, 5), QColor(Qt::green));
    EXPECT_TRUE(TQImageHelpers::resizeImage_toSize(QImage(), QSize(1, 1)).isNull());
}

TEST(TQImageHelpers, CropKeepsTheCentreAtTheTargetAspect)
{
    // Left third red, middle third green, right third blue: a square crop of
    // the 90 x 30 image is its green middle.
    QImage stripes = filledImage(90, 30, Qt::red);
    for (int y = 0; y < 30; ++y) {
        for (int x = 30; x < 90; ++x)
            stripes.setPixelColor(x, y, x < 60 ? QColor(Qt::green) : QColor(Qt::blue));
    }
    const QImage cropped = TQImageHelpers::resizeAndCropImage_toSize(stripes, QSize(10, 10));
    EXPECT_EQ(cropped.size(), QSize(10, 10));
    // These pixels lie near opposite corners, so a crop that was off centre or squeezed the whole
    // width in would show red or blue there.
    EXPECT_EQ(cropped.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(cropped.pixelColor(8, 8), QColor(Qt::green));
}

// Text keeps a colour chosen elsewhere only where it reads: white on a light
// toolbar gives way to the palette's text colour, on a dark one it stays.
TEST(TQImageHelpers, AColourIsKeptForTextOnlyWhereItReads)
{
    // 21 and 1 are the ends of the scale: (1 + 0.05) / (0 + 0.05) for white against black, and
    // equal luminances for a colour against itself.
    EXPECT_NEAR(TQImageHelpers::contrastRatioOfColor_toColor(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(TQImageHelpers::contrastRatioOfColor_toColor(Qt::gray, Qt::gray), 1.0, 1e-12);
    const QColor lightToolbar(239, 239, 239);
    const QColor darkToolbar(49, 54, 59);
    // Red differs from every preferred colour below, so a red result can only be the fallback. The
    // invalid colour in the last row must also lead to it.
    const QColor paletteText(Qt::red);
    const struct {
        QColor preferred;
        QColor background;
        QColor expected;
    } cases[] = {
        {Qt::white, lightToolbar, paletteText},
        {Qt::white, darkToolbar, Qt::white},
        {Qt::black, lightToolbar, Qt::black},
        {Qt::black, darkToolbar, paletteText},
        {QColor(128, 128, 128), QColor(150, 150, 150), paletteText},
        {QColor(), lightToolbar, paletteText},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TQImageHelpers::readableColor_onBackground_fallback(c.preferred, c.background, paletteText),
                  c.expected)
            << c.preferred.name().toStdString() << " on " << c.background.name().toStdString();
    }
}
