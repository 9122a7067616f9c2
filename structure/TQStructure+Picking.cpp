// The object under a point of the view: the objects the last frame recorded,
// front-most first, each tested at its own depth; a hit on a translucent
// polyhedron stands for what is seen through it.
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSelection.h"
#include "platform/TQLog.h"
#include "structure/TQPickingPerspective.h"
#include "structure/TQPolyhedron.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The sort key: larger z first; an object that is missing comes first, so the
// walk reports it, and a depth that is not a number comes last.
double pickingSortKey(const TQSelection *object)
{
    if (!object)
        return std::numeric_limits<double>::infinity();
    const double z = object->zOrthoCoordinate();
    return std::isnan(z) ? -std::numeric_limits<double>::infinity() : z;
}

} // namespace

void TQStructure::sortVisibleObjectsFrontFirst()
{
    if (visibleObjectsAreSorted())
        return;
    // Each depth is read once: a bond's depth locks both its atoms, and a
    // comparison sort would read it again at every step.
    m_visibleObjects.stableSortLargestFirst(pickingSortKey);
    setVisibleObjectsAreSorted(true);
}

std::shared_ptr<TQSelection> TQStructure::objectAtPoint_viewDistance_classType(double x, double y,
                                                                               double viewDistance,
                                                                               const std::type_info *classType)
{
    if (m_visibleObjects.empty())
        return nullptr;
    const TQPickingPerspective perspective(plotCentre(), maxDim(), viewDistance);
    // Taken at the front, where the picture is largest; a front at or behind
    // the eye gives no such bound.
    const double front = atomZMax();
    if (perspective.factorAtHeight(front) > 0.0 &&
        !pickingBoundsContain(plotBounds(), perspective.viewPointAt(x, y, front)))
        return nullptr;

    sortVisibleObjectsFrontFirst();
    for (std::size_t i = 0; i < m_visibleObjects.size(); ++i) {
        const TQSelection *object = m_visibleObjects.objectAt(i);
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
                return m_visibleObjects.sharedObjectAt(i);
            continue;
        }
        std::shared_ptr<TQSelection> hit = m_visibleObjects.sharedObjectAt(i);
        if (const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(hit))
            return objectAtStructurePoint_inPolyhedron(polyhedron, point.x(), point.y());
        return hit;
    }
    return nullptr;
}

std::shared_ptr<TQSelection> TQStructure::objectAtPoint_viewDistance(double x, double y, double viewDistance)
{
    return objectAtPoint_viewDistance_classType(x, y, viewDistance, nullptr);
}

std::shared_ptr<TQAtom> TQStructure::atomAtPoint_viewDistance(double x, double y, double viewDistance)
{
    if (const auto atom = std::dynamic_pointer_cast<TQAtom>(
            objectAtPoint_viewDistance_classType(x, y, viewDistance, &typeid(TQAtom))))
        return atom;
    const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(
        objectAtPoint_viewDistance_classType(x, y, viewDistance, &typeid(TQPolyhedron)));
    return polyhedron ? polyhedron->hostAtom() : nullptr;
}

std::shared_ptr<TQBond> TQStructure::bondAtPoint_viewDistance(double x, double y, double viewDistance)
{
    return std::dynamic_pointer_cast<TQBond>(
        objectAtPoint_viewDistance_classType(x, y, viewDistance, &typeid(TQBond)));
}

std::shared_ptr<TQSelection>
TQStructure::objectAtStructurePoint_inPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron, double x,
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
    const std::shared_ptr<TQAtom> vertexHit = firstRecordedVertexBehind(*vertices, hostDepth, x, y);
    if (host && style == kPickTranslucentWithAtomAndBonds) {
        if (const std::shared_ptr<TQBond> bondHit = firstRecordedBondToHost(*vertices, host, x, y)) {
            if (!vertexHit || bondHit->zOrthoCoordinate() > vertexHit->zOrthoCoordinate())
                return bondHit;
        }
    }
    if (vertexHit)
        return vertexHit;
    return polyhedron;
}

std::shared_ptr<TQAtom> TQStructure::firstRecordedVertexBehind(const TQAtomList &vertices, double depth, double x,
                                                               double y) const
{
    for (const std::shared_ptr<TQAtom> &vertex : vertices) {
        if (vertex && !(vertex->zOrthoCoordinate() > depth) && vertex->containsPoint(x, y) &&
            m_visibleObjects.holds(vertex.get()))
            return vertex;
    }
    return nullptr;
}

std::shared_ptr<TQBond> TQStructure::firstRecordedBondToHost(const TQAtomList &vertices,
                                                             const std::shared_ptr<TQAtom> &host, double x,
                                                             double y) const
{
    const double hostDepth = host->zOrthoCoordinate();
    for (const std::shared_ptr<TQAtom> &vertex : vertices) {
        if (!vertex || vertex->zOrthoCoordinate() > hostDepth)
            continue;
        const std::shared_ptr<TQBond> bond = bondFromAtom_toAtom(vertex.get(), host.get());
        if (bond && bond->containsPoint(x, y) && m_visibleObjects.holds(bond.get()))
            return bond;
    }
    return nullptr;
}
