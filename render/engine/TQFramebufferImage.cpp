/*
 * Reads the pixels into a tightly packed buffer, then copies them into the image in reverse row
 * order, and leaves framebuffer 0 bound for reading.
 */
#include "render/engine/TQFramebufferImage.h"

#include <cstring>
#include <vector>

QImage imageOfFramebuffer_width_height(GLuint framebuffer, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return image;
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<unsigned char> rows(rowBytes * std::size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With height 3, image row 0 takes GL row 2 and row 2 takes GL row 0. scanLine finds each
    // target row by the image's own stride.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(row), rows.data() + std::size_t(height - 1 - row) * rowBytes, rowBytes);
    return image;
}
