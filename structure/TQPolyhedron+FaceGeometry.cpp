/*
 * Supplies the face and edge operations the polyhedron code builds on: comparing and merging
 * faces, finding open edges, measuring, orienting normals and ordering corners. Atoms are matched
 * by pointer, so two atoms at the same place still count as different. A face is a ring of atoms
 * in which neighbours, and the last with the first, form edges; code that walks edges therefore
 * relies on the corner order that sortVerticesForFace sets up.
 */
#include "structure/TQPolyhedron.h"

#include "foundation/VectorMath.h"
#include "platform/TQLog.h"
#include "structure/PolyhedronGeometry.h"

#include <algorithm>

namespace {

bool edgeHasAtom(const TQPolyhedronEdge &edge, const TQAtom *atom)
{
    return edge[0].get() == atom || edge[1].get() == atom;
}

// Whether the face at `position` is the only one of the list with the edge.
bool edgeIsOpenInFaces(const TQPolyhedronEdge &edge, const TQFaceList &faces, size_t position)
{
    for (size_t other = 0; other < faces.size(); ++other) {
        if (other != position && TQPolyhedron::findEdge_inFace(edge, faces[other]))
            return false;
    }
    return true;
}

} // namespace

// ---- Faces and edges ----------------------------------------------------------------

TQEdgeList TQPolyhedron::edgeArrayForFace(const TQPolyhedronFace &face)
{
    TQEdgeList edges;
    const size_t n = face.size();
    edges.reserve(n);
    // The remainder closes the ring: A B C gives AB, BC and CA. An empty face never enters the
    // loop, so there is no division by zero.
    for (size_t k = 0; k < n; ++k)
        edges.push_back({face[k], face[(k + 1) % n]});
    return edges;
}

bool TQPolyhedron::findEdge_inFace(const TQPolyhedronEdge &edge, const TQPolyhedronFace &face)
{
    const size_t n = face.size();
    for (size_t k = 0; k < n; ++k) {
        // Direction doesn't matter, so edge BA is found in face A B C. The two atoms must be
        // neighbours, though: in a square A B C D the diagonal AC is not found.
        if (edgeHasAtom(edge, face[k].get()) && edgeHasAtom(edge, face[(k + 1) % n].get()))
            return true;
    }
    return false;
}

bool TQPolyhedron::isFace_identicalToFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b)
{
    // Corner order is ignored, so A B C D equals A C B D. Equal size plus containment means the
    // same set of atoms only while no face lists an atom twice.
    return a.size() == b.size()
        && std::all_of(a.begin(), a.end(), [&b](const auto &atom) { return faceHasAtom(b, atom.get()); });
}

bool TQPolyhedron::foundThreeAtomsSharedBetweenFace_andFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b)
{
    int shared = 0;
    for (const std::shared_ptr<TQAtom> &atom : a) {
        if (faceHasAtom(b, atom.get()) && ++shared >= 3)
            return true;
    }
    return false;
}

TQPolyhedronFace TQPolyhedron::mergeFace_withFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b)
{
    TQPolyhedronFace merged = a;
    // New atoms go to the end, so the result need not run round its outline. A B C merged with B D
    // C gives A B C D although D lies across BC; sortVerticesForFace can then order it.
    for (const std::shared_ptr<TQAtom> &atom : b) {
        if (!faceHasAtom(merged, atom.get()))
            merged.push_back(atom);
    }
    return merged;
}

TQPolyhedronFace TQPolyhedron::faceWithIndices_atoms(const FaceIndicesRec *indices, const TQAtomList &atoms)
{
    TQPolyhedronFace face;
    if (indices == nullptr)
        return face;
    face.reserve(indices->indices.size());
    for (const int64_t index : indices->indices) {
        // An index outside the array makes no face rather than a bad one.
        if (index < 0 || index >= int64_t(atoms.size()))
            return {};
        face.push_back(atoms[size_t(index)]);
    }
    return face;
}

void TQPolyhedron::disposeFaceIndices(std::unique_ptr<FaceIndicesRec> indices)
{
    indices.reset();
}

TQEdgeList TQPolyhedron::unsharedEdgesForFaces(const TQFaceList &faces)
{
    TQEdgeList open;
    // A face is left out of its own search by position, not by content, so two identical faces in
    // the list close each other's edges. A tetrahedron has no open edges; without one face, the
    // three edges of the gap are returned.
    for (size_t position = 0; position < faces.size(); ++position) {
        for (const TQPolyhedronEdge &edge : edgeArrayForFace(faces[position])) {
            if (edgeIsOpenInFaces(edge, faces, position))
                open.push_back(edge);
        }
    }
    return open;
}

TQEdgeList TQPolyhedron::unsharedEdgesForFaceCluster(const TQFaceList &faces)
{
    TQEdgeList pool = unsharedEdgesForFaces(faces);
    TQEdgeList chain;
    if (pool.empty())
        return chain;
    chain.reserve(pool.size());

    // Follow the boundary from edge to edge; where it cannot be followed
    // further (the loop has closed, or the boundary branches), the next loop
    // starts with the first edge not yet taken, so every open edge is used once.
    chain.push_back(pool.front());
    pool.erase(pool.begin());
    while (!pool.empty()) {
        const TQAtom *end = chain.back()[1].get();
        // The second atom of the last edge is the free end, and the next edge must touch it.
        const auto next =
            std::find_if(pool.begin(), pool.end(), [end](const TQPolyhedronEdge &edge) { return edgeHasAtom(edge, end); });
        if (next == pool.end()) {
            chain.push_back(pool.front());
            pool.erase(pool.begin());
            continue;
        }
        // An edge stored against the direction of travel is turned round, so that its second atom
        // is again the free end. After AB, a stored CB becomes BC and the search goes on from C.
        if ((*next)[1].get() == end && (*next)[0].get() != end)
            chain.push_back({(*next)[1], (*next)[0]});
        else
            chain.push_back(*next);
        // Erasing comes after the copy into the chain, because it invalidates the iterator.
        pool.erase(next);
    }
    return chain;
}

QString TQPolyhedron::descriptionForFace(const TQPolyhedronFace &face)
{
    QString text;
    for (const std::shared_ptr<TQAtom> &atom : face)
        text += atom->labelForAtomOrSite() + QLatin1Char(' ');
    return text;
}

QString TQPolyhedron::descriptionForEdge(const TQPolyhedronEdge &edge)
{
    return descriptionForFace({edge[0], edge[1]});
}

// ---- Measures ----------------------------------------------------------------------

double TQPolyhedron::areaForFace(const TQPolyhedronFace &face)
{
    if (face.size() < 3)
        return 0.0;
    PolyhedronPoints points;
    orthoPointsOfAtoms(face, points);
    return fanArea(points.constData(), points.size());
}

double TQPolyhedron::averageEdgeLengthForFace(const TQPolyhedronFace &face)
{
    double sum = 0.0;
    for (const TQPolyhedronEdge &edge : edgeArrayForFace(face))
        sum += vectorDistance(edge[0]->orthoCoordinates(), edge[1]->orthoCoordinates());
    return sum / 3.0;
}

double TQPolyhedron::distanceFromPoint_toPlaneContainingPoint_withNormal(VectorRec point, VectorRec planePoint,
                                                                         VectorRec normal)
{
    // The sign tells the side: positive when the plane lies ahead of the point along the normal,
    // negative when it lies behind. From the origin with normal (0, 0, 1), a plane through (0, 0,
    // 5) gives 5. The value is a true distance only for a normal of length 1.
    return vectorDot(vectorSubtract(planePoint, point), normal);
}

// ---- Normals ---------------------------------------------------------------------

bool TQPolyhedron::calculateNormal_forFace(VectorRec *normal, const TQPolyhedronFace &face)
{
    PolyhedronPoints points;
    orthoPointsOfAtoms(face, points);
    return polygonNormal(points.constData(), points.size(), normal);
}

// The result says whether the corner order already gave an outward normal, not whether the call
// succeeded. False comes back both for a face without a normal and for one whose normal was
// turned, so the result alone can't tell these apart.
bool TQPolyhedron::calculateNormal_forFace_polyCentroid(VectorRec *normal, const TQPolyhedronFace &face,
                                                        VectorRec polyCentroid)
{
    const VectorRec outwards = vectorSubtract(centroidForVertexAtoms(face), polyCentroid);
    if (!calculateNormal_forFace(normal, face))
        return false;
    if (vectorDot(*normal, outwards) > 0.0)
        return true;
    vectorNegate(normal);
    return false;
}

TetrahedronRec TQPolyhedron::generateFaceNormals_forTetrahedralVertices(const TetrahedronRec &vertices)
{
    return outwardTetrahedronNormals(vertices);
}

// ---- Point sets --------------------------------------------------------------------

std::unique_ptr<PolyhedronSearchDataRec> TQPolyhedron::createSearchDataWithVertexAtoms(const TQAtomList &atoms)
{
    // Returning early for an empty list also keeps the division by the atom count below from
    // dividing by zero.
    if (atoms.empty())
        return nullptr;
    auto data = std::make_unique<PolyhedronSearchDataRec>();
    data->points.reserve(atoms.size());
    VectorRec sum;
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        data->points.push_back(atom->orthoCoordinates());
        sum = vectorAdd(sum, data->points.back());
    }
    data->centre = vectorScale(sum, 1.0 / double(atoms.size()));
    return data;
}

void TQPolyhedron::discardSearchData(std::unique_ptr<PolyhedronSearchDataRec> searchData)
{
    searchData.reset();
}

bool TQPolyhedron::verticesAreCoplanar_withinTolerance(const TQAtomList &atoms, double tolerance)
{
    PolyhedronPoints points;
    orthoPointsOfAtoms(atoms, points);
    return pointsCoplanarWithinTolerance(points.constData(), points.size(), tolerance);
}

void TQPolyhedron::sortVerticesForFace(TQPolyhedronFace &face)
{
    if (face.empty()) {
        TQLog::processLog(QStringLiteral("invalid polyhedral face detected at SortVerticesForFace"));
        return;
    }
    // Three corners form a ring in whatever order they are listed, so sorting starts at four.
    if (face.size() < 4)
        return;

    PolyhedronPoints points;
    orthoPointsOfAtoms(face, points);
    const VectorRec centre = pointsCentroid(points.constData(), int(points.size()));
    VectorRec normal;
    if (!polygonNormal(points.constData(), points.size(), &normal)) {
        TQLog::processLog(QStringLiteral("Error sorting face vertices: all vertices are colinear!"));
        return;
    }

    // Angles about the centre from the first atom, growing counter-clockwise
    // seen from the side the normal points to.
    const VectorRec reference = vectorSubtract(points[0], centre);
    // This vector lies in the face's plane, a quarter turn counter-clockwise from the reference.
    // The angle between two vectors doesn't tell left from right, so a negative product with it
    // marks the second half turn: a corner measured at 90 degrees on that side becomes 270.
    const VectorRec side = vectorCross(normal, reference);
    QVarLengthArray<double, 16> angles(points.size());
    angles[0] = 0.0;
    for (qsizetype j = 1; j < points.size(); ++j) {
        const VectorRec d = vectorSubtract(points[j], centre);
        const double a = vectorAngleDegrees(reference, d);
        angles[j] = vectorDot(side, d) < 0.0 ? 360.0 - a : a;
    }

    // A stable exchange sort of the atoms after the first: faces are small,
    // and it stays well defined whatever the angles are.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        // Starting at 2 leaves the first atom in place as the zero of the angles. A square listed
        // with angles 0, 180, 90, 270 needs one exchange. Angles and atoms move together, while
        // the points keep their old order and are not read again.
        for (qsizetype j = 2; j < points.size(); ++j) {
            if (angles[j - 1] > angles[j]) {
                std::swap(angles[j - 1], angles[j]);
                std::swap(face[size_t(j - 1)], face[size_t(j)]);
                exchanged = true;
            }
        }
    }
}

bool TQPolyhedron::findOverlapBetweenFace_andFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b)
{
    TQAtomList shared;
    for (const std::shared_ptr<TQAtom> &atom : a) {
        if (faceHasAtom(b, atom.get()))
            shared.push_back(atom);
    }
    if (shared.size() >= 3)
        return true;
    // Faces without a common atom are reported as not overlapping before any geometry is tested,
    // even if they cross in space.
    if (shared.empty())
        return false;

    TQEdgeList edgesA = edgeArrayForFace(a);
    TQEdgeList edgesB = edgeArrayForFace(b);
    if (shared.size() == 2) {
        const auto isSharedEdge = [&shared](const TQPolyhedronEdge &edge) {
            return edgeHasAtom(edge, shared[0].get()) && edgeHasAtom(edge, shared[1].get());
        };
        // An edge joining the two shared atoms is taken out of each list that has it, so a common
        // edge isn't tested against itself. Where those atoms are not neighbours in a face, that
        // face keeps all its edges.
        std::erase_if(edgesA, isSharedEdge);
        std::erase_if(edgesB, isSharedEdge);
    }
    for (const TQPolyhedronEdge &edgeB : edgesB) {
        for (const TQPolyhedronEdge &edgeA : edgesA) {
            if (segmentsCross(edgeA[0]->orthoCoordinates(), edgeA[1]->orthoCoordinates(),
                              edgeB[0]->orthoCoordinates(), edgeB[1]->orthoCoordinates()))
                return true;
        }
    }
    return false;
}
