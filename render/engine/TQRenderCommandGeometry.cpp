/*
 * Turns overlay shapes into float arrays ready for GL, without calling GL. Solids become separate
 * triangles in a Mesh: the sphere goes through the ellipsoid, which stretches a unit sphere with a
 * matrix, while cylinder and cone share a frame across their axis, a ring formula and a disc fan.
 * Lines, dashes, dots and outlines come back as plain points, which homogeneous widens to four
 * floats each. Shapes are measured in angstroms; scale converts to pixels, so detail follows the
 * size on screen within limits. No state is kept between calls.
 */
#include "render/engine/TQRenderCommandGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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
    // At least three bands leave a middle band between the two polar ones. With 6 segments there
    // are 3 bands and 24 triangles: two per step in the middle band, one per step at either pole.
    const int bands = std::max(3, segments / 2);
    for (int band = 0; band < bands; ++band) {
        for (int step = 0; step < segments; ++step) {
            const VectorRec a = unitSpherePoint(band, bands, step, segments);
            const VectorRec b = unitSpherePoint(band + 1, bands, step, segments);
            const VectorRec c = unitSpherePoint(band + 1, bands, step + 1, segments);
            const VectorRec d = unitSpherePoint(band, bands, step + 1, segments);
            // In the last band b and c are both the lower pole, and in band 0 a and d are both the
            // upper one, so these two tests drop triangles that would have no area.
            if (band + 1 < bands)
                visit(a, b, c);
            if (band > 0)
                visit(a, c, d);
        }
    }
}

// Two unit directions across the axis from one point to the other: the first
// from the cross product of the points' position vectors (of the points less
// (0, 0, 1) when that is too short), the second completing the frame.
std::pair<VectorRec, VectorRec> acrossDirections(VectorRec from, VectorRec to)
{
    // The product is at right angles to both position vectors and so to their difference, the
    // axis. It shrinks to nothing when the two points and the origin are in line.
    VectorRec first = vectorCross(from, to);
    if (vectorLength(first) < 0.001) {
        const VectorRec lift(0.0, 0.0, 1.0);
        first = vectorCross(vectorSubtract(from, lift), vectorSubtract(to, lift));
    }
    const VectorRec axis = vectorNormalize(vectorSubtract(to, from));
    // An axis along the view direction through the origin leaves both
    // products empty: any direction across the axis will do.
    if (vectorLength(first) < 0.001)
        first = vectorCross(axis, std::fabs(axis.x) < 0.9 ? VectorRec(1.0, 0.0, 0.0) : VectorRec(0.0, 1.0, 0.0));
    // From (0, 0, 0) to (0, 0, 5) both products are zero, so the axis (0, 0, 1) is crossed with x:
    // first is (0, 1, 0) and second (-1, 0, 0). Switching to y once the axis leans 0.9 or more
    // along x avoids crossing nearly parallel vectors.
    first = vectorNormalize(first);
    return {first, vectorNormalize(vectorCross(axis, first))};
}

// Adds to both arrays in one go, so that the position and the normal of a vertex stay at the same
// index.
void appendVertex(TQRenderCommandGeometry::Mesh &mesh, VectorRec point, VectorRec normal)
{
    appendPoint(mesh.positions, point);
    mesh.normals.insert(mesh.normals.end(), {float(normal.x), float(normal.y), float(normal.z), 1.0f});
}

// Point k of n around a ring of the radius about the centre.
VectorRec ringPoint(VectorRec centre, const std::pair<VectorRec, VectorRec> &across, double radius, int k, int n)
{
    const double angle = 2.0 * std::numbers::pi * double(k) / double(n);
    return vectorAdd(centre, vectorAdd(vectorScale(across.first, radius * std::cos(angle)),
                                       vectorScale(across.second, radius * std::sin(angle))));
}

// A flat disc of n - 2 triangles fanned from ring point 0.
void appendDisc(TQRenderCommandGeometry::Mesh &mesh, VectorRec centre, const std::pair<VectorRec, VectorRec> &across,
                double radius, int n, VectorRec normal)
{
    for (int k = 1; k + 1 < n; ++k) {
        appendVertex(mesh, ringPoint(centre, across, radius, 0, n), normal);
        appendVertex(mesh, ringPoint(centre, across, radius, k, n), normal);
        appendVertex(mesh, ringPoint(centre, across, radius, k + 1, n), normal);
    }
}

} // namespace

int TQRenderCommandGeometry::segmentsForRadius_scale(double radius, double scale)
{
    // Radius 1.5 at scale 20 has a circumference of about 188 pixels, giving 47 segments. The
    // lower bound keeps tiny shapes solid, the upper one limits the vertices of large ones.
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
    // With semi-axes 2, 1, 1 the unit point (0.707, 0.707, 0) moves to (1.414, 0.707, 0), but its
    // normal becomes (0.447, 0.894, 0), leaning away from the long axis. Using the shape matrix
    // itself would tilt it the wrong way.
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
    // Scale 20.7 and a longer semi-axis of 1.5 give m = 20 x 2 = 40 and 80 points. A multiple of
    // four puts points on both ends of both axes. A scale below 1 truncates to 0 and leaves the
    // outline empty.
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
    // The first two points stay fixed while the third moves on: for (0,0,0), (1,0,0), (2,0,0),
    // (2,1,0) the third is in line and the fourth gives the normal. Points after that are not
    // looked at.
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

std::vector<VectorRec> TQRenderCommandGeometry::lineEnds(VectorRec from, VectorRec to, double widthPixels,
                                                         double scale)
{
    const VectorRec along = vectorSubtract(to, from);
    const double pixels = vectorLength(along) * scale;
    if (pixels <= 0.0)
        return {from, to};
    // Half the line width as a fraction of the segment: 2 angstroms at scale 10 are 20 pixels, so
    // width 4 gives 0.1 and moves either end by 0.2 angstroms, or 2 pixels.
    const double extension = widthPixels * 0.5 / pixels;
    return {vectorSubtract(from, vectorScale(along, extension)), vectorAdd(to, vectorScale(along, extension))};
}

std::vector<VectorRec> TQRenderCommandGeometry::dashEnds(VectorRec from, VectorRec to, double widthPixels,
                                                         double dashPixels, double scale)
{
    const VectorRec along = vectorSubtract(to, from);
    const double pixels = vectorLength(along) * scale;
    if (pixels <= 0.0 || dashPixels <= 0.0)
        return {};
    // The span to fill is the segment plus one line width. It holds n + 1 dashes and n gaps, so a
    // whole count means that dashes and gaps of dashPixels fit exactly.
    const double count = (widthPixels + pixels - dashPixels) / (2.0 * dashPixels);
    const int n = std::max(0, int(count));
    double dash = dashPixels;
    double period = 2.0 * dashPixels;
    if (count != std::floor(count)) {
        // Gaps keep their length and the dashes stretch to fill the span: width 2, 38 pixels and
        // dash 4 give count 4.5, n = 4 and five dashes of 4.8, the last ending at 40. A span
        // shorter than a dash becomes one dash of its full length.
        dash = (widthPixels + pixels - double(n) * dashPixels) / double(n + 1);
        period = dashPixels + dash;
    }
    const VectorRec start = vectorSubtract(from, vectorScale(along, widthPixels * 0.5 / pixels));
    std::vector<VectorRec> ends;
    ends.reserve(size_t(2 * (n + 1)));
    for (int k = 0; k <= n; ++k) {
        const VectorRec first = vectorAdd(start, vectorScale(along, double(k) * period / pixels));
        ends.push_back(first);
        ends.push_back(vectorAdd(first, vectorScale(along, dash / pixels)));
    }
    return ends;
}

std::vector<VectorRec> TQRenderCommandGeometry::dotPoints(VectorRec from, VectorRec to, double width, double backing,
                                                          double scale)
{
    const VectorRec along = vectorSubtract(to, from);
    const double pixels = vectorLength(along) * scale;
    const double widthPixels = width * backing;
    const double gap = width < 2.0 ? 4.0 : 2.5;
    // Wanted distance between dot centres in pixels: width 1 with backing 2 gives 8 + 2 = 10, so
    // 102 pixels take 10 steps and 11 dots. Rounding the count stretches or tightens the steps to
    // fit. A segment too short for a step keeps just its end point.
    const double spacing = backing * gap * width + widthPixels;
    const int count = spacing > 0.0 ? int(std::round((pixels - widthPixels) / spacing)) : 0;
    std::vector<VectorRec> points;
    for (int k = 0; k < count; ++k)
        points.push_back(vectorAdd(from, vectorScale(along, double(k) / double(count))));
    points.push_back(to);
    return points;
}

TQRenderCommandGeometry::Mesh TQRenderCommandGeometry::cylinder(VectorRec from, VectorRec to, double radius,
                                                                bool caps, double scale)
{
    const int n = segmentsForRadius_scale(radius, scale);
    const auto across = acrossDirections(from, to);
    const VectorRec axis = vectorNormalize(vectorSubtract(to, from));
    Mesh mesh;
    for (int k = 0; k < n; ++k) {
        const VectorRec a0 = ringPoint(from, across, radius, k, n);
        const VectorRec a1 = ringPoint(from, across, radius, k + 1, n);
        const VectorRec b0 = ringPoint(to, across, radius, k, n);
        const VectorRec b1 = ringPoint(to, across, radius, k + 1, n);
        // Neighbouring sides use the same normal along their common edge, which shades the tube as
        // round. The far ring has the same offsets, so these normals serve it too.
        const VectorRec n0 = vectorNormalize(vectorSubtract(a0, from));
        const VectorRec n1 = vectorNormalize(vectorSubtract(a1, from));
        appendVertex(mesh, a0, n0);
        appendVertex(mesh, b0, n0);
        appendVertex(mesh, b1, n1);
        appendVertex(mesh, a0, n0);
        appendVertex(mesh, b1, n1);
        appendVertex(mesh, a1, n1);
    }
    if (caps) {
        appendDisc(mesh, from, across, radius, n, vectorScale(axis, -1.0));
        appendDisc(mesh, to, across, radius, n, axis);
    }
    return mesh;
}

TQRenderCommandGeometry::Mesh TQRenderCommandGeometry::cone(VectorRec base, VectorRec apex, double radius,
                                                            double scale)
{
    const int n = segmentsForRadius_scale(radius, scale);
    const auto across = acrossDirections(base, apex);
    const VectorRec axis = vectorNormalize(vectorSubtract(apex, base));
    const double height = vectorLength(vectorSubtract(apex, base));
    Mesh mesh;
    for (int k = 0; k < n; ++k) {
        const VectorRec r0 = ringPoint(base, across, radius, k, n);
        const VectorRec r1 = ringPoint(base, across, radius, k + 1, n);
        // The side's normal leans towards the apex by the cone's slope.
        const auto sideNormal = [&](VectorRec rim) {
            const VectorRec out = vectorNormalize(vectorSubtract(rim, base));
            // This is at right angles to the line from rim to apex: radius 3 and height 4 give 0.8
            // outwards and 0.6 along the axis.
            return vectorNormalize(vectorAdd(vectorScale(out, height), vectorScale(axis, radius)));
        };
        appendVertex(mesh, r0, sideNormal(r0));
        appendVertex(mesh, r1, sideNormal(r1));
        // The sides meet here with different normals, so the tip takes the axis direction.
        appendVertex(mesh, apex, axis);
    }
    appendDisc(mesh, base, across, radius, n, vectorScale(axis, -1.0));
    return mesh;
}
