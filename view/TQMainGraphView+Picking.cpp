// The screen scale, the mapping between the view's points and a structure's
// orthogonal coordinates, picking, and the screen outline of a polyhedron.
#include "view/TQMainGraphView.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSelection.h"
#include "platform/TQLog.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "structure/TQVisibleObjects.h"
#include "view/GraphViewGeometry.h"
#include "view/TQMainGraphViewGeometry.h"

#include <cmath>
#include <vector>

namespace {

// No structure means a centre at the origin. Both coordinate mappings take their centre from here,
// so they use the same one for the same structure.
VectorRec mainGraphViewCentreOf(const TQStructure *structure)
{
    return structure != nullptr ? structure->plotCentre() : VectorRec(0.0, 0.0, 0.0);
}

} // namespace

// ---- Screen scale -----------------------------------------------------------------------

double TQMainGraphView::screenScale()
{
    // Not a plain getter: a stored scale of zero makes it refit the content, which is why this
    // method and those that build on it are not const. Without settings the default scale is used.
    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    double deviceScale = kGraphViewDefaultScale;
    if (!settings) {
        TQLog::processLog(QStringLiteral("TQMainGraphView encountered a nil plotSpecs object!"));
    } else {
        deviceScale = settings->scale();
        if (deviceScale == 0.0) {
            TQLog::processLog(QStringLiteral("scale was reset to zero!"));
            resetScaleToFitContent();
            // Read again because the refit is expected to have stored a new scale. If it is still
            // 0, the test below fails on 0 > 0 and the default is used for this call, without
            // being stored.
            deviceScale = settings->scale();
        }
        // Nothing to fit to (or a scale that is no number) would put every
        // point at infinity: the default stands in.
        if (!(std::isfinite(deviceScale) && deviceScale > 0.0))
            deviceScale = kGraphViewDefaultScale;
    }
    return mainGraphViewPointsPerAngstrom(deviceScale, backingScaleFactor());
}

// Gives 0.0 when there is no perspective or there are no settings; the hit tests receive that
// value as their view distance.
double TQMainGraphView::viewDistanceForPicking() const
{
    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    return settings && settings->usePerspective() ? settings->viewDistance() : 0.0;
}

// How many view points one unit of length covers at height z. Without perspective, or with no
// structure visible, it is the same at every depth.
double TQMainGraphView::screenScaleAtDepth(double z)
{
    const double points = screenScale();
    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    if (!settings || !settings->usePerspective())
        return points;
    const Contents visible = visibleStructures();
    if (visible.empty())
        return points;
    // The first visible structure supplies the factor for all of them. A base scale of 40 points
    // and a factor of 1.25 give 50.
    return points * visible.front()->relativeScaleAtHeight_viewDistance(z, settings->viewDistance());
}

// ---- Coordinates ----------------------------------------------------------------------------

QPointF TQMainGraphView::orthoCoordinatesForScreenPoint_inStructure(QPointF point, const TQStructure *structure)
{
    return mainGraphViewOrthoForScreenPoint(point, QSizeF(size()), screenScale(), mainGraphViewCentreOf(structure));
}

QPointF TQMainGraphView::screenPointForOrthoPoint_inStructure(QPointF ortho, const TQStructure *structure)
{
    return mainGraphViewScreenPointForOrtho(ortho, QSizeF(size()), screenScale(), mainGraphViewCentreOf(structure));
}

// Under perspective the structure first projects the atom to a flat point; otherwise x and y are
// used and z is dropped. Both then pass through the same mapping to the screen. Without a
// structure the flat path is taken even in perspective.
QPointF TQMainGraphView::screenPointForAtom_inStructure(const TQAtom &atom, const TQStructure *structure)
{
    const VectorRec position = atom.orthoCoordinates();
    const double distance = viewDistanceForPicking();
    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    if (structure != nullptr && settings && settings->usePerspective())
        return screenPointForOrthoPoint_inStructure(structure->screenPointForCoordinates_viewDistance(position, distance),
                                                    structure);
    return screenPointForOrthoPoint_inStructure(QPointF(position.x, position.y), structure);
}

// ---- Picking ---------------------------------------------------------------------------------

std::shared_ptr<TQSelection> TQMainGraphView::objectAtPoint_classType_inStructure(
    QPointF point, const std::type_info *classType, std::shared_ptr<TQStructure> &structure)
{
    // The structure argument is written only on a hit. After a null result it keeps what the
    // caller had in it, so the returned object has to be tested first.
    const double distance = viewDistanceForPicking();
    std::vector<PickedObject> hits;
    for (const std::shared_ptr<TQStructure> &candidate : visibleStructures()) {
        TQVisibleObjects *const picking = pickingListOf(*candidate);
        if (!picking)
            continue;
        // Converted anew for each structure, since each has its own centre and the same screen
        // point falls on different coordinates in each.
        const QPointF q = orthoCoordinatesForScreenPoint_inStructure(point, candidate.get());
        std::shared_ptr<TQSelection> hit;
        // The type must be exactly TQAtom or TQBond; null or another type searches for objects of
        // whatever kind the structure finds.
        if (classType != nullptr && *classType == typeid(TQAtom))
            hit = candidate->atomAtPoint_viewDistance(*picking, q.x(), q.y(), distance);
        else if (classType != nullptr && *classType == typeid(TQBond))
            hit = candidate->bondAtPoint_viewDistance(*picking, q.x(), q.y(), distance);
        else
            hit = candidate->objectAtPoint_viewDistance(*picking, q.x(), q.y(), distance);
        if (hit)
            hits.push_back({hit, candidate});
    }
    if (hits.empty())
        return nullptr;
    std::size_t chosen = 0;
    if (hits.size() > 1) {
        // Structures shown side by side: the hit highest above its own centre.
        std::vector<double> heights;
        heights.reserve(hits.size());
        // The heights keep the order of the hits, so the chosen index fits both lists. A hit at z
        // = 12 over a centre at 10 has height 2 and loses to one at z = 5 over a centre at 1, with
        // height 4, although its z is larger.
        for (const PickedObject &hit : hits)
            heights.push_back(hit.structure->relativeHeightForZCoordinate(hit.object->zOrthoCoordinate()));
        // If no highest hit is reported, the first one found is used.
        chosen = mainGraphViewHighestHit(heights).value_or(0);
    }
    structure = hits[chosen].structure;
    return hits[chosen].object;
}

std::shared_ptr<TQSelection> TQMainGraphView::objectAtPoint_inStructure(QPointF point,
                                                                        std::shared_ptr<TQStructure> &structure)
{
    return objectAtPoint_classType_inStructure(point, nullptr, structure);
}

std::shared_ptr<TQSelection> TQMainGraphView::atomAtPoint_inStructure(QPointF point,
                                                                      std::shared_ptr<TQStructure> &structure)
{
    return objectAtPoint_classType_inStructure(point, &typeid(TQAtom), structure);
}

std::shared_ptr<TQSelection> TQMainGraphView::bondAtPoint_inStructure(QPointF point,
                                                                      std::shared_ptr<TQStructure> &structure)
{
    return objectAtPoint_classType_inStructure(point, &typeid(TQBond), structure);
}

// ---- Polyhedron outline ----------------------------------------------------------------------

QList<QPointF> TQMainGraphView::polygonForPolyhedron_inStructure(const TQPolyhedron &polyhedron,
                                                                 const TQStructure *structure)
{
    // Keyed by the atom's address, so the polyhedron can find the screen point of each of its own
    // vertices. The points are projected as in highlights, which keeps the outline on the drawn
    // atoms.
    TQAtomScreenPointMap screenPoints;
    if (const TQAtomListRef vertices = polyhedron.vertexAtoms()) {
        for (const std::shared_ptr<TQAtom> &vertex : *vertices) {
            if (vertex)
                screenPoints.emplace(vertex.get(), screenPointForAtom_inStructure(*vertex, structure));
        }
    }
    // With no polygon to be formed the result is an empty list, and selectObject_inStructure still
    // passes it on with the host atom's label.
    return polyhedron.polygonForScreenPoints(screenPoints).value_or(QList<QPointF>());
}
