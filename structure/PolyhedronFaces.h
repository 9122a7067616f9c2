#pragma once

#include "foundation/ValueRecords.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TQAtom;

// The shapes a polyhedron is made of. A face is an ordered array of atoms read
// as a closed loop (the last atom joins the first); an edge is exactly two
// atoms, the same edge in either order. Atoms are compared by identity.
// Lists held by a polyhedron are immutable and replaced whole; a null
// reference is an absent list.

using TQAtomList = std::vector<std::shared_ptr<TQAtom>>;
using TQAtomListRef = std::shared_ptr<const TQAtomList>;

using TQPolyhedronFace = TQAtomList;
using TQFaceList = std::vector<TQPolyhedronFace>;
using TQFaceListRef = std::shared_ptr<const TQFaceList>;

using TQPolyhedronEdge = std::array<std::shared_ptr<TQAtom>, 2>;
using TQEdgeList = std::vector<TQPolyhedronEdge>;
using TQEdgeListRef = std::shared_ptr<const TQEdgeList>;

// Concave regions: each group a list of faces, with the edges bounding it.
using TQFaceGroupList = std::vector<TQFaceList>;
using TQFaceGroupListRef = std::shared_ptr<const TQFaceGroupList>;
using TQEdgeGroupList = std::vector<TQEdgeList>;
using TQEdgeGroupListRef = std::shared_ptr<const TQEdgeGroupList>;

// A concave polyhedron's regions: the face groups, the faces in none of them
// and the edges bounding each group. All absent for a convex one.
struct PolyhedronConcavity {
    TQFaceGroupListRef faceGroups;
    TQFaceListRef convexFaces;
    TQEdgeGroupListRef faceEdges;

    bool sameAs(const PolyhedronConcavity &other) const
    {
        return faceGroups == other.faceGroups && convexFaces == other.convexFaces && faceEdges == other.faceEdges;
    }
};

// Each atom of a structure to its counterpart in a copy of the structure.
using TQAtomMapTable = std::unordered_map<const TQAtom *, std::shared_ptr<TQAtom>>;
// Each atom to where it is drawn on the screen.
using TQAtomScreenPointMap = std::unordered_map<const TQAtom *, QPointF>;

// The points of a vertex set copied once out of the atoms, so that the hull
// search reads plain coordinates: the atoms' orthoCoordinates in array order
// and their mean.
struct PolyhedronSearchDataRec {
    std::vector<VectorRec> points;
    VectorRec centre;

    int64_t count() const { return int64_t(points.size()); }
};

// One hull face found by the search: indices into the searched vertex array.
struct FaceIndicesRec {
    std::vector<int64_t> indices;

    int64_t count() const { return int64_t(indices.size()); }
};

// The four corners of a tetrahedron, or the normals of its four faces.
struct TetrahedronRec {
    VectorRec v[4];
};
