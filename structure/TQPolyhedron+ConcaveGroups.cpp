#include "structure/TQPolyhedron.h"

#include "foundation/VectorMath.h"
#include "structure/PolyhedronGeometry.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Hulls of fewer faces have no room for a concave region.
constexpr size_t kFewestFacesForConcavity = 7;
// Small triangles (mean edge below this, in angstroms) neither seed nor join a region.
constexpr double kSmallTriangleEdge = 2.0;
// Faces whose outward normal turns less than this from the seed's join its region.
constexpr double kRegionAngle = 40.0;

bool isSmallTriangle(const TQPolyhedronFace &face)
{
    return face.size() == 3 && TQPolyhedron::averageEdgeLengthForFace(face) < kSmallTriangleEdge;
}

bool anyFaceIdentical(const TQFaceList &faces, const TQPolyhedronFace &face)
{
    return std::any_of(faces.begin(), faces.end(),
                       [&face](const TQPolyhedronFace &known) { return TQPolyhedron::isFace_identicalToFace(known, face); });
}

// The face's normal turned away from the centre; false for a face without a
// plane of its own (its atoms on one line), which neither seeds nor joins a region.
bool outwardNormal(const TQPolyhedronFace &face, VectorRec centre, VectorRec *normal)
{
    *normal = vectorRecZero();
    TQPolyhedron::calculateNormal_forFace_polyCentroid(normal, face, centre);
    return !vectorIsZero(*normal);
}

// A region of hull faces grown from a seed: positions in the hull's face list.
struct Region {
    std::vector<size_t> members;
    TQAtomList atoms;
    TQEdgeList boundary;

    bool contains(size_t face) const { return std::find(members.begin(), members.end(), face) != members.end(); }

    void add(size_t face, const TQFaceList &hull)
    {
        members.push_back(face);
        for (const std::shared_ptr<TQAtom> &atom : hull[face]) {
            if (!faceHasAtom(atoms, atom.get()))
                atoms.push_back(atom);
        }
    }

    TQFaceList faces(const TQFaceList &hull) const
    {
        TQFaceList list;
        list.reserve(members.size());
        for (const size_t face : members)
            list.push_back(hull[face]);
        return list;
    }
};

// Grows the region across its boundary edges by the faces that turn less than
// kRegionAngle from the seed's normal, for as long as its boundary lengthens.
void growRegion(Region &region, VectorRec seedNormal, const TQFaceList &hull, VectorRec centre)
{
    for (;;) {
        for (const TQPolyhedronEdge &edge : region.boundary) {
            size_t neighbour = 0;
            while (neighbour < hull.size()
                   && (region.contains(neighbour) || !TQPolyhedron::findEdge_inFace(edge, hull[neighbour])))
                ++neighbour;
            if (neighbour == hull.size() || isSmallTriangle(hull[neighbour]))
                continue;
            VectorRec normal;
            if (outwardNormal(hull[neighbour], centre, &normal) && vectorAngleDegrees(seedNormal, normal) < kRegionAngle)
                region.add(neighbour, hull);
        }
        TQEdgeList boundary = TQPolyhedron::unsharedEdgesForFaceCluster(region.faces(hull));
        if (boundary.size() <= region.boundary.size())
            return;
        region.boundary = std::move(boundary);
    }
}

} // namespace

TQFaceList TQPolyhedron::concaveFacesForVertexAtoms_externalFaces_tolerance(const TQAtomList &vertices,
                                                                            const TQFaceList &hullFaces,
                                                                            double tolerance)
{
    if (vertices.empty() || hullFaces.size() < kFewestFacesForConcavity)
        return {};

    // The hull's faces by area, largest first (equal areas in hull order).
    std::vector<double> areas(hullFaces.size());
    std::transform(hullFaces.begin(), hullFaces.end(), areas.begin(), &TQPolyhedron::areaForFace);
    std::vector<size_t> remaining(hullFaces.size());
    std::iota(remaining.begin(), remaining.end(), size_t(0));
    std::stable_sort(remaining.begin(), remaining.end(), [&areas](size_t x, size_t y) { return areas[x] > areas[y]; });

    const VectorRec centre = centroidForVertexAtoms(vertices);
    TQFaceList innerFaces;
    TQFaceGroupList groups;
    TQEdgeGroupList groupEdges;

    size_t t = 0;
    while (t < remaining.size()) {
        const size_t seed = remaining[t];
        const TQPolyhedronFace &seedFace = hullFaces[seed];
        VectorRec seedNormal;
        if (isSmallTriangle(seedFace) || !outwardNormal(seedFace, centre, &seedNormal)) {
            ++t;
            continue;
        }

        Region region;
        region.add(seed, hullFaces);
        region.boundary = edgeArrayForFace(seedFace);
        growRegion(region, seedNormal, hullFaces, centre);

        const TQFaceList hullOfRegion = externalFacesForVertexAtoms_tolerance(region.atoms, tolerance);
        if (hullOfRegion.empty())
            return {};
        const TQFaceList regionFaces = region.faces(hullFaces);
        TQFaceList inner;
        for (const TQPolyhedronFace &face : hullOfRegion) {
            if (!anyFaceIdentical(regionFaces, face))
                inner.push_back(face);
        }

        // Would the surface still close with the region's faces turned inwards?
        TQFaceList surface;
        for (const size_t face : remaining) {
            if (!region.contains(face))
                surface.push_back(hullFaces[face]);
        }
        surface.insert(surface.end(), innerFaces.begin(), innerFaces.end());
        surface.insert(surface.end(), inner.begin(), inner.end());
        const bool closes = unsharedEdgesForFaces(surface).empty();
        const bool keepsAtoms = std::all_of(region.atoms.begin(), region.atoms.end(), [&inner](const auto &atom) {
            return std::any_of(inner.begin(), inner.end(),
                               [&atom](const TQPolyhedronFace &face) { return faceHasAtom(face, atom.get()); });
        });
        const bool repeats = std::any_of(inner.begin(), inner.end(),
                                         [&innerFaces](const TQPolyhedronFace &face) { return anyFaceIdentical(innerFaces, face); });
        if (!closes || !keepsAtoms || repeats) {
            ++t;
            continue;
        }

        // Accept: the search goes on at the face after the seed that stays.
        std::optional<size_t> next;
        for (size_t position = t + 1; position < remaining.size(); ++position) {
            if (!region.contains(remaining[position])) {
                next = remaining[position];
                break;
            }
        }
        std::erase_if(remaining, [&region](size_t face) { return region.contains(face); });
        if (next)
            t = size_t(std::find(remaining.begin(), remaining.end(), *next) - remaining.begin());
        groups.push_back(inner);
        groupEdges.push_back(region.boundary);
        innerFaces.insert(innerFaces.end(), inner.begin(), inner.end());
    }

    TQFaceList convex;
    convex.reserve(remaining.size());
    for (const size_t face : remaining)
        convex.push_back(hullFaces[face]);
    TQFaceList result = convex;
    result.insert(result.end(), innerFaces.begin(), innerFaces.end());

    // Every vertex must stay a corner of the surface.
    for (const std::shared_ptr<TQAtom> &atom : vertices) {
        const auto faces = std::count_if(result.begin(), result.end(),
                                         [&atom](const TQPolyhedronFace &face) { return faceHasAtom(face, atom.get()); });
        if (faces < 3)
            return {};
    }
    // Regions flipped one after the other can still add up to a surface
    // that is no solid (faces on top of each other): then no grouping.
    if (!facesFormClosedSurface(result))
        return {};
    setConvexFaces(std::make_shared<const TQFaceList>(std::move(convex)));
    setConcaveFaceGroups(std::make_shared<const TQFaceGroupList>(std::move(groups)));
    setConcaveFaceEdges(std::make_shared<const TQEdgeGroupList>(std::move(groupEdges)));
    return result;
}
