// The prefab meshes as built on the processor, before any upload: counts,
// particular triangles, windings and the fixed matrices.
#include "render/engine/TQGraphicsCylinderGeometry.h"
#include "render/engine/TQGraphicsPolyhedron.h"
#include "render/engine/TQGraphicsSphereGeometry.h"
#include "render/engine/TQGraphicsVectorGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace {

// One row of the table below. The mesh is built through a function, so it is made inside the
// running test and not while the table is set up.
struct MeshCounts {
    const char *name;
    std::function<TQGraphicsPrefabMesh()> build;
    GLuint vertices;
    size_t indexes;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter, so a
// failure shows the mesh's name instead of raw bytes.
void PrintTo(const MeshCounts &counts, std::ostream *stream)
{
    *stream << counts.name;
}

class PrefabMeshCounts : public ::testing::TestWithParam<MeshCounts>
{
};

TEST_P(PrefabMeshCounts, HaveTheirVertexAndIndexCountsAndEveryIndexNamesAVertex)
{
    const TQGraphicsPrefabMesh mesh = GetParam().build();
    // Positions are packed as three floats per vertex; a remainder would mean a vertex was cut
    // short.
    EXPECT_EQ(mesh.positions.size() % 3, 0u);
    EXPECT_EQ(mesh.vertexCount(), GetParam().vertices);
    EXPECT_EQ(mesh.indices.size(), GetParam().indexes);
    for (GLuint index : mesh.indices) {
        // The restart index ends a strip and names no vertex, so it is exempt from the range
        // check. It still counts towards the number of indexes.
        if (index != TQGraphicsSphereGeometry::kStripRestartIndex) {
            EXPECT_LT(index, mesh.vertexCount());
        }
    }
}

using Sphere = TQGraphicsSphereGeometry;
using Cylinder = TQGraphicsCylinderGeometry;

// Many counts follow a formula in the detail n. The 3.2 ellipsoid has 8n² + 3 vertices and 16n² -
// 8n triangles: at 10 that is 803 and 1520, or 4560 indexes. Its cut-out form has 14n² - 7n body
// triangles plus 9n indexes for the cut faces: at 3 that is 3 * 105 + 27 = 342. A cylinder has 2n
// + 2 vertices and 12n indexes, an arrow 3n + 1 and 18n - 18. Two sides or segments enclose
// nothing, so those meshes are expected to be empty.
INSTANTIATE_TEST_SUITE_P(
    AllMeshes, PrefabMeshCounts,
    ::testing::Values(
        MeshCounts{"point", Sphere::pointMesh, 1, 0},
        MeshCounts{"ellipsoid axes", Sphere::ellipsoidAxesMesh, 7, 12},
        MeshCounts{"octahedron", [] { return Sphere::octahedronMesh(false); }, 7, 24},
        MeshCounts{"octahedron with cut-out", [] { return Sphere::octahedronMesh(true); }, 7, 30},
        MeshCounts{"outline circle", Sphere::outlineCircleMesh, 48, 48},
        MeshCounts{"outline patches", Sphere::outlinePatchMesh, 8, 16},
        MeshCounts{"equator patches", Sphere::equatorPatchMesh, 24, 48},
        MeshCounts{"3.2 ellipsoid at 10", [] { return Sphere::ellipsoid320Mesh(10, false); }, 803, 4560},
        MeshCounts{"3.2 cut-out ellipsoid at 10", [] { return Sphere::ellipsoid320Mesh(10, true); }, 803, 4080},
        MeshCounts{"3.2 ellipsoid at 1", [] { return Sphere::ellipsoid320Mesh(1, false); }, 11, 24},
        MeshCounts{"3.2 cut-out ellipsoid at 3", [] { return Sphere::ellipsoid320Mesh(3, true); }, 75, 3 * (14 * 9 - 21) + 27},
        MeshCounts{"3.2 outline at 10", [] { return Sphere::ellipsoid320OutlineMesh(10); }, 80, 82},
        MeshCounts{"3.2 equators at 10", [] { return Sphere::ellipsoid320EquatorsMesh(10); }, 240, 248},
        MeshCounts{"latitude-longitude sphere of 8", [] { return Sphere::latitudeLongitudeSphereMesh(8); }, 50, 3 * 96},
        MeshCounts{"latitude-longitude sphere of 2", [] { return Sphere::latitudeLongitudeSphereMesh(2); }, 0, 0},
        MeshCounts{"bond line", Cylinder::lineMesh, 1, 1},
        MeshCounts{"bond outline sides", Cylinder::outlineSidesMesh, 4, 0},
        MeshCounts{"bond outline ring", Cylinder::outlineCircleMesh, 35, 0},
        MeshCounts{"quad-patch cylinder", Cylinder::quadPatchCylinderMesh, 8, 24},
        MeshCounts{"triangle-patch capsule", Cylinder::trianglePatchCapsuleMesh, 10, 48},
        MeshCounts{"capsule", Cylinder::capsuleMesh, 258, 1536},
        MeshCounts{"cylinder of 4 sides", [] { return Cylinder::cylinderMesh(4); }, 10, 48},
        MeshCounts{"cylinder of 16 sides", [] { return Cylinder::cylinderMesh(16); }, 34, 192},
        MeshCounts{"cylinder of 2 sides", [] { return Cylinder::cylinderMesh(2); }, 0, 0},
        MeshCounts{"view-facing strip", Cylinder::viewFacingStripMesh, 6, 12},
        MeshCounts{"arrow of 32", [] { return TQGraphicsVectorGeometry::arrowWithSegments(32).mesh; }, 97, 558},
        MeshCounts{"arrow of 3", [] { return TQGraphicsVectorGeometry::arrowWithSegments(3).mesh; }, 10, 36}),
    [](const ::testing::TestParamInfo<MeshCounts> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "3.2
        // ellipsoid at 10" becomes "3_2_ellipsoid_at_10". Rows must still differ after the
        // replacement, since duplicate names are rejected.
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

struct Vec3 {
    float x, y, z;
};

// The index is not checked against the mesh, so callers must pass one below the vertex count.
Vec3 vertexOf(const TQGraphicsPrefabMesh &mesh, GLuint index)
{
    return {mesh.positions[3 * index], mesh.positions[3 * index + 1], mesh.positions[3 * index + 2]};
}

Vec3 minus(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Right-handed, x cross y gives +z; the sign of every winding check below rests on this.
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Takes the number of a triangle, not a position in the index list: triangle 3 reads entries 9, 10
// and 11. It suits plain triangle lists only, not strips.
std::array<GLuint, 3> triangleAt(const TQGraphicsPrefabMesh &mesh, size_t triangle)
{
    return {mesh.indices[3 * triangle], mesh.indices[3 * triangle + 1], mesh.indices[3 * triangle + 2]};
}

// Positive when the triangle is counter-clockwise seen from the side the
// direction points to.
float facing(const TQGraphicsPrefabMesh &mesh, size_t triangle, Vec3 outward)
{
    const auto [a, b, c] = triangleAt(mesh, triangle);
    // The normal is left unnormalised. Its length is twice the triangle's area, which does not
    // affect a sign check and which the strip test uses to add up areas.
    const Vec3 normal = cross(minus(vertexOf(mesh, b), vertexOf(mesh, a)), minus(vertexOf(mesh, c), vertexOf(mesh, a)));
    return dot(normal, outward);
}

// The centroid lies strictly inside a triangle, so it tells which octant or side the triangle
// belongs to even when its corners sit on the dividing planes.
Vec3 centroid(const TQGraphicsPrefabMesh &mesh, size_t triangle)
{
    const auto [a, b, c] = triangleAt(mesh, triangle);
    const Vec3 p = vertexOf(mesh, a), q = vertexOf(mesh, b), r = vertexOf(mesh, c);
    return {(p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, (p.z + q.z + r.z) / 3};
}

TEST(EllipsoidMesh320, TheWholeMeshEndsAtTheSouthPoleAndOnlyTheCutoutFacesUseTheCentre)
{
    const TQGraphicsPrefabMesh whole = Sphere::ellipsoid320Mesh(10, false);
    // Vertex 801 is the south pole and 802 the centre. A maximum of 801 shows that the whole mesh
    // stores the centre but never draws with it.
    EXPECT_EQ(*std::max_element(whole.indices.begin(), whole.indices.end()), 801u);

    const TQGraphicsPrefabMesh cutout = Sphere::ellipsoid320Mesh(10, true);
    const GLuint faces = Sphere::ellipsoid320CutoutIndexCount(10);
    // An assertion that stops the test, because the split between body and cut faces below is
    // computed from this count.
    ASSERT_EQ(faces, 90u);
    const auto bodyEnd = cutout.indices.end() - faces;
    EXPECT_EQ(std::count(cutout.indices.begin(), bodyEnd, 802u), 0);
    // The 90 trailing indexes are 30 triangles, each listing the centre first, hence the step of
    // three.
    for (auto index = bodyEnd; index < cutout.indices.end(); index += 3)
        EXPECT_EQ(*index, 802u);
}

TEST(EllipsoidMesh320, TheBodyOfTheCutoutMeshLeavesOnlyTheOctantWithPositiveXAndNegativeYAndZOpen)
{
    const TQGraphicsPrefabMesh cutout = Sphere::ellipsoid320Mesh(10, true);
    const size_t bodyTriangles = (cutout.indices.size() - Sphere::ellipsoid320CutoutIndexCount(10)) / 3;
    // 4080 indexes less the 90 of the cut faces leave 3990, or 1330 triangles.
    EXPECT_EQ(bodyTriangles * 3, 3990u);
    for (size_t triangle = 0; triangle < bodyTriangles; ++triangle) {
        const Vec3 c = centroid(cutout, triangle);
        // Tested at the centroid because triangles bordering the opening have corners on its edge
        // planes, where a coordinate is zero.
        EXPECT_FALSE(c.x > 0 && c.y < 0 && c.z < 0) << "triangle " << triangle;
    }
    // The whole mesh does cover that octant.
    const TQGraphicsPrefabMesh whole = Sphere::ellipsoid320Mesh(10, false);
    size_t inOctant = 0;
    for (size_t triangle = 0; triangle < whole.indices.size() / 3; ++triangle) {
        const Vec3 c = centroid(whole, triangle);
        inOctant += (c.x > 0 && c.y < 0 && c.z < 0) ? 1 : 0;
    }
    // 1520 triangles in the whole mesh less 1330 in the body is 190. The cut-out therefore drops
    // as many triangles as the octant holds, not merely some of them.
    EXPECT_EQ(inOctant, 1520u - 3990u / 3);
}

TEST(EllipsoidMesh320, VerticesLieOnTheUnitSphereWithTheCentreLast)
{
    const TQGraphicsPrefabMesh mesh = Sphere::ellipsoid320Mesh(10, false);
    // Vertices 0 to 801 make up the surface. Vertex 802 is the centre and is checked apart, since
    // its length is zero.
    for (GLuint vertex = 0; vertex < 802; ++vertex) {
        const Vec3 p = vertexOf(mesh, vertex);
        EXPECT_NEAR(std::sqrt(dot(p, p)), 1.0f, 1e-5f) << vertex;
    }
    const Vec3 south = vertexOf(mesh, 801);
    EXPECT_FLOAT_EQ(south.y, -1.0f);
    const Vec3 centre = vertexOf(mesh, 802);
    // A sum of squares is exactly zero only if all three coordinates are, so no tolerance is
    // needed.
    EXPECT_EQ(dot(centre, centre), 0.0f);
}

TEST(EllipsoidMesh320, EquatorStripsAreSeparatedByRestartIndexesAndCloseTheirBands)
{
    const TQGraphicsPrefabMesh mesh = Sphere::ellipsoid320EquatorsMesh(10);
    std::vector<size_t> restarts;
    for (size_t position = 0; position < mesh.indices.size(); ++position) {
        if (mesh.indices[position] == 65535u)
            restarts.push_back(position);
    }
    // Each band has 80 vertices and a strip of 82 indexes. The first restart is therefore at
    // position 82 and the second at 82 + 1 + 82 = 165; the third strip ends the list without one,
    // giving 248 entries.
    EXPECT_EQ(restarts, (std::vector<size_t>{82, 165}));
    // The last two entries of a strip repeat its first two vertices, which joins the end of the
    // band to its start. Without them a gap one segment wide would stay open.
    EXPECT_EQ(mesh.indices[80], 0u);
    EXPECT_EQ(mesh.indices[81], 1u);
    // The second strip starts right after the restart with vertex 80, the first of its band, and
    // closes on 81 just before the next restart.
    EXPECT_EQ(mesh.indices[83], 80u);
    EXPECT_EQ(mesh.indices[164], 81u);
    // Band 2 carries its marker in x, band 3 in y, -2 before +2.
    EXPECT_EQ(vertexOf(mesh, 80).x, -2.0f);
    EXPECT_EQ(vertexOf(mesh, 81).x, 2.0f);
    EXPECT_EQ(vertexOf(mesh, 160).y, -2.0f);

    const TQGraphicsPrefabMesh outline = Sphere::ellipsoid320OutlineMesh(10);
    // The outline closes in the same way, ending on vertex 1. Its two edges are told apart by z, 0
    // for vertex 0 and 1 for vertex 1.
    EXPECT_EQ(outline.indices.back(), 1u);
    EXPECT_EQ(vertexOf(outline, 1).z, 1.0f);
    EXPECT_EQ(vertexOf(outline, 0).z, 0.0f);
}

TEST(OctahedronMesh, TheCutoutReplacesTheFaceOfItsOctantWithThreeFacesAboutTheCentre)
{
    const TQGraphicsPrefabMesh whole = Sphere::octahedronMesh(false);
    const TQGraphicsPrefabMesh cutout = Sphere::octahedronMesh(true);
    // The first 21 indexes, seven faces, are the same in both meshes, so only the last face
    // differs: 21 + 3 = 24 indexes against 21 + 9 = 30.
    EXPECT_TRUE(std::equal(cutout.indices.begin(), cutout.indices.begin() + 21, whole.indices.begin()));
    // Each new face joins vertex 5 to one edge of the removed face 2, 1, 6 and runs along that
    // edge in the same direction: 2 to 1, 6 to 2 and 1 to 6.
    EXPECT_EQ(std::vector<GLuint>(cutout.indices.end() - 9, cutout.indices.end()),
              (std::vector<GLuint>{5, 2, 1, 5, 6, 2, 5, 1, 6}));
    EXPECT_EQ(std::vector<GLuint>(whole.indices.end() - 3, whole.indices.end()), (std::vector<GLuint>{2, 1, 6}));
}

TEST(OctantRotations, CarryTheCutoutOctantOntoEveryOctantOnce)
{
    const auto matrices = Sphere::octantRotationMatrices();
    std::vector<int> reached;
    for (const GLMatrix4 &matrix : matrices) {
        // The corner (-1, 1, 1) stands for the cut-out octant. The signs after the turn form a
        // number, with 1 for positive x, 2 for y and 4 for z, so the unturned corner gives 6.
        const GLVector4 turned = glMatrixMultiplyVector4(matrix, {{-1, 1, 1, 1}});
        reached.push_back((turned.v[0] > 0 ? 1 : 0) + (turned.v[1] > 0 ? 2 : 0) + (turned.v[2] > 0 ? 4 : 0));
        EXPECT_EQ(matrix.at(3, 3), 1.0f);
    }
    // Sorted because only coverage matters here: eight results equal to 0 to 7 mean that no octant
    // is missed and none is reached twice.
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Coverage alone would not notice two matrices changing places. This pins the fifth one to its
    // octant, (-1, 1, -1).
    const GLVector4 four = glMatrixMultiplyVector4(matrices[4], {{-1, 1, 1, 1}});
    EXPECT_NEAR(four.v[0], -1.0f, 1e-6f);
    EXPECT_NEAR(four.v[1], 1.0f, 1e-6f);
    EXPECT_NEAR(four.v[2], -1.0f, 1e-6f);
}

TEST(PreviewRotation, HoldsItsThreeColumnsWithAPlainFourthRowAndColumn)
{
    const GLMatrix4 matrix = Sphere::previewRotationMatrix();
    EXPECT_FLOAT_EQ(matrix.at(0, 0), 0.882498145f);
    // Entries (2, 1) and (1, 2) mirror each other across the diagonal and have different values,
    // so a transposed matrix fails here.
    EXPECT_FLOAT_EQ(matrix.at(2, 1), 0.865330279f);
    EXPECT_FLOAT_EQ(matrix.at(1, 2), -0.960530519f);
    EXPECT_EQ(matrix.at(3, 0), 0.0f);
    EXPECT_EQ(matrix.at(3, 3), 1.0f);
    EXPECT_EQ(matrix.at(0, 3), 0.0f);
}

TEST(CylinderMesh, SidesComeFirstWithTheWrappingTrianglesInPlace)
{
    const TQGraphicsPrefabMesh mesh = Cylinder::cylinderMesh(4);
    // With four sides, vertices 0 to 3 and 4 to 7 are the two rings, and 8 and 9 the cap centres.
    // Triangles 3 and 7 close the side by returning from the last vertices to 0 and 4; triangles
    // 11 and 15 end the two caps.
    EXPECT_EQ(triangleAt(mesh, 3), (std::array<GLuint, 3>{3, 7, 0}));
    EXPECT_EQ(triangleAt(mesh, 7), (std::array<GLuint, 3>{7, 4, 0}));
    EXPECT_EQ(triangleAt(mesh, 11), (std::array<GLuint, 3>{8, 4, 7}));
    EXPECT_EQ(triangleAt(mesh, 15), (std::array<GLuint, 3>{9, 3, 0}));
    // The first half of the indexes never touches the two cap centres.
    EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.begin() + 24, [](GLuint index) { return index < 8; }));
}

TEST(CylinderMesh, EveryTriangleIsCounterClockwiseSeenFromOutside)
{
    const TQGraphicsPrefabMesh mesh = Cylinder::cylinderMesh(16);
    for (size_t triangle = 0; triangle < mesh.indices.size() / 3; ++triangle) {
        const Vec3 c = centroid(mesh, triangle);
        // Sixteen sides take two triangles each, so triangles 0 to 31 are the side and the rest
        // the caps.
        const bool cap = triangle >= 32;
        // A cap faces along the axis, up or down according to the sign of its own y, and a side
        // triangle faces away from the axis. One fixed direction could not serve both.
        const Vec3 outward = cap ? Vec3{0, c.y, 0} : Vec3{c.x, 0, c.z};
        EXPECT_GT(facing(mesh, triangle, outward), 0.0f) << "triangle " << triangle;
    }
}

TEST(ViewFacingStripMesh, CoversTheSilhouetteOnceFacingTheViewerAndCarriesTheMarker)
{
    const TQGraphicsPrefabMesh mesh = Cylinder::viewFacingStripMesh();
    for (GLuint index = 0; index < mesh.positions.size() / 3; ++index) {
        const Vec3 v = vertexOf(mesh, index);
        // All vertices share one z, which carries the marker and not a depth, so the strip is flat
        // and the winding can be judged from +z alone.
        EXPECT_EQ(v.z, Cylinder::kViewFacingStripMarker) << "vertex " << index;
        EXPECT_EQ(std::fabs(v.y), 1.0f) << "vertex " << index;
        EXPECT_LE(std::fabs(v.x), 1.0f) << "vertex " << index;
    }
    // Counter-clockwise seen from +z, the side the programs turn to the
    // viewer, and together exactly the 2 x 2 rectangle across and along.
    float area = 0.0f;
    std::set<float> across;
    for (size_t triangle = 0; triangle < mesh.indices.size() / 3; ++triangle) {
        const float facingViewer = facing(mesh, triangle, {0, 0, 1});
        EXPECT_GT(facingViewer, 0.0f) << "triangle " << triangle;
        // For a flat triangle, facing along +z is twice the area, hence the half. As no vertex
        // leaves the 2 x 2 square, a total of 4 fails if the triangles merely overlap or merely
        // leave a gap.
        area += 0.5f * facingViewer;
        for (GLuint index : triangleAt(mesh, triangle))
            across.insert(vertexOf(mesh, index).x);
    }
    EXPECT_FLOAT_EQ(area, 4.0f);
    // The middle column lies on the cylinder's front, between the edges.
    EXPECT_EQ(across, (std::set<float>{-1.0f, 0.0f, 1.0f}));
}

TEST(CapsuleMesh, EveryTriangleIsClockwiseSeenFromOutsideAndTheRingsSpanTheHemispheres)
{
    const TQGraphicsPrefabMesh mesh = Cylinder::capsuleMesh();
    for (size_t triangle = 0; triangle < mesh.indices.size() / 3; ++triangle) {
        const Vec3 c = centroid(mesh, triangle);
        // Outward is measured from the centre of the nearer hemisphere, at y 1 or -1. For the
        // straight wall between them this direction is slanted, but the wall's normal has no y
        // part, so the sign stays right.
        const float centreY = c.y > 0 ? 1.0f : -1.0f;
        // The expected sign is the opposite of the cylinder's: these triangles are clockwise from
        // outside, so the two meshes cannot be drawn with the same front-face culling.
        EXPECT_LT(facing(mesh, triangle, {c.x, c.y - centreY, c.z}), 0.0f) << "triangle " << triangle;
    }
    // Vertex 0 comes before the first ring and each ring has 16 vertices, so ring r starts at 1 +
    // 16r. Rings 7 and 8, at vertices 113 and 129, are the two equators.
    EXPECT_FLOAT_EQ(vertexOf(mesh, 1 + 16 * 7).y, 1.0f);  // upper equator
    EXPECT_FLOAT_EQ(vertexOf(mesh, 1 + 16 * 8).y, -1.0f); // lower equator
    // The last of 512 triangles joins the final vertex, 257, to the last ring, 241 to 256, and
    // wraps from its end to its start.
    EXPECT_EQ(triangleAt(mesh, 511), (std::array<GLuint, 3>{257, 241, 256}));
}

TEST(OutlineRingMesh, GoesOnceRoundTheCircleBetweenItsAdjacencyVertices)
{
    const TQGraphicsPrefabMesh mesh = Cylinder::outlineCircleMesh();
    // Of the 35 vertices, 0 and 34 serve only as neighbours for adjacency. The ring itself runs
    // from 1 to 33, and those two meet after 32 steps, to within rounding.
    const Vec3 second = vertexOf(mesh, 1);
    const Vec3 lastButOne = vertexOf(mesh, 33);
    EXPECT_NEAR(second.x, lastButOne.x, 1e-5f);
    EXPECT_NEAR(second.z, lastButOne.z, 1e-5f);
    EXPECT_EQ(vertexOf(mesh, 0).z, 1.0f);
}

TEST(ArrowMesh, RunsWrapAndFaceOutwardExceptTheHiddenTopOfTheShaft)
{
    const TQGraphicsVectorGeometry arrow = TQGraphicsVectorGeometry::arrowWithSegments(32);
    // For n segments the runs hold 6n, 9n - 18 and 3n indexes: 192 + 270 + 96 = 558 for 32. The
    // head therefore starts at 192 + 270 = 462, which is 15n - 18.
    EXPECT_EQ(arrow.shaftElements, 192u);
    EXPECT_EQ(arrow.baseElements, 270u);
    EXPECT_EQ(arrow.headElements, 96u);
    EXPECT_EQ(arrow.firstHeadElement(), 15u * 32 - 18);
    const TQGraphicsPrefabMesh &mesh = arrow.mesh;
    // The last two shaft triangles lead from vertices 31 and 63 back to 0 and 32, closing the
    // side.
    EXPECT_EQ(triangleAt(mesh, 62), (std::array<GLuint, 3>{63, 31, 0}));
    EXPECT_EQ(triangleAt(mesh, 63), (std::array<GLuint, 3>{63, 0, 32}));
    // The head starts at triangle 154 and has 32 triangles, so 185 is its last. It wraps from
    // vertex 95 to 64 and meets the tip, vertex 96.
    EXPECT_EQ(triangleAt(mesh, 185), (std::array<GLuint, 3>{64, 95, 96}));
    EXPECT_EQ(vertexOf(mesh, 96).y, 7.0f);

    for (size_t triangle = 0; triangle < mesh.indices.size() / 3; ++triangle) {
        const size_t index = 3 * triangle;
        const Vec3 c = centroid(mesh, triangle);
        // The runs follow one another in the index list, so a triangle's first index position
        // decides which direction it must face.
        if (index < arrow.firstBaseElement()) {
            EXPECT_GT(facing(mesh, triangle, {c.x, 0, c.z}), 0.0f) << "shaft " << triangle;
        } else if (index < arrow.firstHeadElement()) {
            // These 90 triangles are three times the 30 that a fan over a ring of 32 needs, and
            // every one must face down.
            EXPECT_GT(facing(mesh, triangle, {0, -1, 0}), 0.0f) << "base " << triangle;
        } else {
            // The cone's sides lean outward and upward, so the direction has a radial part and a
            // fixed upward part.
            EXPECT_GT(facing(mesh, triangle, {c.x, 0.5f, c.z}), 0.0f) << "head " << triangle;
        }
    }
}

TEST(TetrahedronMesh, NormalsPointOutOfEachFaceAndFaceOffsetsCountFourVerticesEach)
{
    const auto normals = TQGraphicsPolyhedron::tetrahedronNormals();
    const auto positions = TQGraphicsPolyhedron::tetrahedronPositions();
    // One over the square root of three, so a normal with three such components has length 1.
    const float s = 0.5773503f;
    // Each face's normal points away from the tetrahedron's centre, towards
    // its own face centre (the fourth vertex of the face).
    const std::array<std::array<float, 3>, 4> expected = {{{-s, s, s}, {s, s, -s}, {-s, -s, -s}, {s, -s, s}}};
    // A face takes 12 floats: three corners, then its centre at offset 9. The dot product of
    // normal and face centre is positive only if the normal points away from the origin.
    for (int face = 0; face < 4; ++face) {
        float outwards = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
            outwards += normals[size_t(12 * face + axis)] * positions[size_t(12 * face + 9 + axis)];
        EXPECT_GT(outwards, 0.5f) << "face " << face << " is lit from outside";
    }
    // All four vertices of a face must carry the same normal, otherwise the flat face would be
    // shaded as if it were curved.
    for (int face = 0; face < 4; ++face) {
        for (int vertex = 0; vertex < 4; ++vertex) {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(normals[size_t(12 * face + 3 * vertex + axis)], expected[size_t(face)][size_t(axis)], 1e-6f);
        }
    }
    // Five offsets for four faces: the last is the end, so the size of any face is the difference
    // between neighbouring entries.
    EXPECT_EQ(TQGraphicsPolyhedron::faceOffsets(), (std::array<GLint, 5>{0, 4, 8, 12, 16}));
    const auto indices = TQGraphicsPolyhedron::tetrahedronIndices();
    // Nine indexes belong to each face. Positions 9 to 17, for example, must name vertices 4 to 7,
    // which both divide down to face 1.
    for (size_t index = 0; index < indices.size(); ++index)
        EXPECT_EQ(indices[index] / 4, index / 9) << "index " << index << " stays within its face";
}

TEST(TetrahedronPlacement, TurnsTheCornerUpAndShiftsTheCentre)
{
    const GLMatrix4 model = TQGraphicsPolyhedron::previewModelMatrix();
    const std::array<float, 12> firstColumns = {0.682284f,  -0.9354302f, -0.5911502f, 0.0f,
                                                -1.04532f, -0.7726858f, 0.01622046f, 0.0f,
                                                0.3630357f, -0.4668262f, 1.157704f,  0.0f};
    // The matrix is stored column by column, so each group of four is where one axis goes, with a
    // zero fourth entry.
    for (size_t entry = 0; entry < firstColumns.size(); ++entry)
        EXPECT_NEAR(model.m[entry], firstColumns[entry], 2e-6f) << "entry " << entry;
    // The corner is the sum of the three columns plus the shift. In x the columns cancel and leave
    // 0.39; in y they give -2.175, and adding 0.52 leads to -1.655.
    const GLVector4 corner = glMatrixMultiplyVector4(model, {{1, 1, 1, 1}});
    EXPECT_NEAR(corner.v[0], 0.39f, 1e-3f);
    EXPECT_NEAR(corner.v[1], -1.655f, 1e-3f);
    EXPECT_NEAR(corner.v[2], 0.583f, 1e-3f);
    // The origin is untouched by the turn, so it shows the shift alone.
    const GLVector4 origin = glMatrixMultiplyVector4(model, {{0, 0, 0, 1}});
    EXPECT_NEAR(origin.v[0], 0.39f, 1e-6f);
    EXPECT_NEAR(origin.v[1], 0.52f, 1e-6f);
}

} // namespace
