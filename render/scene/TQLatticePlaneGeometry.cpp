/*
 * Flattens filled polygons into parallel vertex arrays and one index list for GL. Each accepted
 * polygon appends its vertices with a shared normal and colour, so the arrays stay in step. Both
 * checks come before the first append, so a refused polygon leaves the arrays untouched.
 */
#include "render/scene/TQLatticePlaneGeometry.h"

#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

void appendPlaneTriple(std::vector<float> &values, VectorRec v)
{
    values.push_back(float(v.x));
    values.push_back(float(v.y));
    values.push_back(float(v.z));
}

} // namespace

VectorRec TQLatticePlaneGeometry::polygonNormal(const std::vector<VectorRec> &vertices)
{
    // There is no size check here, so a caller must pass at least three vertices.
    const VectorRec a = vertices[0];
    const VectorRec b = vertices[1];
    const VectorRec c = vertices[2];
    return vectorNormalize(vectorCross(vectorSubtract(c, b), vectorSubtract(a, b)));
}

bool TQLatticePlaneGeometry::addPolygon_color(const std::vector<VectorRec> &vertices, ColorRec color)
{
    if (vertices.size() < 3)
        return true;
    if (!std::all_of(vertices.begin(), vertices.end(), vectorIsFinite))
        return false;
    const VectorRec normal = polygonNormal(vertices);
    // Must be read before positions grows: after one quad, a triangle gets indices 4, 5 and 6,
    // then the marker.
    auto first = std::uint32_t(numVertices());
    for (const VectorRec &vertex : vertices) {
        indices.push_back(first++);
        appendPlaneTriple(positions, vertex);
        appendPlaneTriple(normals, normal);
        colors.insert(colors.end(), {float(color.red), float(color.green), float(color.blue), float(color.alpha)});
    }
    indices.push_back(kRestartIndex);
    return true;
}
