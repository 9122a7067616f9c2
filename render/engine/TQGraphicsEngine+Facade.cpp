/*
 * Passes draw and clear requests for a structure on to the scene intake registered for that kind
 * of object. The intakes sit in m_sceneIntakes, one slot for each kind, and setSceneIntake_forKind
 * fills them. A request goes through forwardTo, which finds the slot and hands its intake to a
 * small lambda that makes the actual call. A request whose slot is empty is dropped without a
 * message, so the intakes have to be registered before structures start to draw.
 */
#include "render/engine/TQGraphicsEngine.h"

namespace {
using IntakeKind = TQSceneIntake::Kind;
} // namespace

// Runs the callable at most once and before returning, which is why the callers can capture their
// arguments by reference. The kind is used directly as an index, so a new kind also needs a slot
// in m_sceneIntakes.
template <typename Forward>
void TQGraphicsEngine::forwardTo(IntakeKind kind, Forward forward) const
{
    if (const std::shared_ptr<TQSceneIntake> &intake = m_sceneIntakes[std::size_t(kind)])
        forward(*intake);
}

// Replaces the intake held before. A null intake empties the slot, and requests of that kind are
// dropped from then on.
void TQGraphicsEngine::setSceneIntake_forKind(std::shared_ptr<TQSceneIntake> intake, IntakeKind kind)
{
    m_sceneIntakes[std::size_t(kind)] = std::move(intake);
}

// Null when nothing is registered for the kind, so the caller has to check.
std::shared_ptr<TQSceneIntake> TQGraphicsEngine::sceneIntakeForKind(IntakeKind kind) const
{
    return m_sceneIntakes[std::size_t(kind)];
}

void TQGraphicsEngine::drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtom_forStructure(atom, structure); });
}

void TQGraphicsEngine::drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawEllipsoidForAtom_inStructure(atom, structure); });
}

void TQGraphicsEngine::drawAtomLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawLabelForAtom_inStructure(atom, structure); });
}

// Vectors have no intake of their own; the atoms intake takes them, and clearVectorsForStructure
// goes to the same place.
void TQGraphicsEngine::drawAtomVector_forStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtomVector_inStructure(vector, structure); });
}

// Although a bond is passed along, the joint belongs to the atoms intake, so clearing the bonds
// does not reach it through this class.
void TQGraphicsEngine::drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                                  const std::shared_ptr<TQBond> &bond,
                                                                  TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) {
        atoms.drawElbowJointAtAtom_withBond_forStructure(atom, bond, structure);
    });
}

void TQGraphicsEngine::drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawBond_forStructure(bond, structure); });
}

// The places are a view of the caller's storage, which has to stay valid for the length of the
// call.
void TQGraphicsEngine::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                              TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtoms_forStructure(list, places, structure); });
}

void TQGraphicsEngine::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                              TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawBonds_forStructure(list, places, structure); });
}

// Goes to the same intake as the other bonds, so there is no separate clear request for wire bonds
// here.
void TQGraphicsEngine::drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawWireBond_forStructure(bond, structure); });
}

void TQGraphicsEngine::drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                   TQStructure &structure)
{
    forwardTo(IntakeKind::Polyhedra,
              [&](TQSceneIntake &polyhedra) { polyhedra.drawPolyhedron_forStructure(polyhedron, structure); });
}

void TQGraphicsEngine::drawUnitCellForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::UnitCell, [&](TQSceneIntake &cell) { cell.drawCellFrameForStructure(structure); });
}

void TQGraphicsEngine::drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane,
                                                     TQStructure &structure)
{
    forwardTo(IntakeKind::LatticePlanes, [&](TQSceneIntake &planes) { planes.drawLatticePlane_forStructure(plane, structure); });
}

void TQGraphicsEngine::drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                                          TQStructure &structure)
{
    forwardTo(IntakeKind::Volumes,
              [&](TQSceneIntake &volumes) { volumes.drawVolumetricDataset_forStructure(dataset, structure); });
}

void TQGraphicsEngine::drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &points,
                                                      TQStructure &structure)
{
    forwardTo(IntakeKind::Surfaces, [&](TQSceneIntake &surfaces) { surfaces.drawSurfacePoints_forStructure(points, structure); });
}

void TQGraphicsEngine::updateAtom_inStructure(const std::shared_ptr<TQAtom> & /*atom*/, TQStructure & /*structure*/)
{
}

// Reaches the labels held by the atoms intake only. Those of the bonds intake go with
// clearBondsForStructure.
void TQGraphicsEngine::clearLabelsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.clearLabelsForStructure(structure); });
}

// The labels go together with the atoms, so that none is left beside an atom no longer drawn.
// Vectors share this intake but are not cleared by this call.
void TQGraphicsEngine::clearAtomsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) {
        atoms.clearAtomsForStructure(structure);
        atoms.clearLabelsForStructure(structure);
    });
}

// The same label call as for atoms, but made on the bonds intake, so it concerns that intake's
// labels.
void TQGraphicsEngine::clearBondsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) {
        bonds.clearBondsForStructure(structure);
        bonds.clearLabelsForStructure(structure);
    });
}

// A request of its own, so vectors can be dropped while the atoms and labels of the same intake
// stay queued.
void TQGraphicsEngine::clearVectorsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.clearVectorsForStructure(structure); });
}

void TQGraphicsEngine::clearPolyhedraForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Polyhedra, [&](TQSceneIntake &polyhedra) { polyhedra.clearPolyhedraForStructure(structure); });
}

void TQGraphicsEngine::clearLatticePlanesForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::LatticePlanes, [&](TQSceneIntake &planes) { planes.clearPlanesForStructure(structure); });
}

void TQGraphicsEngine::clearSurfacesForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Surfaces, [&](TQSceneIntake &surfaces) { surfaces.clearSurfacesForStructure(structure); });
}

// Counterpart of drawUnitCellForStructure, sent to the same intake.
void TQGraphicsEngine::clearUnitCellForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::UnitCell, [&](TQSceneIntake &cell) { cell.clearUnitCellForStructure(structure); });
}
