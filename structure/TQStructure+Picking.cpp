// The object under a point of the view: the objects a view's last frame
// recorded in its picking list, front-most first, each tested at its own
// depth; a hit on a translucent polyhedron stands for what is seen through it.
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSelection.h"
#include "platform/TQLog.h"
#include "structure/TQPickingPerspective.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQVisibleObjects.h"

#include <QRectF>

#include <utility>

namespace {

constexpr int32_t kPickTranslucentWithAtom = 9;
constexpr int32_t kPickTranslucentWithAtomAndBonds = 10;

// Minimum edges inside, maximum edges outside; a box of negative size (nothing
// shown) holds no point.
bool pickingBoundsContain(const QRectF &bounds, QPointF point)
{
    return point.x() >= bounds.left() && point.x() < bounds.left() + bounds.width() && point.y() >= bounds.top() &&
           point.y() < bounds.top() + bounds.height();
}

// Seen through a translucent polyhedron at (x, y): the first recorded vertex
// atom not in front of the depth that contains the point.
std::shared_ptr<TQAtom> firstRecordedVertexBehind(const TQVisibleObjects &visible, const TQAtomList &vertices,
                                                  double depth, double x, double y)
{
    for (const std::shared_ptr<TQAtom> &vertex : vertices) {
        if (vertex && !(vertex->zOrthoCoordinate() > depth) && vertex->containsPoint(x, y) &&
            visible.holds(vertex.get()))
            return vertex;
    }
    return nullptr;
}

// The first recorded bond from a vertex not in front of the host to the host
// that contains the point.
std::shared_ptr<TQBond> firstRecordedBondToHost(const TQStructure &structure, const TQVisibleObjects &visible,
                                                const TQAtomList &vertices, const std::shared_ptr<TQAtom> &host,
                                                double x, double y)
{
    const double hostDepth = host->zOrthoCoordinate();
    for (const std::shared_ptr<TQAtom> &vertex : vertices) {
        if (!vertex || vertex->zOrthoCoordinate() > hostDepth)
            continue;
        const std::shared_ptr<TQBond> bond = structure.bondFromAtom_toAtom(vertex.get(), host.get());
        if (bond && bond->containsPoint(x, y) && visible.holds(bond.get()))
            return bond;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<TQSelection> TQStructure::objectAtPoint_viewDistance_classType(TQVisibleObjects &visible, double x,
                                                                               double y, double viewDistance,
                                                                               const std::type_info *classType)
{
    if (visible.empty())
        return nullptr;
    const TQPickingPerspective perspective(plotCentre(), maxDim(), viewDistance);
    // Taken at the front, where the picture is largest; a front at or behind
    // the eye gives no such bound.
    const double front = atomZMax();
    if (perspective.factorAtHeight(front) > 0.0 &&
        !pickingBoundsContain(plotBounds(), perspective.viewPointAt(x, y, front)))
        return nullptr;

    visible.sortFrontFirst();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const TQSelection *object = visible.objectAt(i);
        if (!object) {
            TQLog::processLog(QStringLiteral("invalid object detected in visibleObjects array!"));
            return nullptr;
        }
        const double depth = object->zOrthoCoordinate();
        // Nothing at or behind the eye is drawn, so nothing there is hit.
        if (!(perspective.factorAtHeight(depth) > 0.0))
            continue;
        const QPointF point = perspective.viewPointAt(x, y, depth);
        if (!object->containsPoint(point.x(), point.y()))
            continue;
        if (classType != nullptr) {
            if (typeid(*object) == *classType)
                return visible.sharedObjectAt(i);
            continue;
        }
        std::shared_ptr<TQSelection> hit = visible.sharedObjectAt(i);
        if (const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(hit))
            return objectAtStructurePoint_inPolyhedron(visible, polyhedron, point.x(), point.y());
        return hit;
    }
    return nullptr;
}

std::shared_ptr<TQSelection> TQStructure::objectAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                                     double viewDistance)
{
    return objectAtPoint_viewDistance_classType(visible, x, y, viewDistance, nullptr);
}

std::shared_ptr<TQAtom> TQStructure::atomAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                              double viewDistance)
{
    if (const auto atom = std::dynamic_pointer_cast<TQAtom>(
            objectAtPoint_viewDistance_classType(visible, x, y, viewDistance, &typeid(TQAtom))))
        return atom;
    const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(
        objectAtPoint_viewDistance_classType(visible, x, y, viewDistance, &typeid(TQPolyhedron)));
    return polyhedron ? polyhedron->hostAtom() : nullptr;
}

std::shared_ptr<TQBond> TQStructure::bondAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                              double viewDistance)
{
    return std::dynamic_pointer_cast<TQBond>(
        objectAtPoint_viewDistance_classType(visible, x, y, viewDistance, &typeid(TQBond)));
}

std::shared_ptr<TQSelection>
TQStructure::objectAtStructurePoint_inPolyhedron(const TQVisibleObjects &visible,
                                                 const std::shared_ptr<TQPolyhedron> &polyhedron, double x,
                                                 double y) const
{
    if (!polyhedron)
        return nullptr;
    const int32_t style = polyhedron->style();
    if (!TQPolyhedron::isTranslucentStyle(style))
        return polyhedron;

    const std::shared_ptr<TQAtom> host = polyhedron->hostAtom();
    if (host && (style == kPickTranslucentWithAtom || style == kPickTranslucentWithAtomAndBonds) &&
        host->containsPoint(x, y))
        return host;

    // Only what lies behind the host is seen through the faces; without a host
    // the polyhedron's middle stands in for its depth.
    const double hostDepth = host ? host->zOrthoCoordinate() : polyhedron->zOrthoCoordinate();
    const TQAtomListRef vertices = polyhedron->vertexAtoms();
    if (!vertices)
        return polyhedron;
    const std::shared_ptr<TQAtom> vertexHit = firstRecordedVertexBehind(visible, *vertices, hostDepth, x, y);
    if (host && style == kPickTranslucentWithAtomAndBonds) {
        if (const std::shared_ptr<TQBond> bondHit = firstRecordedBondToHost(*this, visible, *vertices, host, x, y)) {
            if (!vertexHit || bondHit->zOrthoCoordinate() > vertexHit->zOrthoCoordinate())
                return bondHit;
        }
    }
    if (vertexHit)
        return vertexHit;
    return polyhedron;
}
