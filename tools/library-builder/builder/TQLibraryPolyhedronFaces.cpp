/*
 * Finds hull faces by brute force: each triple of vertices spans a plane, and the plane counts as
 * a face if no vertex lies outside it. All vertices on such a plane are gathered, repeats of the
 * same set are dropped, and the rest are sorted into a loop around the face. The work grows with
 * the fourth power of the vertex count, which suits small shells only.
 */
#include "TQLibraryPolyhedronFaces.h"

#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Orders the vertices of one face around its centre, counter-clockwise seen
// along -normal (from outside).
std::vector<int> orderedLoop(std::vector<int> face, const std::vector<VectorRec> &vertices, VectorRec normal)
{
    VectorRec centre;
    for (int index : face)
        centre = vectorAdd(centre, vertices[size_t(index)]);
    centre = vectorScale(centre, 1.0 / double(face.size()));
    const VectorRec reference = vectorNormalize(vectorSubtract(vertices[size_t(face.front())], centre));
    // Reference, across and normal form a right-handed set, so angles that grow from reference
    // towards across run counter-clockwise as seen from the tip of the normal.
    const VectorRec across = vectorCross(normal, reference);
    auto angle = [&](int index) {
        const VectorRec offset = vectorSubtract(vertices[size_t(index)], centre);
        return std::atan2(vectorDot(offset, across), vectorDot(offset, reference));
    };
    std::sort(face.begin(), face.end(), [&](int first, int second) { return angle(first) < angle(second); });
    return face;
}

} // namespace

std::optional<std::vector<std::vector<int>>>
TQLibraryPolyhedronFaces::convexHullFaces(const std::vector<VectorRec> &vertices, double tolerance)
{
    const size_t count = vertices.size();
    if (count < 4)
        return std::nullopt;
    VectorRec centre;
    for (const VectorRec &vertex : vertices)
        centre = vectorAdd(centre, vertex);
    centre = vectorScale(centre, 1.0 / double(count));

    std::vector<std::vector<int>> faces;
    std::set<std::vector<int>> seen;
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            for (size_t k = j + 1; k < count; ++k) {
                VectorRec normal = vectorCross(vectorSubtract(vertices[j], vertices[i]),
                                               vectorSubtract(vertices[k], vertices[i]));
                // Three vertices in a line, or two at the same place, span no plane.
                if (vectorLength(normal) < 1e-8)
                    continue;
                normal = vectorNormalize(normal);
                const double offset = vectorDot(normal, vertices[i]);
                // The mean of the vertices lies inside the hull, so a normal that points towards
                // it is turned round to point outwards.
                if (vectorDot(normal, centre) > offset) {
                    normal = vectorScale(normal, -1.0);
                }
                // Taken again because the flip changes the sign of the offset.
                const double outward = vectorDot(normal, vertices[i]);
                std::vector<int> onPlane;
                bool supporting = true;
                for (size_t m = 0; m < count && supporting; ++m) {
                    const double height = vectorDot(normal, vertices[m]) - outward;
                    if (height > tolerance)
                        supporting = false;
                    else if (height >= -tolerance)
                        onPlane.push_back(int(m));
                }
                // The indexes in onPlane ascend, so the same plane gives the same key whichever
                // triple found it. Each square of a cube turns up from four triples and is kept
                // once.
                if (!supporting || !seen.insert(onPlane).second)
                    continue;
                faces.push_back(orderedLoop(onPlane, vertices, normal));
            }
    // A solid has at least four faces. Vertices that all lie in one plane give a single face and
    // end here.
    if (faces.size() < 4)
        return std::nullopt;
    // A fixed order of the faces, independent of the order in which the triples found them.
    std::sort(faces.begin(), faces.end());
    return faces;
}
