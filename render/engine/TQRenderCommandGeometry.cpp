#include "render/engine/TQRenderCommandGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void appendPoint(std::vector<float> &values, VectorRec point)
{
    values.insert(values.end(), {float(point.x), float(point.y), float(point.z), 1.0f});
}

// Point of the unit sphere at a latitude band boundary and a longitude step.
VectorRec unitSpherePoint(int band, int bands, int step, int steps)
{
    const double polar = std::numbers::pi * double(band) / double(bands);
    const double around = 2.0 * std::numbers::pi * double(step) / double(steps);
    return VectorRec(std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around), std::cos(polar));
}

// Visits the triangles of a unit sphere, three unit points at a time.
template <class Visit>
void forEachUnitSphereTriangle(int segments, Visit visit)
{
    const int bands = std::max(3, segments / 2);
    for (int band = 0; band < bands; ++band) {
        for (int step = 0; step < segments; ++step) {
            const VectorRec a = unitSpherePoint(band, bands, step, segments);
            const VectorRec b = unitSpherePoint(band + 1, bands, step, segments);
            const VectorRec c = unitSpherePoint(band + 1, bands, step + 1, segments);
            const VectorRec d = unitSpherePoint(band, bands, step + 1, segments);
            if (band + 1 < bands)
                visit(a, b, c);
            if (band > 0)
                visit(a, c, d);
        }
    }
}

} // namespace

int TQRenderCommandGeometry::segmentsForRadius_scale(double radius, double scale)
{
    const int segments = int(scale * 2.0 * std::numbers::pi * radius * 0.25);
    return std::clamp(segments, 6, 64);
}

TQRenderCommandGeometry::Mesh TQRenderCommandGeometry::sphere(VectorRec centre, double radius, double scale)
{
    const MatrixRec axisEnds = matrixMake(centre.x + radius, centre.y, centre.z, centre.x, centre.y + radius,
                                          centre.z, centre.x, centre.y, centre.z + radius);
    return ellipsoid(centre, axisEnds, scale);
}

TQRenderCommandGeometry::Mesh TQRenderCommandGeometry::ellipsoid(VectorRec centre, const MatrixRec &axisEnds,
                                                                 double scale)
{
    // Columns of the shape matrix are the three semi-axes.
    const VectorRec axes[3] = {vectorSubtract(VectorRec(axisEnds.m11, axisEnds.m12, axisEnds.m13), centre),
                               vectorSubtract(VectorRec(axisEnds.m21, axisEnds.m22, axisEnds.m23), centre),
                               vectorSubtract(VectorRec(axisEnds.m31, axisEnds.m32, axisEnds.m33), centre)};
    const MatrixRec shape = matrixMake(axes[0].x, axes[1].x, axes[2].x, axes[0].y, axes[1].y, axes[2].y, axes[0].z,
                                       axes[1].z, axes[2].z);
    // Normals go through the inverse transpose; a flat ellipsoid keeps the
    // sphere's own normals.
    MatrixRec inverse{};
    const bool invertible = std::fabs(matrixDeterminant(shape)) > 1e-12 && matrixInverse(shape, &inverse);
    const MatrixRec normalMatrix = invertible ? matrixTranspose(inverse) : matrixIdentity();

    const double longest = std::max({vectorLength(axes[0]), vectorLength(axes[1]), vectorLength(axes[2])});
    Mesh mesh;
    forEachUnitSphereTriangle(segmentsForRadius_scale(longest, scale), [&](VectorRec a, VectorRec b, VectorRec c) {
        for (const VectorRec &unit : {a, b, c}) {
            appendPoint(mesh.positions, vectorAdd(centre, matrixTimesVector(shape, unit)));
            const VectorRec normal = vectorNormalize(matrixTimesVector(normalMatrix, unit));
            mesh.normals.insert(mesh.normals.end(), {float(normal.x), float(normal.y), float(normal.z), 1.0f});
        }
    });
    return mesh;
}

std::vector<VectorRec> TQRenderCommandGeometry::ellipseOutline(VectorRec centre, VectorRec axis1End,
                                                               VectorRec axis2End, double scale)
{
    VectorRec first = vectorSubtract(axis1End, centre);
    VectorRec second = vectorSubtract(axis2End, centre);
    first.z = 0.0;
    second.z = 0.0;
    const double firstLength = vectorLength(first);
    const double secondLength = vectorLength(second);
    if (firstLength == 0.0 || secondLength == 0.0)
        return {};
    const int m = int(scale) * (int(std::max(firstLength, secondLength)) + 1);
    const int count = 4 * (m / 2);
    const VectorRec along = vectorScale(first, 1.0 / firstLength);
    const VectorRec across = vectorScale(second, 1.0 / secondLength);

    std::vector<VectorRec> points;
    points.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * double(i) / double(count);
        const VectorRec offset = vectorAdd(vectorScale(along, firstLength * std::cos(angle)),
                                           vectorScale(across, secondLength * std::sin(angle)));
        points.push_back(vectorAdd(centre, offset));
    }
    return points;
}

std::optional<VectorRec> TQRenderCommandGeometry::polygonNormal(const std::vector<VectorRec> &points)
{
    if (points.size() < 3)
        return std::nullopt;
    for (size_t i = 2; i < points.size(); ++i)
        if (!pointsCollinear(points[0], points[1], points[i]))
            return triangleNormal(points[0], points[1], points[i]);
    return std::nullopt;
}

std::vector<float> TQRenderCommandGeometry::homogeneous(const std::vector<VectorRec> &points)
{
    std::vector<float> values;
    values.reserve(points.size() * 4);
    for (const VectorRec &point : points)
        appendPoint(values, point);
    return values;
}
