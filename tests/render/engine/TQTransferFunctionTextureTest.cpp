/*
 * Checks how a colour scale image becomes one row of RGB bytes, and that the engine's transfer
 * function texture holds such a row for each gradient image. The row tests need no GL context:
 * they build a source image, convert it with rowFrom and read single pixels with texel. The last
 * test creates a master engine and a view, reads the whole texture back and compares each layer
 * with rowFrom's result for the same gradient image. It therefore relies on the row tests for the
 * conversion itself and adds the upload and the layer order.
 */
#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQTransferFunctionTexture.h"

#include "display/TQVolumetricDataset.h"
#include "platform/TQLog.h"
#include "render/frame/TQViewScene.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr int kRowBytes = TQTransferFunctionTexture::kTransferFunctionWidth * 3;

// The row starts as zeros, so a conversion that fails can be seen to have written nothing. The
// success flag is optional.
std::vector<unsigned char> rowFrom(const QImage &image, bool *filled = nullptr)
{
    std::vector<unsigned char> row(kRowBytes, 0);
    const bool ok = TQTransferFunctionTexture::fillTransferFunctionRow_fromImage(row.data(), image);
    if (filled)
        *filled = ok;
    return row;
}

std::array<int, 3> texel(const std::vector<unsigned char> &row, int i)
{
    return {row[std::size_t(i * 3)], row[std::size_t(i * 3 + 1)], row[std::size_t(i * 3 + 2)]};
}

// An image of one row whose pixel x has red x % 256 and blue 255 - x % 256.
QImage rampImage(int width, QImage::Format format)
{
    QImage image(width, 2, format);
    // Green is 10 in the first line and 200 in the second, which tells the tests which line was
    // read.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y == 0 ? 10 : 200, 255 - x % 256));
    return image;
}

// The image is wider than the row, so pixels from 1024 on are dropped and nothing is scaled: texel
// 300 is pixel 300, with red 300 - 256 = 44 and blue 211.
TEST(TransferFunctionRow, AFullWidthImageGivesItsFirstPixelsInEveryLayout)
{
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGBA8888, QImage::Format_RGB888}) {
        const std::vector<unsigned char> row = rowFrom(rampImage(1500, format));
        EXPECT_EQ(texel(row, 0), (std::array<int, 3>{0, 10, 255})) << format;
        EXPECT_EQ(texel(row, 300), (std::array<int, 3>{300 % 256, 10, 255 - 300 % 256})) << format;
        EXPECT_EQ(texel(row, 1023), (std::array<int, 3>{1023 % 256, 10, 255 - 1023 % 256})) << format;
    }
}

// A narrow scale is stretched over the row from its first line only: nothing
// past the image's end (or from its second line) is read.
TEST(TransferFunctionRow, ANarrowImageIsStretchedFromItsFirstLine)
{
    const std::vector<unsigned char> row = rowFrom(rampImage(256, QImage::Format_RGB32));
    EXPECT_EQ(texel(row, 0), (std::array<int, 3>{0, 10, 255}));
    // 256 pixels over 1024 texels give four texels to each pixel, so texel 400 shows pixel 100.
    EXPECT_EQ(texel(row, 4 * 100), (std::array<int, 3>{100, 10, 155}));
    EXPECT_EQ(texel(row, 1023), (std::array<int, 3>{255, 10, 0}));
}

TEST(TransferFunctionRow, AGreyImageRepeatsEachByte)
{
    QImage grey(1024, 1, QImage::Format_Grayscale8);
    // Dividing by 4 spreads the greys 0 to 255 over the 1024 pixels; texel 400 gets 400 / 4 = 100
    // in all three channels.
    for (int x = 0; x < 1024; ++x)
        grey.scanLine(0)[x] = uchar(x / 4);
    const std::vector<unsigned char> row = rowFrom(grey);
    EXPECT_EQ(texel(row, 400), (std::array<int, 3>{100, 100, 100}));
}

TEST(TransferFunctionRow, AnUnreadablePixelDepthIsLoggedAndLeavesTheRowAlone)
{
    QStringList lines;
    const TQLog::Sink previous = TQLog::setProcessLogSink([&lines](const QString &line) { lines.append(line); });
    // Starts as true, so the false expected below must come from the conversion.
    bool filled = true;
    const std::vector<unsigned char> row = rowFrom(rampImage(1024, QImage::Format_RGB16), &filled);
    // The sink refers to the local lines, so the previous one has to be back before the test ends.
    TQLog::setProcessLogSink(previous);
    EXPECT_FALSE(filled);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Unexpected number (16) of bits per pixel!")});
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](unsigned char byte) { return byte == 0; }));
}

TEST(TransferFunctionTexture, HoldsOneRowPerColourScale)
{
    ScopedMasterEngine master{kTQProfile320Core};
    TQTestGraphView view{master.context(), 8, 8};
    ASSERT_TRUE(view.isReady());
    TQGLErrorWatch watch;
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
    const GLuint texture = engine->transferFunctionTexture();
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), texture));

    const int scales = TQVolumetricDataset::numGradientImages();
    // The filler differs from the zeros expected for a missing image, so a read that writes
    // nothing cannot pass.
    std::vector<unsigned char> block(std::size_t(kRowBytes * scales), 0xAB);
    glBindTexture(GL_TEXTURE_1D_ARRAY, texture);
    GLint width = 0, layers = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
    // For a one-dimensional array texture, GL reports the number of layers as the height.
    glGetTexLevelParameteriv(GL_TEXTURE_1D_ARRAY, 0, GL_TEXTURE_HEIGHT, &layers);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(layers, scales);
    // Rows are packed without padding, as the slicing by kRowBytes below requires; 4 is GL's
    // default and is restored afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_1D_ARRAY, 0, GL_RGB, GL_UNSIGNED_BYTE, block.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);

    for (int i = 0; i < scales; ++i) {
        const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(i);
        // A scale without an image is expected as a row of zeros, so the later layers keep their
        // index.
        const std::vector<unsigned char> expected = image ? rowFrom(*image) : std::vector<unsigned char>(kRowBytes, 0);
        const std::vector<unsigned char> uploaded(block.begin() + i * kRowBytes, block.begin() + (i + 1) * kRowBytes);
        EXPECT_EQ(uploaded, expected) << "colour scale " << i;
    }
    // Gives up the engine while the view and its context still exist.
    engine.reset();
}

} // namespace
