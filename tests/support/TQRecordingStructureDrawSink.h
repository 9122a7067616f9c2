#pragma once

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQDrawingView.h"
#include "structure/TQPickingLists.h"
#include "structure/TQStructureDrawSink.h"
#include "structure/TQVisibleObjects.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// One call a structure made on its draw sink, in the order made. What a call
// does not carry stays null.
struct TQStructureDrawCall {
    enum class Kind {
        Atom,
        Ellipsoid,
        AtomLabel,
        AtomVector,
        ElbowJoint,
        Bond,
        WireBond,
        Polyhedron,
        LatticePlane,
        UnitCell,
        DepthProfile,
        // Volumetric data
        DatasetCompletion,
        Dataset,
    };
    Kind kind = Kind::Atom;
    const void *item = nullptr; // the atom, vector, bond, polyhedron or plane
    const void *bond = nullptr; // the bond of an elbow joint
    const TQStructure *structure = nullptr;
    // The atom's plot radius or the bond's radius when it was queued.
    double radius = 0.0;
};

// Keeps every call in order; queries pick the calls of one kind.
class TQRecordingStructureDrawSink : public TQStructureDrawSink
{
public:
    using Kind = TQStructureDrawCall::Kind;

    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override
    {
        record(Kind::Atom, atom.get(), structure, plotRadiusOf(atom));
    }
    void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override
    {
        record(Kind::Ellipsoid, atom.get(), structure, plotRadiusOf(atom));
    }
    void drawAtomLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override
    {
        record(Kind::AtomLabel, atom.get(), structure);
    }
    void drawAtomVector_forStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure) override
    {
        record(Kind::AtomVector, vector.get(), structure);
    }
    void drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                    const std::shared_ptr<TQBond> &bond,
                                                    TQStructure &structure) override
    {
        calls.push_back({.kind = Kind::ElbowJoint, .item = atom.get(), .bond = bond.get(), .structure = &structure});
    }
    void drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override
    {
        record(Kind::Bond, bond.get(), structure, radiusOf(bond));
    }
    void drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override
    {
        record(Kind::WireBond, bond.get(), structure, radiusOf(bond));
    }
    void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron, TQStructure &structure) override
    {
        record(Kind::Polyhedron, polyhedron.get(), structure);
    }
    void drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane, TQStructure &structure) override
    {
        record(Kind::LatticePlane, plane.get(), structure);
    }
    void drawUnitCellForStructure(TQStructure &structure) override { record(Kind::UnitCell, nullptr, structure); }
    void generateOrthoDepthProfileForStructure(TQStructure &structure) override
    {
        record(Kind::DepthProfile, nullptr, structure);
        if (onDepthProfile)
            onDepthProfile(structure);
    }

    // Volumetric data: completion is recorded (no engine here to complete with).
    void completeVolumeOfDataset(TQVolumetricDataset &dataset) override
    {
        calls.push_back({.kind = Kind::DatasetCompletion, .item = &dataset});
    }
    void drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                            TQStructure &structure) override
    {
        record(Kind::Dataset, dataset.get(), structure);
    }

    std::vector<TQStructureDrawCall> callsOfKind(Kind kind) const
    {
        std::vector<TQStructureDrawCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [kind](const TQStructureDrawCall &call) { return call.kind == kind; });
        return found;
    }
    // The items of one kind, in the order queued.
    std::vector<const void *> itemsOfKind(Kind kind) const
    {
        std::vector<const void *> items;
        for (const TQStructureDrawCall &call : calls) {
            if (call.kind == kind)
                items.push_back(call.item);
        }
        return items;
    }
    bool queued(Kind kind, const void *item) const
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const TQStructureDrawCall &call) { return call.kind == kind && call.item == item; });
    }
    void clear() { calls.clear(); }

    std::vector<TQStructureDrawCall> calls;
    // Runs when the structure asks for its depth profile (a test fills the
    // profile the culls read, as the engine would).
    std::function<void(TQStructure &)> onDepthProfile;

    TQVisibleObjects *pickingListFor(const TQStructure &structure) override
    {
        return recordsPickingList ? pickingLists.listFor(structure) : nullptr;
    }
    // What the structure recorded for picking in this sink; an empty list
    // when it recorded nothing.
    TQVisibleObjects &pickingListOf(const TQStructure &structure)
    {
        TQVisibleObjects *list = pickingLists.listOf(structure);
        return list ? *list : m_noPickingList;
    }
    // Off: the structures drawn into this sink record nothing for picking.
    bool recordsPickingList = true;
    TQPickingLists pickingLists;

private:
    TQVisibleObjects m_noPickingList;

    static double plotRadiusOf(const std::shared_ptr<TQAtom> &atom) { return atom ? atom->plotRadius() : 0.0; }
    static double radiusOf(const std::shared_ptr<TQBond> &bond) { return bond ? bond->radius() : 0.0; }

    void record(Kind kind, const void *item, TQStructure &structure, double radius = 0.0)
    {
        calls.push_back({.kind = kind, .item = item, .structure = &structure, .radius = radius});
    }
};
