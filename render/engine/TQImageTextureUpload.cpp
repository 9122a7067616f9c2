/*
 * Fills whatever texture the caller has bound to GL_TEXTURE_2D from an image's pixels, at mipmap
 * level 0 alone.
 */
#include "render/engine/TQImageTextureUpload.h"

void uploadImageToBoundTexture(const QImage &image)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(image.bytesPerLine() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0,
                 image.hasAlphaChannel() ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.constBits());
    // The unpack state outlives this call, so a row length left set would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
