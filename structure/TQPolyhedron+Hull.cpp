#include "structure/TQPolyhedron.h"

#include "foundation/VectorMath.h"
#include "structure/ConvexHullTriangulation.h"
#include "structure/PolyhedronGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

namespace {

// Vertices closer than this to an earlier one are the same vertex.
constexpr double kDuplicateDistance = 0.1;
// The first drop between neighbouring distances from the centroid that
// separates an inner shell of vertices from the outer one.
constexpr double kShellGap = 0.03;
// Two tetrahedron normals this close (sum of component differences) make the
// tetrahedron too flat to test against.
constexpr double kSameNormal = 0.01;
// A plane through the centre of the points is no hull face.
constexpr double kPlaneThroughCentre = 0.001;
// Points nearer a face's plane than this are tried as members of the face.
constexpr double kFaceBand = 0.3;
// Slack of the triangle test: points this near a triangle's plane lie in it.
constexpr double kTriangleSlack = 0.001;

// (onPlane - point).normal, written out: the innermost step of the searches.
inline double offsetBelowPlane(const VectorRec &point, const VectorRec &onPlane, const VectorRec &normal)
{
    return (onPlane.x - point.x) * normal.x + (onPlane.y - point.y) * normal.y + (onPlane.z - point.z) * normal.z;
}

struct VertexDistance {
    qsizetype index;
    double distance;
    bool keep;
};

// Whether the centre-side normals of the tetrahedron (centre, a, b, d) are
// distinct enough to test points against.
bool normalsAreDistinct(const TetrahedronRec &normals)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            const VectorRec &m = normals.v[i];
            const VectorRec &n = normals.v[j];
            if (std::fabs(m.x - n.x) + std::fabs(m.y - n.y) + std::fabs(m.z - n.z) < kSameNormal)
                return false;
        }
    }
    return true;
}

bool strictlyInsideTetrahedron(VectorRec point, const TetrahedronRec &corners, const TetrahedronRec &normals)
{
    // Distances below the planes of the faces through the centre (corner 0)
    // and of the outer face (a, b, d), through corner 3.
    for (int face = 0; face < 4; ++face) {
        const VectorRec &onFace = face < 3 ? corners.v[0] : corners.v[3];
        if (!(vectorDot(vectorSubtract(onFace, point), normals.v[face]) > 0.0))
            return false;
    }
    return true;
}

// Drops the vertices that lie strictly inside a tetrahedron of the centre and
// three farther vertices, starting at the first gap in the distances.
void dropInnerVertices(const PolyhedronPoints &points, VectorRec centre, std::vector<VertexDistance> &sorted)
{
    qsizetype gap = 0;
    for (qsizetype g = 1; g < qsizetype(sorted.size()); ++g) {
        if (sorted[size_t(g - 1)].distance - sorted[size_t(g)].distance >= kShellGap) {
            gap = g;
            break;
        }
    }
    if (gap == 0)
        return;

    const size_t count = sorted.size();
    const size_t start = gap >= 3 ? size_t(gap - 2) : 0;
    TetrahedronRec corners;
    corners.v[0] = centre;
    for (size_t j = start; j < count; ++j) {
        if (!sorted[j].keep)
            continue;
        for (size_t k = j + 1; k < count; ++k) {
            if (!sorted[k].keep)
                continue;
            for (size_t l = k + 1; l < count; ++l) {
                if (!sorted[l].keep)
                    continue;
                corners.v[1] = points[sorted[j].index];
                corners.v[2] = points[sorted[k].index];
                corners.v[3] = points[sorted[l].index];
                if (pointsCollinear(corners.v[1], corners.v[2], corners.v[3]))
                    continue;
                const TetrahedronRec normals = outwardTetrahedronNormals(corners);
                if (!normalsAreDistinct(normals))
                    continue;
                for (size_t q = 0; q < count; ++q) {
                    if (q == j || q == k || q == l || !sorted[q].keep)
                        continue;
                    if (strictlyInsideTetrahedron(points[sorted[q].index], corners, normals))
                        sorted[q].keep = false;
                }
            }
        }
    }
}

// The atoms in order, leaving out each one closer than kDuplicateDistance to
// one already taken; false when a point is not finite.
bool mergeNearDuplicates(const TQAtomList &atoms, TQAtomList &unique)
{
    PolyhedronPoints points;
    orthoPointsOfAtoms(atoms, points);
    if (!pointsAreFinite(points.constData(), points.size()))
        return false;
    PolyhedronPoints taken;
    const double limit = kDuplicateDistance * kDuplicateDistance;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const bool duplicate = std::any_of(taken.begin(), taken.end(), [&](const VectorRec &p) {
            return vectorDistanceSquared(p, points[i]) < limit;
        });
        if (!duplicate) {
            taken.append(points[i]);
            unique.push_back(atoms[size_t(i)]);
        }
    }
    return true;
}

// Three or more atoms not all on one line: anything less has no face.
bool spansAPlane(const TQAtomList &atoms)
{
    PolyhedronPoints points;
    orthoPointsOfAtoms(atoms, points);
    VectorRec normal;
    return polygonNormal(points.constData(), points.size(), &normal);
}

// The mean of the sign-aligned unit normals of the members' triples, as
// averageTripleNormal has it, less the triples on one line: those have no
// plane, and the normal rounding gives them would tilt the fit of a face with
// an atom in the middle of an edge. Not normalised: it shortens as the
// members leave a plane.
VectorRec flatnessNormal(const PolyhedronPoints &members)
{
    VectorRec sum;
    int triples = 0;
    const qsizetype n = members.size();
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 1; j < n; ++j) {
            for (qsizetype k = j + 1; k < n; ++k) {
                if (pointsCollinear(members[i], members[j], members[k]))
                    continue;
                VectorRec normal = triangleNormal(members[i], members[j], members[k]);
                if (triples > 0 && vectorDot(normal, sum) < 0.0)
                    vectorNegate(&normal);
                sum = vectorAdd(sum, normal);
                ++triples;
            }
        }
    }
    return triples > 0 ? vectorScale(sum, 1.0 / triples) : sum;
}

// The search for the hull face through points a < b < c, writing its indices
// into a buffer the caller reuses; see
// generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance.
bool findFaceThroughTriple(int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec &data, double tolerance,
                           std::vector<int64_t> &indices, PolyhedronPoints &members)
{
    const std::vector<VectorRec> &p = data.points;
    const VectorRec normal = triangleNormal(p[size_t(a)], p[size_t(b)], p[size_t(c)]);
    const double centreSide = vectorDot(vectorSubtract(p[size_t(a)], data.centre), normal);
    if (std::fabs(centreSide) < kPlaneThroughCentre)
        return false;

    indices.assign({a, b, c});
    members.clear();
    members.append(p[size_t(a)]);
    members.append(p[size_t(b)]);
    members.append(p[size_t(c)]);
    for (int64_t j = 0; j < data.count(); ++j) {
        if (j == a || j == b || j == c)
            continue;
        const VectorRec &point = p[size_t(j)];
        const double offset = offsetBelowPlane(point, p[size_t(a)], normal);
        if (std::fabs(offset) < kFaceBand) {
            // Does the point keep the face flat? Fit the members with it.
            members.append(point);
            VectorRec fitted = flatnessNormal(members);
            if (vectorDot(normal, fitted) < 0.0)
                vectorNegate(&fitted);
            const VectorRec middle = pointsCentroid(members.constData(), int(members.size()));
            double spread = 0.0;
            for (const VectorRec &member : members)
                spread += std::fabs(planeOffset(member, middle, fitted));
            spread /= double(members.size());
            if (tolerance > spread) {
                // The same face is found from the triple of its first members.
                if (j < c)
                    return false;
                indices.push_back(j);
                continue;
            }
            members.removeLast();
        }
        // Beyond the plane, on the far side from the centre: no hull face.
        // (A point in the plane to within rounding is not beyond it.)
        if (std::fabs(offset) > kHullPlaneSlack && offset * centreSide < 0.0)
            return false;
    }
    return true;
}

bool isHullTriangle(int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec &data)
{
    const std::vector<VectorRec> &p = data.points;
    const VectorRec normal = triangleNormal(p[size_t(a)], p[size_t(b)], p[size_t(c)]);
    const double centreSide = vectorDot(vectorSubtract(p[size_t(a)], data.centre), normal);
    if (std::fabs(centreSide) < kPlaneThroughCentre)
        return false;
    for (int64_t i = 0; i < data.count(); ++i) {
        if (i == a || i == b || i == c)
            continue;
        const double offset = offsetBelowPlane(p[size_t(i)], p[size_t(a)], normal);
        if (std::fabs(offset) > kTriangleSlack && offset * centreSide < 0.0)
            return false;
    }
    return true;
}

// Whether the new face lies in the plane of a known one: three atoms in
// common that are not on one line. (Two faces meeting at an edge with an atom
// in its middle also have three atoms in common.)
bool inPlaneOfFace(const TQPolyhedronFace &known, const TQPolyhedronFace &face)
{
    if (!TQPolyhedron::foundThreeAtomsSharedBetweenFace_andFace(known, face))
        return false;
    TQAtomList shared;
    for (const std::shared_ptr<TQAtom> &atom : face) {
        if (std::find(known.begin(), known.end(), atom) != known.end())
            shared.push_back(atom);
    }
    return spansAPlane(shared);
}

template <class Visit>
void forEachNonCollinearTriple(const PolyhedronSearchDataRec &data, Visit visit)
{
    const std::vector<VectorRec> &p = data.points;
    const int64_t n = data.count();
    for (int64_t a = 0; a < n; ++a) {
        for (int64_t b = a + 1; b < n; ++b) {
            for (int64_t c = b + 1; c < n; ++c) {
                if (!pointsCollinear(p[size_t(a)], p[size_t(b)], p[size_t(c)]))
                    visit(a, b, c);
            }
        }
    }
}

void sortEveryFace(TQFaceList &faces)
{
    for (TQPolyhedronFace &face : faces)
        TQPolyhedron::sortVerticesForFace(face);
}

// The hull of a vertex set as built by the construction that decides every
// plane once (see ConvexHullTriangulation.h), and its corners: the atoms on
// the hull, which every set of hull faces must have.
struct ConsistentHull {
    bool made = false;
    std::vector<std::array<int, 3>> triangles;
    std::set<const TQAtom *> corners;
};

ConsistentHull consistentHullOf(const TQAtomList &atoms, const PolyhedronSearchDataRec &data)
{
    ConsistentHull hull;
    hull.made = triangulateConvexHull(data.points.data(), data.count(), hull.triangles);
    for (const auto &triangle : hull.triangles) {
        for (const int index : triangle)
            hull.corners.insert(atoms[size_t(index)].get());
    }
    return hull;
}

// A closed surface with every atom on the hull as a vertex.
bool isWholeHull(const TQFaceList &faces, const ConsistentHull &hull)
{
    if (!facesFormClosedSurface(faces))
        return false;
    const std::set<const TQAtom *> used = atomsOfFaces(faces);
    return std::includes(used.begin(), used.end(), hull.corners.begin(), hull.corners.end());
}

// Each triangle with no point beyond its plane, less those over a flat part
// of the hull that an earlier triangle already covers.
TQFaceList trianglesOneByOne(const TQAtomList &atoms, const PolyhedronSearchDataRec &data)
{
    TQFaceList triangles;
    forEachNonCollinearTriple(data, [&](int64_t a, int64_t b, int64_t c) {
        if (!isHullTriangle(a, b, c, data))
            return;
        TQPolyhedronFace triangle{atoms[size_t(a)], atoms[size_t(b)], atoms[size_t(c)]};
        const bool covered = std::any_of(triangles.begin(), triangles.end(), [&triangle](const TQPolyhedronFace &known) {
            return TQPolyhedron::verticesAreCoplanar_withinTolerance(TQPolyhedron::mergeFace_withFace(triangle, known),
                                                                      kTriangleSlack)
                && TQPolyhedron::findOverlapBetweenFace_andFace(known, triangle);
        });
        if (!covered)
            triangles.push_back(std::move(triangle));
    });
    sortEveryFace(triangles);
    return triangles;
}

// The triangles one by one where they make the whole hull. Where points lie
// within the slack of each other's planes, decisions made one triangle at a
// time can leave holes or overlaps, or leave out an atom on the hull: such a
// set gets the triangles of the consistent construction.
TQFaceList hullTriangles(const TQAtomList &atoms, const PolyhedronSearchDataRec &data, const ConsistentHull &hull)
{
    TQFaceList triangles = trianglesOneByOne(atoms, data);
    if (!hull.made)
        return facesFormClosedSurface(triangles) ? triangles : TQFaceList();
    if (isWholeHull(triangles, hull))
        return triangles;
    TQFaceList rebuilt;
    rebuilt.reserve(hull.triangles.size());
    for (const auto &[a, b, c] : hull.triangles)
        rebuilt.push_back({atoms[size_t(a)], atoms[size_t(b)], atoms[size_t(c)]});
    return rebuilt;
}

} // namespace

// ---- Entry points ----------------------------------------------------------------------

bool TQPolyhedron::generateFacesWithVertices_concavity_tolerance(const TQAtomList &vertices, bool concavity,
                                                                 double tolerance)
{
    if (vertices.size() <= 2)
        return false;
    const std::shared_ptr<TQAtom> host = hostAtom();
    const VectorRec centre = host ? host->orthoCoordinates() : vectorRecZero();
    const TQAtomList external = externalVerticesForInputVertices_centrePoint(vertices, centre);
    if (external.size() <= 2)
        return false;
    return calculateFacesWithExternalVertices_concavity_tolerance(external, concavity, tolerance);
}

bool TQPolyhedron::calculateFacesWithExternalVertices_concavity_tolerance(const TQAtomList &externalVertices,
                                                                          bool concavity, double tolerance)
{
    // Groups of an earlier construction belong to faces that are going.
    setConvexFaces(nullptr);
    setConcaveFaceGroups(nullptr);
    setConcaveFaceEdges(nullptr);
    TQFaceList hull = externalFacesForVertexAtoms_tolerance(externalVertices, tolerance);
    if (hull.empty())
        return false;
    if (concavity) {
        TQFaceList grouped = concaveFacesForVertexAtoms_externalFaces_tolerance(externalVertices, hull, tolerance);
        if (!grouped.empty())
            hull = std::move(grouped);
    }
    const bool degenerateFace =
        std::any_of(hull.begin(), hull.end(), [](const TQPolyhedronFace &face) { return face.size() < 3; });
    setFaces(std::make_shared<const TQFaceList>(std::move(hull)));
    calculateVerticesAndEdges();

    const TQAtomListRef vertices = vertexAtoms();
    if (!vertices || vertices->size() <= 2 || degenerateFace) {
        setFaces(nullptr);
        return false;
    }
    return true;
}

// ---- Outer vertices ---------------------------------------------------------------------

TQAtomList TQPolyhedron::externalVerticesForInputVertices_centrePoint(const TQAtomList &vertices, VectorRec centre)
{
    if (vertices.size() < 3)
        return {};
    PolyhedronPoints points;
    orthoPointsOfAtoms(vertices, points);
    // A vertex without a place (or a host without one) cannot be ordered by
    // distance, and would make every test below meaningless.
    if (!pointsAreFinite(points.constData(), points.size()) || !pointsAreFinite(&centre, 1))
        return {};
    if (vertices.size() <= 4)
        return vertices;

    const VectorRec middle = pointsCentroid(points.constData(), int(points.size()));
    std::vector<VertexDistance> sorted;
    sorted.reserve(size_t(points.size()));
    for (qsizetype i = 0; i < points.size(); ++i)
        sorted.push_back({i, vectorDistance(middle, points[i]), true});
    // Farthest first; equal distances keep the input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VertexDistance &x, const VertexDistance &y) { return x.distance > y.distance; });

    dropInnerVertices(points, centre, sorted);

    TQAtomList outer;
    outer.reserve(sorted.size());
    for (const VertexDistance &entry : sorted) {
        if (entry.keep)
            outer.push_back(vertices[size_t(entry.index)]);
    }
    return outer;
}

// ---- Hull faces ----------------------------------------------------------------------------

TQFaceList TQPolyhedron::externalFacesForVertexAtoms_tolerance(const TQAtomList &vertices, double tolerance)
{
    if (vertices.size() <= 2)
        return {};
    TQAtomList unique;
    unique.reserve(vertices.size());
    if (!mergeNearDuplicates(vertices, unique) || !spansAPlane(unique))
        return {};
    if (unique.size() == 3)
        return {unique};
    if (verticesAreCoplanar_withinTolerance(unique, tolerance)) {
        sortVerticesForFace(unique);
        return {unique};
    }
    if (unique.size() == 4) {
        const TQAtomList &q = unique;
        return {{q[0], q[1], q[2]}, {q[0], q[1], q[3]}, {q[0], q[2], q[3]}, {q[1], q[2], q[3]}};
    }

    std::unique_ptr<PolyhedronSearchDataRec> data = createSearchDataWithVertexAtoms(unique);
    if (!data)
        return {};
    TQFaceList faces;
    FaceIndicesRec found;
    found.indices.reserve(unique.size());
    PolyhedronPoints members;
    forEachNonCollinearTriple(*data, [&](int64_t a, int64_t b, int64_t c) {
        if (!findFaceThroughTriple(a, b, c, *data, tolerance, found.indices, members))
            return;
        TQPolyhedronFace face = faceWithIndices_atoms(&found, unique);
        if (face.empty())
            return;
        // The same plane found again with other members: one face of them all.
        const auto same = std::find_if(faces.begin(), faces.end(),
                                       [&face](const TQPolyhedronFace &known) { return inPlaneOfFace(known, face); });
        if (same != faces.end())
            *same = mergeFace_withFace(*same, face);
        else
            faces.push_back(std::move(face));
    });
    sortEveryFace(faces);

    // Faces that do not close, close into something that is no solid, or
    // leave out an atom on the hull were cut from nearly flat corners
    // inconsistently: triangles then.
    const ConsistentHull hull = consistentHullOf(unique, *data);
    if (!isWholeHull(faces, hull))
        faces = hullTriangles(unique, *data, hull);
    discardSearchData(std::move(data));
    return faces;
}

std::unique_ptr<FaceIndicesRec> TQPolyhedron::generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(
    int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec *searchData, double tolerance)
{
    if (searchData == nullptr)
        return nullptr;
    const int64_t n = searchData->count();
    if (!(0 <= a && a < b && b < c && c < n))
        return nullptr;
    auto face = std::make_unique<FaceIndicesRec>();
    face->indices.reserve(size_t(n));
    PolyhedronPoints members;
    if (!findFaceThroughTriple(a, b, c, *searchData, tolerance, face->indices, members))
        return nullptr;
    face->indices.shrink_to_fit();
    return face;
}

// ---- Triangulated hull ------------------------------------------------------------------------

bool TQPolyhedron::generateExternalTriangularFaceWithVertex1_vertex2_vertex3_searchData(
    int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec *searchData)
{
    if (searchData == nullptr)
        return false;
    const int64_t n = searchData->count();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        return false;
    return isHullTriangle(a, b, c, *searchData);
}

TQFaceList TQPolyhedron::externalTrianglesForUniqueVertexAtoms(const TQAtomList &vertices)
{
    if (vertices.size() <= 2)
        return {};
    std::unique_ptr<PolyhedronSearchDataRec> data = createSearchDataWithVertexAtoms(vertices);
    if (!data || !pointsAreFinite(data->points.data(), qsizetype(data->points.size())))
        return {};

    const ConsistentHull hull = consistentHullOf(vertices, *data);
    TQFaceList triangles = hullTriangles(vertices, *data, hull);
    discardSearchData(std::move(data));
    return triangles;
}
