/*
 * Decides whether two background fills would draw the same pixels, which lets a pass skip a fill
 * its target still holds.
 */
#include "render/engine/TQBackgroundFill.h"

#include <algorithm>

bool TQBackgroundUniforms::operator==(const TQBackgroundUniforms &other) const
{
    const auto sameMatrix = [](const GLMatrix4 &a, const GLMatrix4 &b) {
        return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
    };
    // Pictures of the frame's settings share their bytes; only a new picture
    // is compared byte for byte.
    const bool samePicture = pictureData.isSharedWith(other.pictureData) || pictureData == other.pictureData;
    // Gradient and picture values count only while their switch is on, so leftovers behind a
    // switched-off one don't force a new fill. A new field that changes the drawing must be
    // compared here too, or a changed background would be taken for the kept one.
    return colorOne == other.colorOne && colorTwo == other.colorTwo && flags == other.flags
           && screenSize == other.screenSize && hasGradient == other.hasGradient
           && (!hasGradient
               || (sameMatrix(gradientMatrix, other.gradientMatrix) && gradientCos == other.gradientCos
                   && gradientSin == other.gradientSin))
           && hasPicture == other.hasPicture
           && (!hasPicture
               || (pictureTexture == other.pictureTexture && samePicture && pictureOffset == other.pictureOffset
                   && hasPictureScale == other.hasPictureScale
                   && (!hasPictureScale || pictureScale == other.pictureScale)));
}
