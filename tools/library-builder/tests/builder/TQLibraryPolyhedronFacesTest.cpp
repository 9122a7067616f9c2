/*
 * Tests the convex hull that turns a shell of points into faces, each face a list of indices into
 * the points passed in. Shells that enclose a volume are checked for their number of faces and
 * corners per face, and the octahedron also for the winding of its faces. Shells without a volume
 * must give no value at all, not an empty list.
 */
#include "TQLibraryPolyhedronFaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<VectorRec> octahedron()
{
    return {vectorRecMake(1, 0, 0), vectorRecMake(-1, 0, 0), vectorRecMake(0, 1, 0),
            vectorRecMake(0, -1, 0), vectorRecMake(0, 0, 1), vectorRecMake(0, 0, -1)};
}

} // namespace

TEST(TQLibraryPolyhedronFaces, ShellsGiveTheirHullFaces)
{
    struct Case {
        const char *name;
        std::vector<VectorRec> vertices;
        size_t faces;
        size_t verticesPerFace;
    };
    const std::vector<Case> cases = {
        {"tetrahedron", {vectorRecMake(1, 1, 1), vectorRecMake(1, -1, -1), vectorRecMake(-1, 1, -1),
                         vectorRecMake(-1, -1, 1)}, 4, 3},
        {"octahedron", octahedron(), 8, 3},
        // Coplanar corners merge into square faces.
        {"cube", {vectorRecMake(0, 0, 0), vectorRecMake(1, 0, 0), vectorRecMake(0, 1, 0), vectorRecMake(1, 1, 0),
                  vectorRecMake(0, 0, 1), vectorRecMake(1, 0, 1), vectorRecMake(0, 1, 1), vectorRecMake(1, 1, 1)},
         6, 4},
    };
    for (const Case &shell : cases) {
        SCOPED_TRACE(shell.name);
        const auto faces = TQLibraryPolyhedronFaces::convexHullFaces(shell.vertices, 0.025);
        ASSERT_TRUE(faces.has_value());
        EXPECT_EQ(faces->size(), shell.faces);
        for (const std::vector<int> &face : *faces)
            EXPECT_EQ(face.size(), shell.verticesPerFace);
    }
}

TEST(TQLibraryPolyhedronFaces, FacesTurnCounterClockwiseSeenFromOutside)
{
    const std::vector<VectorRec> vertices = octahedron();
    const auto faces = TQLibraryPolyhedronFaces::convexHullFaces(vertices, 0.025);
    ASSERT_TRUE(faces.has_value());
    for (const std::vector<int> &face : *faces) {
        const VectorRec a = vertices[size_t(face[0])], b = vertices[size_t(face[1])], c = vertices[size_t(face[2])];
        // The cross product (b - a) x (c - a) points to the side from which a, b, c turn
        // counter-clockwise. For a = (1, 0, 0), b = (0, 1, 0), c = (0, 0, 1) it is (1, 1, 1), and
        // its dot product with the centre (1/3, 1/3, 1/3) is 1; with b and c swapped it would be
        // -1 and fail.
        const VectorRec normal = vectorRecMake((b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y),
                                               (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
                                               (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        const VectorRec centre = vectorRecMake((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
        // The octahedron is centred on the origin: outward is away from it.
        EXPECT_GT(normal.x * centre.x + normal.y * centre.y + normal.z * centre.z, 0.0);
    }
}

TEST(TQLibraryPolyhedronFaces, FlatOrTooSmallShellsHaveNoHull)
{
    // The four corners of a square in the plane z = 0: enough points, but no volume.
    EXPECT_FALSE(TQLibraryPolyhedronFaces::convexHullFaces(
        {vectorRecMake(1, 0, 0), vectorRecMake(-1, 0, 0), vectorRecMake(0, 1, 0), vectorRecMake(0, -1, 0)}, 0.025));
    // Three points span a single triangle, one point short of a solid.
    EXPECT_FALSE(TQLibraryPolyhedronFaces::convexHullFaces(
        {vectorRecMake(1, 0, 0), vectorRecMake(0, 1, 0), vectorRecMake(0, 0, 1)}, 0.025));
}
