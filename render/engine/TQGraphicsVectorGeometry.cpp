/*
 * Computes the arrow as one vertex list and one triangle list, without calling OpenGL. The
 * triangles are appended run by run, shaft, bases, head, and the length of each run is taken from
 * the growth of the list, so the counts hold only while that order is kept.
 */
#include "render/engine/TQGraphicsVectorGeometry.h"

#include <cmath>
#include <numbers>

namespace {

void addArrowTriangle(std::vector<GLuint> &indices, GLuint a, GLuint b, GLuint c)
{
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

} // namespace

TQGraphicsVectorGeometry TQGraphicsVectorGeometry::arrowWithSegments(unsigned segments)
{
    TQGraphicsVectorGeometry arrow;
    if (segments < 3)
        return arrow;
    const GLuint n = segments;
    TQGraphicsPrefabMesh &mesh = arrow.mesh;

    const float step = 2.0f * std::numbers::pi_v<float> / float(n);
    std::vector<float> angles;
    float angle = 0.0f;
    for (GLuint k = 0; k < n; ++k) {
        angles.push_back(angle);
        angle += step;
    }
    // For n segments there are 3 * n + 1 vertices: the top ring of the shaft from 0, its bottom
    // ring from n, the rim of the head from 2 * n and the tip at 3 * n.
    mesh.positions.resize(size_t(3 * (3 * n + 1)));
    auto place = [&mesh](GLuint index, float x, float y, float z) {
        mesh.positions[3 * index] = x;
        mesh.positions[3 * index + 1] = y;
        mesh.positions[3 * index + 2] = z;
    };
    for (GLuint k = 0; k < n; ++k) {
        const float c = std::cos(angles[k]);
        const float s = std::sin(angles[k]);
        place(k, c, 1.0f, s);
        place(n + k, c, -1.0f, s);
    }
    for (GLuint k = 0; k < n; ++k)
        place(2 * n + k, 3.0f * std::cos(angles[k]), 1.0f, 3.0f * std::sin(angles[k]));
    place(3 * n, 0.0f, 7.0f, 0.0f);

    std::vector<GLuint> &indices = mesh.indices;
    for (GLuint k = 0; k < n; ++k) {
        const GLuint next = (k + 1) % n;
        addArrowTriangle(indices, n + k, k, next);
        addArrowTriangle(indices, n + k, next, n + next);
    }
    // The shaft takes 6 * n indexes, the bases 9 * (n - 2) and the head 3 * n: 192, 270 and 96 for
    // n = 32.
    arrow.shaftElements = GLuint(indices.size());
    // The top of the shaft, its bottom and the underside of the head, all facing -y.
    for (GLuint first : {0u, n, 2 * n})
        for (GLuint t = 1; t + 1 < n; ++t)
            addArrowTriangle(indices, first, first + t, first + t + 1);
    arrow.baseElements = GLuint(indices.size()) - arrow.shaftElements;
    // The remainder joins the last rim vertex to the first.
    for (GLuint k = 0; k < n; ++k)
        addArrowTriangle(indices, 2 * n + (k + 1) % n, 2 * n + k, 3 * n);
    arrow.headElements = GLuint(indices.size()) - arrow.shaftElements - arrow.baseElements;
    return arrow;
}
