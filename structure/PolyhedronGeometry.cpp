/*
 * Examines faces in two independent ways. One group of functions works on coordinates, which
 * orthoPointsOfAtoms can pull out of the atoms, and tests or measures finiteness, direction, area
 * and flatness. The other group ignores coordinates and compares atoms by pointer, so a face list
 * can count as a closed surface whatever its shape in space. None of the measuring functions
 * checks for NaN itself, so pointsAreFinite has to come first where the input may hold one.
 */
#include "structure/PolyhedronGeometry.h"

#include "foundation/PlaneFitting.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"

#include <algorithm>
#include <cmath>
#include <utility>

void orthoPointsOfAtoms(const TQAtomList &atoms, PolyhedronPoints &points)
{
    // The array may arrive filled from an earlier face; without this the new points would follow
    // the old ones.
    points.clear();
    points.reserve(qsizetype(atoms.size()));
    for (const std::shared_ptr<TQAtom> &atom : atoms)
        points.append(atom->orthoCoordinates());
}

bool pointsAreFinite(const VectorRec *points, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const VectorRec &p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

// On false *normal is left as it was, so the result must be tested before the normal is read.
bool polygonNormal(const VectorRec *points, qsizetype count, VectorRec *normal)
{
    for (qsizetype i = 2; i < count; ++i) {
        if (!pointsCollinear(points[0], points[1], points[i])) {
            *normal = triangleNormal(points[0], points[1], points[i]);
            return true;
        }
    }
    return false;
}

double fanArea(const VectorRec *points, qsizetype count)
{
    double area = 0.0;
    // Four points give the triangles (0,1,2) and (0,2,3); fewer than three give none, and the area
    // stays 0.
    for (qsizetype i = 1; i + 1 < count; ++i)
        area += triangleArea(points[0], points[i], points[i + 1]);
    return area;
}

bool pointsCoplanarWithinTolerance(const VectorRec *points, qsizetype count, double tolerance)
{
    // Three points always share a plane, so no fit is needed, and an empty set never reaches the
    // centroid.
    if (count < 4)
        return true;
    const VectorRec centre = pointsCentroid(points, int(count));
    const VectorRec normal = bestFitPlaneNormal(points, int(count));
    for (qsizetype i = 0; i < count; ++i) {
        // A point exactly at the tolerance counts as in the plane.
        if (std::fabs(planeOffset(points[i], centre, normal)) > tolerance)
            return false;
    }
    return true;
}

TetrahedronRec outwardTetrahedronNormals(const TetrahedronRec &t)
{
    const VectorRec centre =
        vectorScale(vectorAdd(vectorAdd(t.v[0], t.v[1]), vectorAdd(t.v[2], t.v[3])), 0.25);
    TetrahedronRec normals;
    normals.v[0] = triangleNormal(t.v[0], t.v[1], t.v[2]);
    normals.v[1] = triangleNormal(t.v[0], t.v[1], t.v[3]);
    normals.v[2] = triangleNormal(t.v[0], t.v[2], t.v[3]);
    normals.v[3] = triangleNormal(t.v[1], t.v[2], t.v[3]);
    for (int face = 0; face < 4; ++face) {
        // The first three faces all contain corner 0; the last is (1,2,3), so a point on it has to
        // be corner 1.
        const VectorRec &onFace = face < 3 ? t.v[0] : t.v[1];
        // (onFace - centre).n below zero: the normal points inwards.
        if (vectorDot(vectorSubtract(onFace, centre), normals.v[face]) < 0.0)
            vectorNegate(&normals.v[face]);
    }
    return normals;
}

// The faces make the closed surface of a solid: each has three or more
// distinct atoms, each edge belongs to exactly two faces, and vertices, edges
// and faces count as on a sphere (V - E + F = 2).
bool facesFormClosedSurface(const TQFaceList &faces)
{
    std::vector<std::pair<const TQAtom *, const TQAtom *>> edges;
    std::set<const TQAtom *> vertices;
    for (const TQPolyhedronFace &face : faces) {
        std::set<const TQAtom *> own;
        for (size_t k = 0; k < face.size(); ++k) {
            const TQAtom *a = face[k].get();
            const TQAtom *b = face[(k + 1) % face.size()].get();
            own.insert(a);
            vertices.insert(a);
            // Neighbouring faces usually run along a shared edge in opposite directions; putting
            // the lower pointer first makes both entries equal.
            edges.push_back(std::minmax(a, b, std::less<>()));
        }
        // Fewer than three also catches an empty face; a size mismatch means an atom occurs twice
        // in the loop.
        if (own.size() < 3 || own.size() != face.size())
            return false;
    }
    std::sort(edges.begin(), edges.end());
    // After sorting, equal edges are adjacent and are taken two at a time. An edge without a
    // partner fails, and so does a third copy, found by looking one entry past the pair.
    for (size_t i = 0; i < edges.size(); i += 2) {
        if (i + 1 >= edges.size() || edges[i] != edges[i + 1] || (i + 2 < edges.size() && edges[i + 2] == edges[i]))
            return false;
    }
    const auto v = int64_t(vertices.size());
    const auto e = int64_t(edges.size() / 2);
    const auto f = int64_t(faces.size());
    // A cube has 8 vertices, 24 / 2 = 12 edges and 6 faces: 8 - 12 + 6 = 2. Two separate
    // tetrahedra give 8 - 12 + 8 = 4 and an empty list gives 0, so both are refused.
    return v - e + f == 2;
}

bool faceHasAtom(const TQPolyhedronFace &face, const TQAtom *atom)
{
    return std::any_of(face.begin(), face.end(), [atom](const auto &member) { return member.get() == atom; });
}

std::set<const TQAtom *> atomsOfFaces(const TQFaceList &faces)
{
    std::set<const TQAtom *> atoms;
    for (const TQPolyhedronFace &face : faces) {
        for (const std::shared_ptr<TQAtom> &atom : face)
            atoms.insert(atom.get());
    }
    return atoms;
}
