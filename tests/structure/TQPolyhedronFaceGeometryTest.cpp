/*
 * Checks the geometric steps from which polyhedra are put together: the edges of a face, comparing
 * and merging faces, normals, areas, coplanarity, sorting atoms into a loop, open edges and
 * overlap. The calls are static functions of the polyhedron type, fed with small hand-made atom
 * lists whose answers can be worked out on paper. Faces are lists of shared atoms, and results are
 * compared by atom identity, not by coordinates. Order matters in many results, since an edge runs
 * from its first atom to its second and a face is read as a closed loop.
 */
#include "PolyhedronTestSupport.h"

#include "foundation/VectorMath.h"
#include "tests/support/TQTestLogCapture.h"

#include <cmath>

namespace {

using TQPolyhedronFaceGeometryTest = PolyhedronTest;

// The direction counts here: the same two atoms the other way round are not the same edge.
bool sameEdge(const TQPolyhedronEdge &edge, const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b)
{
    return edge[0] == a && edge[1] == b;
}

// Checks that the chain's edges run end to start within each loop and that
// each loop closes; returns the number of loops.
int countClosedLoops(const TQEdgeList &chain)
{
    int loops = 0;
    size_t start = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        // A loop ends at the last edge, or where the next edge does not start at this edge's end.
        // Two loops that follow each other through a common atom therefore count as one.
        const bool lastOfLoop = i + 1 == chain.size() || chain[i + 1][0] != chain[i][1];
        if (lastOfLoop) {
            // The check does not abort, so one open loop is reported and the loops after it are
            // still counted.
            EXPECT_EQ(chain[i][1], chain[start][0]) << "loop starting at edge " << start << " does not close";
            ++loops;
            start = i + 1;
        }
    }
    return loops;
}

} // namespace

TEST_F(TQPolyhedronFaceGeometryTest, EdgesOfAFaceLoop)
{
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const TQEdgeList triangle = TQPolyhedron::edgeArrayForFace({c[0], c[1], c[2]});
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_TRUE(sameEdge(triangle[0], c[0], c[1]));
    EXPECT_TRUE(sameEdge(triangle[1], c[1], c[2]));
    EXPECT_TRUE(sameEdge(triangle[2], c[2], c[0]));
    // The walk wraps from the last atom to the first, so a single atom gives one edge from the
    // atom to itself, and an empty face gives none.
    const TQEdgeList single = TQPolyhedron::edgeArrayForFace({c[0]});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(sameEdge(single[0], c[0], c[0]));
    EXPECT_TRUE(TQPolyhedron::edgeArrayForFace({}).empty());

    // The same pair of atoms is an edge of the triangle, closing it from c[2] to c[0], but only a
    // diagonal once c[3] lies between them in the loop.
    EXPECT_TRUE(TQPolyhedron::findEdge_inFace({c[0], c[2]}, {c[0], c[1], c[2]})) << "the closing edge, reversed";
    EXPECT_FALSE(TQPolyhedron::findEdge_inFace({c[0], c[2]}, {c[0], c[1], c[2], c[3]})) << "a diagonal";
}

TEST_F(TQPolyhedronFaceGeometryTest, FaceComparisonsAndMerging)
{
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const auto &[a, b, cc, d] = std::tie(c[0], c[1], c[2], c[3]);

    // The merged face keeps the first face's order and gains just the atom it lacks: d is added,
    // while the shared cc and a are not repeated.
    EXPECT_EQ(TQPolyhedron::mergeFace_withFace({a, b, cc}, {cc, d, a}), (TQPolyhedronFace{a, b, cc, d}));
    EXPECT_TRUE(TQPolyhedron::isFace_identicalToFace({a, b, cc}, {cc, b, a}));
    // Identity ignores atom order but not atom count: a face that holds all the other's atoms and
    // one more is a different face.
    EXPECT_FALSE(TQPolyhedron::isFace_identicalToFace({a, b, cc}, {a, b, cc, d}));
    EXPECT_FALSE(TQPolyhedron::isFace_identicalToFace({a, b, cc}, {a, b, d}));
    EXPECT_TRUE(TQPolyhedron::foundThreeAtomsSharedBetweenFace_andFace({a, b, cc, d}, {d, cc, a}));
    // These triangles have only a and b in common, one atom short of the three needed.
    EXPECT_FALSE(TQPolyhedron::foundThreeAtomsSharedBetweenFace_andFace({a, b, cc}, {a, b, d}));

    // The face follows the order of the indices, not of the atom list: 3, 0, 2 gives d, a, cc.
    FaceIndicesRec indices{{3, 0, 2}};
    EXPECT_EQ(TQPolyhedron::faceWithIndices_atoms(&indices, c), (TQPolyhedronFace{d, a, cc}));
    EXPECT_TRUE(TQPolyhedron::faceWithIndices_atoms(nullptr, c).empty());
    // Four atoms allow indices 0 to 3, so 4 is the first one outside. The whole face comes back
    // empty, not cut down to its valid atoms.
    FaceIndicesRec outside{{0, 4}};
    EXPECT_TRUE(TQPolyhedron::faceWithIndices_atoms(&outside, c).empty()) << "an index past the atoms";

    // Each name is followed by a space, the last one too, so a comparison with a description must
    // include the trailing space.
    EXPECT_EQ(TQPolyhedron::descriptionForFace({a, b, cc}), QStringLiteral("X1 X2 X3 "));
    EXPECT_EQ(TQPolyhedron::descriptionForEdge({b, d}), QStringLiteral("X2 X4 "));
    EXPECT_EQ(TQPolyhedron::descriptionForFace({}), QString());
}

TEST_F(TQPolyhedronFaceGeometryTest, MeasuresOfFacesAndPlanes)
{
    // A height of sqrt(3) over a base of 2 makes the triangle equilateral: the slanted sides
    // measure sqrt(1 + 3) = 2.
    const double h = std::sqrt(3.0);
    EXPECT_NEAR(TQPolyhedron::averageEdgeLengthForFace(atomsAt({{0, 0, 0}, {2, 0, 0}, {1, h, 0}})), 2.0, 1e-12);
    EXPECT_NEAR(TQPolyhedron::areaForFace(atomsAt({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}})), 6.0, 1e-12);
    // Two atoms enclose nothing, so the area is exactly zero and not an error.
    EXPECT_EQ(TQPolyhedron::areaForFace(atomsAt({{0, 0, 0}, {2, 0, 0}})), 0.0);
    // The distance is signed, and a point on the side the normal points to is negative: one unit
    // along +z from the plane gives -1.
    EXPECT_EQ(TQPolyhedron::distanceFromPoint_toPlaneContainingPoint_withNormal(VectorRec(0, 0, 1), VectorRec(0, 0, 0),
                                                                                VectorRec(0, 0, 1)),
              -1.0);
}

TEST_F(TQPolyhedronFaceGeometryTest, NormalSkipsAtomsOnTheFirstEdgesLine)
{
    // The third atom continues the line of the first two; the fourth does not.
    const TQAtomList face = atomsAt({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, -1, 0}});
    // The starting value is no unit vector, so a call that reported success without writing a
    // normal would be noticed.
    VectorRec normal(9, 9, 9);
    ASSERT_TRUE(TQPolyhedron::calculateNormal_forFace(&normal, face));
    // Without a centroid to refer to, the sign of the normal is left open, so only its size along
    // z is compared.
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12);

    VectorRec untouched(9, 9, 9);
    // Atoms on one line and a single atom define no plane. The call returns false and must leave
    // the caller's vector as it was.
    EXPECT_FALSE(TQPolyhedron::calculateNormal_forFace(&untouched, atomsAt({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}})));
    EXPECT_FALSE(TQPolyhedron::calculateNormal_forFace(&untouched, atomsAt({{0, 0, 0}})));
    EXPECT_EQ(untouched.x, 9.0);

    // About a centroid below the face the outward normal is +z.
    const TQAtomList lid = atomsAt({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
    const VectorRec below(0.2, 0.2, 0.0);
    VectorRec outward;
    // The result tells whether the given winding already pointed outwards. This test only needs
    // the two windings to answer differently, while the normal written is +z for both.
    const bool alreadyOutward = TQPolyhedron::calculateNormal_forFace_polyCentroid(&outward, lid, below);
    EXPECT_NEAR(outward.z, 1.0, 1e-12);
    VectorRec again;
    EXPECT_NE(TQPolyhedron::calculateNormal_forFace_polyCentroid(&again, {lid[0], lid[2], lid[1]}, below), alreadyOutward)
        << "the other winding is turned round";
    EXPECT_NEAR(again.z, 1.0, 1e-12);
}

TEST_F(TQPolyhedronFaceGeometryTest, TetrahedronNormalsPointOutwards)
{
    // The centre used below is the mean of these corners: x = 2.5 / 4 = 0.625, y = 3.5 / 4 =
    // 0.875, z = 4 / 4 = 1.
    const TetrahedronRec corners{{VectorRec(0, 0, 0), VectorRec(2, 0, 0), VectorRec(0, 3, 0), VectorRec(0.5, 0.5, 4)}};
    const TetrahedronRec normals = TQPolyhedron::generateFaceNormals_forTetrahedralVertices(corners);
    const VectorRec centre(0.625, 0.875, 1.0);
    // Entry i is the corner that face i leaves out, so the faces are (0, 1, 2), (0, 1, 3), (0, 2,
    // 3) and (1, 2, 3).
    const int opposite[4] = {3, 2, 1, 0};
    for (int face = 0; face < 4; ++face) {
        SCOPED_TRACE(face);
        EXPECT_NEAR(vectorLength(normals.v[face]), 1.0, 1e-12);
        // The corner off the face lies behind the face's outward normal.
        const VectorRec onFace = corners.v[face < 3 ? 0 : 1];
        // Corner 0 lies on the first three faces; the last face leaves it out, so corner 1 stands
        // for that one.
        EXPECT_LT(vectorDot(vectorSubtract(corners.v[opposite[face]], onFace), normals.v[face]), 0.0);
        EXPECT_GT(vectorDot(vectorSubtract(onFace, centre), normals.v[face]), 0.0);
    }
    EXPECT_NEAR(normals.v[0].z, -1.0, 1e-12) << "the base faces down";
}

TEST_F(TQPolyhedronFaceGeometryTest, SearchDataCopiesThePointsOnce)
{
    // The centre is the mean of the three points: (6 / 3, 6 / 3, 3 / 3) = (2, 2, 1).
    const TQAtomList atoms = atomsAt({{1, 0, 0}, {3, 0, 0}, {2, 6, 3}});
    std::unique_ptr<PolyhedronSearchDataRec> data = TQPolyhedron::createSearchDataWithVertexAtoms(atoms);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->count(), 3);
    EXPECT_EQ(data->points[2].y, 6.0);
    EXPECT_TRUE(vectorsEqualWithin(data->centre, VectorRec(2, 2, 1), 1e-12));
    // Moving the atom after the data was made shows whether the search would see changes in the
    // atoms.
    atoms[2]->setOrthoCoordinates(VectorRec());
    EXPECT_EQ(data->points[2].y, 6.0) << "a copy, not a view";
    TQPolyhedron::discardSearchData(std::move(data));
    EXPECT_FALSE(TQPolyhedron::createSearchDataWithVertexAtoms({}));
}

TEST_F(TQPolyhedronFaceGeometryTest, CoplanarityWithinTolerance)
{
    // Three atoms lie in one plane even at zero tolerance. The corner lifted by 0.04 passes at
    // 0.025 although it is 0.04 from the plane of the other three, so the measure must be gentler
    // than that; about a mean plane each corner is only 0.01 off. For the lift of 0.2 that is
    // 0.05, which is too much.
    const struct {
        const char *name;
        TQAtomList atoms;
        double tolerance;
        bool coplanar;
    } cases[] = {
        {"three atoms", atomsAt({{0, 0, 0}, {5, 1, 2}, {-3, 7, 1}}), 0.0, true},
        {"tetrahedron of edge 1", atomsAt({{0, 0, 0}, {1, 0, 0}, {0.5, 0.866025, 0}, {0.5, 0.288675, 0.816497}}), 0.1, false},
        {"square lifted at one corner by 0.04", atomsAt({{0, 0, 0}, {2, 0, 0}, {2, 2, 0.04}, {0, 2, 0}}), 0.025, true},
        {"square lifted at one corner by 0.2", atomsAt({{0, 0, 0}, {2, 0, 0}, {2, 2, 0.2}, {0, 2, 0}}), 0.025, false},
        {"tilted hexagon", atomsAt({{1, 0, 1}, {0.5, 0.866, 0.5}, {-0.5, 0.866, -0.5}, {-1, 0, -1}, {-0.5, -0.866, -0.5}, {0.5, -0.866, 0.5}}), 0.001, true},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(TQPolyhedron::verticesAreCoplanar_withinTolerance(entry.atoms, entry.tolerance), entry.coplanar);
    }
}

TEST_F(TQPolyhedronFaceGeometryTest, SortingOrdersASquareIntoALoop)
{
    // The atoms come as two opposite pairs, so in the given order the outline would cross itself.
    const TQAtomList c = atomsAt({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}});
    TQPolyhedronFace face = c;
    TQPolyhedron::sortVerticesForFace(face);
    // The first atom stays first, and the others follow by angle round the centre: +x, +y, -x, -y.
    EXPECT_EQ(face, (TQPolyhedronFace{c[0], c[2], c[1], c[3]}));

    TQPolyhedronFace triangle{c[1], c[0], c[2]};
    TQPolyhedron::sortVerticesForFace(triangle);
    EXPECT_EQ(triangle, (TQPolyhedronFace{c[1], c[0], c[2]})) << "three atoms are always a loop";
}

TEST_F(TQPolyhedronFaceGeometryTest, SortingLeavesFacesWithoutAPlaneAsTheyAre)
{
    // The capture has to exist before the sorting calls, since the messages they write are part of
    // what is checked.
    TQTestLogCapture log;
    // The atoms are also out of order along the line, so a sort that went ahead by position would
    // change the list.
    const TQAtomList line = atomsAt({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    TQPolyhedronFace face = line;
    TQPolyhedron::sortVerticesForFace(face);
    EXPECT_EQ(face, line);
    EXPECT_TRUE(log.contains(QStringLiteral("Error sorting face vertices: all vertices are colinear!")));

    TQPolyhedronFace empty;
    TQPolyhedron::sortVerticesForFace(empty);
    EXPECT_TRUE(log.contains(QStringLiteral("invalid polyhedral face detected at SortVerticesForFace")));
}

TEST_F(TQPolyhedronFaceGeometryTest, OpenEdgesOfFaceSets)
{
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // Each of the six edges belongs to two of the four faces, so nothing is open.
    const TQFaceList tetrahedron{{c[0], c[1], c[2]}, {c[0], c[1], c[3]}, {c[0], c[2], c[3]}, {c[1], c[2], c[3]}};
    EXPECT_TRUE(TQPolyhedron::unsharedEdgesForFaces(tetrahedron).empty());
    EXPECT_TRUE(TQPolyhedron::unsharedEdgesForFaceCluster(tetrahedron).empty());

    // Without the last face (1, 2, 3), its three edges are each left with one face and form the
    // rim.
    const TQFaceList open(tetrahedron.begin(), tetrahedron.begin() + 3);
    const TQEdgeList rim = TQPolyhedron::unsharedEdgesForFaces(open);
    ASSERT_EQ(rim.size(), 3u);
    EXPECT_TRUE(sameEdge(rim[0], c[1], c[2]));

    // A face on its own shares no edge, so all three are open and come back in the face's own
    // direction.
    const TQEdgeList chain = TQPolyhedron::unsharedEdgesForFaceCluster({{c[0], c[1], c[2]}});
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_TRUE(sameEdge(chain[0], c[0], c[1]));
    EXPECT_TRUE(sameEdge(chain[1], c[1], c[2]));
    EXPECT_TRUE(sameEdge(chain[2], c[2], c[0]));
}

TEST_F(TQPolyhedronFaceGeometryTest, BoundaryChainTurnsEdgesToFollowOn)
{
    // Two triangles on the edge (b, c); the second runs the other way round,
    // so its open edges are taken reversed: (a b) (b d) (d c) (c a).
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const TQEdgeList chain = TQPolyhedron::unsharedEdgesForFaceCluster({{c[0], c[1], c[2]}, {c[3], c[1], c[2]}});
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_TRUE(sameEdge(chain[0], c[0], c[1]));
    EXPECT_TRUE(sameEdge(chain[1], c[1], c[3]));
    EXPECT_TRUE(sameEdge(chain[2], c[3], c[2]));
    EXPECT_TRUE(sameEdge(chain[3], c[2], c[0]));
    EXPECT_EQ(countClosedLoops(chain), 1);
}

TEST_F(TQPolyhedronFaceGeometryTest, BoundaryOfSeveralLoopsIsChainedLoopByLoop)
{
    // The three sides of a triangular prism: a band with a top and a bottom rim.
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    // The three four-cornered sides have twelve edges between them. Each upright edge is shared by
    // two sides, which takes away six and leaves three at the bottom and three at the top.
    const TQFaceList band{{c[0], c[1], c[4], c[3]}, {c[1], c[2], c[5], c[4]}, {c[2], c[0], c[3], c[5]}};
    const TQEdgeList chain = TQPolyhedron::unsharedEdgesForFaceCluster(band);
    ASSERT_EQ(chain.size(), 6u) << "every open edge once";
    // The rims have no atom in common, so the break between them in the chain is certain to be
    // seen.
    EXPECT_EQ(countClosedLoops(chain), 2);
    EXPECT_EQ(chain.size(), TQPolyhedron::unsharedEdgesForFaces(band).size());
    // Collects the start atoms of three edges in a row. This works because the chain finishes one
    // rim before it begins the next.
    const auto rimOf = [&chain](size_t from) {
        return atomSet({chain[from][0], chain[from + 1][0], chain[from + 2][0]});
    };
    EXPECT_EQ(rimOf(0), atomSet({c[0], c[1], c[2]}));
    EXPECT_EQ(rimOf(3), atomSet({c[3], c[4], c[5]}));

    // Two triangles touching at one corner: the boundary passes that corner
    // twice and is followed through it.
    const TQAtomList d = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
    // The triangles share an atom but no edge, so all six edges are open. The walk reaches d[0]
    // after three edges and goes on from there into the other triangle, hence one loop and not
    // two.
    const TQEdgeList bowtie = TQPolyhedron::unsharedEdgesForFaceCluster({{d[0], d[1], d[2]}, {d[0], d[3], d[4]}});
    EXPECT_EQ(bowtie.size(), 6u);
    EXPECT_EQ(countClosedLoops(bowtie), 1);
    EXPECT_EQ(bowtie[3][0], d[0]);
}

TEST_F(TQPolyhedronFaceGeometryTest, OverlapOfFaces)
{
    // Atoms 0 to 3 are a unit square, 4 and 5 extend it to the right, and 6 and 7 lie to its lower
    // left. The last pair of faces below does cover common ground, such as the point (0.9, 0.8),
    // yet the answer is false because the test works from shared atoms.
    const TQAtomList s = atomsAt({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {-1, 0, 0}, {-1, -1, 0}});
    // Side by side, one corner in common.
    EXPECT_FALSE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[3]}, {s[0], s[6], s[7]}));
    // Three corners in common.
    EXPECT_TRUE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[2]}, {s[2], s[1], s[0], s[3]}));
    // Two triangles over one square on the two diagonals cross.
    EXPECT_TRUE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[2]}, {s[0], s[1], s[3]}));
    // The two halves of the square on one diagonal do not.
    EXPECT_FALSE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[2]}, {s[0], s[2], s[3]}));
    // Neighbouring squares sharing an edge.
    EXPECT_FALSE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[2], s[3]}, {s[1], s[4], s[5], s[2]}));
    // No atom in common is never an overlap by this test.
    EXPECT_FALSE(TQPolyhedron::findOverlapBetweenFace_andFace({s[0], s[1], s[2]}, {s[3], s[4], s[5]}));
}
