// The CPU half of polyhedron buffering: face fans with flat and smoothed
// normals, and the two edge sets of every polyhedron. No GL here.
#include "render/engine/TQGraphicsPolyhedronPrefab.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <cmath>
#include <unordered_map>

namespace {

// A face is drawn from its first three atoms and fanned round its centre: it
// needs three atoms, every one of them present.
bool isDrawableFace(const TQPolyhedronFace &face)
{
    // Face fans, edge loops, smoothed normals and face counts all filter through this test, so
    // they agree on which faces exist. Code after it may read the first three atoms and divide by
    // the face size.
    if (face.size() < 3)
        return false;
    for (const std::shared_ptr<TQAtom> &atom : face) {
        if (!atom)
            return false;
    }
    return true;
}

int drawableFaceCount(const TQFaceListRef &faces)
{
    int count = 0;
    // A missing list counts as no faces.
    if (faces) {
        for (const TQPolyhedronFace &face : *faces)
            count += isDrawableFace(face) ? 1 : 0;
    }
    return count;
}

bool atomIsFinite(const std::shared_ptr<TQAtom> &atom)
{
    // A missing atom passes here on purpose: it costs the polyhedron one face or edge later,
    // whereas a non-finite coordinate rules out the whole polyhedron.
    return !atom || vectorIsFinite(atom->fracCoordinates());
}

bool facesAreFinite(const TQFaceList &faces)
{
    // Faces too small to be drawn are checked as well, so a bad coordinate in a two-atom face
    // still rejects the polyhedron.
    for (const TQPolyhedronFace &face : faces) {
        for (const std::shared_ptr<TQAtom> &atom : face) {
            if (!atomIsFinite(atom))
                return false;
        }
    }
    return true;
}

// The polyhedron's mean fractional vertex position; vertex atoms that are
// missing are passed over rather than read.
VectorRec fractionalCentroid(const TQPolyhedron &polyhedron)
{
    const TQAtomListRef vertices = polyhedron.vertexAtoms();
    VectorRec sum = vectorRecZero();
    int count = 0;
    if (vertices) {
        for (const std::shared_ptr<TQAtom> &atom : *vertices) {
            if (atom) {
                sum = vectorAdd(sum, atom->fracCoordinates());
                ++count;
            }
        }
    }
    // The divisor is the number of atoms present: six vertices with one missing are averaged over
    // five. With none present the zero sum is returned and nothing is divided.
    return count > 0 ? vectorScale(sum, 1.0 / count) : sum;
}

// Every coordinate and colour the buffers take from the polyhedron.
bool polyhedronInputIsFinite(const TQPolyhedron &polyhedron)
{
    // The faces and both edge sets ask this same question, so a polyhedron is left out of all of
    // them or of none. A missing host atom is acceptable; a non-finite colour or position on one
    // is not.
    if (const std::shared_ptr<TQAtom> host = polyhedron.hostAtom()) {
        const ColorRec colour = host->color();
        if (!vectorIsFinite(host->fracCoordinates()) ||
            !vectorIsFinite(VectorRec(colour.red, colour.green, colour.blue)))
            return false;
    }
    if (const TQFaceListRef faces = polyhedron.faces(); faces && !facesAreFinite(*faces))
        return false;
    // The convex faces and the concave boundaries are tested too, because the edge sets read them
    // even though the flat face pass does not.
    if (const TQFaceListRef faces = polyhedron.convexFaces(); faces && !facesAreFinite(*faces))
        return false;
    if (const TQFaceGroupListRef groups = polyhedron.concaveFaceGroups()) {
        for (const TQFaceList &group : *groups) {
            if (!facesAreFinite(group))
                return false;
        }
    }
    if (const TQEdgeGroupListRef groups = polyhedron.concaveFaceEdges()) {
        for (const TQEdgeList &group : *groups) {
            for (const TQPolyhedronEdge &edge : group) {
                if (!atomIsFinite(edge[0]) || !atomIsFinite(edge[1]))
                    return false;
            }
        }
    }
    // This catches vertex atoms that appear in no face, and a sum that overflows. A bad centroid
    // would spoil the direction of every normal that is tested against it.
    return vectorIsFinite(fractionalCentroid(polyhedron));
}

// What every vertex of one polyhedron's faces carries besides its position.
struct PolyhedronVertexValues {
    VectorRec colour;
    VectorRec origin;
    float selection = 0.0f;
    // This one never reaches the buffers; it serves to turn the normals outwards.
    VectorRec cartesianCentroid;
};

PolyhedronVertexValues faceVertexValues(const TQPolyhedron &polyhedron, const MatrixRec &matrix)
{
    PolyhedronVertexValues values;
    // Without a host atom the colour and origin keep their default values and the faces are still
    // built.
    if (const std::shared_ptr<TQAtom> host = polyhedron.hostAtom()) {
        const ColorRec colour = host->color();
        values.colour = VectorRec(colour.red, colour.green, colour.blue);
        values.origin = host->fracCoordinates();
    }
    values.selection = polyhedron.selected() ? 1.0f : 0.0f;
    // Averaging first and transforming once gives the same point as averaging the Cartesian
    // vertices, because the matrix is linear.
    values.cartesianCentroid = matrixTimesVector(matrix, fractionalCentroid(polyhedron));
    return values;
}

VectorRec cartesianOf(const MatrixRec &matrix, const std::shared_ptr<TQAtom> &atom)
{
    return matrixTimesVector(matrix, atom->fracCoordinates());
}

// The plane of the first three atoms, turned away from the centroid.
VectorRec outwardFaceNormal(const TQPolyhedronFace &face, const MatrixRec &matrix, VectorRec centroid)
{
    // Normals are worked out in Cartesian space, since a skewed cell does not keep right angles in
    // fractional coordinates. The buffered positions stay fractional.
    const VectorRec a = cartesianOf(matrix, face[0]);
    const VectorRec b = cartesianOf(matrix, face[1]);
    const VectorRec c = cartesianOf(matrix, face[2]);
    VectorRec normal = vectorNormalize(vectorCross(vectorSubtract(a, b), vectorSubtract(c, b)));
    // For a = (1, 0, 0), b = (0, 0, 0) and c = (0, 1, 0) the normal is (0, 0, 1); a centroid at
    // (0, 0, 1) gives a dot product of 1, so it becomes (0, 0, -1). When the centroid lies in the
    // face's plane the product is zero and the order of the atoms decides.
    if (vectorDot(normal, vectorSubtract(centroid, b)) > 0.0)
        vectorNegate(&normal);
    return normal;
}

void appendVector(std::vector<float> &array, VectorRec v)
{
    array.insert(array.end(), {float(v.x), float(v.y), float(v.z)});
}

void appendFaceVertex(TQPolyFaceArrays &arrays, VectorRec position, VectorRec convexNormal, VectorRec concaveNormal,
                      const PolyhedronVertexValues &values)
{
    // One call adds one vertex to all six streams: three floats each, but a single one for the
    // selection. Skipping a stream would shift it against the others for every later vertex.
    appendVector(arrays.positions, position);
    appendVector(arrays.convexNormals, convexNormal);
    appendVector(arrays.concaveNormals, concaveNormal);
    arrays.selections.push_back(values.selection);
    appendVector(arrays.colors, values.colour);
    appendVector(arrays.atomOrigins, values.origin);
}

// The loop vertices, then the centre, and n triangles fanned round the centre
// in the loop's order. concaveNormalOf gives a loop vertex's second normal.
template <class ConcaveNormalOf>
void appendFace(TQPolyFaceArrays &arrays, const TQPolyhedronFace &face, VectorRec normal,
                const PolyhedronVertexValues &values, ConcaveNormalOf concaveNormalOf)
{
    // The last offset is the number of vertices so far, so startOffsets() must have run or there
    // is no entry to read.
    const std::uint32_t base = std::uint32_t(arrays.offsets.back());
    const std::uint32_t n = std::uint32_t(face.size());
    VectorRec sum = vectorRecZero();
    for (const std::shared_ptr<TQAtom> &atom : face) {
        const VectorRec position = atom->fracCoordinates();
        appendFaceVertex(arrays, position, normal, concaveNormalOf(atom), values);
        sum = vectorAdd(sum, position);
    }
    // The centre is the mean of the loop and carries the flat normal in both streams, even when
    // the loop vertices have smoothed ones.
    appendFaceVertex(arrays, vectorScale(sum, 1.0 / double(n)), normal, normal, values);
    // A four-atom face at base 0 gives (0, 1, 4), (1, 2, 4), (2, 3, 4) and then, from the closing
    // line, (3, 0, 4). Its next offset is 5, counting the centre.
    for (std::uint32_t k = 0; k + 1 < n; ++k)
        arrays.indices.insert(arrays.indices.end(), {base + k, base + k + 1, base + n});
    arrays.indices.insert(arrays.indices.end(), {base + n - 1, base, base + n});
    arrays.offsets.push_back(std::int32_t(base + n + 1));
}

void startOffsets(TQPolyFaceArrays &arrays)
{
    // The leading zero is added once, so further polyhedra carry on the numbering. The list then
    // holds one entry more than there are faces.
    if (arrays.offsets.empty())
        arrays.offsets.push_back(0);
}

// Each atom's normal within a concave group: the normalised sum of the flat
// normals of the group's faces it belongs to.
std::unordered_map<const TQAtom *, VectorRec> smoothedNormals(const TQFaceList &group, const MatrixRec &matrix,
                                                              VectorRec centroid)
{
    // Atoms are matched by identity, not position, and the map covers one group. An atom on the
    // border of two groups gets a normal from each, which keeps the crease between them sharp.
    std::unordered_map<const TQAtom *, VectorRec> sums;
    for (const TQPolyhedronFace &face : group) {
        if (!isDrawableFace(face))
            continue;
        const VectorRec normal = outwardFaceNormal(face, matrix, centroid);
        for (const std::shared_ptr<TQAtom> &atom : face) {
            VectorRec &sum = sums[atom.get()];
            sum = vectorAdd(sum, normal);
        }
    }
    // Flat normals (1, 0, 0) and (0, 1, 0) add up to (1, 1, 0), which becomes about (0.707, 0.707,
    // 0).
    for (auto &[atom, sum] : sums)
        sum = vectorNormalize(sum);
    return sums;
}

// ---- Edges --------------------------------------------------------------------

void appendLoopEdges(TQEdgeList &edges, const TQPolyhedronFace &face)
{
    // A loop A, B, C gives AB, BC and then the closing CA. The face must not be empty, as its
    // first and last atoms are read.
    for (std::size_t k = 0; k + 1 < face.size(); ++k)
        edges.push_back({face[k], face[k + 1]});
    edges.push_back({face.back(), face.front()});
}

TQEdgeGroupList edgeGroupsOfFaces(const TQFaceListRef &faces)
{
    TQEdgeGroupList groups;
    if (!faces)
        return groups;
    // Each drawable face keeps a group of its own, so that its edges can share that face's normal.
    // An edge between two faces therefore appears in both groups.
    for (const TQPolyhedronFace &face : *faces) {
        if (!isDrawableFace(face))
            continue;
        TQEdgeList group;
        appendLoopEdges(group, face);
        groups.push_back(std::move(group));
    }
    return groups;
}

bool isDrawableEdge(const TQPolyhedronEdge &edge)
{
    return edge[0] && edge[1];
}

// The polyhedron's concave-region boundaries, without edges that lack an atom.
TQEdgeGroupList boundaryEdgeGroups(const TQPolyhedron &polyhedron)
{
    TQEdgeGroupList groups;
    if (const TQEdgeGroupListRef stored = polyhedron.concaveFaceEdges()) {
        for (const TQEdgeList &group : *stored) {
            TQEdgeList kept;
            // A group that loses all its edges stays in the list as an empty one, so users of the
            // result have to allow for that.
            std::copy_if(group.begin(), group.end(), std::back_inserter(kept), isDrawableEdge);
            groups.push_back(std::move(kept));
        }
    }
    return groups;
}

TQEdgeList reversedEdges(const TQEdgeList &group)
{
    TQEdgeList reversed;
    // Both the order and the ends are swapped, so the loop still joins up: AB, BC, CA becomes AC,
    // CB, BA.
    for (auto edge = group.rbegin(); edge != group.rend(); ++edge)
        reversed.push_back({(*edge)[1], (*edge)[0]});
    return reversed;
}

// The unit normal of an edge group, facing away from the centroid; for a
// single planar face, from its first two edges.
VectorRec edgeGroupNormal(const TQEdgeList &group, bool singleFace, const MatrixRec &matrix, VectorRec centroid)
{
    // A lone face has its centroid in its own plane, which cannot tell one side from the other.
    // The direction of the loop decides instead, so the reversed copy of the group gets the
    // opposite normal.
    if (singleFace && group.size() >= 2) {
        const VectorRec s0 = cartesianOf(matrix, group[0][0]);
        const VectorRec e0 = cartesianOf(matrix, group[0][1]);
        const VectorRec s1 = cartesianOf(matrix, group[1][0]);
        const VectorRec e1 = cartesianOf(matrix, group[1][1]);
        return vectorNormalize(vectorCross(vectorSubtract(s0, e0), vectorSubtract(e1, s1)));
    }
    VectorRec sum = vectorRecZero();
    const std::size_t count = group.size();
    for (std::size_t k = 1; k <= count; ++k) {
        const TQPolyhedronEdge &first = group[k - 1];
        // The remainder pairs the last edge with the first: three edges give the pairs 0-1, 1-2
        // and 2-0. Each pair is read as a corner at q, so consecutive edges are expected to join
        // end to end.
        const TQPolyhedronEdge &second = group[k % count];
        const VectorRec p = cartesianOf(matrix, first[0]);
        const VectorRec q = cartesianOf(matrix, first[1]);
        const VectorRec r = cartesianOf(matrix, second[1]);
        VectorRec turn = vectorNormalize(vectorCross(vectorSubtract(p, q), vectorSubtract(r, q)));
        // The sign is settled at each corner before adding. On a boundary that bends both ways the
        // raw turns could otherwise cancel out.
        if (vectorDot(turn, vectorSubtract(q, centroid)) < 0.0)
            vectorNegate(&turn);
        sum = vectorAdd(sum, turn);
    }
    return vectorNormalize(sum);
}

// One polyhedron's edges of one set, sized once.
struct EdgeSlot {
    std::vector<float> positions;
    std::vector<float> colors;
    std::vector<float> selections;
    std::vector<float> origins;
    std::vector<float> normals;
    int edges = 0;

    void reserve(int edgeCount)
    {
        // Later the size of the first set is summed from this count, so it must match the edges
        // really written. It stays 0 for a polyhedron that is passed over.
        edges = edgeCount;
        // Six floats are two ends of three components: 12 edges reserve 72 floats in each of these
        // streams and 24 selections.
        for (std::vector<float> *triple : {&positions, &colors, &origins, &normals})
            triple->reserve(std::size_t(edgeCount) * 6);
        selections.reserve(std::size_t(edgeCount) * 2);
    }
};

struct EdgeSetInput {
    // Held by reference, so the matrix has to outlive the parallel loop that reads it.
    const MatrixRec &matrix;
    bool allowConcave;
};

void collectEdgesOfPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron, int pass, const EdgeSetInput &input,
                              EdgeSlot &slot)
{
    // The slot is left empty rather than removed, so the other polyhedra keep their positions.
    if (!polyhedron || !polyhedronInputIsFinite(*polyhedron))
        return;
    const TQPolyhedron &p = *polyhedron;
    // The first set: the convex or all faces' edges and the concave regions'
    // boundaries; the second: all faces' edges.
    const bool allFaces = pass == 1 || !input.allowConcave;
    TQEdgeGroupList groups = allFaces ? TQGraphicsPolyhedronPrefab::allEdgesForPolyhedron(p)
                                      : TQGraphicsPolyhedronPrefab::convexEdgesForPolyhedron(p);
    if (pass == 0) {
        for (TQEdgeList &boundary : boundaryEdgeGroups(p))
            groups.push_back(std::move(boundary));
    }
    // A lone face can be seen from both sides, so its loop is added again in reverse to carry the
    // opposite normal. The front group is that face's loop, because the boundaries were appended
    // behind the face groups.
    const bool singleFace = drawableFaceCount(p.faces()) == 1;
    if (singleFace && !groups.empty())
        groups.push_back(reversedEdges(groups.front()));

    // Counted after the reversed copy and the boundaries have been added. A lone triangle without
    // boundaries has 3 + 3 = 6 edges, hence 12 vertices.
    int edgeCount = 0;
    for (const TQEdgeList &group : groups)
        edgeCount += int(group.size());
    slot.reserve(edgeCount);

    const float selection = p.selected() ? 1.0f : 0.0f;
    VectorRec colour = vectorRecZero();
    if (const std::shared_ptr<TQAtom> host = p.hostAtom()) {
        const ColorRec hostColour = host->color();
        colour = VectorRec(hostColour.red, hostColour.green, hostColour.blue);
    }
    // The edges carry the polyhedron's centroid as their origin, whereas the faces carry the host
    // atom's position.
    const VectorRec origin = fractionalCentroid(p);
    const VectorRec centroid = matrixTimesVector(input.matrix, origin);
    const bool translucent = TQPolyhedron::isTranslucentStyle(p.style());
    for (const TQEdgeList &group : groups) {
        if (group.empty())
            continue;
        // Other styles get zero normals instead of none, which keeps this stream as long as the
        // rest.
        const VectorRec normal =
            translucent ? edgeGroupNormal(group, singleFace, input.matrix, centroid) : vectorRecZero();
        for (const TQPolyhedronEdge &edge : group) {
            // Each end becomes a vertex of its own. The atoms can be read without a test because
            // loops come from drawable faces and boundaries have lost their incomplete edges.
            for (const std::shared_ptr<TQAtom> &atom : edge) {
                appendVector(slot.positions, atom->fracCoordinates());
                appendVector(slot.colors, colour);
                appendVector(slot.origins, origin);
                appendVector(slot.normals, normal);
                slot.selections.push_back(selection);
            }
        }
    }
}

void appendSlot(TQPolyEdgeArrays &arrays, const EdgeSlot &slot)
{
    // The streams must grow together, slot by slot, so that one vertex index means the same edge
    // end in each of them.
    arrays.positions.insert(arrays.positions.end(), slot.positions.begin(), slot.positions.end());
    arrays.colors.insert(arrays.colors.end(), slot.colors.begin(), slot.colors.end());
    arrays.selections.insert(arrays.selections.end(), slot.selections.begin(), slot.selections.end());
    arrays.atomOrigins.insert(arrays.atomOrigins.end(), slot.origins.begin(), slot.origins.end());
    arrays.normals.insert(arrays.normals.end(), slot.normals.begin(), slot.normals.end());
}

// Says, once per polyhedron, what of it will not be drawn.
void logDamage(const TQPolyhedronList &polyhedra)
{
    // The builders drop damaged input silently, and each polyhedron passes through them several
    // times. Reporting here, ahead of them, gives one message for each problem.
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : polyhedra) {
        if (!polyhedron)
            continue;
        if (!polyhedronInputIsFinite(*polyhedron)) {
            TQLog::processLog(QStringLiteral(
                "TQGraphicsPolyhedronPrefab: A polyhedron with a non-finite coordinate or colour is not drawn"));
            // A polyhedron that is rejected whole is not reported a second time for its small
            // faces.
            continue;
        }
        const TQFaceListRef faces = polyhedron->faces();
        const int skipped = faces ? int(faces->size()) - drawableFaceCount(faces) : 0;
        if (skipped > 0) {
            TQLog::processLog(
                QStringLiteral("TQGraphicsPolyhedronPrefab: %1 face(s) of fewer than three atoms are not drawn")
                    .arg(skipped));
        }
    }
}

} // namespace

void TQGraphicsPolyhedronPrefab::buildGeometryForPolyhedra_fromStructure(const TQPolyhedronList &polyhedra,
                                                                         const std::shared_ptr<TQStructure> &structure)
{
    m_structure = structure;
    // The old arrays are emptied before anything can fail, so an early return leaves no geometry
    // of a former structure behind.
    m_faceArrays = {};
    m_edgeArrays = {};
    if (!structure)
        return;
    // A molecule's coordinates are used as they stand; otherwise the matrix takes fractional
    // coordinates to Cartesian ones.
    const MatrixRec matrix =
        structure->isMolecule() ? matrixIdentity() : defaultViewMatrix(structure->directMetricTensor());
    if (!matrixIsFinite(matrix)) {
        TQLog::processLog(
            QStringLiteral("TQGraphicsPolyhedronPrefab: The cell matrix is not finite; no polyhedra are drawn"));
        return;
    }
    logDamage(polyhedra);
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : polyhedra) {
        if (!polyhedron || !polyhedron->visible())
            continue;
        bufferConvexPolyhedron_inStructure_withOrientationMatrix(*polyhedron, *structure, matrix);
        if (polyhedron->concaveFaceGroups()) {
            // The concave groups are appended as further faces behind the flat ones just written.
            // One such polyhedron is enough to clear m_convex for the whole prefab.
            bufferConcavePolyhedron_inStructure_withOrientationMatrix(*polyhedron, *structure, matrix);
            m_convex = false;
        }
    }
    processEdgesForPolyhedra_inStructure_withOrientationMatrix(polyhedra, *structure, matrix);
}

void TQGraphicsPolyhedronPrefab::bufferConvexPolyhedron_inStructure_withOrientationMatrix(
    const TQPolyhedron &polyhedron, const TQStructure &, const MatrixRec &matrix)
{
    startOffsets(m_faceArrays);
    const TQFaceListRef faces = polyhedron.faces();
    if (!faces || !polyhedronInputIsFinite(polyhedron))
        return;
    const PolyhedronVertexValues values = faceVertexValues(polyhedron, matrix);
    for (const TQPolyhedronFace &face : *faces) {
        if (!isDrawableFace(face))
            continue;
        const VectorRec normal = outwardFaceNormal(face, matrix, values.cartesianCentroid);
        // The flat normal goes into both streams, so these faces look the same whichever normal
        // buffer the draw binds.
        appendFace(m_faceArrays, face, normal, values, [normal](const std::shared_ptr<TQAtom> &) { return normal; });
    }
}

void TQGraphicsPolyhedronPrefab::bufferConcavePolyhedron_inStructure_withOrientationMatrix(
    const TQPolyhedron &polyhedron, const TQStructure &, const MatrixRec &matrix)
{
    startOffsets(m_faceArrays);
    const TQFaceGroupListRef groups = polyhedron.concaveFaceGroups();
    if (!groups || !polyhedronInputIsFinite(polyhedron))
        return;
    const PolyhedronVertexValues values = faceVertexValues(polyhedron, matrix);
    for (const TQFaceList &group : *groups) {
        const auto smoothed = smoothedNormals(group, matrix, values.cartesianCentroid);
        // Faces pass the same test here as in smoothedNormals(), so their atoms should be in the
        // map. The zero normal is a logged fallback that keeps the streams in step.
        const auto smoothedNormalOf = [&smoothed](const std::shared_ptr<TQAtom> &atom) {
            const auto found = smoothed.find(atom.get());
            if (found != smoothed.end())
                return found->second;
            TQLog::processLog(QStringLiteral("TQGraphicsPolyhedronPrefab: No normal for concave vertex!"));
            return vectorRecZero();
        };
        for (const TQPolyhedronFace &face : group) {
            if (!isDrawableFace(face))
                continue;
            const VectorRec normal = outwardFaceNormal(face, matrix, values.cartesianCentroid);
            appendFace(m_faceArrays, face, normal, values, smoothedNormalOf);
        }
    }
}

void TQGraphicsPolyhedronPrefab::processEdgesForPolyhedra_inStructure_withOrientationMatrix(
    const TQPolyhedronList &polyhedra, const TQStructure &structure, const MatrixRec &matrix)
{
    const std::size_t count = polyhedra.size();
    // Each polyhedron has one slot per pass, at pass * count + index: with three polyhedra, number
    // 1 writes slots 1 and 4. No two iterations share a slot and the vector is not resized
    // meanwhile, so the slots need no lock.
    std::vector<EdgeSlot> edgeSlots(2 * count);
    const EdgeSetInput input{matrix, structure.allowConcavePolyhedra()};
    for (int pass = 0; pass < 2; ++pass) {
        TQConcurrent::concurrentFor(count, [&](std::size_t index) {
            collectEdgesOfPolyhedron(polyhedra[index], pass, input, edgeSlots[std::size_t(pass) * count + index]);
        });
    }
    m_edgeArrays = {};
    int firstSetEdges = 0;
    // Joining the slots in index order makes the result independent of how the parallel work was
    // scheduled, and puts the whole first set before the second.
    for (std::size_t index = 0; index < edgeSlots.size(); ++index) {
        appendSlot(m_edgeArrays, edgeSlots[index]);
        if (index < count)
            firstSetEdges += edgeSlots[index].edges;
    }
    // Two vertices to an edge: with 12 edges in the first set this is 24, and the second set
    // begins at vertex 24.
    m_edgeArrays.firstSetVertices = 2 * firstSetEdges;
}

TQEdgeGroupList TQGraphicsPolyhedronPrefab::allEdgesForPolyhedron(const TQPolyhedron &polyhedron)
{
    return edgeGroupsOfFaces(polyhedron.faces());
}

TQEdgeGroupList TQGraphicsPolyhedronPrefab::convexEdgesForPolyhedron(const TQPolyhedron &polyhedron)
{
    const TQFaceListRef convexFaces = polyhedron.convexFaces();
    // The fallback applies when there is no convex list at all. A list that exists but is empty
    // gives no edges.
    return edgeGroupsOfFaces(convexFaces ? convexFaces : polyhedron.faces());
}

TQEdgeList TQGraphicsPolyhedronPrefab::concaveEdgesForPolyhedron(const TQPolyhedron &polyhedron)
{
    TQEdgeList edges;
    if (const TQFaceGroupListRef groups = polyhedron.concaveFaceGroups()) {
        for (const TQFaceList &group : *groups) {
            for (const TQPolyhedronFace &face : group) {
                // The groups are flattened into one list, and an edge shared by two faces is
                // listed once for each.
                if (isDrawableFace(face))
                    appendLoopEdges(edges, face);
            }
        }
    }
    return edges;
}

TQEdgeList TQGraphicsPolyhedronPrefab::smoothConcaveEdgesForPolyhedron(const TQPolyhedron &polyhedron)
{
    TQEdgeList edges;
    // Order is kept, but the borders between the groups are lost, and edges lacking an atom have
    // already been dropped.
    for (const TQEdgeList &group : boundaryEdgeGroups(polyhedron))
        edges.insert(edges.end(), group.begin(), group.end());
    return edges;
}
