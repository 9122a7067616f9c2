/*
 * Checks how a set of atoms becomes the faces of a polyhedron: dropping inner atoms, merging
 * near-duplicates, finding the hull's flat faces and, when asked for, turning shallow ridges into
 * valleys. Shapes with known face counts and volumes are turned and jittered to get away from the
 * coordinate axes, then built through the polyhedron's initialisers or through single construction
 * steps. The results are judged by face sizes, volume and whether the surface is closed. Later
 * tests cover rebuilding an existing polyhedron and building many at once on several threads.
 */
#include "PolyhedronTestSupport.h"

#include "foundation/VectorMath.h"
#include "platform/TQConcurrent.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using TQPolyhedronHullTest = PolyhedronTest;

constexpr double kTolerance = 0.025; // the structure's factory out-of-plane tolerance

// A rotation about an axis through the origin, so that no test leans on
// faces lying along the coordinate axes.
VectorRec rotated(VectorRec p, VectorRec axis, double degrees)
{
    // The rotation formula p cos a + (k x p) sin a + k (k . p)(1 - cos a) holds only for a unit
    // axis, so callers may pass an axis of any length but zero.
    const VectorRec k = vectorNormalize(axis);
    const double a = degrees * M_PI / 180.0;
    const VectorRec cross = vectorCross(k, p);
    return vectorAdd(vectorAdd(vectorScale(p, std::cos(a)), vectorScale(cross, std::sin(a))),
                     vectorScale(k, vectorDot(k, p) * (1.0 - std::cos(a))));
}

TQAtomList rotatedAtoms(const std::vector<VectorRec> &points, VectorRec axis, double degrees, VectorRec shift = {})
{
    TQAtomList atoms;
    for (const VectorRec &p : points) {
        // The shift comes after the turn, so it is the place where the shape's centre ends up.
        const VectorRec q = vectorAdd(rotated(p, axis, degrees), shift);
        atoms.push_back(PolyhedronTest::atomAt(q.x, q.y, q.z));
    }
    return atoms;
}

std::vector<VectorRec> cubePoints(double e)
{
    std::vector<VectorRec> points;
    // Bits 0, 1 and 2 of the index choose the side in x, y and z: index 5 gives (+, -, +) times e
    // / 2. So points 0 and 1 share an edge, and points 0 to 3 form the face at the lowest z. Later
    // tests rely on this order.
    for (int i = 0; i < 8; ++i)
        points.push_back(VectorRec(e * ((i & 1) - 0.5), e * (((i >> 1) & 1) - 0.5), e * (((i >> 2) & 1) - 0.5)));
    return points;
}

std::vector<VectorRec> octahedronPoints(double r)
{
    // Here r is the distance from the centre to a corner, not the edge length; the volume is 4/3
    // r^3.
    return {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
}

size_t facesOfSize(const TQFaceList &faces, size_t size)
{
    return size_t(std::count_if(faces.begin(), faces.end(), [size](const auto &face) { return face.size() == size; }));
}

// The same faces, whatever their order and the order of their atoms.
bool sameFaces(const TQFaceList &a, const TQFaceList &b)
{
    // With equal counts, looking up each face of a in b is enough, provided that a does not list a
    // face twice.
    return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&b](const TQPolyhedronFace &face) {
        return std::any_of(b.begin(), b.end(),
                           [&face](const TQPolyhedronFace &other) { return TQPolyhedron::isFace_identicalToFace(face, other); });
    });
}

// Each face a loop: neighbouring atoms joined by an edge of the given length.
void expectLoopsWithEdge(const TQFaceList &faces, double edge)
{
    for (const TQPolyhedronFace &face : faces) {
        // The modulo closes the loop from the last atom to the first. A face in the wrong order
        // would step across a diagonal, 2.83 instead of 2 for a cube of edge 2, far outside the
        // tolerance.
        for (size_t k = 0; k < face.size(); ++k)
            EXPECT_NEAR(vectorDistance(face[k]->orthoCoordinates(), face[(k + 1) % face.size()]->orthoCoordinates()),
                        edge, 0.05);
    }
}

} // namespace

// ---- The convex hull -----------------------------------------------------------------------

TEST_F(TQPolyhedronHullTest, SixAxialAtomsGiveAnOctahedron)
{
    const auto host = atomAt(0, 0, 0);
    const TQAtomList corners = octahedronCorners();
    const auto octahedron = TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(host, corners, false, kTolerance);
    ASSERT_TRUE(octahedron);
    const TQFaceList &faces = *octahedron->faces();
    EXPECT_EQ(faces.size(), 8u);
    EXPECT_EQ(facesOfSize(faces, 3), 8u);
    EXPECT_TRUE(isClosedSurface(faces));
    EXPECT_EQ(octahedron->coordination(), 6);
    // Eight triangles have 24 sides, and each edge is shared by two of them: 24 / 2 = 12.
    EXPECT_EQ(octahedron->allEdges()->size(), 12u);
    // With corners at distance 1 the volume is 4/3.
    EXPECT_NEAR(octahedron->volume(), 4.0 / 3.0, 1e-9);
    EXPECT_EQ(octahedron->faceSummaryAsString(), QStringLiteral("8 x 3-vertex faces"));
    EXPECT_EQ(octahedron->hostAtom(), host);
    EXPECT_EQ(octahedron->style(), 15) << "class-wide defaults applied";
    EXPECT_FALSE(octahedron->isConcave());
}

TEST_F(TQPolyhedronHullTest, InnerSeventhAtomIsDropped)
{
    const auto host = atomAt(0, 0, 0);
    TQAtomList atoms = octahedronCorners();
    // This atom is about 0.35 from the centre, while the corners are at 1, so there is a clear gap
    // between the two shells.
    const auto inner = atomAt(0.2, 0.2, 0.2);
    atoms.push_back(inner);

    const TQAtomList outer = TQPolyhedron::externalVerticesForInputVertices_centrePoint(atoms, VectorRec());
    EXPECT_EQ(outer.size(), 6u);
    // Sets are compared because the outer vertices may come back in another order than they went
    // in.
    EXPECT_EQ(atomSet(outer), atomSet(TQAtomList(atoms.begin(), atoms.begin() + 6)));

    const auto octahedron = TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(host, atoms, false, kTolerance);
    ASSERT_TRUE(octahedron);
    EXPECT_EQ(octahedron->faces()->size(), 8u);
    EXPECT_EQ(octahedron->coordination(), 6);
    // Leaving the atom out of the faces is not enough; it must also be gone from the polyhedron's
    // own vertices.
    EXPECT_FALSE(atomSet(*octahedron->vertexAtoms()).count(inner.get()));
}

TEST_F(TQPolyhedronHullTest, OuterVerticesKeepShellsWithoutAGap)
{
    // All at nearly one distance: nothing is tested, nothing dropped; the
    // order is farthest from the vertices' centroid first.
    const TQAtomList atoms = atomsAt({{1, 0, 0}, {0, 1.01, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
    const TQAtomList outer = TQPolyhedron::externalVerticesForInputVertices_centrePoint(atoms, VectorRec());
    ASSERT_EQ(outer.size(), 6u);
    // The atom at 1.01 is the farthest from the centroid, so it moves to the front.
    EXPECT_EQ(outer[0], atoms[1]);

    const TQAtomList three = atomsAt({{1, 0, 0}, {0, 1, 0}, {0, 0, 0.1}});
    // Three atoms are returned as given, even though the third is far closer to the centre;
    // dropping it would leave no face. Two atoms give an empty list.
    EXPECT_EQ(TQPolyhedron::externalVerticesForInputVertices_centrePoint(three, VectorRec()), three);
    EXPECT_TRUE(TQPolyhedron::externalVerticesForInputVertices_centrePoint(atomsAt({{1, 0, 0}, {0, 1, 0}}), VectorRec()).empty());
}

TEST_F(TQPolyhedronHullTest, CubeCornersGiveSixSquareFaces)
{
    // The angle is zero, so the axis has no effect and the cube stays along the coordinate axes.
    // The turned cases have a test of their own.
    const TQAtomList corners = rotatedAtoms(cubePoints(2.0), VectorRec(1, 2, 3), 0.0);
    const auto cube = TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(atomAt(0, 0, 0), corners, false, kTolerance);
    ASSERT_TRUE(cube);
    const TQFaceList &faces = *cube->faces();
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_EQ(facesOfSize(faces, 4), 6u);
    // Four atoms to a face do not prove their order; this makes sure that the outline follows the
    // square's sides.
    expectLoopsWithEdge(faces, 2.0);
    EXPECT_TRUE(isClosedSurface(faces));
    EXPECT_NEAR(cube->volume(), 8.0, 1e-9);
    EXPECT_EQ(cube->faceSummaryAsString(), QStringLiteral("6 x 4-vertex faces"));
}

TEST_F(TQPolyhedronHullTest, TurnedShapesGiveTheSameHulls)
{
    // A turn of 120 degrees about (1, 1, 1) swaps the coordinate axes among themselves, so the
    // cube falls back onto itself up to rounding. The other turns tilt the faces away from the
    // axes.
    const struct {
        VectorRec axis;
        double degrees;
    } turns[] = {{{1, 2, 3}, 17.0}, {{0, 1, 0}, 45.0}, {{1, 1, 1}, 120.0}, {{-3, 1, 0.5}, 73.0}};
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.degrees);
        const auto cube = TQPolyhedron::createWithVertices_concavity_tolerance(
            rotatedAtoms(cubePoints(2.0), turn.axis, turn.degrees), false, kTolerance);
        ASSERT_TRUE(cube);
        EXPECT_EQ(facesOfSize(*cube->faces(), 4), 6u);
        EXPECT_NEAR(cube->volume(), 8.0, 1e-9);

        const auto octahedron = TQPolyhedron::createWithVertices_concavity_tolerance(
            rotatedAtoms(octahedronPoints(1.9), turn.axis, turn.degrees), false, kTolerance);
        ASSERT_TRUE(octahedron);
        EXPECT_EQ(facesOfSize(*octahedron->faces(), 3), 8u);
        EXPECT_TRUE(isClosedSurface(*octahedron->faces()));
    }
}

TEST_F(TQPolyhedronHullTest, FlatAndTetrahedralSets)
{
    // Four corners of a square within the tolerance: one face, in loop order.
    const TQAtomList square = atomsAt({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0.01}, {0, -1, 0}});
    const TQFaceList flat = TQPolyhedron::externalFacesForVertexAtoms_tolerance(square, kTolerance);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0], (TQPolyhedronFace{square[0], square[2], square[1], square[3]}));

    const TQAtomList t = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const TQFaceList tetrahedron = TQPolyhedron::externalFacesForVertexAtoms_tolerance(t, kTolerance);
    // Four atoms that are not flat give all four triples, in index order. The comparison is exact,
    // so the order of faces and atoms is part of what is held.
    EXPECT_EQ(tetrahedron, (TQFaceList{{t[0], t[1], t[2]}, {t[0], t[1], t[3]}, {t[0], t[2], t[3]}, {t[1], t[2], t[3]}}));

    const TQAtomList triangle = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(TQPolyhedron::externalFacesForVertexAtoms_tolerance(triangle, kTolerance), TQFaceList{triangle});
}

TEST_F(TQPolyhedronHullTest, AtomsCloserThanATenthOfAnAngstromAreOneVertex)
{
    // The second offset has length sqrt(0.0009 + 0.0036 + 0.0036) = 0.09, just under the merging
    // distance of 0.1, though no single component comes near it.
    const struct {
        const char *name;
        VectorRec offset;
    } cases[] = {
        {"0.05 A apart", {0.05, 0, 0}},
        {"0.09 A apart, sideways", {0.03, 0.06, -0.06}},
        {"on top of each other", {0, 0, 0}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        TQAtomList atoms = octahedronCorners(1.5);
        const VectorRec p = vectorAdd(atoms[2]->orthoCoordinates(), entry.offset);
        const auto twin = atomAt(p.x, p.y, p.z);
        // The twin is inserted right behind its original, so atoms[2] still names the original
        // below.
        atoms.insert(atoms.begin() + 3, twin);
        const auto polyhedron =
            TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(atomAt(0, 0, 0), atoms, false, kTolerance);
        ASSERT_TRUE(polyhedron);
        EXPECT_EQ(polyhedron->faces()->size(), 8u);
        EXPECT_EQ(polyhedron->coordination(), 6);
        // Each count is 0 or 1, so unequal counts mean that exactly one of the pair is used. Which
        // one is left open.
        EXPECT_NE(atomSet(*polyhedron->vertexAtoms()).count(twin.get()),
                  atomSet(*polyhedron->vertexAtoms()).count(atoms[2].get()))
            << "one of the two is kept";
        EXPECT_TRUE(isClosedSurface(*polyhedron->faces()));
    }

    // What is left after merging must still span a face.
    const TQAtomList pair = atomsAt({{0, 0, 0}, {0.05, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(TQPolyhedron::externalFacesForVertexAtoms_tolerance(pair, kTolerance).empty());
}

TEST_F(TQPolyhedronHullTest, CornersOffTheirFacesWithinTheToleranceStaySquares)
{
    // A constant seed makes the run repeatable with a given standard library; the distribution's
    // exact numbers may differ between libraries.
    std::mt19937 random(7);
    // Up to 0.008 along each axis moves a corner by at most about 0.014, less than the tolerance
    // of 0.025.
    std::uniform_real_distribution<double> jitter(-0.008, 0.008);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<VectorRec> points = cubePoints(2.2);
        for (VectorRec &p : points)
            p = vectorAdd(p, VectorRec(jitter(random), jitter(random), jitter(random)));
        const auto cube = TQPolyhedron::createWithVertices_concavity_tolerance(rotatedAtoms(points, {2, -1, 1}, 31.0 * round),
                                                                               false, kTolerance);
        ASSERT_TRUE(cube);
        EXPECT_EQ(facesOfSize(*cube->faces(), 4), 6u);
        EXPECT_TRUE(isClosedSurface(*cube->faces()));
        // The jitter alters the volume slightly, so it is compared with 2.2 cubed, 10.648, only to
        // within 0.2.
        EXPECT_NEAR(cube->volume(), 2.2 * 2.2 * 2.2, 0.2);
    }
}

TEST_F(TQPolyhedronHullTest, NearlyFlatAndDuplicatedVertexSetsGiveClosedHullsOrNone)
{
    // Cubes, octahedra and square antiprisms with corners pushed off their
    // faces by amounts around every threshold of the construction, extra atoms
    // in faces and on edges, and near-duplicates. Whatever is built must be a
    // closed surface over the corners that enclose the right volume; the
    // construction may refuse a set, but must never hang or crash.
    std::mt19937 random(2024);
    // Serves for the corner shifts, the near-duplicates and the rotations, so adding or removing a
    // draw changes all the shapes that follow.
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The steps run from corners exactly in their faces to shifts eight times the tolerance of
    // 0.025.
    const double offFace[] = {0.0, 1e-7, 5e-4, 0.001, 0.0015, 0.01, 0.02, 0.03, 0.06, 0.2};
    int built = 0, attempts = 0;
    for (const double off : offFace) {
        for (int shape = 0; shape < 3; ++shape) {
            for (int round = 0; round < 12; ++round) {
                SCOPED_TRACE(testing::Message() << "off " << off << " shape " << shape << " round " << round);
                std::vector<VectorRec> points;
                double volume = 0.0;
                if (shape == 0) {
                    points = cubePoints(2.0);
                    volume = 8.0;
                } else if (shape == 1) {
                    points = octahedronPoints(2.0);
                    // The volume 4/3 r^3 with r = 2.
                    volume = 4.0 / 3.0 * 8.0;
                } else {
                    // Eight corners in steps of 45 degrees, alternately below and above: the even
                    // ones form one square, the odd ones another turned by 45 degrees. The volume
                    // stays 0 here and is not compared later.
                    for (int i = 0; i < 8; ++i) {
                        const double a = M_PI / 4.0 * i;
                        points.push_back(VectorRec(2.0 * std::cos(a), 2.0 * std::sin(a), i % 2 ? 1.0 : -1.0));
                    }
                }
                // The shift comes before the extra atoms are added, so those are placed relative
                // to the moved corners.
                for (VectorRec &p : points)
                    p = vectorAdd(p, vectorScale(VectorRec(unit(random), unit(random), unit(random)), off));
                // The rounds take turns: remainder 0 leaves the corners alone, 1 adds a
                // near-duplicate, and 2 adds atoms on an edge and in a face, for the cube only.
                if (round % 3 == 1) {
                    // A near-duplicate of a corner.
                    const VectorRec &p = points[size_t(round) % points.size()];
                    // Up to 0.04 along each axis puts the extra atom at most about 0.07 from the
                    // corner, within the merging distance of 0.1.
                    points.push_back(vectorAdd(p, vectorScale(VectorRec(unit(random), unit(random), unit(random)), 0.04)));
                }
                if (round % 3 == 2 && shape == 0) {
                    // An atom in the middle of an edge and one in the middle of a face.
                    points.push_back(vectorMidpoint(points[0], points[1]));
                    // Points 0 to 3 are the corners of the cube's lowest face, so their mean is
                    // the middle of that face.
                    points.push_back(vectorScale(vectorAdd(vectorAdd(points[0], points[1]), vectorAdd(points[2], points[3])), 0.25));
                }
                const TQAtomList atoms = rotatedAtoms(points, {unit(random), unit(random), 1.0}, 360.0 * unit(random));
                const auto polyhedron =
                    TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(atomAt(0, 0, 0), atoms, false, kTolerance);
                // Refused sets count as attempts too, so the share built can be judged at the end.
                ++attempts;
                if (!polyhedron)
                    continue;
                ++built;
                const TQFaceList &faces = *polyhedron->faces();
                EXPECT_TRUE(isClosedSurface(faces));
                for (const TQPolyhedronFace &face : faces)
                    EXPECT_GE(face.size(), 3u);
                // Both sets are ordered by pointer, and std::includes needs sorted ranges. The
                // faces may use fewer atoms than were given but none from elsewhere.
                const std::set<const TQAtom *> given = atomSet(atoms), used = atomSetOfFaces(faces);
                EXPECT_TRUE(std::includes(given.begin(), given.end(), used.begin(), used.end()));
                if (shape < 2) {
                    // The margin grows with the shift, since moved corners change the volume: 0.3
                    // for exact shapes and 4.3 at a shift of 0.2.
                    EXPECT_NEAR(polyhedron->volume(), volume, 0.3 + 20.0 * off);
                }
            }
        }
    }
    // Ten shifts, three shapes and twelve rounds make 360 attempts, so more than 324 must be
    // built. Without this bound, a construction that refused every set would pass.
    EXPECT_GT(built, attempts * 9 / 10) << built << " of " << attempts << " built";
}

TEST_F(TQPolyhedronHullTest, AtomInTheMiddleOfAnEdgeJoinsBothFacesOfTheEdge)
{
    // The two faces on that edge have three atoms in common, all on the edge:
    // they are two faces, not one plane found twice.
    TQAtomList atoms = rotatedAtoms(cubePoints(2.0), {1, -2, 0.5}, 23.0);
    // Points 0 and 1 differ only in x before the turn, so they are the two ends of one cube edge.
    const VectorRec middle = vectorMidpoint(atoms[0]->orthoCoordinates(), atoms[1]->orthoCoordinates());
    const auto onEdge = atomAt(middle.x, middle.y, middle.z);
    atoms.push_back(onEdge);
    const auto polyhedron = TQPolyhedron::createWithVertices_concavity_tolerance(atoms, false, kTolerance);
    ASSERT_TRUE(polyhedron);
    const TQFaceList &faces = *polyhedron->faces();
    EXPECT_EQ(faces.size(), 6u);
    // The extra atom belongs to the outline of both faces on its edge, giving two faces of five
    // atoms; the other four keep their corners.
    EXPECT_EQ(facesOfSize(faces, 5), 2u);
    EXPECT_EQ(facesOfSize(faces, 4), 4u);
    EXPECT_TRUE(isClosedSurface(faces));
    // The atom on the edge counts as a vertex although it adds no corner to the shape: 8 + 1 = 9.
    // The volume is still that of the cube.
    EXPECT_EQ(polyhedron->coordination(), 9);
    EXPECT_NEAR(polyhedron->volume(), 8.0, 1e-9);
}

TEST_F(TQPolyhedronHullTest, TrianglesOfNearlyFlatCornersCloseTheHull)
{
    // Corners of a cube pushed off their faces by up to 0.03 A, with an atom
    // near the middle of one face: triangles taken one at a time over such
    // corners leave holes and overlaps.
    const TQAtomList atoms = atomsAt({{1.3736450283247121, 0.65991775840919975, 0.89197724976709702},
                                      {-0.55765274770635587, 1.1744365335028701, 1.1737753063553613},
                                      {0.83128215076679934, -1.2621477923243074, 0.81549660382874511},
                                      {-1.0735523123978838, -0.79050182526021362, 1.0917822944793323},
                                      {-0.85584681129801554, 1.2710448365007041, -0.790293920182224},
                                      {1.0446789892320916, 0.76745985977542441, -1.1065946511971012},
                                      {0.58004230292329972, -1.1408326776124369, -1.2015723840200623},
                                      {-1.3610685968159195, -0.62996356340724569, -0.87362547955671377},
                                      {-0.39051314694630984, -0.88539812050984112, -1.037598931788388}});
    // This step takes its atoms as already unique; merging near-duplicates is left to whoever
    // calls it.
    const TQFaceList triangles = TQPolyhedron::externalTrianglesForUniqueVertexAtoms(atoms);
    EXPECT_TRUE(isClosedSurface(triangles));
    EXPECT_EQ(facesOfSize(triangles, 3), triangles.size());
    // The plain triangles and the faces grouped within the tolerance are measured alike. A hole or
    // an overlap in either would move the volume away from about 8.
    for (const TQFaceList &faces : {triangles, TQPolyhedron::externalFacesForVertexAtoms_tolerance(atoms, kTolerance)}) {
        const auto polyhedron = TQPolyhedron::createWithHostAtom_faces(nullptr, std::make_shared<TQFaceList>(faces));
        EXPECT_NEAR(polyhedron->volume(), 8.0, 0.25);
    }
}

TEST_F(TQPolyhedronHullTest, VerticesWithoutFiniteCoordinatesBuildNothing)
{
    // Comparisons with NaN are false, and infinity spoils differences and means, so a distance
    // check alone may not stop such values.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double value : bad) {
        TQAtomList atoms = octahedronCorners();
        atoms[3]->setOrthoCoordinates(VectorRec(0, value, 0));
        // An atom near the centre gives the set an inner and an outer shell, so the sorting of
        // vertices meets the bad coordinate as well.
        atoms.push_back(atomAt(0.1, 0.1, 0.1));
        EXPECT_FALSE(TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(atomAt(0, 0, 0), atoms, false, kTolerance));
        EXPECT_TRUE(TQPolyhedron::externalFacesForVertexAtoms_tolerance(atoms, kTolerance).empty());
        EXPECT_TRUE(TQPolyhedron::externalTrianglesForUniqueVertexAtoms(atoms).empty());
    }
    // A host without a place cannot sort inner from outer vertices.
    TQAtomList atoms = octahedronCorners();
    atoms.push_back(atomAt(0.1, 0.1, 0.1));
    // Here all the vertices are finite and only the host is not, so the refusal must come from the
    // centre point.
    const auto lostHost = atomAt(0, 0, 0);
    lostHost->setOrthoCoordinates(VectorRec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    EXPECT_FALSE(TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(lostHost, atoms, false, kTolerance));
}

TEST_F(TQPolyhedronHullTest, TooFewVerticesBuildNothing)
{
    const auto host = atomAt(0, 0, 0);
    EXPECT_FALSE(TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(host, {}, false, kTolerance));
    EXPECT_FALSE(TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(host, atomsAt({{1, 0, 0}, {0, 1, 0}}), false,
                                                                               kTolerance));
    // Three atoms go in, but the first two are 0.02 apart and merge, which leaves two vertices.
    EXPECT_FALSE(TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(
        host, atomsAt({{1, 0, 0}, {1.02, 0, 0}, {0, 1, 0}}), false, kTolerance));
    EXPECT_FALSE(TQPolyhedron::createWithVertices_concavity_tolerance(atomsAt({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}),
                                                                      false, kTolerance))
        << "atoms on one line";

    // Three atoms make one triangular face around the host.
    const auto triangle =
        TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(host, atomsAt({{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}), false,
                                                                      kTolerance);
    ASSERT_TRUE(triangle);
    EXPECT_EQ(triangle->faces()->size(), 1u);
    // A single flat face encloses nothing, so the volume is zero even though the polyhedron itself
    // is valid.
    EXPECT_EQ(triangle->volume(), 0.0);
}

TEST_F(TQPolyhedronHullTest, FaceSearchThroughOneTriple)
{
    const TQAtomList corners = cubeCorners(2.0);
    std::unique_ptr<PolyhedronSearchDataRec> data = TQPolyhedron::createSearchDataWithVertexAtoms(corners);

    // The bottom face is found from its three lowest corners, with its fourth.
    const auto bottom = TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 1, 2, data.get(), kTolerance);
    ASSERT_TRUE(bottom);
    // The search starts from three corners and adds every other corner in the same plane, so the
    // result holds all four, lowest index first.
    EXPECT_EQ(bottom->indices, (std::vector<int64_t>{0, 1, 2, 3}));
    // A face is handed out only for its three lowest indices. A loop over all triples thus meets
    // each face once, with no need to remove repeats.
    EXPECT_FALSE(TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 1, 3, data.get(), kTolerance))
        << "found already from (0, 1, 2)";
    EXPECT_FALSE(TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 3, 5, data.get(), kTolerance))
        << "a plane with corners on both sides";
    EXPECT_FALSE(TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 3, 7, data.get(), kTolerance))
        << "a plane through the centre";
    // Missing search data and an index past the last corner, 8 with eight corners, must give no
    // face.
    EXPECT_FALSE(TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 1, 2, nullptr, kTolerance));
    EXPECT_FALSE(TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(0, 1, 8, data.get(), kTolerance));

    // The triangle search does not gather the fourth corner, so a triple refused above for the
    // square is a face here.
    EXPECT_TRUE(TQPolyhedron::generateExternalTriangularFaceWithVertex1_vertex2_vertex3_searchData(0, 1, 3, data.get()))
        << "half of the bottom face";
    EXPECT_FALSE(TQPolyhedron::generateExternalTriangularFaceWithVertex1_vertex2_vertex3_searchData(0, 3, 5, data.get()));
    EXPECT_FALSE(TQPolyhedron::generateExternalTriangularFaceWithVertex1_vertex2_vertex3_searchData(0, 1, 2, nullptr));
    TQPolyhedron::discardSearchData(std::move(data));
}

TEST_F(TQPolyhedronHullTest, TriangulatedHullCoversEachSquareOnce)
{
    const TQAtomList corners = cubeCorners(2.0);
    const TQFaceList triangles = TQPolyhedron::externalTrianglesForUniqueVertexAtoms(corners);
    // Each of the six squares is split into two triangles, 6 * 2 = 12. Taking both diagonals of a
    // square would give more, and overlapping ones.
    EXPECT_EQ(triangles.size(), 12u);
    EXPECT_EQ(facesOfSize(triangles, 3), 12u);
    EXPECT_TRUE(isClosedSurface(triangles));
    EXPECT_EQ(triangles[0], (TQPolyhedronFace{corners[0], corners[1], corners[2]})) << "in index order";
    EXPECT_NEAR(TQPolyhedron::createWithHostAtom_faces(nullptr, std::make_shared<TQFaceList>(triangles))->volume(), 8.0, 1e-9);
}

TEST_F(TQPolyhedronHullTest, ConcaveGroupingNeedsMoreThanSixFaces)
{
    // Grouping is asked for, but a cube has only six faces. The group lists are then not made at
    // all, which is different from being made and empty.
    const auto cube = TQPolyhedron::createWithVertices_concavity_tolerance(rotatedAtoms(cubePoints(3.0), {1, 0, 0}, 10.0), true,
                                                                           kTolerance);
    ASSERT_TRUE(cube);
    EXPECT_EQ(facesOfSize(*cube->faces(), 4), 6u);
    EXPECT_FALSE(cube->isConcave());
    EXPECT_FALSE(cube->convexFaces());
    EXPECT_FALSE(cube->concaveFaceEdges());
}

TEST_F(TQPolyhedronHullTest, ConcaveGroupingTurnsAShallowRidgeIntoAValley)
{
    // Two large hull triangles meet at an edge at less than 40 degrees: the
    // group replaces them by the two triangles on the other diagonal.
    const TQAtomList atoms = atomsAt({{-1, 2, 0.5}, {-2.5, -0.5, 0}, {-1.5, -1.5, -3}, {-1, 3, 2}, {1, -3, -2}, {-3, 1, 0}});
    const TQFaceList hull = TQPolyhedron::externalFacesForVertexAtoms_tolerance(atoms, kTolerance);
    // The hull is kept to compare with: six corners joined by triangles only give 2 * 6 - 4 = 8
    // faces.
    ASSERT_EQ(hull.size(), 8u);

    const auto polyhedron = TQPolyhedron::createWithVertices_concavity_tolerance(atoms, true, kTolerance);
    ASSERT_TRUE(polyhedron);
    const TQFaceList &faces = *polyhedron->faces();
    // Two faces are replaced by two, so the count does not change; only the comparison with the
    // hull's faces shows the valley.
    EXPECT_EQ(faces.size(), 8u);
    EXPECT_TRUE(isClosedSurface(faces));
    EXPECT_EQ(polyhedron->coordination(), 6);
    ASSERT_TRUE(polyhedron->isConcave());
    ASSERT_EQ(polyhedron->concaveFaceGroups()->size(), 1u);
    const TQFaceList &valley = polyhedron->concaveFaceGroups()->front();
    ASSERT_EQ(valley.size(), 2u);
    for (const TQPolyhedronFace &face : valley) {
        EXPECT_FALSE(std::any_of(hull.begin(), hull.end(), [&face](const auto &known) {
            return TQPolyhedron::isFace_identicalToFace(known, face);
        })) << "a face of no hull";
    }
    // The convex faces are those left outside the group: 8 - 2 = 6. They still touch all six
    // atoms.
    EXPECT_EQ(polyhedron->convexFaces()->size(), 6u);
    EXPECT_EQ(atomSetOfFaces(*polyhedron->convexFaces()).size(), 6u);
    // The group's rim: the four outer edges of the two triangles, in one loop.
    ASSERT_EQ(polyhedron->concaveFaceEdges()->size(), 1u);
    const TQEdgeList &rim = polyhedron->concaveFaceEdges()->front();
    // Two triangles have six sides, and the diagonal they share takes two away, leaving four open
    // edges.
    ASSERT_EQ(rim.size(), 4u);
    // The modulo also checks that the last edge returns to the start of the first.
    for (size_t k = 0; k < rim.size(); ++k)
        EXPECT_EQ(rim[k][1], rim[(k + 1) % rim.size()][0]);
    EXPECT_EQ(atomSet({rim[0][0], rim[1][0], rim[2][0], rim[3][0]}), atomSetOfFaces(valley));

    // Made again without grouping, the old groups go with the old faces.
    ASSERT_TRUE(polyhedron->generateFacesWithVertices_concavity_tolerance(atoms, false, kTolerance));
    EXPECT_TRUE(sameFaces(*polyhedron->faces(), hull));
    EXPECT_FALSE(polyhedron->isConcave());
    EXPECT_FALSE(polyhedron->convexFaces());

    // Without a shallow ridge nothing is grouped, though the grouping was made.
    const auto octahedron = TQPolyhedron::createWithVertices_concavity_tolerance(octahedronCorners(2.0), true, kTolerance);
    ASSERT_TRUE(octahedron);
    EXPECT_EQ(octahedron->faces()->size(), 8u);
    // A polyhedron counts as concave as soon as the grouping was made, even with no group in it.
    // Code that needs a real valley has to look at the groups themselves.
    EXPECT_TRUE(octahedron->isConcave());
    EXPECT_TRUE(octahedron->concaveFaceGroups()->empty());
    EXPECT_EQ(octahedron->convexFaces()->size(), 8u);
}

TEST_F(TQPolyhedronHullTest, ConcaveGroupsThatWouldMeetAtOneEdgeKeepTheHull)
{
    // Two ridges are turned in one after the other, and their valleys would
    // run along one edge: four faces on one edge is no solid's surface.
    const TQAtomList atoms = atomsAt({{1, -1.5, -1}, {-2, 0.5, -2.5}, {-2.5, 3, -2.5}, {1, 2, 2}, {1, -1.5, 1.5}, {3, -2, 2}});
    // The hull made without grouping is what the polyhedron must fall back to.
    const TQFaceList hull = TQPolyhedron::externalFacesForVertexAtoms_tolerance(atoms, kTolerance);
    const auto polyhedron = TQPolyhedron::createWithVertices_concavity_tolerance(atoms, true, kTolerance);
    ASSERT_TRUE(polyhedron);
    EXPECT_TRUE(isClosedSurface(*polyhedron->faces()));
    EXPECT_TRUE(sameFaces(*polyhedron->faces(), hull)) << "the convex hull's faces";
    // Unlike the octahedron above, a grouping that is given up leaves no trace: the polyhedron
    // reports itself as not concave.
    EXPECT_FALSE(polyhedron->isConcave());
}

// ---- Initialisers --------------------------------------------------------------------------------

TEST_F(TQPolyhedronHullTest, InitialisersSetColourAndDefaults)
{
    const auto host = atomAt(0, 0, 0);
    // The red differs from the default, so the polyhedron can only have taken it from its host.
    host->setColor(ColorRec(0.9, 0.1, 0.1, 1.0));
    const auto empty = TQPolyhedron::createEmptyWithHostAtom(host);
    EXPECT_EQ(empty->color().red, 0.9);
    EXPECT_EQ(empty->frameStyle(), 2);
    // Null, not an empty list, means that no faces have been made yet; callers must test for it
    // before reading them.
    EXPECT_FALSE(empty->faces());
    EXPECT_FALSE(empty->allEdges());

    // Faces made later, as the bond search does it.
    ASSERT_TRUE(empty->generateFacesWithVertices_concavity_tolerance(octahedronCorners(), false, kTolerance));
    EXPECT_EQ(empty->faces()->size(), 8u);
    ASSERT_TRUE(empty->generateFacesWithVertices_concavity_tolerance(cubeCorners(), false, kTolerance));
    // The second call replaces the earlier faces; adding to them would give 8 + 6 = 14.
    EXPECT_EQ(empty->faces()->size(), 6u) << "made again from other vertices";

    const auto hostless = TQPolyhedron::createWithVertices_concavity_tolerance(octahedronCorners(), false, kTolerance);
    ASSERT_TRUE(hostless);
    EXPECT_FALSE(hostless->hostAtom());
    // With no host to take a colour from, the polyhedron gets a default one.
    EXPECT_EQ(hostless->color().green, 0.5);
    EXPECT_EQ(hostless->color().alpha, 1.0);
    EXPECT_EQ(hostless->translucency(), 0.75);
}

TEST_F(TQPolyhedronHullTest, PolyhedraBuiltOnManyThreadsAtOnce)
{
    // As the bond search builds them: empty polyhedra first, faces in a concurrent loop.
    constexpr size_t kCount = 256;
    std::vector<std::shared_ptr<TQAtom>> hosts;
    std::vector<TQAtomList> neighbours;
    std::vector<std::shared_ptr<TQPolyhedron>> polyhedra;
    for (size_t i = 0; i < kCount; ++i) {
        // The centres form a grid sixteen wide and 3 apart, so index 17 lies at (3, 3, 0).
        const VectorRec centre(3.0 * double(i % 16), 3.0 * double(i / 16), 0.0);
        hosts.push_back(atomAt(centre.x, centre.y, centre.z));
        // Cubes and octahedra alternate, each turned by its own angle, so a result that ended up
        // in the wrong polyhedron would show in the face count.
        neighbours.push_back(rotatedAtoms(i % 2 ? cubePoints(2.0) : octahedronPoints(1.9), {1, 2, 3}, 7.0 * double(i), centre));
        polyhedra.push_back(TQPolyhedron::createEmptyWithHostAtom(hosts.back()));
    }
    // One char per result, not std::vector<bool>: that packs several flags into shared storage,
    // and threads writing neighbouring flags would race.
    std::vector<char> made(kCount, 0);
    // Each call touches only its own polyhedron, neighbour list and result slot. The vectors are
    // filled before the loop and not resized in it, so no element moves while threads use it.
    TQConcurrent::concurrentFor(kCount, [&](size_t i) {
        made[i] = polyhedra[i]->generateFacesWithVertices_concavity_tolerance(neighbours[i], false, kTolerance);
    });
    // The results are checked once the loop is over, where a failed assertion can end the test
    // from its own thread.
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(made[i]);
        EXPECT_EQ(polyhedra[i]->faces()->size(), i % 2 ? 6u : 8u);
    }
}
