#include "structure/ConvexHullTriangulation.h"

#include "foundation/VectorMath.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Triangles thinner than this (twice their area, in square angstroms) have
// no plane to speak of.
constexpr double kSmallestDoubleArea = 1e-12;

struct HullFace {
    std::array<int, 3> v;
    VectorRec normal; // unit, pointing out of the hull
};

bool makeFace(const VectorRec *points, int a, int b, int c, HullFace &face)
{
    const VectorRec n = vectorCross(vectorSubtract(points[b], points[a]), vectorSubtract(points[c], points[a]));
    const double length = vectorLength(n);
    if (!(length > kSmallestDoubleArea))
        return false;
    face = {{a, b, c}, vectorScale(n, 1.0 / length)};
    return true;
}

double heightAbove(const VectorRec *points, const HullFace &face, int index)
{
    return vectorDot(face.normal, vectorSubtract(points[index], points[face.v[0]]));
}

// The farthest point from a, then the farthest from the line through both,
// then the farthest from their plane: a tetrahedron as large as can be had
// cheaply, so that its faces are well defined.
bool firstTetrahedron(const VectorRec *points, int count, std::array<int, 4> &corners)
{
    const auto farthest = [&](auto measure) {
        int best = -1;
        double bestValue = 0.0;
        for (int i = 0; i < count; ++i) {
            const double value = measure(i);
            if (value > bestValue) {
                bestValue = value;
                best = i;
            }
        }
        return std::pair(best, bestValue);
    };
    corners[0] = 0;
    corners[1] = farthest([&](int i) { return vectorDistance(points[0], points[i]); }).first;
    if (corners[1] < 0)
        return false;
    const VectorRec axis = vectorSubtract(points[corners[1]], points[0]);
    corners[2] = farthest([&](int i) { return vectorLength(vectorCross(axis, vectorSubtract(points[i], points[0]))); }).first;
    if (corners[2] < 0)
        return false;
    HullFace base;
    if (!makeFace(points, corners[0], corners[1], corners[2], base))
        return false;
    const auto [apex, height] = farthest([&](int i) { return std::fabs(heightAbove(points, base, i)); });
    if (apex < 0 || !(height > kHullPlaneSlack))
        return false;
    corners[3] = apex;
    return true;
}

// Every directed edge of the surface once, each with its reverse: a closed,
// consistently turned surface.
bool isClosedSurface(const std::vector<HullFace> &faces)
{
    QVarLengthArray<std::pair<int, int>, 96> edges;
    for (const HullFace &face : faces) {
        for (int k = 0; k < 3; ++k)
            edges.append({face.v[k], face.v[(k + 1) % 3]});
    }
    std::sort(edges.begin(), edges.end());
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end())
        return false;
    return std::all_of(edges.begin(), edges.end(), [&edges](const std::pair<int, int> &edge) {
        return std::binary_search(edges.begin(), edges.end(), std::pair(edge.second, edge.first));
    });
}

} // namespace

bool triangulateConvexHull(const VectorRec *points, qsizetype count, std::vector<std::array<int, 3>> &triangles)
{
    triangles.clear();
    std::array<int, 4> corners;
    if (count < 4 || !firstTetrahedron(points, int(count), corners))
        return false;

    std::vector<HullFace> faces;
    for (int left = 0; left < 4; ++left) {
        std::array<int, 3> v;
        for (int k = 0, j = 0; k < 4; ++k) {
            if (k != left)
                v[size_t(j++)] = corners[size_t(k)];
        }
        HullFace face;
        if (!makeFace(points, v[0], v[1], v[2], face))
            return false;
        if (heightAbove(points, face, corners[size_t(left)]) > 0.0 && !makeFace(points, v[0], v[2], v[1], face))
            return false;
        faces.push_back(face);
    }

    std::vector<char> seen;
    std::vector<std::pair<int, int>> rim;
    for (int point = 0; point < int(count); ++point) {
        if (std::find(corners.begin(), corners.end(), point) != corners.end())
            continue;
        double highest = -INFINITY;
        for (const HullFace &face : faces)
            highest = std::max(highest, heightAbove(points, face, point));
        // Beyond some face: it sees those. On the surface: the faces whose
        // plane holds it are made again with it. Inside: nothing to do.
        const bool beyond = highest > kHullPlaneSlack;
        if (!beyond && highest < -kHullPlaneSlack)
            continue;
        seen.assign(faces.size(), 0);
        for (size_t f = 0; f < faces.size(); ++f) {
            const double height = heightAbove(points, faces[f], point);
            seen[f] = beyond ? height > kHullPlaneSlack : height >= -kHullPlaneSlack;
        }

        // The rim of the seen faces: their edges whose other face is not seen.
        rim.clear();
        for (size_t f = 0; f < faces.size(); ++f) {
            if (seen[f]) {
                for (int k = 0; k < 3; ++k)
                    rim.push_back({faces[f].v[size_t(k)], faces[f].v[size_t((k + 1) % 3)]});
            }
        }
        std::vector<std::pair<int, int>> open;
        for (const auto &edge : rim) {
            if (std::find(rim.begin(), rim.end(), std::pair(edge.second, edge.first)) == rim.end())
                open.push_back(edge);
        }
        std::vector<HullFace> kept;
        kept.reserve(faces.size() + open.size());
        for (size_t f = 0; f < faces.size(); ++f) {
            if (!seen[f])
                kept.push_back(faces[f]);
        }
        for (const auto &[a, b] : open) {
            HullFace face;
            if (!makeFace(points, a, b, point, face))
                return false;
            kept.push_back(face);
        }
        faces = std::move(kept);
    }

    if (!isClosedSurface(faces))
        return false;
    triangles.reserve(faces.size());
    for (const HullFace &face : faces) {
        std::array<int, 3> sorted = face.v;
        std::sort(sorted.begin(), sorted.end());
        triangles.push_back(sorted);
    }
    std::sort(triangles.begin(), triangles.end());
    return true;
}
