/*
 * Builds the vertex and index lists of points, axes, octahedra, outlines, equator bands and
 * spheres as plain data, without calling OpenGL. The mesh builders return a new
 * TQGraphicsPrefabMesh and keep no state between calls; those that take a step or segment count
 * return an empty mesh when it is too small. The stepped ellipsoid rests on one vertex numbering:
 * addEllipsoid320Vertices appends north pole, rings, south pole and centre, and EllipsoidRings
 * computes indexes from that same order, so the two have to change together.
 */
#include "render/engine/TQGraphicsSphereGeometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Vertex index of vertex m of ring l of the 3.2 ellipsoid, m taken round the ring.
struct EllipsoidRings {
    int steps;

    GLuint perRing() const { return GLuint(4 * steps); }
    // Rings count from 1 because index 0 is the north pole: with steps = 2, at(2, 3) is 1 + 8 + 3
    // = 12.
    GLuint at(int ring, int m) const
    {
        const int count = 4 * steps;
        // The second remainder brings negative m into range too. With 8 vertices in a ring, m = 8
        // gives 0 and m = -1 gives 7, so callers may pass m + 1 without a test at the seam.
        const int wrapped = ((m % count) + count) % count;
        return GLuint(1 + (ring - 1) * count + wrapped);
    }
    // The north pole and 2 * steps rings of 4 * steps vertices come before it: 1 + 32 = 33 for
    // steps = 2, with the centre at 34.
    GLuint southPole() const { return GLuint(8 * steps * steps + 1); }
    GLuint centre() const { return GLuint(8 * steps * steps + 2); }
};

void addTriangle(std::vector<GLuint> &indices, GLuint a, GLuint b, GLuint c)
{
    indices.insert(indices.end(), {a, b, c});
}

// One step is a quarter turn divided by steps, both down from the pole and round the axis. Ring
// number steps therefore lies on the equator, and ring 2 * steps, at t = pi, falls on the south
// pole; the indexes of the pole and the centre count that ring as well.
void addEllipsoid320Vertices(TQGraphicsPrefabMesh &mesh, int steps)
{
    const float step = kPi / float(2 * steps);
    mesh.addVertex(0.0f, 1.0f, 0.0f);
    for (int ring = 1; ring <= 2 * steps; ++ring) {
        const float t = float(ring) * step;
        for (int m = 0; m < 4 * steps; ++m) {
            const float p = float(m) * step;
            mesh.addVertex(std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p));
        }
    }
    mesh.addVertex(0.0f, -1.0f, 0.0f);
    mesh.addVertex(0.0f, 0.0f, 0.0f);
}

// Splits the cell between two rings and the meridians m and m + 1 along the diagonal from (ring,
// m) to (ring + 1, m + 1).
void addBandQuad(std::vector<GLuint> &indices, const EllipsoidRings &rings, int ring, int m)
{
    addTriangle(indices, rings.at(ring, m), rings.at(ring + 1, m), rings.at(ring + 1, m + 1));
    addTriangle(indices, rings.at(ring, m), rings.at(ring + 1, m + 1), rings.at(ring, m + 1));
}

// The faces that close the open octant, all fanned from the centre: the
// equatorial quarter and the two meridians down to the south pole.
void addEllipsoid320CutoutFaces(std::vector<GLuint> &indices, const EllipsoidRings &rings)
{
    const int n = rings.steps;
    // On the last turn m + 1 is 4 * n and wraps to vertex 0 of the ring, where the quarter meets
    // the second meridian.
    for (int m = 3 * n; m < 4 * n; ++m)
        addTriangle(indices, rings.centre(), rings.at(n, m), rings.at(n, m + 1));
    for (int meridian : {3 * n, 0}) {
        // Stops at ring 2 * n - 1 and leaves the last triangle to the pole, n triangles per
        // meridian in all. For n = 1 the loop is empty and the pole triangle alone fills the face.
        for (int ring = n; ring <= 2 * n - 2; ++ring)
            addTriangle(indices, rings.centre(), rings.at(ring, meridian), rings.at(ring + 1, meridian));
        addTriangle(indices, rings.centre(), rings.at(2 * n - 1, meridian), rings.southPole());
    }
}

// Repeats the first two vertices at the end, which closes the strip into a loop: 8 vertices give
// 10 indexes.
void addStripBand(std::vector<GLuint> &indices, GLuint first, GLuint count)
{
    for (GLuint index = 0; index < count; ++index)
        indices.push_back(first + index);
    indices.insert(indices.end(), {first, first + 1});
}

} // namespace

TQGraphicsPrefabMesh TQGraphicsSphereGeometry::pointMesh()
{
    TQGraphicsPrefabMesh mesh;
    mesh.addVertex(0.0f, 0.0f, 0.0f);
    return mesh;
}

TQGraphicsPrefabMesh TQGraphicsSphereGeometry::ellipsoidAxesMesh()
{
    TQGraphicsPrefabMesh mesh;
    mesh.positions = {0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1};
    mesh.indices = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
    return mesh;
}

// The seven faces common to both forms come first, as 21 indexes. The closed form adds one face
// for 24 in all, the cut-out form three for 30, wound to face into the open octant. The centre is
// stored in both forms, so vertex 6 keeps its number.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::octahedronMesh(bool withCutout)
{
    TQGraphicsPrefabMesh mesh;
    mesh.positions = {0, 0, -1, -1, 0, 0, 0, 1, 0, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    mesh.indices = {0, 1, 2, 0, 4, 1, 0, 3, 4, 0, 2, 3, 1, 4, 6, 4, 3, 6, 3, 2, 6};
    if (withCutout)
        mesh.indices.insert(mesh.indices.end(), {5, 2, 1, 5, 6, 2, 5, 1, 6});
    else
        mesh.indices.insert(mesh.indices.end(), {2, 1, 6});
    return mesh;
}

// The 48 points lie 7.5 degrees apart. The first is not repeated, so the index list by itself does
// not close the circle.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::outlineCircleMesh()
{
    TQGraphicsPrefabMesh mesh;
    const float step = 2.0f * kPi / 48.0f;
    float angle = 0.0f;
    for (GLuint k = 0; k < 48; ++k) {
        mesh.addVertex(std::cos(angle), std::sin(angle), 0.0f);
        mesh.indices.push_back(k);
        angle += step;
    }
    return mesh;
}

// Four patches of four corners, one per quarter turn. Even vertices lie at radius 1 and odd ones
// at radius 2, with z equal to the radius. Patch 0, 1, 3, 2 goes from inner to outer corner, on to
// the next outer one and back to the next inner one.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::outlinePatchMesh()
{
    TQGraphicsPrefabMesh mesh;
    mesh.positions = {0, 1, 1, 0, 2, 2, -1, 0, 1, -2, 0, 2, 0, -1, 1, 0, -2, 2, 1, 0, 1, 2, 0, 2};
    mesh.indices = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0};
    return mesh;
}

// Three bands of width 0.2 round the z, x and y axes, with eight vertices each, which is why they
// start at vertices 0, 8 and 16.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::equatorPatchMesh()
{
    TQGraphicsPrefabMesh mesh;
    const float w = 0.1f;
    // Each ring point twice, offset +w then -w along the band's axis.
    const float ring[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (const auto &point : ring)
        for (float offset : {w, -w})
            mesh.addVertex(point[0], point[1], offset);
    const float ringX[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto &point : ringX)
        for (float offset : {w, -w})
            mesh.addVertex(offset, point[0], point[1]);
    const float ringY[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (const auto &point : ringY)
        for (float offset : {w, -w})
            mesh.addVertex(point[0], offset, point[1]);
    // Each band has four patches of four corners; the last one takes band + 1 and band + 0 again
    // to close the ring.
    for (GLuint band : {0u, 8u, 16u}) {
        mesh.indices.insert(mesh.indices.end(), {band + 0, band + 1, band + 3, band + 2, band + 2, band + 3, band + 5,
                                                 band + 4, band + 4, band + 5, band + 7, band + 6, band + 6, band + 7,
                                                 band + 1, band + 0});
    }
    return mesh;
}

// Appends the north cap, the bands, the south cap and, if asked for, the cut-out faces. Those must
// stay last, since they are found by counting back from the end of the list.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::ellipsoid320Mesh(int steps, bool withCutout)
{
    TQGraphicsPrefabMesh mesh;
    if (steps < 1)
        return mesh;
    addEllipsoid320Vertices(mesh, steps);
    const EllipsoidRings rings{steps};
    const int n = steps;
    std::vector<GLuint> &indices = mesh.indices;
    for (int m = 0; m < 4 * n; ++m)
        addTriangle(indices, 0, rings.at(1, m + 1), rings.at(1, m));
    for (int ring = 1; ring <= 2 * n - 2; ++ring) {
        // Ring n is the equator, so the bands from there down stop at meridian 3 * n and leave the
        // last quarter open. With n = 2, ring 2 takes m = 0 to 5 instead of 0 to 7.
        const bool openOctant = withCutout && ring >= n;
        for (int m = 0; m < (openOctant ? 3 * n : 4 * n); ++m)
            addBandQuad(indices, rings, ring, m);
    }
    if (withCutout) {
        // The cap leaves out the same quarter as the bands; otherwise it would cover the tip of
        // the open octant.
        for (int m = 3 * n - 1; m >= 0; --m)
            addTriangle(indices, rings.southPole(), rings.at(2 * n - 1, m), rings.at(2 * n - 1, m + 1));
        addEllipsoid320CutoutFaces(indices, rings);
    } else {
        for (int m = 0; m < 4 * n; ++m)
            addTriangle(indices, rings.southPole(), rings.at(2 * n - 1, m), rings.at(2 * n - 1, m + 1));
    }
    return mesh;
}

// Three faces of steps triangles with three indexes each, 72 for steps = 8. This has to match what
// addEllipsoid320CutoutFaces appends.
GLuint TQGraphicsSphereGeometry::ellipsoid320CutoutIndexCount(int steps)
{
    return steps < 1 ? 0 : GLuint(9 * steps);
}

// Each point of the unit circle is stored twice, at z = 0 and z = 1, so the strip alternates
// between two edges. With steps = 2 there are 16 vertices and 18 indexes.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::ellipsoid320OutlineMesh(int steps)
{
    TQGraphicsPrefabMesh mesh;
    if (steps < 1)
        return mesh;
    const float step = kPi / float(2 * steps);
    for (int k = 0; k < 4 * steps; ++k) {
        const float a = float(k) * step;
        mesh.addVertex(std::cos(a), std::sin(a), 0.0f);
        mesh.addVertex(std::cos(a), std::sin(a), 1.0f);
    }
    addStripBand(mesh.indices, 0, GLuint(8 * steps));
    return mesh;
}

// The three bands share one index list, so vertex indexes must stay below kStripRestartIndex; with
// 24 * steps vertices that holds up to steps = 2730. The bands stay apart only if primitive
// restart is on with that index.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::ellipsoid320EquatorsMesh(int steps)
{
    TQGraphicsPrefabMesh mesh;
    if (steps < 1)
        return mesh;
    const float step = kPi / float(2 * steps);
    // The marker (-2, then +2) stands in the coordinate of the band's axis.
    for (int band = 0; band < 3; ++band) {
        for (int k = 0; k < 4 * steps; ++k) {
            const float a = float(k) * step;
            for (float marker : {-2.0f, 2.0f}) {
                if (band == 0)
                    mesh.addVertex(std::cos(a), std::sin(a), marker);
                else if (band == 1)
                    mesh.addVertex(marker, std::cos(a), std::sin(a));
                else
                    mesh.addVertex(std::cos(a), marker, std::sin(a));
            }
        }
    }
    const GLuint perBand = GLuint(8 * steps);
    for (GLuint band = 0; band < 3; ++band) {
        if (band > 0)
            mesh.indices.push_back(kStripRestartIndex);
        addStripBand(mesh.indices, band * perBand, perBand);
    }
    return mesh;
}

// Two poles and n - 2 rings of n vertices: n = 3 gives one ring on the equator, 5 vertices in all
// and the south pole at index 4. The triangles run counterclockwise seen from outside.
TQGraphicsPrefabMesh TQGraphicsSphereGeometry::latitudeLongitudeSphereMesh(int segments)
{
    TQGraphicsPrefabMesh mesh;
    if (segments < 3)
        return mesh;
    const int n = segments;
    const int ringCount = n - 2;
    mesh.addVertex(0.0f, 1.0f, 0.0f);
    for (int i = 1; i <= ringCount; ++i) {
        const float t = float(i) * kPi / float(n - 1);
        for (int j = 0; j < n; ++j) {
            float p = float(j) * 6.283f / float(n);
            // Odd rings are turned back by half a segment, so the vertices of neighbouring rings
            // are staggered.
            if (i % 2 == 1)
                p -= kPi / float(n);
            mesh.addVertex(std::sin(p) * std::sin(t), std::cos(t), std::cos(p) * std::sin(t));
        }
    }
    mesh.addVertex(0.0f, -1.0f, 0.0f);
    const GLuint south = GLuint(n * ringCount + 1);
    auto at = [n](int ring, int j) { return GLuint(1 + (ring - 1) * n + (j % n)); };
    for (int j = 0; j < n; ++j)
        addTriangle(mesh.indices, 0, at(1, j), at(1, j + 1));
    // Rings are joined in two passes, first the triangles with two corners on the upper ring, then
    // those with two on the lower. With a single ring both passes are empty and the caps meet.
    for (int ring = 1; ring < ringCount; ++ring)
        for (int j = 0; j < n; ++j)
            addTriangle(mesh.indices, at(ring, j), at(ring + 1, j), at(ring, j + 1));
    for (int ring = 1; ring < ringCount; ++ring)
        for (int j = 0; j < n; ++j)
            addTriangle(mesh.indices, at(ring + 1, j), at(ring + 1, j + 1), at(ring, j + 1));
    for (int j = 0; j < n; ++j)
        addTriangle(mesh.indices, south, at(ringCount, j + 1), at(ringCount, j));
    return mesh;
}

// The first four keep the octant at z > 0; the others are half turns about axes in the xy plane
// and carry it to z < 0. The half turn about (1, 1, 0), for instance, takes (-1, 1, 1) to (1, -1,
// -1).
std::array<GLMatrix4, 8> TQGraphicsSphereGeometry::octantRotationMatrices()
{
    const float quarter = kPi / 2.0f;
    return {glMatrixIdentity(),
            glMatrixMakeRotation(quarter, 0, 0, 1),
            glMatrixMakeRotation(-quarter, 0, 0, 1),
            glMatrixMakeRotation(kPi, 0, 0, 1),
            glMatrixMakeRotation(kPi, 1, -1, 0),
            glMatrixMakeRotation(kPi, 1, 0, 0),
            glMatrixMakeRotation(kPi, 0, 1, 0),
            glMatrixMakeRotation(kPi, 1, 1, 0)};
}

GLMatrix4 TQGraphicsSphereGeometry::previewRotationMatrix()
{
    GLMatrix4 matrix;
    const float columns[3][3] = {{0.882498145f, 0.198669329f, -0.426295191f},
                                 {0.461835384f, -0.194709137f, 0.865330279f},
                                 {0.0889110118f, -0.960530519f, -0.263582975f}};
    // Each inner triple is one column of the matrix, hence the swapped subscripts.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            matrix.at(row, column) = columns[column][row];
    matrix.at(3, 3) = 1.0f;
    return matrix;
}
