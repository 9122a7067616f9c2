#pragma once

#include "structure/TQStructureArrays.h"

#include <cstdint>
#include <memory>
#include <span>

class TQAtom;
class TQAtomVector;
class TQBond;
class TQLatticePlane;
class TQPolyhedron;
class TQStructure;
class TQVisibleObjects;
class TQVolumetricDataset;

// Where a structure queues what it shows in a full replot. The core has no
// OpenGL: the renderer implements this interface (the scene a view's engine
// draws is the sink it hands each structure), so the choice of what to draw
// (model types, styles, culls) stays with the structure and is tested with a
// recording sink and no context.
//
// Every call runs on the GUI thread inside the engine's frame. The structure
// is passed by reference; a sink that keys state by structure takes
// structure.weak_from_this().
class TQStructureDrawSink
{
public:
    virtual ~TQStructureDrawSink() = default;

    // The list the structure records what picking may find into while it
    // queues into this sink (what the sink's picture shows of it); null when
    // the sink keeps none, as for a thumbnail, which draws the structures into
    // a picture of its own.
    virtual TQVisibleObjects *pickingListFor(const TQStructure & /*structure*/) { return nullptr; }

    virtual void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) = 0;
    virtual void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) = 0;
    virtual void drawAtomLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) = 0;
    virtual void drawAtomVector_forStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure) = 0;
    virtual void drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                            const std::shared_ptr<TQBond> &bond,
                                                            TQStructure &structure) = 0;
    virtual void drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) = 0;
    virtual void drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) = 0;
    // The elements at `places` of one of the structure's lists, in order, as
    // many calls of the one-element operation would queue them (which is
    // what these do unless a sink takes a run at once).
    virtual void drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                        TQStructure &structure);
    virtual void drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                        TQStructure &structure);
    virtual void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                             TQStructure &structure) = 0;
    virtual void drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane,
                                               TQStructure &structure) = 0;
    virtual void drawUnitCellForStructure(TQStructure &structure) = 0;
    // Maps the depth-fading profile onto the structure's current depth range.
    virtual void generateOrthoDepthProfileForStructure(TQStructure &structure) = 0;

    // Volumetric data: a dataset whose drawing side was rebuilt is completed
    // with the view's engine before it is queued.
    virtual void completeVolumeOfDataset(TQVolumetricDataset &dataset) = 0;
    virtual void drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                                    TQStructure &structure) = 0;

};
