/*
 * Plain arithmetic for the previews, with no GL calls and no state. The results depend only on the
 * arguments and the fixed radius that marks a polyhedron's centre.
 */
#include "render/engine/TQSpherePreview.h"

#include <algorithm>
#include <cmath>

GLMatrix4 TQSpherePreview::previewProjection(QSizeF previewSize)
{
    const double w = previewSize.width();
    const double h = previewSize.height();
    double xExtent = 4.0;
    double yExtent = 4.0;
    // The longer side gets the larger extent, which keeps circles round: 200 by 100 gives extents
    // 8 and 4, so 25 pixels per unit both ways.
    if (w > h && h > 0.0)
        xExtent = 4.0 * w / h;
    else if (w > 0.0)
        yExtent = 4.0 * h / w;
    GLMatrix4 projection;
    projection.at(0, 0) = float(2.0 / xExtent);
    projection.at(1, 1) = float(2.0 / yExtent);
    projection.at(2, 2) = -0.5f;
    projection.at(3, 3) = 1.0f;
    return projection;
}

TQSpherePreview::AxesKind TQSpherePreview::axesKindFor(bool sphere, float radius)
{
    if (sphere)
        return AxesKind::Sphere;
    // An exact float comparison, so callers must pass the constant itself, not a value computed to
    // be near it.
    return radius == kPolyhedronCentreRadius ? AxesKind::PolyhedronCentre : AxesKind::Ellipsoid;
}

TQSpherePreview::Point TQSpherePreview::centreForRadius(float radius)
{
    if (radius == kPolyhedronCentreRadius)
        return {0.2f, -0.4f, 0.0f};
    return {0.0f, 0.0f, 0.0f};
}

float TQSpherePreview::lineWidthForWidth_sixtieths(double width, double sixtieths)
{
    return float(sixtieths * width / 60.0);
}

// The axis is the cross product of +y and v, and its length is the sine of the angle.
GLMatrix4 TQSpherePreview::rotationTurningYOnto(const MatrixRec &axes)
{
    const double x = axes.m11;
    const double y = axes.m21;
    const double z = axes.m31;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        return glMatrixIdentity();
    const double vx = x / length;
    const double vy = y / length;
    const double vz = z / length;
    const double axisLength = std::sqrt(vz * vz + vx * vx);
    // Near either end of the y axis the cross product vanishes and could not be normalised.
    if (axisLength < 1.0e-12)
        return vy > 0.0 ? glMatrixIdentity() : glMatrixMakeRotation(float(M_PI), 1.0f, 0.0f, 0.0f);
    // Rounding can leave vy just beyond 1, where acos gives NaN.
    const double angle = std::acos(std::clamp(vy, -1.0, 1.0));
    return glMatrixMakeRotation(float(angle), float(vz / axisLength), 0.0f, float(-vx / axisLength));
}

TQSpherePreview::Axes TQSpherePreview::axesTurnedBy(const MatrixRec &axes, const GLMatrix4 &rotation)
{
    Axes turned{};
    for (int axis = 0; axis < 3; ++axis) {
        const VectorRec row = axes.row[axis];
        // With w at 0 the row is turned as a direction and takes no translation.
        const GLVector4 result =
            glMatrixMultiplyVector4(rotation, GLVector4{{float(row.x), float(row.y), float(row.z), 0.0f}});
        for (int component = 0; component < 3; ++component)
            turned[size_t(3 * axis + component)] = result.v[component];
    }
    return turned;
}
