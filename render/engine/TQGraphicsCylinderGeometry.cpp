/*
 * Fills plain vertex and index lists for bond shapes from literal tables and from sines and
 * cosines, without any GL call. Each mesh function starts with an empty mesh, appends positions
 * and then writes indexes that count those positions in the order they were added. That order is
 * therefore fixed: moving a ring, a pole or a cap centre means rewriting the index arithmetic
 * below it. The box-shaped meshes share one corner table, and the capsule takes its rings from a
 * helper.
 */
#include "render/engine/TQGraphicsCylinderGeometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kCylinderPi = std::numbers::pi_v<float>;

void addCylinderTriangle(std::vector<GLuint> &indices, GLuint a, GLuint b, GLuint c)
{
    indices.insert(indices.end(), {a, b, c});
}

// Corners 0-3 go round the face y = +1 and corners 4-7 round y = -1, with corner k + 4 straight
// below corner k. The assignment replaces the whole position list, so further vertices must be
// added after this call.
void addCubeCorners(TQGraphicsPrefabMesh &mesh)
{
    mesh.positions = {-1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1, -1, -1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1};
}

// Ring r of the capsule: its latitude angle and height.
void capsuleRing(int ring, float &latitude, float &height)
{
    // Ring 0 lies just below the upper pole (latitude 7 pi / 16, height about 1.98) and ring 7 on
    // the upper equator at height 1. Ring 8 repeats latitude 0 at height -1, so the band between
    // rings 7 and 8 is the straight side.
    if (ring < 8) {
        latitude = float(7 - ring) * kCylinderPi / 16.0f;
        height = 1.0f + std::sin(latitude);
    } else {
        latitude = float(ring - 8) * kCylinderPi / 16.0f;
        height = -1.0f - std::sin(latitude);
    }
}

} // namespace

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::lineMesh()
{
    TQGraphicsPrefabMesh mesh;
    mesh.addVertex(0.0f, 0.0f, 0.0f);
    mesh.indices = {0};
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::outlineSidesMesh()
{
    TQGraphicsPrefabMesh mesh;
    // Each pair of vertices is one line from y = +1 to y = -1.
    mesh.positions = {1, 1, 0, 1, -1, 0, -1, 1, 0, -1, -1, 0};
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::outlineCircleMesh()
{
    TQGraphicsPrefabMesh mesh;
    float angle = 0.0f;
    // The step is 2 pi / 32, so vertices 32, 33 and 34 fall on 0, 1 and 2 again, up to rounding.
    for (int k = 0; k < 35; ++k) {
        mesh.addVertex(std::sin(angle), 0.0f, std::cos(angle));
        angle += 0.19634955f;
    }
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::quadPatchCylinderMesh()
{
    TQGraphicsPrefabMesh mesh;
    addCubeCorners(mesh);
    mesh.indices = {0, 3, 2, 1, 7, 4, 5, 6, 2, 6, 5, 1, 3, 7, 6, 2, 0, 4, 7, 3, 1, 5, 4, 0};
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::trianglePatchCapsuleMesh()
{
    TQGraphicsPrefabMesh mesh;
    addCubeCorners(mesh);
    // The cap apexes become vertices 8 and 9, which the second half of the index list joins to the
    // edges of the top and bottom faces.
    mesh.addVertex(0.0f, 2.0f, 0.0f);
    mesh.addVertex(0.0f, -2.0f, 0.0f);
    mesh.indices = {2, 6, 5, 2, 5, 1, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 5, 4, 1, 4, 0,
                    0, 8, 1, 1, 8, 2, 2, 8, 3, 3, 8, 0, 4, 9, 5, 5, 9, 6, 6, 9, 7, 7, 9, 4};
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::cylinderMesh(int sides)
{
    TQGraphicsPrefabMesh mesh;
    // Tested before the cast below, which would turn a negative count into a huge one.
    if (sides < 3)
        return mesh;
    const GLuint n = GLuint(sides);
    // The upper ring takes vertices 0 to n - 1, the lower ring n to 2n - 1. The lower cap centre
    // is then 2n and the upper one 2n + 1.
    for (float y : {1.0f, -1.0f}) {
        for (GLuint k = 0; k < n; ++k) {
            // A full turn of 6.2831, a hair short of 2 pi.
            const float turn = float(k) / float(n) * 6.2831f;
            mesh.addVertex(std::sin(turn), y, std::cos(turn));
        }
    }
    mesh.addVertex(0.0f, -1.0f, 0.0f);
    mesh.addVertex(0.0f, 1.0f, 0.0f);

    std::vector<GLuint> &indices = mesh.indices;
    // Triangle m and triangle m + n make up one side. With n = 6, m = 1 gives (1, 7, 2) and m = 7
    // gives (7, 8, 2). The two closing triangles are tested first, because m + 1 would there run
    // into the next ring or the cap centre.
    for (GLuint m = 0; m < 2 * n; ++m) {
        if (m == n - 1)
            addCylinderTriangle(indices, n - 1, 2 * n - 1, 0);
        else if (m == 2 * n - 1)
            addCylinderTriangle(indices, 2 * n - 1, n, 0);
        else if (m < n)
            addCylinderTriangle(indices, m, n + m, m + 1);
        else
            addCylinderTriangle(indices, m, m + 1, m + 1 - n);
    }
    // The lower ring is walked backwards so that this cap faces down while the upper one, walked
    // forwards, faces up.
    for (GLuint k = 0; k < n; ++k) {
        if (k == n - 1)
            addCylinderTriangle(indices, 2 * n, n, 2 * n - 1);
        else
            addCylinderTriangle(indices, 2 * n, 2 * n - 1 - k, 2 * n - 2 - k);
    }
    for (GLuint m = 0; m < n; ++m)
        addCylinderTriangle(indices, 2 * n + 1, m, m == n - 1 ? 0 : m + 1);
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::capsuleMesh()
{
    TQGraphicsPrefabMesh mesh;
    // With the upper pole as vertex 0, vertex k of ring r is 1 + 16r + k, and the lower pole comes
    // out as 257.
    mesh.addVertex(0.0f, 2.0f, 0.0f);
    for (int ring = 0; ring < 16; ++ring) {
        float latitude = 0.0f;
        float height = 0.0f;
        capsuleRing(ring, latitude, height);
        for (int k = 0; k < 16; ++k) {
            const float around = float(k) * 22.5f * kCylinderPi / 180.0f;
            mesh.addVertex(std::cos(latitude) * std::cos(around), height, std::cos(latitude) * std::sin(around));
        }
    }
    mesh.addVertex(0.0f, -2.0f, 0.0f);

    std::vector<GLuint> &indices = mesh.indices;
    for (GLuint k = 0; k < 15; ++k)
        addCylinderTriangle(indices, 0, 1 + k, 2 + k);
    addCylinderTriangle(indices, 0, 16, 1);
    // Each pass joins a ring to the next one down. For ring 7, a = 113 and b = 129; the two
    // triangles after the inner loop close the band from its last column back to its first.
    for (GLuint ring = 0; ring < 15; ++ring) {
        const GLuint a = 1 + 16 * ring;
        const GLuint b = a + 16;
        for (GLuint k = 0; k < 15; ++k) {
            addCylinderTriangle(indices, a + k, b + k, a + k + 1);
            addCylinderTriangle(indices, b + k, b + k + 1, a + k + 1);
        }
        addCylinderTriangle(indices, a + 15, b + 15, a);
        addCylinderTriangle(indices, b + 15, b, a);
    }
    // Ring 15 starts at 1 + 16 * 15 = 241 and ends at 256. The order is reversed against the upper
    // fan to keep the winding consistent.
    for (GLuint k = 0; k < 15; ++k)
        addCylinderTriangle(indices, 257, 242 + k, 241 + k);
    addCylinderTriangle(indices, 257, 241, 256);
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsCylinderGeometry::viewFacingStripMesh()
{
    TQGraphicsPrefabMesh mesh;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 0.0f, 1.0f})
            mesh.addVertex(x, y, kViewFacingStripMarker);
    // Vertices 0-2 along y = -1, 3-5 along y = +1, both rows from x = -1.
    mesh.indices = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    return mesh;
}
