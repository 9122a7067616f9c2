/*
 * Works out where the axes triad sits and how it is projected, from plain input values and without
 * touching GL. The compute step first sizes the corner square from the arrow and letters, then
 * picks the projection and arrow scale by position, and last moves the origin for a snug fit and
 * the inset. The origin stays a pair of distances from the view's centre; the chosen corner
 * matters to it only through the snug correction. Nothing is kept between calls.
 */
#include "render/engine/TQAxesProjection.h"

#include "foundation/AngleConstants.h"
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

GLMatrix4 axesRotationAboutY(float theta)
{
    return glMatrixMakeRotation(theta, 0.0f, 1.0f, 0.0f);
}

} // namespace

double TQAxesProjectionMath::cornerDistance(const TQAxisArrowDimensions &arrow, double fontSize, double backingScale)
{
    // Everything is summed in points and turned into pixels at the end. A shaft of 38, a cone of
    // 15.388 and a font of 16 give 12 + 58.388 + 10 = 80.388 points, or 160.776 pixels at a
    // backing scale of 2.
    return (fontSize * 0.75 + (double(arrow.shaftLength) + double(arrow.coneHeight) + 5.0) + kMarginPoints) *
           backingScale;
}

GLMatrix4 TQAxesProjectionMath::cornerProjection(const TQAxesProjectionInput &input, float halfWidth,
                                                 float halfHeight)
{
    GLMatrix4 projection = glMatrixMakeOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -600.0f, 600.0f);
    // Both the structure and the frame must ask for it; otherwise the triad keeps the plain,
    // unturned frame.
    if (!(input.structureUsesRedBlue && input.frameUsesStereo))
        return projection;
    const double halfSeparation = input.stereoSeparation * 0.5 * kDegreesToRadians;
    float shift = float(std::tan(halfSeparation) * (input.stereoStandout / 2.54) *
                        (input.backingScale * 72.0 / input.frameScale));
    // The sign of the rotation tells the eyes apart, so the shift has to change sign with it or
    // both eyes would move the same way.
    if (input.stereoRotation < 0.0)
        shift = -shift;
    const float theta = float(input.stereoRotation * kDegreesToRadians);
    projection = glMatrixMultiply(projection, axesRotationAboutY(theta));
    // The right-hand factor acts first: the triad is shifted, then turned, then projected.
    // Swapping the two would shift it along unturned axes.
    return glMatrixMultiply(projection, glMatrixMakeTranslation(shift, 0.0f, 0.0f));
}

std::array<double, 2> TQAxesProjectionMath::snugCorrection(const TQAxesProjectionInput &input, double distance)
{
    const VectorRec anchor(distance, distance, 0.0);
    const double coneCorner = double(input.arrow.coneRadius) * 1.7320508075688772 * input.backingScale;
    // The direction is normalised after the turn, so a scale inside the orientation doesn't change
    // the length.
    const auto placed = [&](VectorRec direction, double length) {
        return vectorAdd(vectorScale(vectorNormalize(matrixTimesVector(input.orientation, direction)), length), anchor);
    };
    // The three arrow tips and one point behind the origin stand for the whole triad. That point's
    // length is the cone radius times the square root of 3, which puts it one cone radius back
    // along each axis.
    const VectorRec points[4] = {placed(VectorRec(-1, -1, -1), coneCorner), placed(VectorRec(1, 0, 0), distance),
                                 placed(VectorRec(0, 1, 0), distance), placed(VectorRec(0, 0, 1), distance)};
    double minX = 9.99e99, minY = 9.99e99, maxX = -9.99e99, maxY = -9.99e99;
    for (const VectorRec &point : points) {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    // The triad is measured in a square with sides of twice the distance, its origin in the
    // middle. The result is the empty gap on the two sides facing the chosen corner: with a
    // distance of 80 and a rightmost tip at 130, the right gap is 160 - 130 = 30.
    const double twice = 2.0 * distance;
    switch (input.position) {
    case 1: return {minX, twice - maxY};
    case 2: return {twice - maxX, twice - maxY};
    case 3: return {twice - maxX, minY};
    default: return {minX, minY};
    }
}

TQAxesProjection TQAxesProjectionMath::compute(const TQAxesProjectionInput &input)
{
    const double b = input.backingScale;
    const double distance = cornerDistance(input.arrow, input.fontSize, b);
    // In stereo mode 2 the width is halved once more: a viewport 1200 wide gives a half width of
    // 300 instead of 600.
    const double divisor = input.frameUsesStereo && input.frameStereoMode == 2 ? 4.0 : 2.0;
    const float halfWidth = float(input.viewport[0] / divisor);
    const float halfHeight = float(input.viewport[1] * 0.5);

    TQAxesProjection result;
    if (input.position == 5) {
        result.projection = input.frameProjection;
        result.scale = input.frameScale != 0.0 ? 2.0 / input.frameScale : 0.0;
        if (b <= 1.0 && !input.drawOversized)
            result.scale *= 0.5;
    } else {
        result.projection = cornerProjection(input, halfWidth, halfHeight);
        result.scale = b;
    }

    VectorRec centre(double(halfWidth) - distance, double(halfHeight) - distance, 0.0);
    if (input.fitSnugly) {
        const std::array<double, 2> correction = snugCorrection(input, distance);
        // The gap moves the origin outwards, less the margin: a gap of 30 at a backing scale of 1
        // moves it by 20.
        centre.x += correction[0] - kMarginPoints * b;
        centre.y += correction[1] - kMarginPoints * b;
    }
    result.insetAmount = std::clamp(input.insetAmount, 0.0, 1.0);
    // The inset takes its share of the uncorrected offset, so a snug correction survives it whole.
    // With a half width of 400 and a distance of 80, an inset of 0.25 takes 80 off the offset of
    // 320, and an inset of 1 brings it to the centre.
    centre.x -= result.insetAmount * (double(halfWidth) - distance);
    centre.y -= result.insetAmount * (double(halfHeight) - distance);
    result.centre = centre;
    return result;
}
