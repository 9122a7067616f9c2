/*
 * Passes what a structure queues for drawing, and its requests to clear, to the intake set for
 * that kind of element. The draw and clear calls pick a slot by kind and go through forwardTo,
 * which drops the call when the slot is empty, so an intake has to be set before structures queue
 * into the scene. The slots share ownership of their intakes. The depth profile and the completion
 * of a volume use no slot and go straight to the engine.
 */
#include "render/engine/TQFrameScene.h"

#include "render/engine/TQGraphicsEngine.h"

namespace {
using IntakeKind = TQSceneIntake::Kind;
} // namespace

TQFrameScene::TQFrameScene(TQGraphicsEngine &engine)
    : m_engine(engine)
{
}

TQFrameScene::~TQFrameScene() = default;

// The callable runs before this returns and is not kept, which is what lets the callers capture
// their arguments by reference. The template is defined here because the calls that instantiate it
// are all in this file.
template <typename Forward>
void TQFrameScene::forwardTo(IntakeKind kind, Forward forward) const
{
    // The kind is used as an array index without a range check, so it must be below kKinds. The
    // slot is bound by reference to spare a reference count change per element; a forwarded call
    // must therefore not replace the intake of its own kind while it runs.
    if (const std::shared_ptr<TQSceneIntake> &intake = m_sceneIntakes[std::size_t(kind)])
        forward(*intake);
}

// Replaces the slot and gives up the scene's share of the former intake; null switches the kind
// off. The list of scene managers is not touched, so a manager that the passes should walk has to
// be added there as well.
void TQFrameScene::setSceneIntake_forKind(std::shared_ptr<TQSceneIntake> intake, IntakeKind kind)
{
    m_sceneIntakes[std::size_t(kind)] = std::move(intake);
}

std::shared_ptr<TQSceneIntake> TQFrameScene::sceneIntakeForKind(IntakeKind kind) const
{
    return m_sceneIntakes[std::size_t(kind)];
}

void TQFrameScene::drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtom_forStructure(atom, structure); });
}

void TQFrameScene::drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawEllipsoidForAtom_inStructure(atom, structure); });
}

void TQFrameScene::drawAtomLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawLabelForAtom_inStructure(atom, structure); });
}

// Vectors have no kind of their own: they share the Atoms slot and are cleared through it by
// clearVectorsForStructure.
void TQFrameScene::drawAtomVector_forStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtomVector_inStructure(vector, structure); });
}

// A joint goes to the Atoms slot although it comes with a bond, so clearBondsForStructure, which
// addresses the Bonds slot, is not the call that reaches its intake.
void TQFrameScene::drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                                  const std::shared_ptr<TQBond> &bond,
                                                                  TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) {
        atoms.drawElbowJointAtAtom_withBond_forStructure(atom, bond, structure);
    });
}

void TQFrameScene::drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawBond_forStructure(bond, structure); });
}

// The span only views the caller's places, so that array must stay alive and unchanged until the
// call returns.
void TQFrameScene::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                              TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.drawAtoms_forStructure(list, places, structure); });
}

void TQFrameScene::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                              TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawBonds_forStructure(list, places, structure); });
}

void TQFrameScene::drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) { bonds.drawWireBond_forStructure(bond, structure); });
}

void TQFrameScene::drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                   TQStructure &structure)
{
    forwardTo(IntakeKind::Polyhedra,
              [&](TQSceneIntake &polyhedra) { polyhedra.drawPolyhedron_forStructure(polyhedron, structure); });
}

void TQFrameScene::drawUnitCellForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::UnitCell, [&](TQSceneIntake &cell) { cell.drawCellFrameForStructure(structure); });
}

void TQFrameScene::drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane,
                                                     TQStructure &structure)
{
    forwardTo(IntakeKind::LatticePlanes, [&](TQSceneIntake &planes) { planes.drawLatticePlane_forStructure(plane, structure); });
}

void TQFrameScene::drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                                          TQStructure &structure)
{
    forwardTo(IntakeKind::Volumes,
              [&](TQSceneIntake &volumes) { volumes.drawVolumetricDataset_forStructure(dataset, structure); });
}

void TQFrameScene::drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &points,
                                                      TQStructure &structure)
{
    forwardTo(IntakeKind::Surfaces, [&](TQSceneIntake &surfaces) { surfaces.drawSurfacePoints_forStructure(points, structure); });
}

void TQFrameScene::updateAtom_inStructure(const std::shared_ptr<TQAtom> & /*atom*/, TQStructure & /*structure*/)
{
}

// Reaches the Atoms slot only. Bond labels are dropped by clearBondsForStructure, which makes the
// same intake call on the Bonds slot.
void TQFrameScene::clearLabelsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.clearLabelsForStructure(structure); });
}

// Both steps run on one lookup of the slot. Vectors sit behind the same intake but have a clear
// call of their own, which is not made here.
void TQFrameScene::clearAtomsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) {
        atoms.clearAtomsForStructure(structure);
        atoms.clearLabelsForStructure(structure);
    });
}

void TQFrameScene::clearBondsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Bonds, [&](TQSceneIntake &bonds) {
        bonds.clearBondsForStructure(structure);
        bonds.clearLabelsForStructure(structure);
    });
}

void TQFrameScene::clearVectorsForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Atoms, [&](TQSceneIntake &atoms) { atoms.clearVectorsForStructure(structure); });
}

void TQFrameScene::clearPolyhedraForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Polyhedra, [&](TQSceneIntake &polyhedra) { polyhedra.clearPolyhedraForStructure(structure); });
}

void TQFrameScene::clearLatticePlanesForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::LatticePlanes, [&](TQSceneIntake &planes) { planes.clearPlanesForStructure(structure); });
}

void TQFrameScene::clearSurfacesForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::Surfaces, [&](TQSceneIntake &surfaces) { surfaces.clearSurfacesForStructure(structure); });
}

void TQFrameScene::clearUnitCellForStructure(TQStructure &structure)
{
    forwardTo(IntakeKind::UnitCell, [&](TQSceneIntake &cell) { cell.clearUnitCellForStructure(structure); });
}

// The profile belongs to the engine and not to a kind of element, so this works even in a scene
// with no intakes set.
void TQFrameScene::generateOrthoDepthProfileForStructure(TQStructure &structure)
{
    m_engine.generateOrthoDepthProfileForStructure(structure);
}

void TQFrameScene::completeVolumeOfDataset(TQVolumetricDataset &dataset)
{
    m_engine.completeVolumeOfDataset(dataset);
}
