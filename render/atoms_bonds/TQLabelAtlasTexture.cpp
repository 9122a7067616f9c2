/*
 * Copies an atlas image into whichever 2-D texture the caller has bound.
 */
#include "render/atoms_bonds/TQLabelAtlasTexture.h"

void uploadLabelAtlasToBoundTexture(const QImage &atlas)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(atlas.bytesPerLine() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlas.width(), atlas.height(), 0,
                 atlas.hasAlphaChannel() ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, atlas.constBits());
    // Row length is context state: left set, it would make later uploads of tightly packed rows
    // step through memory at the wrong stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
