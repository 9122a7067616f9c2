// What the main view hands the overlay: highlights of picked objects, and the
// distances and angles measured between selected atoms.
#include "view/TQMainGraphView.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSelection.h"
#include "structure/TQModelType.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphViewGeometry.h"
#include "view/TQOverlayView.h"

namespace {

// An atom's place relative to its own structure's centre, so atoms of two
// structures shown side by side are measured as they are shown.
VectorRec mainGraphViewRelativePosition(const TQAtom &atom, const TQStructure *structure)
{
    // Without a structure the atom's own coordinates are used, as if the centre were the origin.
    // For example, atoms at x = 11 and x = 25 in structures centred at 10 and 20 lie at 1 and 5,
    // so they measure 4 apart and not 14.
    return structure != nullptr ? structure->relativeCoordinatesForAtom(&atom) : atom.orthoCoordinates();
}

} // namespace

// Reduces a picked object to the atom that measurements use: an atom is itself and a polyhedron is
// its host, which may be null. A bond gives null, so measureDistance and measureAngle stop when
// one of their picks is a bond.
std::shared_ptr<TQAtom> TQMainGraphView::atomForSelectedObject(const std::shared_ptr<TQSelection> &object)
{
    if (auto atom = std::dynamic_pointer_cast<TQAtom>(object))
        return atom;
    if (const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(object))
        return polyhedron->hostAtom();
    return nullptr;
}

// ---- One object --------------------------------------------------------------------------

void TQMainGraphView::selectObject_inStructure(const std::shared_ptr<TQSelection> &object,
                                               const std::shared_ptr<TQStructure> &structure)
{
    // Callers rely on this test: the hover code passes both selections without checking whether
    // they are filled. It also covers selectAtom_inStructure, which uses the overlay without
    // testing it.
    if (!object || !structure || !m_overlayView)
        return;
    if (const auto polyhedron = std::dynamic_pointer_cast<TQPolyhedron>(object)) {
        // A polyhedron whose host has gone has nothing to stand for.
        if (const std::shared_ptr<TQAtom> host = polyhedron->hostAtom())
            m_overlayView->highlightAtom_inPolygon_withLabel_color(
                host, polygonForPolyhedron_inStructure(*polyhedron, structure.get()), host->labelForAtomOrSite(),
                hiliteQColor());
    } else if (const auto atom = std::dynamic_pointer_cast<TQAtom>(object)) {
        selectAtom_inStructure(atom, *structure);
    } else if (const auto bond = std::dynamic_pointer_cast<TQBond>(object)) {
        // Both ends of a bond lie in the one structure, so it is passed twice. Atoms that no
        // longer exist are caught in the called method.
        highlightBondFromAtom_inStructure_toAtom_inStructure(bond->atom1(), structure.get(), bond->atom2(),
                                                             structure.get());
    }
}

// Needs a non-null atom and an overlay; selectObject_inStructure has checked both. The circle's
// radius depends on the model type and the bond radius, unlike in highlightAtom_inStructure, which
// scales the plot radius alone.
void TQMainGraphView::selectAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    const double scaleAtDepth = screenScaleAtDepth(atom->orthoCoordinates().z);
    const int modelType = structure.modelType();
    const double radius =
        mainGraphViewAtomHighlightRadius(modelType, atom->plotRadius(), structure.bondRadius(), scaleAtDepth);
    const QPointF point = screenPointForAtom_inStructure(*atom, &structure);
    // In the space-filling model the atom is marked alone, without lines and distances to its
    // neighbours.
    if (modelType != kSpaceFillingModel)
        highlightNeighboursOfAtom_atPoint_inStructure(atom, point, structure);
    m_overlayView->highlightAtom_atPoint_withRadius_label_color(atom, point, radius, atom->labelForAtomOrSite(),
                                                                hiliteQColor());
}

// Labels the distance from the atom to each visible bonded neighbour. Both ends share a structure,
// so plain coordinates are enough: a centre taken from both would cancel out. The caller passes
// the atom's screen point, which is the same for each line.
void TQMainGraphView::highlightNeighboursOfAtom_atPoint_inStructure(const std::shared_ptr<TQAtom> &atom,
                                                                     QPointF point, TQStructure &structure)
{
    const TQAtomArrayRef neighbours = structure.bondedNeighboursForAtom(atom.get());
    if (!neighbours)
        return;
    const QColor colour = hiliteQColor();
    const VectorRec position = atom->orthoCoordinates();
    // Null entries and hidden neighbours are skipped, so no line ends at an atom that is not
    // shown.
    for (const std::shared_ptr<TQAtom> &neighbour : *neighbours) {
        if (!neighbour || !neighbour->visible())
            continue;
        const QString label = mainGraphViewDistanceLabel(vectorDistance(position, neighbour->orthoCoordinates()));
        // Dotted towards a neighbour behind the atom.
        const bool dots = atom->zOrthoCoordinate() > neighbour->zOrthoCoordinate();
        // The arrow flags are false at the picked atom and true at the neighbour, so the lines
        // point outwards. A measured bond has arrows at both ends.
        m_overlayView->highlightSecondaryBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
            label, colour, dots, atom, point, false, neighbour, screenPointForAtom_inStructure(*neighbour, &structure),
            true);
    }
}

// ---- Atoms, distances and angles -----------------------------------------------------------

void TQMainGraphView::highlightAtom_inStructure(const std::shared_ptr<TQAtom> &atom, const TQStructure *structure)
{
    if (!atom || !m_overlayView)
        return;
    // The plot radius is turned into view points at the atom's own depth: a radius of 0.5 at 40
    // points per unit gives 20, and under perspective the scale changes with z.
    const double radius = atom->plotRadius() * screenScaleAtDepth(atom->orthoCoordinates().z);
    m_overlayView->highlightAtom_atPoint_withRadius_label_color(atom, screenPointForAtom_inStructure(*atom, structure),
                                                                radius, atom->labelForAtomOrSite(), hiliteQColor());
}

void TQMainGraphView::highlightBondFromAtom_inStructure_toAtom_inStructure(const std::shared_ptr<TQAtom> &atomA,
                                                                           const TQStructure *structureA,
                                                                           const std::shared_ptr<TQAtom> &atomB,
                                                                           const TQStructure *structureB)
{
    // A bond whose atoms have gone is not drawn.
    if (!atomA || !atomB || !m_overlayView)
        return;
    // Each atom is taken relative to its own structure, while the end points below are where the
    // atoms appear on the screen. The label can therefore differ from what the drawn length
    // suggests.
    const double distance = vectorDistance(mainGraphViewRelativePosition(*atomA, structureA),
                                           mainGraphViewRelativePosition(*atomB, structureB));
    m_overlayView->highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        mainGraphViewDistanceLabel(distance), hiliteQColor(), false, atomA,
        screenPointForAtom_inStructure(*atomA, structureA), true, atomB,
        screenPointForAtom_inStructure(*atomB, structureB), true);
}

void TQMainGraphView::highlightAngleFromAtom_inStructure_throughAtom_inStructure_toAtom_inStructure_showAtoms(
    const std::shared_ptr<TQAtom> &atomA, const TQStructure *structureA, const std::shared_ptr<TQAtom> &atomB,
    const TQStructure *structureB, const std::shared_ptr<TQAtom> &atomC, const TQStructure *structureC,
    bool showAtoms)
{
    if (!atomA || !atomB || !atomC || !m_overlayView)
        return;
    // A radius of 0 stands for an atom that is not to be shown. Otherwise the formula is that of
    // highlightAtom_inStructure, so the circles of both have the same size.
    const auto radiusOf = [this, showAtoms](const TQAtom &atom) {
        return showAtoms ? atom.plotRadius() * screenScaleAtDepth(atom.orthoCoordinates().z) : 0.0;
    };
    // The second position is the vertex. With A at (1, 0, 0), B at the origin and C at (0, 1, 0)
    // the angle is 90 degrees; swapping B with either end would measure another angle.
    const double angle = vertexAngleDegrees(mainGraphViewRelativePosition(*atomA, structureA),
                                            mainGraphViewRelativePosition(*atomB, structureB),
                                            mainGraphViewRelativePosition(*atomC, structureC));
    // One angle is handed over in three calls that must keep this order: from A, through B, to C.
    // The angle's label goes with the last, and the distance labels stay empty.
    m_overlayView->highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(
        hiliteQColor(), atomA, screenPointForAtom_inStructure(*atomA, structureA), atomA->labelForAtomOrSite(),
        radiusOf(*atomA));
    m_overlayView->updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius(
        QString(), false, atomB, screenPointForAtom_inStructure(*atomB, structureB), atomB->labelForAtomOrSite(),
        radiusOf(*atomB));
    m_overlayView->updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius(
        mainGraphViewAngleLabel(angle), QString(), false, atomC, screenPointForAtom_inStructure(*atomC, structureC),
        atomC->labelForAtomOrSite(), radiusOf(*atomC));
}

// ---- Measurements from the selection -------------------------------------------------------

void TQMainGraphView::measureDistance()
{
    if (!m_selectedA.object || !m_overlayView)
        return;
    // A second selection wins over the object under the pointer. With only A selected, the hovered
    // object stands in, which is how holding Shift previews a distance before the click.
    const PickedObject &second = m_selectedB.object ? m_selectedB : m_mouse;
    if (!second.object)
        return;
    const std::shared_ptr<TQAtom> atomA = atomForSelectedObject(m_selectedA.object);
    const std::shared_ptr<TQAtom> atomB = atomForSelectedObject(second.object);
    if (!atomA || !atomB)
        return;
    // Cleared only after all the checks, so a measurement that cannot be made leaves the present
    // highlights on the screen.
    m_overlayView->clearHighlights();
    highlightAtom_inStructure(atomA, m_selectedA.structure.get());
    highlightAtom_inStructure(atomB, second.structure.get());
    highlightBondFromAtom_inStructure_toAtom_inStructure(atomA, m_selectedA.structure.get(), atomB,
                                                         second.structure.get());
}

// Measures at the second selection, with the first and the object under the pointer as the ends.
// shiftClickOn calls this before it moves the selections along: after A, B and C it keeps B and C,
// so a click on D measures the angle at C.
void TQMainGraphView::measureAngle()
{
    if (!m_selectedA.object || !m_selectedB.object || !m_mouse.object || !m_overlayView)
        return;
    const std::shared_ptr<TQAtom> atomA = atomForSelectedObject(m_selectedA.object);
    const std::shared_ptr<TQAtom> atomB = atomForSelectedObject(m_selectedB.object);
    const std::shared_ptr<TQAtom> atomC = atomForSelectedObject(m_mouse.object);
    if (!atomA || !atomB || !atomC)
        return;
    m_overlayView->clearHighlights();
    highlightAtom_inStructure(atomA, m_selectedA.structure.get());
    highlightAtom_inStructure(atomB, m_selectedB.structure.get());
    highlightAtom_inStructure(atomC, m_mouse.structure.get());
    highlightAngleFromAtom_inStructure_throughAtom_inStructure_toAtom_inStructure_showAtoms(
        atomA, m_selectedA.structure.get(), atomB, m_selectedB.structure.get(), atomC, m_mouse.structure.get(), true);
}

// Removes the marks and forgets the picks. The picks are dropped even when there is no overlay.
void TQMainGraphView::clearMeasurements()
{
    if (m_overlayView)
        m_overlayView->clearHighlights();
    clearMeasurementData();
}

// Forgets the picks but leaves the overlay's marks alone. Emptying them also releases the shared
// objects and structures they held; both measurements then return at once until something is
// selected again.
void TQMainGraphView::clearMeasurementData()
{
    m_mouse = {};
    m_selectedA = {};
    m_selectedB = {};
}
