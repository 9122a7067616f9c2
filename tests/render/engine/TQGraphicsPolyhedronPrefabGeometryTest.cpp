// The arrays a polyhedron prefab uploads, built without a GL context: face
// fans, normals, offsets and the two edge sets, for convex, concave and
// damaged polyhedra.
#include "tests/structure/TQStructureTestEnvironment.h"
#include "tests/support/TQTestLogCapture.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "render/engine/TQGraphicsPolyhedronPrefab.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Reads one vertex from a flat array that holds three floats per vertex, so vertex 3 comes from
// elements 9 to 11. Positions, normals, colours and atom origins all share this stride. Nothing
// checks the range, so the index must be below the array's vertex count.
VectorRec vectorAt(const std::vector<float> &array, std::size_t vertex)
{
    return VectorRec(array[3 * vertex], array[3 * vertex + 1], array[3 * vertex + 2]);
}

// The arrays store floats while the expected values are doubles, so a value such as 1/3 cannot
// match exactly; the tolerance of 1e-5 absorbs that rounding. The label tells apart the many calls
// made within one test.
void expectNear(VectorRec actual, VectorRec expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

// Fixture that supplies a molecule, a coloured host atom, and helpers that turn lists of corner
// atoms into polyhedra and prefabs. The corner sets are centred on the origin, which makes
// centroids and outward directions easy to state in the tests.
class PolyhedronPrefabGeometry : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        molecule = TQMolecule::create();
        // Every polyhedron from polyhedronWithFaces shares this host, so changing it in a test
        // would affect all of them. Tests that hide or damage a host first give that polyhedron
        // its own through setHostAtom.
        host = atomAt(0, 0, 0);
        host->setColor(ColorRec(0.2, 0.4, 0.6, 1.0));
    }

    // An atom whose stored (fractional, for a molecule Cartesian) position is given.
    static std::shared_ptr<TQAtom> atomAt(double x, double y, double z)
    {
        auto atom = TQAtom::create();
        // Both coordinate sets receive the same numbers. That is right for a molecule, but in the
        // crystal test only the fractional set has a meaning, and there the prefab has to derive
        // Cartesian directions from the metric tensor.
        atom->setFracCoordinates(VectorRec(x, y, z));
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        return atom;
    }

    // The face list is copied but its atoms are shared pointers, so a corner moved after this call
    // still moves the corner of the polyhedron. SetUp must have created the host before this is
    // used.
    std::shared_ptr<TQPolyhedron> polyhedronWithFaces(const TQFaceList &faces, int style = 15)
    {
        auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(faces));
        polyhedron->setStyle(style);
        return polyhedron;
    }

    // Corners of a regular tetrahedron round the origin, and its four faces.
    static TQAtomList tetrahedronCorners()
    {
        return {atomAt(1, 1, 1), atomAt(1, -1, -1), atomAt(-1, 1, -1), atomAt(-1, -1, 1)};
    }
    static TQFaceList tetrahedronFaces(const TQAtomList &c)
    {
        // Each loop runs anticlockwise seen from outside. For the first one, (0,-2,-2) x (-2,0,-2)
        // gives (4,4,-4), which points the same way as the face centre (1/3,1/3,-1/3).
        return {{c[0], c[1], c[2]}, {c[0], c[3], c[1]}, {c[0], c[2], c[3]}, {c[1], c[3], c[2]}};
    }

    // +x, -x, +y, -y, +z, -z and the eight triangles.
    static TQAtomList octahedronCorners()
    {
        return {atomAt(1, 0, 0),  atomAt(-1, 0, 0), atomAt(0, 1, 0),
                atomAt(0, -1, 0), atomAt(0, 0, 1),  atomAt(0, 0, -1)};
    }
    static TQFaceList octahedronFaces(const TQAtomList &c)
    {
        TQFaceList faces;
        // The face at index 4*sx + 2*sy + sz uses corners sx, 2+sy and 4+sz; index 5, for example,
        // takes corners 1, 2 and 5. The winding is not uniform: each change of sign along one axis
        // reverses it, so about the centroid half the loops turn one way and half the other.
        // Outward normals therefore cannot come from loop order alone.
        for (int sx = 0; sx < 2; ++sx) {
            for (int sy = 0; sy < 2; ++sy) {
                for (int sz = 0; sz < 2; ++sz)
                    faces.push_back({c[std::size_t(sx)], c[std::size_t(2 + sy)], c[std::size_t(4 + sz)]});
            }
        }
        return faces;
    }

    // The prefab gets style 15 whatever style the polyhedra carry, so differences between tests in
    // edge normals come from the style of the polyhedron. A null structure is replaced by the
    // fixture's molecule, which means this helper cannot be used to test a missing structure.
    std::shared_ptr<TQGraphicsPolyhedronPrefab> build(const TQPolyhedronList &polyhedra,
                                                      const std::shared_ptr<TQStructure> &structure = nullptr)
    {
        auto prefab = TQGraphicsPolyhedronPrefab::createWithStyle(15);
        prefab->buildGeometryForPolyhedra_fromStructure(polyhedra, structure ? structure : molecule);
        return prefab;
    }

    // Every face's normals point away from the centroid, have unit length and
    // stand square to the face's edges in the Cartesian frame of the matrix.
    static void expectOutwardUnitNormals(const TQPolyFaceArrays &arrays, const MatrixRec &cartesian)
    {
        // The offsets hold one more entry than there are faces, and a face ends where the next
        // begins. Writing the bound as face + 1 keeps the unsigned comparison correct when the
        // array is empty.
        for (std::size_t face = 0; face + 1 < arrays.offsets.size(); ++face) {
            const std::size_t first = std::size_t(arrays.offsets[face]);
            // The centre is the last vertex of its face: offsets 0 and 4 give loop vertices 0 to 2
            // and centre 3.
            const std::size_t centre = std::size_t(arrays.offsets[face + 1]) - 1;
            const VectorRec normal = vectorAt(arrays.convexNormals, first);
            EXPECT_NEAR(vectorLength(normal), 1.0, 1e-5) << "face " << face;
            // Only the position goes through the matrix, because the stored normal is already
            // Cartesian. The sign test takes the origin as the centroid, so this helper suits only
            // polyhedra centred there.
            const VectorRec centreCartesian = matrixTimesVector(cartesian, vectorAt(arrays.positions, centre));
            EXPECT_GT(vectorDot(normal, centreCartesian), 0.0) << "face " << face;
            // The last step runs from the final loop vertex to the centre instead of back to the
            // first vertex. The closing edge needs no test of its own, since it lies in the plane
            // of the vectors already checked.
            for (std::size_t vertex = first; vertex < centre; ++vertex) {
                const VectorRec edge = matrixTimesVector(
                    cartesian,
                    vectorSubtract(vectorAt(arrays.positions, vertex + 1), vectorAt(arrays.positions, vertex)));
                EXPECT_NEAR(vectorDot(normal, edge), 0.0, 1e-5) << "face " << face;
            }
        }
    }

    std::shared_ptr<TQMolecule> molecule;
    std::shared_ptr<TQAtom> host;
};

TEST_F(PolyhedronPrefabGeometry, ATetrahedronFansEachFaceRoundItsCentre)
{
    const TQAtomList corners = tetrahedronCorners();
    auto tetrahedron = polyhedronWithFaces(tetrahedronFaces(corners));
    // The setting belongs to the structure and has to be in place before build, which reads it
    // while filling the arrays.
    molecule->setAllowConcavePolyhedra(false);
    const auto prefab = build({tetrahedron});
    const TQPolyFaceArrays &faces = prefab->faceArrays();

    // Each triangular face takes three loop vertices and a centre, hence 4 x 4 = 16 vertices, and
    // three fan triangles, hence 4 x 3 x 3 = 36 indices.
    EXPECT_EQ(faces.vertexCount(), 16u);
    EXPECT_EQ(faces.indices.size(), 36u);
    EXPECT_EQ(faces.offsets, (std::vector<std::int32_t>{0, 4, 8, 12, 16}));
    // Each fan triangle joins two neighbouring loop vertices to the centre, and the third wraps
    // round from vertex 2 to vertex 0. Indices count through the whole buffer, so the last face,
    // which starts at 12, closes with 14, 12, 15.
    EXPECT_EQ(std::vector<std::uint32_t>(faces.indices.begin(), faces.indices.begin() + 9),
              (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3, 2, 0, 3}));
    EXPECT_EQ(std::vector<std::uint32_t>(faces.indices.end() - 3, faces.indices.end()),
              (std::vector<std::uint32_t>{14, 12, 15}));
    expectNear(vectorAt(faces.positions, 1), corners[1]->fracCoordinates(), "second loop vertex");
    expectNear(vectorAt(faces.positions, 3), VectorRec(1.0 / 3, 1.0 / 3, -1.0 / 3), "centre of the first face");
    expectOutwardUnitNormals(faces, matrixIdentity());
    EXPECT_EQ(faces.convexNormals, faces.concaveNormals) << "no concave groups";
    for (std::uint32_t vertex = 0; vertex < faces.vertexCount(); ++vertex) {
        expectNear(vectorAt(faces.colors, vertex), VectorRec(0.2, 0.4, 0.6), "host colour");
        expectNear(vectorAt(faces.atomOrigins, vertex), VectorRec(0, 0, 0), "host position");
    }
    EXPECT_TRUE(prefab->convex());

    const TQPolyEdgeArrays &edges = prefab->edgeArrays();
    // Edges are gathered face by face and shared ones are not merged: 4 faces x 3 edges x 2 ends
    // give 24 vertices, although a tetrahedron has only 6 distinct edges. The second set repeats
    // that count.
    EXPECT_EQ(edges.vertexCount(), 48);
    EXPECT_EQ(edges.firstSetVertices, 24);
    EXPECT_EQ(edges.normals, std::vector<float>(3 * 48, 0.0f)) << "a rendered style has no edge normals";
}

TEST_F(PolyhedronPrefabGeometry, OctahedronNormalsAreCartesianWhilePositionsStayFractional)
{
    auto crystal = TQCrystal::create();
    crystal->setDirectMetricTensor(matrixMake(16.0, 0, 0, 0, 4.0, 0, 0, 0, 9.0)); // a 4, b 2, c 3
    const TQAtomList corners = octahedronCorners();
    const auto prefab = build({polyhedronWithFaces(octahedronFaces(corners))}, crystal);
    const TQPolyFaceArrays &faces = prefab->faceArrays();

    EXPECT_EQ(faces.vertexCount(), 32u);
    EXPECT_EQ(faces.indices.size(), 72u);
    expectNear(vectorAt(faces.positions, 0), corners[0]->fracCoordinates(), "fractional position");
    // The matrix built from the metric tensor takes the fractional positions into the frame of the
    // normals. A normal computed from fractional coordinates would fail the perpendicularity check
    // in this cell.
    expectOutwardUnitNormals(faces, defaultViewMatrix(crystal->directMetricTensor()));
    // The stretched cell tilts the normals away from the fractional diagonal.
    const VectorRec first = vectorAt(faces.convexNormals, 0);
    // The first face cuts the cell axes at 4, 2 and 3, so along those axes its normal is
    // proportional to (1/4, 1/2, 1/3), about (0.38, 0.77, 0.51) at unit length. A normal taken
    // from fractional positions would have equal components of 0.58.
    EXPECT_GT(std::abs(first.x - first.y), 0.1);
}

// An octahedron whose two upper faces on the +y side form a concave group
// (as the polyhedron builder stores one): the faces buffered once more with
// smoothed normals, and the group's boundary in the first edge set.
class ConcavePolyhedronGeometry : public PolyhedronPrefabGeometry
{
protected:
    void SetUp() override
    {
        PolyhedronPrefabGeometry::SetUp();
        corners = octahedronCorners();
        const TQFaceList faces = octahedronFaces(corners);
        // Faces 4 (+x +y +z) and 0 (-x +y +z) share the edge +y +z.
        groupFaces = {faces[4], faces[0]};
        TQFaceList convexFaces;
        for (std::size_t index = 0; index < faces.size(); ++index) {
            if (index != 4 && index != 0)
                convexFaces.push_back(faces[index]);
        }
        // The full list still contains the two group faces, while the convex list set next leaves
        // them out. Style 8 is a translucent one, which the edge normal checks depend on.
        polyhedron = polyhedronWithFaces(faces, 8);
        polyhedron->setConvexFaces(std::make_shared<TQFaceList>(convexFaces));
        polyhedron->setConcaveFaceGroups(std::make_shared<TQFaceGroupList>(TQFaceGroupList{groupFaces}));
        const auto &c = corners;
        // The boundary runs through corners 0, 2, 1, 4 and back to 0. The edge between corners 2
        // and 4 is absent because both faces of the group share it, which makes it interior.
        polyhedron->setConcaveFaceEdges(std::make_shared<TQEdgeGroupList>(
            TQEdgeGroupList{{{c[0], c[2]}, {c[2], c[1]}, {c[1], c[4]}, {c[4], c[0]}}}));
    }

    TQAtomList corners;
    TQFaceList groupFaces;
    std::shared_ptr<TQPolyhedron> polyhedron;
};

TEST_F(ConcavePolyhedronGeometry, GroupFacesAreBufferedAgainWithSmoothedNormals)
{
    const auto prefab = build({polyhedron});
    const TQPolyFaceArrays &faces = prefab->faceArrays();
    EXPECT_FALSE(prefab->convex());
    // Ten buffered faces need eleven offsets, and at four vertices each they fill 40 vertices and
    // 30 fan triangles.
    ASSERT_EQ(faces.offsets.size(), 11u) << "8 flat faces and the 2 group faces again";
    EXPECT_EQ(faces.vertexCount(), 40u);
    EXPECT_EQ(faces.indices.size(), 30u * 3);

    // The eight flat faces occupy vertices 0 to 31, so the two group copies start at 32 and 36.
    const VectorRec upperPlusX = vectorAt(faces.convexNormals, 32); // flat normal of the first group face
    const VectorRec upperMinusX = vectorAt(faces.convexNormals, 36);
    // With outward flat normals of (1,1,1)/√3 and (-1,1,1)/√3, the x parts cancel and the
    // normalized sum is (0, 0.71, 0.71).
    const VectorRec shared = vectorNormalize(vectorAdd(upperPlusX, upperMinusX));
    // Loop +x, +y, +z: +x lies in one face of the group, +y and +z in both.
    expectNear(vectorAt(faces.concaveNormals, 32), upperPlusX, "+x keeps its face's normal");
    expectNear(vectorAt(faces.concaveNormals, 33), shared, "+y is smoothed over both faces");
    expectNear(vectorAt(faces.concaveNormals, 34), shared, "+z is smoothed over both faces");
    expectNear(vectorAt(faces.concaveNormals, 35), upperPlusX, "the centre keeps the flat normal");
    // The smoothing touches only the concave array. The convex array keeps the flat normal at the
    // same vertex, so both kinds of shading can be had from one set of positions.
    expectNear(vectorAt(faces.convexNormals, 33), upperPlusX, "the flat copy of the normal");
}

TEST_F(ConcavePolyhedronGeometry, EdgeSetsFollowTheConcaveSetting)
{
    struct Case {
        bool allowConcave;
        int firstSetEdges;
    };
    // Convex faces (6 x 3) or all faces (8 x 3), each followed by the 4 boundary edges.
    for (const Case &c : {Case{true, 22}, Case{false, 28}}) {
        molecule->setAllowConcavePolyhedra(c.allowConcave);
        const auto prefab = build({polyhedron});
        const TQPolyEdgeArrays &edges = prefab->edgeArrays();
        EXPECT_EQ(edges.firstSetVertices, 2 * c.firstSetEdges) << c.allowConcave;
        // The second set holds the edges of all eight faces, 8 x 3 = 24, whatever the setting. The
        // totals are thus 2 x (22 + 24) = 92 and 2 x (28 + 24) = 104 vertices.
        EXPECT_EQ(edges.vertexCount(), 2 * (c.firstSetEdges + 24)) << c.allowConcave;
        // A translucent style gives every edge its group's unit normal.
        for (int vertex = 0; vertex < edges.vertexCount(); ++vertex)
            EXPECT_NEAR(vectorLength(vectorAt(edges.normals, std::size_t(vertex))), 1.0, 1e-5);
    }
    // The first count takes each group face's own three edges, so the shared edge appears twice;
    // the second takes only the stored boundary.
    EXPECT_EQ(TQGraphicsPolyhedronPrefab::concaveEdgesForPolyhedron(*polyhedron).size(), 6u);
    EXPECT_EQ(TQGraphicsPolyhedronPrefab::smoothConcaveEdgesForPolyhedron(*polyhedron).size(), 4u);
}

TEST_F(PolyhedronPrefabGeometry, FacesOfFewerThanThreeAtomsAreSkipped)
{
    const TQAtomList corners = tetrahedronCorners();
    const TQFaceList intact = tetrahedronFaces(corners);
    TQFaceList damaged = intact;
    // One short face sits between intact ones and two follow at the end, so the comparison also
    // shows that a skipped face leaves no gap in the offsets or indices of the faces after it.
    damaged.insert(damaged.begin() + 1, TQPolyhedronFace{corners[0], corners[1]});
    damaged.push_back(TQPolyhedronFace{corners[2]});
    damaged.push_back(TQPolyhedronFace{});
    molecule->setAllowConcavePolyhedra(false);

    const auto reference = build({polyhedronWithFaces(intact)});
    // The capture begins after the reference is built, so the message looked for below can come
    // only from the damaged polyhedron. Its count of 3 covers the faces of two, one and no atoms.
    TQTestLogCapture log;
    const auto prefab = build({polyhedronWithFaces(damaged)});

    EXPECT_EQ(prefab->faceArrays().offsets, reference->faceArrays().offsets);
    EXPECT_EQ(prefab->faceArrays().indices, reference->faceArrays().indices);
    EXPECT_EQ(prefab->faceArrays().positions, reference->faceArrays().positions);
    EXPECT_EQ(prefab->edgeArrays().positions, reference->edgeArrays().positions);
    EXPECT_EQ(prefab->edgeArrays().firstSetVertices, reference->edgeArrays().firstSetVertices);
    EXPECT_TRUE(
        log.contains(QStringLiteral("TQGraphicsPolyhedronPrefab: 3 face(s) of fewer than three atoms are not drawn")));
}

TEST_F(PolyhedronPrefabGeometry, APlanarFaceIsOutlinedBothWays)
{
    const TQAtomList square = {atomAt(0, 0, 0), atomAt(1, 0, 0), atomAt(1, 1, 0), atomAt(0, 1, 0)};
    // A stray two-atom face does not stop the square counting as the only face.
    auto planar = polyhedronWithFaces({square, {square[0], square[2]}}, 9);
    const auto prefab = build({planar});

    EXPECT_EQ(prefab->faceArrays().vertexCount(), 5u);
    const TQPolyEdgeArrays &edges = prefab->edgeArrays();
    // The first set holds the four edges of the loop and then the same four reversed, 8 edges or
    // 16 vertices, so the reversed loop starts at vertex 8. It runs from corner 0 to corner 3, and
    // its normal is the opposite of the first.
    EXPECT_EQ(edges.firstSetVertices, 16);
    EXPECT_EQ(edges.vertexCount(), 32);
    expectNear(vectorAt(edges.normals, 0), VectorRec(0, 0, -1), "the loop as stored");
    expectNear(vectorAt(edges.normals, 8), VectorRec(0, 0, 1), "the loop reversed");
    expectNear(vectorAt(edges.positions, 8), square[0]->fracCoordinates(), "reversed edges start where the loop ends");
    expectNear(vectorAt(edges.positions, 9), square[3]->fracCoordinates(), "reversed edges start where the loop ends");
}

TEST_F(PolyhedronPrefabGeometry, InvisiblePolyhedraKeepTheirEdgesButNoFaces)
{
    const TQAtomList first = tetrahedronCorners();
    auto hidden = polyhedronWithFaces(tetrahedronFaces(first));
    auto hiddenHost = atomAt(5, 5, 5);
    hiddenHost->setVisible(false);
    // Visibility follows the host atom here, as the assertion below confirms before the test
    // relies on it. The host is placed away from the origin so that its position cannot be
    // mistaken for the centroid.
    hidden->setHostAtom(hiddenHost);
    ASSERT_FALSE(hidden->visible());
    const TQAtomList second = octahedronCorners();
    auto shown = polyhedronWithFaces(octahedronFaces(second));

    const auto prefab = build({hidden, shown});
    EXPECT_EQ(prefab->faceArrays().vertexCount(), 32u);
    expectNear(vectorAt(prefab->faceArrays().positions, 0), second[0]->fracCoordinates(), "the shown polyhedron");
    // 12 and 24 edges per set, the first sets of both before the second sets.
    const TQPolyEdgeArrays &edges = prefab->edgeArrays();
    EXPECT_EQ(edges.firstSetVertices, 2 * 36);
    EXPECT_EQ(edges.vertexCount(), 4 * 36);
    // For edges the origin array holds the polyhedron's centroid, not the host's position as it
    // does for faces; the host of this one is at (5,5,5).
    expectNear(vectorAt(edges.atomOrigins, 0), VectorRec(0, 0, 0), "first the hidden tetrahedron's centroid");
    expectNear(vectorAt(edges.positions, 0), first[0]->fracCoordinates(), "then its first edge");
}

// The edges are gathered concurrently, one task per polyhedron, yet land in
// list order: all first sets, then all second sets.
TEST_F(PolyhedronPrefabGeometry, ManyPolyhedraKeepTheirOrderInTheEdgeBuffers)
{
    constexpr int kCount = 64;
    TQPolyhedronList polyhedra;
    for (int index = 0; index < kCount; ++index) {
        TQAtomList corners = tetrahedronCorners();
        // Only the fractional coordinates move, so the centroids expected below come out only if
        // the builder reads those. All the polyhedra share the host at the origin, which also
        // rules out the host position as their source.
        for (const std::shared_ptr<TQAtom> &corner : corners)
            corner->setFracCoordinates(vectorAdd(corner->fracCoordinates(), VectorRec(10.0 * index, 0, 0)));
        polyhedra.push_back(polyhedronWithFaces(tetrahedronFaces(corners)));
    }
    molecule->setAllowConcavePolyhedra(false);
    const auto prefab = build(polyhedra);
    const TQPolyEdgeArrays &edges = prefab->edgeArrays();
    constexpr int kVerticesPerSet = 24;
    ASSERT_EQ(edges.vertexCount(), 2 * kCount * kVerticesPerSet);
    for (int index = 0; index < kCount; ++index) {
        const VectorRec centroid(10.0 * index, 0, 0);
        for (int set = 0; set < 2; ++set) {
            // A block's start counts whole sets first and then polyhedra: index 3 in the second
            // set begins at (64 + 3) x 24 = 1608. Checking the first and last vertex of each block
            // would reveal tasks that wrote into each other's range.
            const std::size_t first = std::size_t((set * kCount + index) * kVerticesPerSet);
            expectNear(vectorAt(edges.atomOrigins, first), centroid, "the polyhedron's centroid");
            expectNear(vectorAt(edges.atomOrigins, first + kVerticesPerSet - 1), centroid, "to the end of its set");
        }
    }
}

TEST_F(PolyhedronPrefabGeometry, CollinearLeadingAtomsGiveTheZAxis)
{
    // The first three atoms on one line; the fourth lifts the face off it.
    const TQAtomList face = {atomAt(0, 0, 0), atomAt(1, 0, 0), atomAt(2, 0, 0), atomAt(1, 1, 0)};
    auto polyhedron = polyhedronWithFaces({face});
    const auto prefab = build({polyhedron});
    const VectorRec normal = vectorAt(prefab->faceArrays().convexNormals, 0);
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-6);
    EXPECT_NEAR(normal.x, 0.0, 1e-6);
}

// A non-finite coordinate or colour anywhere in a polyhedron leaves that
// polyhedron out entirely, with a log line; its neighbours are drawn.
TEST_F(PolyhedronPrefabGeometry, NonFiniteInputDrawsNothingForThatPolyhedron)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        // The lambdas capture nothing and so convert to plain function pointers. Each receives the
        // host and the corners and spoils just one value.
        void (*damage)(TQAtom &host, const TQAtomList &corners, double bad);
        double bad;
    };
    const Case cases[] = {
        {"corner NaN",
         [](TQAtom &, const TQAtomList &c, double bad) { c[2]->setFracCoordinates(VectorRec(0, bad, 0)); }, nan},
        {"corner infinite",
         [](TQAtom &, const TQAtomList &c, double bad) { c[0]->setFracCoordinates(VectorRec(bad, 0, 0)); }, infinity},
        {"host colour NaN", [](TQAtom &h, const TQAtomList &, double bad) { h.setColor(ColorRec(bad, 0, 0, 1)); }, nan},
        {"host position NaN",
         [](TQAtom &h, const TQAtomList &, double bad) { h.setFracCoordinates(VectorRec(0, 0, bad)); }, nan},
    };
    for (const Case &c : cases) {
        const TQAtomList damagedCorners = tetrahedronCorners();
        auto damaged = polyhedronWithFaces(tetrahedronFaces(damagedCorners));
        auto damagedHost = atomAt(0, 0, 0);
        // A separate host keeps the damage away from the intact polyhedron, which uses the
        // fixture's host.
        damaged->setHostAtom(damagedHost);
        // The damage comes after the polyhedron is made and reaches it through the shared atoms.
        // Corner 2 belongs to three of the four faces, so a finite face remains, and the counts
        // below show that it is dropped as well.
        c.damage(*damagedHost, damagedCorners, c.bad);
        auto intact = polyhedronWithFaces(tetrahedronFaces(tetrahedronCorners()));

        TQTestLogCapture log;
        const auto prefab = build({damaged, intact});
        // These are the counts of a single tetrahedron, so the damaged one has added neither faces
        // nor edges.
        EXPECT_EQ(prefab->faceArrays().vertexCount(), 16u) << c.what;
        EXPECT_EQ(prefab->edgeArrays().vertexCount(), 48) << c.what;
        for (float value : prefab->faceArrays().positions)
            ASSERT_TRUE(std::isfinite(value)) << c.what;
        for (float value : prefab->faceArrays().colors)
            ASSERT_TRUE(std::isfinite(value)) << c.what;
        for (float value : prefab->edgeArrays().positions)
            ASSERT_TRUE(std::isfinite(value)) << c.what;
        EXPECT_TRUE(log.contains(QStringLiteral(
            "TQGraphicsPolyhedronPrefab: A polyhedron with a non-finite coordinate or colour is not drawn")))
            << c.what;
    }
}

TEST_F(PolyhedronPrefabGeometry, NoPolyhedraOrNoStructureGiveEmptyArrays)
{
    EXPECT_EQ(build({})->faceArrays().vertexCount(), 0u);
    EXPECT_EQ(build({})->edgeArrays().vertexCount(), 0);
    // The prefab is built directly because the build helper would put the molecule in place of the
    // null structure. Style 13 differs from the helper's 15 and must survive a build that produces
    // nothing.
    auto prefab = TQGraphicsPolyhedronPrefab::createWithStyle(13);
    prefab->buildGeometryForPolyhedra_fromStructure({polyhedronWithFaces(tetrahedronFaces(tetrahedronCorners()))},
                                                    nullptr);
    EXPECT_EQ(prefab->faceArrays().vertexCount(), 0u);
    EXPECT_EQ(prefab->polyStyle(), 13);
}

} // namespace
