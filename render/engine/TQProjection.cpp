#include "render/engine/TQProjection.h"

#include "foundation/AngleConstants.h"

#include <cmath>

namespace {

// The perspective frustum's near plane, in Angstrom from the eye.
constexpr float kCameraNearPlaneDistance = 1.0f;
constexpr double kCameraCentimetresPerInch = 2.54;
constexpr double kCameraPointsPerInch = 72.0;

GLMatrix4 cameraPerspectiveProjection(float halfX, float halfY, float eyeDistance, float plotSize,
                                const std::array<double, 2> &offset)
{
    const float farPlane = 2.0f * (plotSize + eyeDistance);
    const float ox = float(offset[0]);
    const float oy = float(offset[1]);
    const GLMatrix4 frustum = glMatrixMakeFrustum((ox - 1.0f) * halfX / eyeDistance,
                                                  (ox + 1.0f) * halfX / eyeDistance,
                                                  (oy - 1.0f) * halfY / eyeDistance,
                                                  (oy + 1.0f) * halfY / eyeDistance, kCameraNearPlaneDistance, farPlane);
    return glMatrixMultiply(frustum, glMatrixMakeTranslation(0.0f, 0.0f, -eyeDistance));
}

GLMatrix4 cameraOrthographicProjection(float halfX, float halfY, float eyeDistance,
                                       const std::array<double, 2> &offset)
{
    const float ox = float(offset[0]);
    const float oy = float(offset[1]);
    return glMatrixMakeOrtho(halfX * (ox - 1.0f), halfX * (ox + 1.0f), halfY * (oy - 1.0f), halfY * (oy + 1.0f),
                             -eyeDistance, eyeDistance);
}

GLMatrix4 cameraRotationAboutY(float radians)
{
    GLMatrix4 rotation = glMatrixIdentity();
    rotation.at(0, 0) = std::cos(radians);
    rotation.at(2, 0) = -std::sin(radians);
    rotation.at(0, 2) = std::sin(radians);
    rotation.at(2, 2) = std::cos(radians);
    return rotation;
}

// A vertex is shifted along x first, then turned about the vertical axis.
GLMatrix4 cameraStereoEyeTransform(const TQProjectionSettings &settings)
{
    const float theta = float(settings.stereoRotation * kDegreesToRadians);
    return glMatrixMultiply(cameraRotationAboutY(theta),
                            glMatrixMakeTranslation(stereoShiftForSettings(settings), 0.0f, 0.0f));
}

} // namespace

float eyeDistanceForSettings(const TQProjectionSettings &settings)
{
    const float distance = float(settings.viewDistance) + float(0.5 * settings.largestPlotSize);
    // A document without a view distance and an empty scene give 0 or less,
    // which divides the frustum by zero and turns it inside out. The eye never
    // comes nearer than the near plane, which also keeps the far plane beyond it.
    if (!(distance >= kCameraNearPlaneDistance))
        return kCameraNearPlaneDistance;
    return distance;
}

float stereoShiftForSettings(const TQProjectionSettings &settings)
{
    const double shift = std::tan(settings.stereoSeparation * 0.5 * kDegreesToRadians)
                         * (settings.stereoStandout * settings.oversize / kCameraCentimetresPerInch)
                         * (settings.backingScaleFactor * kCameraPointsPerInch / settings.scale);
    return float(settings.stereoRotation < 0.0 ? -shift : shift);
}

TQProjection projectionForSettings(const TQProjectionSettings &settings)
{
    TQProjection projection;
    projection.halfWidth = float(settings.width / settings.scale) * 0.5f;
    projection.halfHeight = float(settings.height / settings.scale) * 0.5f;
    projection.aspectRatio = float(settings.width) / float(settings.height);

    // Side by side gives each eye half the width, at the same scale.
    const float eyes = settings.useStereo && settings.stereoMode == 2 ? 2.0f : 1.0f;
    const float halfX = float(projection.halfWidth / settings.tileCounts[0]) / eyes;
    const float halfY = float(projection.halfHeight / settings.tileCounts[1]);
    const float eyeDistance = eyeDistanceForSettings(settings);

    projection.matrix = settings.usePerspective
                            ? cameraPerspectiveProjection(halfX, halfY, eyeDistance, float(settings.largestPlotSize),
                                                    settings.tileOffset)
                            : cameraOrthographicProjection(halfX, halfY, eyeDistance, settings.tileOffset);
    if (settings.useStereo)
        projection.matrix = glMatrixMultiply(projection.matrix, cameraStereoEyeTransform(settings));
    return projection;
}
