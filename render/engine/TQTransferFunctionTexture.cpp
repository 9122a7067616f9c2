/*
 * Builds the lookup texture in main memory first: each gradient image becomes one row of RGB bytes
 * in a single block, and the whole block then goes to the GPU in one upload. The row filler is
 * static and makes no GL call, so it also works without a context; loadTransferFunctions needs the
 * view's context current. It leaves no 1D array texture bound and the unpack alignment at 4.
 */
#include "render/engine/TQTransferFunctionTexture.h"

#include "display/TQVolumetricDataset.h"
#include "platform/TQLog.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

constexpr int kBytesPerTexel = 3;

// The pixel of the first scan line that texel i of the row shows: the line is
// stretched over the row when it is narrower, so no read passes its end.
int sourcePixelForTexel(int texel, int imageWidth)
{
    // A line wider than the row is cut, not shrunk: only its first 1024 pixels are read.
    if (imageWidth >= TQTransferFunctionTexture::kTransferFunctionWidth)
        return texel;
    // Multiplying before dividing keeps the fraction: for a 256-pixel line texel 5 reads pixel 1,
    // and texel 1023 reads 261888 / 1024 = 255, the last pixel.
    return texel * imageWidth / TQTransferFunctionTexture::kTransferFunctionWidth;
}

} // namespace

TQTransferFunctionTexture::TQTransferFunctionTexture(TQPassContext &engine)
    : m_engine(engine)
{
}

bool TQTransferFunctionTexture::fillTransferFunctionRow_fromImage(unsigned char *row, const QImage &image)
{
    const int depth = image.depth();
    if (depth != 32 && depth != 24 && depth != 8) {
        TQLog::processLog(QString::asprintf("Unexpected number (%ld) of bits per pixel!", long(depth)));
        return false;
    }
    if (image.width() <= 0 || image.height() <= 0)
        return false;
    const uchar *line = image.constScanLine(0);
    for (int texel = 0; texel < kTransferFunctionWidth; ++texel) {
        const int x = sourcePixelForTexel(texel, image.width());
        unsigned char *out = row + texel * kBytesPerTexel;
        if (depth == 8) {
            // The raw byte becomes a grey level in all three channels; a colour table of the image
            // is not consulted.
            std::fill_n(out, kBytesPerTexel, line[x]);
        } else {
            // Any 24- or 32-bit layout; the alpha (first or last) is dropped.
            const QRgb pixel = image.pixel(x, 0);
            out[0] = uchar(qRed(pixel));
            out[1] = uchar(qGreen(pixel));
            out[2] = uchar(qBlue(pixel));
        }
    }
    return true;
}

void TQTransferFunctionTexture::loadTransferFunctions()
{
    m_engine.glNames().generateTextures_count(&m_texture, 1);
    glBindTexture(GL_TEXTURE_1D_ARRAY, m_texture);
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps: without this
    // setting the texture would be incomplete. Nearest also keeps neighbouring scales and steps
    // unblended.
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int scales = TQVolumetricDataset::numGradientImages();
    const std::size_t rowBytes = std::size_t(kTransferFunctionWidth) * kBytesPerTexel;
    // Zeroed: a scale that cannot be read uploads black, not stale memory.
    std::vector<unsigned char> block(rowBytes * std::size_t(scales), 0);
    // Row i holds gradient image i, so the array layer a shader samples is the dataset's own scale
    // index, even when an earlier image could not be read.
    for (int i = 0; i < scales; ++i) {
        const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(i);
        if (image)
            fillTransferFunctionRow_fromImage(block.data() + rowBytes * std::size_t(i), *image);
    }
    // The block has no padding between rows (1024 x 3 = 3072 bytes each); alignment 1 states that
    // whatever the row width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGB, kTransferFunctionWidth, scales, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 block.data());
    // 4 is GL's initial value, put back for uploads that rely on it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
}
