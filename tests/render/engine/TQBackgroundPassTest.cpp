// The background pass into a view's real background target, in both drawing
// paths: colours, gradients, picture layouts and picture decoding.
#include "EnginePassTestSupport.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"

#include "../TQGLErrorWatch.h"
#include "tests/support/TQTestLogCapture.h"

#include "display/TQGradient.h"

#include <QBuffer>
#include <QImage>

#include <functional>

namespace {

constexpr int kBackgroundViewSize = 64;

// Encodes through PNG because the specs hold the picture as encoded bytes. PNG is lossless, so the
// colours a test paints are the colours the pass decodes.
QByteArray pngOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// 16 x 8 pixels: green on the left half, yellow on the right.
QByteArray splitPicture()
{
    QImage image(16, 8, QImage::Format_RGBA8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, x < 8 ? QColor(0, 255, 0) : QColor(255, 255, 0));
    return pngOf(image);
}

// 2 x 2 pixels: red, green over blue, white (as seen, top row first).
QByteArray quarterPicture()
{
    // Image rows count from the top while framebuffer rows count from the bottom, so row 0 here
    // must appear at the high y of the view. Four different corners make any flip or mirroring
    // visible.
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::white);
    return pngOf(image);
}

constexpr std::array<int, 4> kBackgroundBlue{0, 0, 255, 255};
constexpr std::array<int, 4> kGreen{0, 255, 0, 255};
constexpr std::array<int, 4> kBackgroundYellow{255, 255, 0, 255};

class BackgroundPass : public EnginePassTest
{
protected:
    // Leaves each test with an opaque blue background and neither gradient nor picture, so a pixel
    // that stays blue is one that no picture reached. An assertion that fails here keeps the test
    // body from running.
    void SetUp() override
    {
        start(kBackgroundViewSize, 2.0);
        // This is a copy of the engine's buffers. A test may change a field, as the transparent
        // one does, without touching the engine's own record, but the copy does not follow the
        // view if its targets are made again.
        buffers = engine->displayBuffers();
        ASSERT_TRUE(buffers.Ready);
        ASSERT_EQ(buffers.size, (std::array<std::uint32_t, 2>{kBackgroundViewSize, kBackgroundViewSize}));
        plotSpecs->setUseBackGradient(false);
        plotSpecs->setBackColorRec(ColorRec(0.0, 0.0, 1.0, 1.0));
        plotSpecs->setBackPictureData(std::nullopt);
    }

    // Reads from the bottom left, as OpenGL does, so a high y is the top of the picture.
    std::array<int, 4> backgroundPixel(int x, int y) const { return pixelOf(buffers.BackgroundFramebuffer, x, y); }

    void drawPicture(const QByteArray &picture, int layout)
    {
        plotSpecs->setBackPictureData(picture);
        plotSpecs->setBackPictureLayout(layout);
        engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    }

    ::ScreenBuffers buffers;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BackgroundPass, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

TEST_P(BackgroundPass, APlainColourFillsEveryPixelExactly)
{
    TQGLErrorWatch watch;
    // These components land on whole bytes, 0.2 * 255 = 51, then 102 and 153, so the comparison
    // can be exact rather than within a tolerance.
    plotSpecs->setBackColorRec(ColorRec(0.2, 0.4, 0.6, 1.0));
    engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    std::vector<unsigned char> pixels(kBackgroundViewSize * kBackgroundViewSize * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    glReadPixels(0, 0, kBackgroundViewSize, kBackgroundViewSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (int i = 0; i < kBackgroundViewSize * kBackgroundViewSize; ++i) {
        ASSERT_EQ(pixels[4 * i + 0], 51) << i;
        ASSERT_EQ(pixels[4 * i + 1], 102) << i;
        ASSERT_EQ(pixels[4 * i + 2], 153) << i;
        ASSERT_EQ(pixels[4 * i + 3], 255) << i;
    }
}

// The view's target keeps its fill until the pass is told it was lost: a
// forgotten fill is written again, one kept in another framebuffer is not.
TEST_P(BackgroundPass, OnlyAForgottenFillOfTheViewsTargetIsWrittenAgain)
{
    TQGLErrorWatch watch;
    TQBackgroundPass &pass = engine->backgroundPass();
    // Makes the fill that the cases below keep or forget. Each case ends with a draw, so the next
    // one again starts with a kept fill, and the order of the cases does not matter.
    pass.drawBackgroundWithScreenBuffers(buffers);
    const struct {
        const char *name;
        std::function<void()> forget;
        bool fillsAgain;
    } cases[] = {
        {"nothing", [] {}, false},
        {"another framebuffer", [&] { pass.forgetFillKeptInFramebuffer(buffers.BackgroundFramebuffer + 1); }, false},
        {"the view's framebuffer", [&] { pass.forgetFillKeptInFramebuffer(buffers.BackgroundFramebuffer); }, true},
        {"every kept fill", [&] { pass.forgetKeptFill(); }, true},
        {"keeping switched on again", [&] { engine->setKeepsUnchangedTargets(true); }, true},
    };
    for (const auto &c : cases) {
        // The count is read before the case acts, so the difference covers only the draw that
        // follows. The pixel is checked as well, because a skipped fill must still leave the right
        // colour in place.
        const std::uint64_t fills = pass.backgroundFills();
        c.forget();
        pass.drawBackgroundWithScreenBuffers(buffers);
        EXPECT_EQ(pass.backgroundFills(), fills + (c.fillsAgain ? 1 : 0)) << c.name;
        EXPECT_EQ(backgroundPixel(5, 5), kBackgroundBlue) << c.name;
    }
}

TEST_P(BackgroundPass, ATransparentBackgroundIsOnlyClearedToAlphaZero)
{
    TQGLErrorWatch watch;
    plotSpecs->setBackColorRec(ColorRec(0.2, 0.4, 0.6, 1.0));
    plotSpecs->setBackPictureData(splitPicture());
    plotSpecs->setBackPictureLayout(4);
    // Set on the test's copy only. The opaque colour is still written to red, green and blue, not
    // multiplied by the zero alpha, and the picture set above must be ignored altogether.
    buffers.transparentBackground = true;
    engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    for (int y : {0, 31, 63})
        for (int x : {0, 31, 63})
            EXPECT_EQ(backgroundPixel(x, y), (std::array<int, 4>{51, 102, 153, 0})) << x << "," << y;
    EXPECT_TRUE(engine->backgroundPass().backgroundTextureObjects().isEmpty()) << "no program ran, so no picture was decoded";
}

// Colours are taken at pixel middles, so the first column is already 0.5 / 64 into the gradient,
// about 2 steps of 255, which the tolerance of 3 allows. The third sample lies at another height,
// showing that the colour changes only across the view.
TEST_P(BackgroundPass, ALinearGradientRunsFromItsStartToItsStopColourAcrossTheView)
{
    TQGLErrorWatch watch;
    plotSpecs->setUseBackGradient(true);
    plotSpecs->setBackGradient(
        TQGradient::createWithStartColor_stopColor_scale_angle_style(ColorRec(1, 0, 0, 1), ColorRec(0, 0, 1, 1), 1.0,
                                                                     0.0, 5));
    engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    EXPECT_TRUE(colorNear(backgroundPixel(0, 32), {255, 0, 0, 255}, 3));
    EXPECT_TRUE(colorNear(backgroundPixel(63, 32), {0, 0, 255, 255}, 3));
    EXPECT_TRUE(colorNear(backgroundPixel(32, 5), {127, 0, 128, 255}, 3));
}

TEST_P(BackgroundPass, ARadialGradientGrowsFromTheCentre)
{
    TQGLErrorWatch watch;
    plotSpecs->setUseBackGradient(true);
    plotSpecs->setBackGradient(
        TQGradient::createWithStartColor_stopColor_scale_angle_style(ColorRec(1, 1, 1, 1), ColorRec(0, 0, 0, 1), 1.0,
                                                                     0.0, 6));
    engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    // The middle of pixel (32, 32) is half a pixel right of and above the view's centre, so it is
    // already slightly darker than white.
    EXPECT_TRUE(colorNear(backgroundPixel(32, 32), {255, 255, 255, 255}, 6));
    // No tolerance here: the gradient must have reached its stop colour before the corner, not
    // merely come close to it.
    EXPECT_TRUE(colorNear(backgroundPixel(0, 0), {0, 0, 0, 255}, 0));
}

// Greyscale is asked for together with stereo in mode 1. Red counts for about 0.3 of the
// brightness, so full red becomes 0.3 * 255 = 76.5, and the tolerance of 1 absorbs the rounding.
TEST_P(BackgroundPass, RedBlueGreyscaleTurnsARedBackgroundGrey)
{
    TQGLErrorWatch watch;
    plotSpecs->setBackColorRec(ColorRec(1.0, 0.0, 0.0, 1.0));
    plotSpecs->setUseStereo(true);
    plotSpecs->setStereoMode(1);
    plotSpecs->setUseRedBlueGreyscale(true);
    engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
    EXPECT_TRUE(colorNear(backgroundPixel(10, 10), {77, 77, 77, 255}, 1));
}

// Each of the four pixels covers a 32 by 32 block of the view. The samples sit in the middle of
// the blocks, away from the seams where filtering would mix neighbouring colours. Red, in the top
// row of the image, is expected at y 48.
TEST_P(BackgroundPass, AStretchedPictureFillsTheViewUpright)
{
    TQGLErrorWatch watch;
    drawPicture(quarterPicture(), 4);
    EXPECT_TRUE(colorNear(backgroundPixel(16, 48), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(colorNear(backgroundPixel(48, 48), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(colorNear(backgroundPixel(16, 16), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(colorNear(backgroundPixel(48, 16), {255, 255, 255, 255}, 8));
}

// The picture is twice as wide as high, so fitting 16 by 8 into the 64 pixel square enlarges it
// four times, to 64 by 32. That leaves bands 16 pixels high below and above, where y 4 and y 60
// must still show the background.
TEST_P(BackgroundPass, AFittedPictureKeepsItsShapeBetweenBandsOfBackground)
{
    TQGLErrorWatch watch;
    drawPicture(splitPicture(), 3);
    EXPECT_TRUE(colorNear(backgroundPixel(16, 32), kGreen, 8));
    EXPECT_TRUE(colorNear(backgroundPixel(48, 32), kBackgroundYellow, 8));
    EXPECT_EQ(backgroundPixel(16, 4), kBackgroundBlue);
    EXPECT_EQ(backgroundPixel(48, 60), kBackgroundBlue);
}

// One picture pixel covers one view pixel, so the pattern repeats every 16 columns: 20 is 16 + 4
// and falls on green, 60 is 48 + 12 and falls on yellow. The two heights lie in different repeats,
// 35 being four rows of tiles above 3.
TEST_P(BackgroundPass, ATiledPictureRepeatsAtItsOwnSize)
{
    TQGLErrorWatch watch;
    drawPicture(splitPicture(), 1);
    for (int y : {3, 35}) {
        EXPECT_TRUE(colorNear(backgroundPixel(4, y), kGreen, 8));
        EXPECT_TRUE(colorNear(backgroundPixel(12, y), kBackgroundYellow, 8));
        EXPECT_TRUE(colorNear(backgroundPixel(20, y), kGreen, 8));
        EXPECT_TRUE(colorNear(backgroundPixel(60, y), kBackgroundYellow, 8));
    }
}

// At its own size the picture covers x 24 to 39 and y 28 to 35. Columns 28 and 36 fall in its two
// halves, while x 10 lies to its left and y 10 below it.
TEST_P(BackgroundPass, ACentredPictureStandsAtItsOwnSizeInTheMiddle)
{
    TQGLErrorWatch watch;
    drawPicture(splitPicture(), 2);
    EXPECT_TRUE(colorNear(backgroundPixel(28, 32), kGreen, 8));
    EXPECT_TRUE(colorNear(backgroundPixel(36, 32), kBackgroundYellow, 8));
    EXPECT_EQ(backgroundPixel(10, 32), kBackgroundBlue);
    EXPECT_EQ(backgroundPixel(28, 10), kBackgroundBlue);
}

// The layout is looked at only when drawing, so a value without a layout does not prevent the
// decoding; it only keeps the picture out of the result.
TEST_P(BackgroundPass, AnUnknownLayoutDrawsNoPicture)
{
    TQGLErrorWatch watch;
    drawPicture(splitPicture(), 0);
    EXPECT_EQ(backgroundPixel(20, 20), kBackgroundBlue);
    EXPECT_EQ(engine->backgroundPass().backgroundTextureObjects().size(), 1) << "the picture is still decoded and bound";
}

// The failure is remembered for these bytes: the second draw must neither decode nor log again, or
// a broken picture would cost a decoding attempt on every frame. The texture stays 0 and the view
// falls back to its colour.
TEST_P(BackgroundPass, APictureThatDoesNotDecodeIsTriedOnceAndLeavesThePlainColour)
{
    TQTestLogCapture log;
    const QByteArray broken("this is not a picture");
    drawPicture(broken, 3);
    drawPicture(broken, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(log.lines().count(QStringLiteral("TQGraphicsEngine could not decode the background picture")), 1);
    EXPECT_EQ(engine->backgroundPass().backgroundTexture(), 0u);
    for (int y : {0, 32, 63})
        for (int x : {0, 32, 63})
            EXPECT_EQ(backgroundPixel(x, y), kBackgroundBlue) << x << "," << y;
}

TEST_P(BackgroundPass, OnePictureIsDecodedOnceAndAnotherReplacesIt)
{
    TQGLErrorWatch watch;
    const QByteArray first = splitPicture();
    drawPicture(first, 4);
    const GLuint firstTexture = engine->backgroundPass().backgroundTexture();
    ASSERT_NE(firstTexture, 0u);
    drawPicture(first, 4);
    // The same bytes must reuse the texture already made, since a redraw with an unchanged picture
    // would otherwise decode and upload it each time.
    EXPECT_EQ(engine->backgroundPass().backgroundTexture(), firstTexture);
    EXPECT_EQ(engine->backgroundPass().backgroundTextureSize(), (std::array<int, 2>{16, 8}));

    drawPicture(quarterPicture(), 4);
    EXPECT_NE(engine->backgroundPass().backgroundTexture(), firstTexture);
    EXPECT_EQ(engine->backgroundPass().backgroundTextureObjects().size(), 1);
    // The replaced texture is queued for deletion instead of being deleted on the spot. Its name
    // is therefore still taken when the new texture is made, which is why the two names can be
    // compared above.
    EXPECT_TRUE(contains(engine->glNames().texturesToDelete(), firstTexture));

    // Only one picture is held, so going back to the first one decodes it again. The size
    // returning from 2 by 2 to 16 by 8, and the green pixel, show that the current picture was
    // really switched.
    drawPicture(first, 4);
    EXPECT_EQ(engine->backgroundPass().backgroundTextureSize(), (std::array<int, 2>{16, 8}));
    EXPECT_TRUE(colorNear(backgroundPixel(16, 32), kGreen, 8));

    // Removing the picture must drop both the current texture name and the list entry, so that a
    // later draw cannot bind a texture already given up.
    engine->backgroundPass().setBackgroundImageData(std::nullopt);
    EXPECT_EQ(engine->backgroundPass().backgroundTexture(), 0u);
    EXPECT_TRUE(engine->backgroundPass().backgroundTextureObjects().isEmpty());
}

TEST_P(BackgroundPass, APictureWiderThanTheTextureLimitIsScaledToFit)
{
    TQGLErrorWatch watch;
    const int limit = TQDrawingPath::maximumTextureSize();
    ASSERT_GT(limit, 0);
    // The limit comes from the running driver, so the image is made just 100 pixels wider than
    // whatever it reports.
    QImage wide(limit + 100, 4, QImage::Format_RGBA8888);
    wide.fill(Qt::green);
    drawPicture(pngOf(wide), 4);
    EXPECT_NE(engine->backgroundPass().backgroundTexture(), 0u);
    EXPECT_EQ(engine->backgroundPass().backgroundTextureSize()[0], limit);
    // Shrinking the width shrinks the height of 4 along with it, and rounding must not bring that
    // to 0, since a texture without rows has nothing to draw.
    EXPECT_GE(engine->backgroundPass().backgroundTextureSize()[1], 1);
    EXPECT_TRUE(colorNear(backgroundPixel(32, 32), kGreen, 8));
}

} // namespace
