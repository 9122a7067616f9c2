/*
 * Works out what follows from a polyhedron's faces: its vertex and edge lists, size, outline on
 * screen, place in depth order and text. The faces come first: calculateVerticesAndEdges derives
 * the stored lists from them, and the queries below then read faces() and vertexAtoms() afresh on
 * every call. The centroid of the vertices is the common reference, serving as apex for the
 * volume, as divider between near and far faces and as depth for sorting. Visibility and selection
 * are read from the host and vertex atoms, while the colour sits in m_appearance, where the stereo
 * pair saves and restores it.
 */
#include "structure/TQPolyhedron.h"

#include "foundation/Comparisons.h"
#include "foundation/Geometry2D.h"
#include "foundation/VectorMath.h"
#include "foundation/StereoColorRemap.h"
#include "structure/PolyhedronGeometry.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Membership goes by identity of the atom object, not by label or position.
bool faceContainsAtom(const TQPolyhedronFace &face, const TQAtom *atom)
{
    return std::any_of(face.begin(), face.end(), [atom](const auto &member) { return member.get() == atom; });
}

// An edge has no direction, so a-b and b-a count as the same pair. The search is linear, which
// suits the short edge lists of a single polyhedron.
bool edgeListHasPair(const TQEdgeList &edges, const TQAtom *a, const TQAtom *b)
{
    return std::any_of(edges.begin(), edges.end(), [a, b](const TQPolyhedronEdge &edge) {
        return (edge[0].get() == a && edge[1].get() == b) || (edge[0].get() == b && edge[1].get() == a);
    });
}

// The functor picks the coordinate system, so that the orthogonal and fractional centres share one
// rule for absent atoms. An atom listed twice weighs twice.
template <class Coordinates>
VectorRec meanOfAtoms(const TQAtomList &atoms, Coordinates coordinates)
{
    // A face may name an atom that is gone; the centre is that of the atoms
    // present. No atoms have no centre: the origin, rather than a division by
    // zero.
    VectorRec sum;
    size_t present = 0;
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        if (!atom)
            continue;
        sum = vectorAdd(sum, coordinates(*atom));
        ++present;
    }
    if (present == 0)
        return vectorRecZero();
    return vectorScale(sum, 1.0 / double(present));
}

QPointF xyOf(const TQAtom &atom)
{
    const VectorRec p = atom.orthoCoordinates();
    return QPointF(p.x, p.y);
}

} // namespace

// ---- Derived lists ----------------------------------------------------------------

VectorRec TQPolyhedron::centroidForVertexAtoms(const TQAtomList &atoms)
{
    return meanOfAtoms(atoms, [](const TQAtom &atom) { return atom.orthoCoordinates(); });
}

VectorRec TQPolyhedron::fracCentroidForVertexAtoms(const TQAtomList &atoms)
{
    return meanOfAtoms(atoms, [](const TQAtom &atom) { return atom.fracCoordinates(); });
}

// Walks round each face and takes neighbouring atoms as edges, so the vertices of a face must
// already be in ring order; an unsorted face would yield diagonals. No faces give a null list, not
// an empty one.
TQEdgeListRef TQPolyhedron::edgeArrayWithFaces(const TQFaceListRef &faces)
{
    if (!faces || faces->empty())
        return nullptr;
    auto edges = std::make_shared<TQEdgeList>();
    // A closed surface meets each edge in two faces: half its face sides.
    std::size_t sides = 0;
    for (const TQPolyhedronFace &face : *faces)
        sides += face.size();
    // For a tetrahedron, four faces of three sides make 12 sides and room for 6 edges. This is
    // only a reservation: an open surface has more edges than that and the list simply grows.
    edges->reserve(sides / 2);
    for (const TQPolyhedronFace &face : *faces) {
        const size_t n = face.size();
        for (size_t k = 0; k < n; ++k) {
            const std::shared_ptr<TQAtom> &a = face[k];
            // The remainder closes the ring: in a face of four, k = 3 pairs face[3] with face[0].
            const std::shared_ptr<TQAtom> &b = face[(k + 1) % n];
            // The neighbouring face usually brings the same edge again, so a known pair is
            // skipped. Where an atom is gone, both sides that meet at it are left out and the gap
            // is not bridged.
            if (a && b && !edgeListHasPair(*edges, a.get(), b.get()))
                edges->push_back({a, b});
        }
    }
    edges->shrink_to_fit();
    return edges;
}

// The faces must be set before this call, as
// calculateFacesWithExternalVertices_concavity_tolerance does, since both lists are built from
// them. Without faces both are stored as null. The edges are stored first because setAllEdges is
// handed the list just stored.
void TQPolyhedron::calculateVerticesAndEdges()
{
    m_vertices.store(vertexArrayFromFaces());
    m_edges.store(edgeArrayFromFaces());
    setAllEdges(m_edges.load());
}

TQAtomListRef TQPolyhedron::vertexArrayFromFaces() const
{
    const TQFaceListRef faceList = faces();
    if (!faceList || faceList->empty())
        return nullptr;
    // In order of first appearance, so that the list is the same every time.
    auto vertices = std::make_shared<TQAtomList>();
    std::unordered_set<const TQAtom *> seen;
    for (const TQPolyhedronFace &face : *faceList) {
        for (const std::shared_ptr<TQAtom> &atom : face) {
            // insert reports true only the first time an atom is met: faces A B C and A C D give
            // the list A, B, C, D.
            if (atom && seen.insert(atom.get()).second)
                vertices->push_back(atom);
        }
    }
    vertices->shrink_to_fit();
    return vertices;
}

TQEdgeListRef TQPolyhedron::edgeArrayFromFaces() const
{
    return edgeArrayWithFaces(faces());
}

// The number of vertices, or 0 when there is no vertex list.
int64_t TQPolyhedron::coordination() const
{
    const TQAtomListRef vertices = vertexAtoms();
    return vertices ? int64_t(vertices->size()) : 0;
}

// ---- Geometry and statistics -------------------------------------------------------

VectorRec TQPolyhedron::centroid() const
{
    const TQAtomListRef vertices = vertexAtoms();
    return vertices ? centroidForVertexAtoms(*vertices) : vectorRecZero();
}

VectorRec TQPolyhedron::fracCentroid() const
{
    const TQAtomListRef vertices = vertexAtoms();
    return vertices ? fracCentroidForVertexAtoms(*vertices) : vectorRecZero();
}

// Cuts the solid into pyramids, one on each face with the vertex centroid as common apex, and adds
// height times area over 3. A cube of side 2 has six pyramids of height 1 and base area 4, so 6 x
// 4 / 3 = 8. Heights are taken without sign, so the sum is the volume only where the centroid lies
// on the inner side of every face, as in a convex solid.
double TQPolyhedron::volume() const
{
    const TQFaceListRef faceList = faces();
    const TQAtomListRef vertices = vertexAtoms();
    // Fewer than four flat faces cannot enclose a space.
    if (!faceList || faceList->size() < 4 || !vertices || vertices->empty())
        return 0.0;

    const VectorRec c = centroidForVertexAtoms(*vertices);
    double sum = 0.0;
    QVarLengthArray<VectorRec, 16> points;
    for (const TQPolyhedronFace &face : *faceList) {
        // One face without a plane of its own leaves the surface open, so the whole result is 0
        // and not a partial sum.
        if (face.size() < 3)
            return 0.0;
        points.clear();
        for (const std::shared_ptr<TQAtom> &atom : face)
            points.append(atom->orthoCoordinates());
        // The plane's normal from the first three atoms that are not on one
        // line; a face without one has no area.
        VectorRec normal;
        if (!polygonNormal(points.constData(), points.size(), &normal))
            continue;
        // On a flat face any corner gives the same distance from the centroid along the normal, so
        // the first will do.
        const double height = std::fabs(vectorDot(vectorSubtract(points[0], c), normal));
        sum += height * fanArea(points.constData(), points.size()) / 3.0;
    }
    return sum;
}

// Keys are vertex counts written as decimal text, and a QMap orders them as text, with "10" ahead
// of "9". Readers that need them by size go through numericallyOrderedCounts. Eight triangles and
// six squares give "3" = 8 and "4" = 6.
QMap<QString, qint64> TQPolyhedron::countsOfFacesByVertices() const
{
    QMap<QString, qint64> counts;
    if (const TQFaceListRef faceList = faces()) {
        for (const TQPolyhedronFace &face : *faceList)
            ++counts[QString::asprintf("%ld", long(face.size()))];
    }
    return counts;
}

namespace {

// The vertex counts in numeric order ("10" after "9"), each with its face count.
QList<std::pair<long, long>> numericallyOrderedCounts(const QMap<QString, qint64> &counts)
{
    QList<std::pair<long, long>> ordered;
    for (auto entry = counts.begin(); entry != counts.end(); ++entry)
        ordered.append({entry.key().toLong(), long(entry.value())});
    // Pairs compare by their first member, and the vertex counts are distinct map keys, so the
    // face count does not affect the order.
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

} // namespace

// Eight triangles and six squares read "8 x 3-vertex faces, 6 x 4-vertex faces"; a single face
// takes the singular form. No faces give an empty string.
QString TQPolyhedron::faceSummaryAsString() const
{
    QStringList entries;
    for (const auto &[vertexCount, faceCount] : numericallyOrderedCounts(countsOfFacesByVertices())) {
        if (faceCount < 2)
            entries.append(QString::asprintf("1 x %ld-vertex face", vertexCount));
        else
            entries.append(QString::asprintf("%ld x %ld-vertex faces", faceCount, vertexCount));
    }
    return entries.join(QStringLiteral(", "));
}

// The same counts in compact form, the face count as a superscript to the vertex count: eight
// triangles and six squares become 3 with superscript 8, then 4 with superscript 6, in square
// brackets. No faces leave the bare brackets.
QString TQPolyhedron::faceSummaryAsTaggedString() const
{
    QString text = QStringLiteral("[");
    for (const auto &[vertexCount, faceCount] : numericallyOrderedCounts(countsOfFacesByVertices()))
        text += QString::asprintf("%ld<super>%ld</super>", vertexCount, faceCount);
    return text + QStringLiteral("]");
}

// A missing vertex list passes; a null entry within a list does not.
bool TQPolyhedron::hasValidAtoms() const
{
    const TQAtomListRef vertices = vertexAtoms();
    return !vertices || std::all_of(vertices->begin(), vertices->end(), [](const auto &atom) { return bool(atom); });
}

// ---- Visibility -----------------------------------------------------------------------

bool TQPolyhedron::allAtomsVisible() const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    // A polyhedron need not have a host, so only a host that is present and hidden counts against
    // it. An absent vertex atom, by contrast, fails the test below.
    if (host && !host->visible())
        return false;
    const TQAtomListRef vertices = vertexAtoms();
    return !vertices || std::all_of(vertices->begin(), vertices->end(), [](const auto &atom) {
        return atom && atom->visible();
    });
}

bool TQPolyhedron::visible() const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    if (host && !host->visible())
        return false;
    const int32_t s = style();
    // These styles need no more than the host to be visible; in the others a single hidden or
    // absent vertex atom hides the polyhedron.
    if (s == 2 || s == 7 || s == 12)
        return true;
    return allAtomsVisible();
}

TQFaceList TQPolyhedron::facesTurned(bool towardsViewer) const
{
    TQFaceList result;
    const TQFaceListRef faceList = faces();
    if (!faceList)
        return result;
    // A face is turned towards the viewer when its centre lies nearer the
    // viewer than the polyhedron's (orthoCoordinates are already turned into
    // the view, z towards the viewer).
    const VectorRec c = centroid();
    for (const TQPolyhedronFace &face : *faceList) {
        // A face level with the centroid has a difference of 0 and counts as turned away. Each
        // face therefore lands in exactly one of the two lists, visible or hidden.
        if ((vectorSubtract(centroidForVertexAtoms(face), c).z > 0.0) == towardsViewer)
            result.push_back(face);
    }
    return result;
}

TQFaceList TQPolyhedron::visibleFaces() const
{
    return facesTurned(true);
}

TQFaceList TQPolyhedron::hiddenFaces() const
{
    return facesTurned(false);
}

// A vertex is visible when at least one visible face has it, so those on the rim, which belong to
// hidden faces too, are included. The order is that of the vertex list, not of the outline.
TQAtomList TQPolyhedron::visibleVertices() const
{
    TQAtomList result;
    const TQAtomListRef vertices = vertexAtoms();
    if (!vertices)
        return result;
    const TQFaceList visible = visibleFaces();
    for (const std::shared_ptr<TQAtom> &atom : *vertices) {
        if (std::any_of(visible.begin(), visible.end(),
                        [&atom](const TQPolyhedronFace &face) { return faceContainsAtom(face, atom.get()); }))
            result.push_back(atom);
    }
    return result;
}

// The outline of the polyhedron on screen. An empty list means there are no faces; nullopt means
// that an atom needed for the answer has no entry in the map, so no partial outline is returned.
std::optional<QList<QPointF>> TQPolyhedron::polygonForScreenPoints(const TQAtomScreenPointMap &screenPoints) const
{
    const auto pointOf = [&screenPoints](const std::shared_ptr<TQAtom> &atom) -> std::optional<QPointF> {
        const auto found = screenPoints.find(atom.get());
        if (found == screenPoints.end())
            return std::nullopt;
        return found->second;
    };
    const auto facePolygon = [&pointOf](const TQPolyhedronFace &face) -> std::optional<QList<QPointF>> {
        QList<QPointF> polygon;
        for (const std::shared_ptr<TQAtom> &atom : face) {
            const std::optional<QPointF> point = pointOf(atom);
            if (!point)
                return std::nullopt;
            polygon.append(*point);
        }
        return polygon;
    };

    const TQFaceListRef faceList = faces();
    // A lone face has the same centre as the polyhedron, so facesTurned would call it hidden and
    // leave no visible vertices. Its own corners, in face order, are the outline.
    if (!faceList || faceList->size() < 2) {
        if (!faceList || faceList->empty())
            return QList<QPointF>();
        return facePolygon(faceList->front());
    }

    const TQFaceList hidden = hiddenFaces();
    QList<QPointF> kept;
    // Keeps the visible vertices that no hidden face lies behind, which leaves the rim. In a
    // square pyramid with its apex towards the viewer, only the base is hidden: the apex falls
    // within the base and is dropped, and the four base corners stay.
    for (const std::shared_ptr<TQAtom> &candidate : visibleVertices()) {
        const std::optional<QPointF> point = pointOf(candidate);
        if (!point)
            return std::nullopt;
        bool covered = false;
        for (const TQPolyhedronFace &face : hidden) {
            // A corner of the hidden face lies on its border, not within it, and must not be
            // dropped on that face's account.
            if (faceContainsAtom(face, candidate.get()))
                continue;
            const std::optional<QList<QPointF>> polygon = facePolygon(face);
            if (!polygon)
                return std::nullopt;
            if (pointInPolygon(polygon->constData(), int(polygon->size()), *point)) {
                covered = true;
                break;
            }
        }
        if (!covered)
            kept.append(*point);
    }
    // The kept points are in vertex list order; going round their centroid by angle joins them
    // into one ring without crossings.
    return sortPointsByAngleAboutCentroid(kept);
}

// ---- Selection ----------------------------------------------------------------------------

bool TQPolyhedron::selected() const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    if (host && !(host->visible() && host->selected()))
        return false;
    const TQAtomListRef vertices = vertexAtoms();
    return !vertices || std::all_of(vertices->begin(), vertices->end(), [](const auto &atom) {
        return atom && atom->visible() && atom->selected();
    });
}

void TQPolyhedron::setSelected(bool selected)
{
    if (selected)
        select();
    else
        deselect();
}

// Selection is held by the atoms, not by the polyhedron, so atoms shared with a neighbouring
// polyhedron are selected for that one too.
void TQPolyhedron::select()
{
    if (const std::shared_ptr<TQAtom> host = hostAtom())
        host->setSelected(true);
    if (const TQAtomListRef vertices = vertexAtoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *vertices) {
            if (atom)
                atom->setSelected(true);
        }
    }
}

void TQPolyhedron::deselect()
{
    if (const std::shared_ptr<TQAtom> host = hostAtom())
        host->setSelected(false);
}

double TQPolyhedron::zOrthoCoordinate() const
{
    return centroid().z;
}

// Negating the ascending comparison puts the larger z, nearer the viewer, first. A null other is
// compared as if at z = 0, unlike in compareByZ, where a polyhedron always ranks above null.
int TQPolyhedron::compareByZDescending(const TQSelection *other) const
{
    const double theirs = other != nullptr ? other->zOrthoCoordinate() : 0.0;
    return -compareValues(zOrthoCoordinate(), theirs);
}

int TQPolyhedron::compareByZ(const TQPolyhedron *other) const
{
    if (other == nullptr)
        return 1;
    return compareValues(zOrthoCoordinate(), other->zOrthoCoordinate());
}

// Orders by the address of the host atom, which brings polyhedra with the same host together but
// says nothing about labels and can differ from run to run. Two polyhedra without a host compare
// equal.
int TQPolyhedron::compareByHostAtom(const TQPolyhedron *other) const
{
    if (other == nullptr)
        return 1;
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise.
    const std::less<const TQAtom *> before;
    const TQAtom *mine = hostAtom().get();
    const TQAtom *theirs = other->hostAtom().get();
    if (before(mine, theirs))
        return -1;
    if (before(theirs, mine))
        return 1;
    return 0;
}

// Tests the point against the faces as projected along z, so x and y are in the units of
// orthoCoordinates. A hit on any face will do, whether near or far.
bool TQPolyhedron::frameContainsPoint(double x, double y) const
{
    const TQFaceListRef faceList = faces();
    if (!faceList)
        return false;
    const QPointF point(x, y);
    for (const TQPolyhedronFace &face : *faceList) {
        if (face.size() < 3)
            continue;
        // Splits the face into a fan of triangles from its first vertex: four vertices give 0 1 2
        // and 0 2 3. The fan matches the face when it is convex and its vertices are in ring
        // order.
        const QPointF p0 = xyOf(*face[0]);
        QPointF previous = xyOf(*face[1]);
        for (size_t i = 2; i < face.size(); ++i) {
            const QPointF next = xyOf(*face[i]);
            if (pointInTriangle(p0, previous, next, point))
                return true;
            previous = next;
        }
    }
    return false;
}

// With a frame the faces themselves can be hit. Without one, styles 0 and 1 cannot be hit at all,
// and the others only through the host atom.
bool TQPolyhedron::containsPoint(double x, double y) const
{
    if (hasFrame())
        return frameContainsPoint(x, y);
    const int32_t s = style();
    if (s == 0 || s == 1)
        return false;
    const std::shared_ptr<TQAtom> host = hostAtom();
    return host && host->containsPoint(x, y);
}

// ---- Red/blue stereo --------------------------------------------------------------------

void TQPolyhedron::optimizeForRedBlueStereo(bool greyscale)
{
    // Each frame turns every polyhedron alike: polyhedra that shared a record
    // share the turned one.
    m_appearance.updateAlike(greyscale ? 1 : 0, [greyscale](PolyhedronAppearance &values) {
        // The colour must be saved before it is turned in place. A second turn without
        // restoreFromRedBlueStereo between would save the turned colour over the real one.
        values.saveColorRec = values.color;
        stereoColorFromColor(values.color, greyscale);
    });
}

void TQPolyhedron::restoreFromRedBlueStereo()
{
    // The key 2 tells this change apart from the two turns, which use 0 and 1.
    m_appearance.updateAlike(2, [](PolyhedronAppearance &values) { values.color = values.saveColorRec; });
}

// ---- Text -------------------------------------------------------------------------------------

QString TQPolyhedron::description() const
{
    QString text = QStringLiteral("Polyhedron");
    if (const std::shared_ptr<TQAtom> host = hostAtom())
        text += QStringLiteral(" around host atom %1").arg(host->labelForAtomOrSite());
    const TQAtomListRef vertices = vertexAtoms();
    const TQFaceListRef faceList = faces();
    // Without both lists the text ends after the host and has no closing line break.
    if (!vertices || !faceList)
        return text;

    text += QString::asprintf(" has %ld vertices and %ld faces", long(vertices->size()), long(faceList->size()));
    text += QStringLiteral("\nVertices are: ");
    for (const std::shared_ptr<TQAtom> &atom : *vertices)
        text += QStringLiteral("'%1' ").arg(atom ? atom->labelForAtomOrSite() : QString());
    text += QStringLiteral("\nFaces are:-");
    long number = 1;
    for (const TQPolyhedronFace &face : *faceList) {
        text += QString::asprintf("\nFace %ld: ", number++);
        for (const std::shared_ptr<TQAtom> &atom : face)
            text += QStringLiteral(" %1").arg(atom->labelForAtomOrSite());
    }
    text += QStringLiteral("\nEdges: ");
    // Reads the list that calculateVerticesAndEdges stored; while it is null, the heading stands
    // alone.
    if (const TQEdgeListRef edges = m_edges.load()) {
        for (const TQPolyhedronEdge &edge : *edges)
            text += QStringLiteral("%1--%2   ").arg(edge[0]->labelForAtomOrSite(), edge[1]->labelForAtomOrSite());
    }
    return text + QStringLiteral("\n");
}
