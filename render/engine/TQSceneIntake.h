#pragma once

#include "foundation/ValueRecords.h"
#include "structure/TQStructureArrays.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TQAtom;
class TQAtomVector;
class TQBond;
class TQLatticePlane;
class TQPolyhedron;
class TQStructure;
class TQVolumetricDataset;

// The intake side of a scene manager: what the scene's draw-sink relay hands on
// while structures queue their elements in a full replot, and what it asks to
// forget for a structure. A manager takes one kind of element and overrides
// the operations of its kind; the rest do nothing. The scene keeps one
// intake per kind (TQFrameScene::setSceneIntake_forKind) and forwards each
// relayed operation to the intake of its kind only, so a kind whose manager is
// not there simply takes nothing.
class TQSceneIntake
{
public:
    enum class Kind { Atoms, Bonds, Polyhedra, UnitCell, LatticePlanes, Volumes, Surfaces };
    static constexpr int kKinds = 7;

    virtual ~TQSceneIntake() = default;

    // Atoms manager.
    virtual void drawAtom_forStructure(const std::shared_ptr<TQAtom> &, TQStructure &) {}
    virtual void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &, TQStructure &) {}
    virtual void drawLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &, TQStructure &) {}
    virtual void drawAtomVector_inStructure(const std::shared_ptr<TQAtomVector> &, TQStructure &) {}
    virtual void drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &,
                                                            const std::shared_ptr<TQBond> &, TQStructure &)
    {
    }
    // The atoms at `places` of one of the structure's lists, in order; by
    // default one drawAtom_forStructure each.
    virtual void drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                        TQStructure &structure);
    virtual void clearAtomsForStructure(TQStructure &) {}
    virtual void clearVectorsForStructure(TQStructure &) {}
    // Atoms and bonds managers: their labels.
    virtual void clearLabelsForStructure(TQStructure &) {}

    // Bonds manager.
    virtual void drawBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) {}
    // The bonds at `places` of one of the structure's lists, in order; by
    // default one drawBond_forStructure each.
    virtual void drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                        TQStructure &structure);
    virtual void drawWireBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) {}
    virtual void clearBondsForStructure(TQStructure &) {}

    // Polyhedra manager.
    virtual void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &, TQStructure &) {}
    virtual void clearPolyhedraForStructure(TQStructure &) {}

    // Unit-cell manager.
    virtual void drawCellFrameForStructure(TQStructure &) {}
    virtual void clearUnitCellForStructure(TQStructure &) {}

    // Lattice-plane manager.
    virtual void drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &, TQStructure &) {}
    virtual void clearPlanesForStructure(TQStructure &) {}

    // Volume manager.
    virtual void drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &, TQStructure &) {}

    // Surface manager.
    virtual void drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &, TQStructure &)
    {
    }
    virtual void clearSurfacesForStructure(TQStructure &) {}
};
