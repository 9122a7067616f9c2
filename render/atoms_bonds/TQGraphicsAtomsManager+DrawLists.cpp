// What structures queue during a replot, and forgetting it again.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQDepthFadeCull.h"
#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/atoms_bonds/TQGraphicsElbowBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"
#include "render/engine/cards/TQGraphicsAtomVectorCard.h"
#include "render/engine/cards/TQGraphicsEllipsoidCard.h"
#include "render/engine/cards/TQGraphicsLabelFontCard.h"
#include "structure/TQStructure.h"

// Structures queue atoms, ellipsoids, labels, vectors and elbow joints here, each kind in its own
// map keyed by a weak pointer to the structure. Each kind has its own tests, and an item that
// fails them leaves no card. Atoms and ellipsoids that show a label queue it along the way. The
// atom queue last used is cached in three members, so it must be forgotten before entries of the
// atom map are erased. Clearing goes from one kind of one structure, over all queues, to the
// queues together with current cards and buffer holders.
bool TQGraphicsAtomsManager::isDepthCulled_inStructure(double z, const TQStructure &structure)
{
    return TQDepthFadeCull(structure.plotSpecs().get()).isCulled(z);
}

// The atom's shown values are read once, for the tests here and its card.
void TQGraphicsAtomsManager::drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure)
{
    if (!atom)
        return;
    const TQAtomAppearance shown = atom->appearance();
    if (!shown.visible)
        return;
    if (isDepthCulled_inStructure(atom->orthoCoordinates().z, structure))
        return;
    // The queue is looked up only after the tests, so an atom that is hidden or culled creates no
    // empty entry for its structure.
    atomQueueOf(structure).appendAtom_appearance(atom, shown);
    if (shown.showLabel)
        drawLabelForAtom_inStructure(atom, structure);
}

// Labels keep the order of their atoms: their queue is apart from the atoms,
// so it is taken after the run, the atoms that show one in order.
void TQGraphicsAtomsManager::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                                    TQStructure &structure)
{
    if (!list || places.empty())
        return;
    // Built once for the whole run; isDepthCulled_inStructure would read the plot specs again for
    // each atom.
    const TQDepthFadeCull cull(structure.plotSpecs().get());
    // One flag for each entry of places, not for each atom of the list. With places {4, 9, 2} and
    // labels shown on 4 and 2 the flags end as {1, 0, 1}, and labels are queued for atom 4, then
    // atom 2.
    std::vector<uint8_t> labelled(places.size(), 0);
    const bool taken = atomQueueOf(structure).appendRunOfArray_places_where(
        list, places, [&](std::size_t index, const TQAtom &atom, const TQAtomAppearance &shown) {
            // A rejected atom returns before its flag is written, so the flag stays 0 and a hidden
            // or culled atom gets no label, just as in drawAtom_forStructure.
            if (!shown.visible || cull.isCulled(atom.orthoCoordinates().z))
                return false;
            labelled[index] = shown.showLabel ? 1 : 0;
            return true;
        });
    // A run the queue does not take goes whole to the base class. The return skips the label loop,
    // so flags noted before the refusal queue nothing.
    if (!taken) {
        TQSceneIntake::drawAtoms_forStructure(list, places, structure);
        return;
    }
    for (std::size_t index = 0; index < places.size(); ++index) {
        if (labelled[index] != 0)
            drawLabelForAtom_inStructure((*list)[places[index]], structure);
    }
}

TQGraphicsAtomsManager::AtomCards &TQGraphicsAtomsManager::atomQueueOf(TQStructure &structure)
{
    // The address alone would not do: a new structure can be allocated where a destroyed one lay.
    // The weak key has expired in that case, and the lookup falls through to the map.
    if (m_atomQueue != nullptr && m_atomQueueStructure == &structure && !m_atomQueueKey.expired())
        return *m_atomQueue;
    std::weak_ptr<TQStructure> key = structure.weak_from_this();
    AtomCards &queue = m_atomsToDrawForStructures[key];
    // The first use creates the entry through operator[]. Space is reserved only while the queue
    // is empty, so a return to a structure that already has queued atoms does not ask for it
    // again.
    if (queue.empty())
        queue.reserveForAtomsOf(structure.atoms());
    m_atomQueueStructure = &structure;
    m_atomQueueKey = std::move(key);
    m_atomQueue = &queue;
    return queue;
}

// Needed before an entry of the atom map goes away: the cached pointer would otherwise still name
// the erased queue, and atomQueueOf would return it for the same living structure.
void TQGraphicsAtomsManager::forgetAtomQueue()
{
    m_atomQueueStructure = nullptr;
    m_atomQueueKey.reset();
    m_atomQueue = nullptr;
}

void TQGraphicsAtomsManager::drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom,
                                                              TQStructure &structure)
{
    if (!atom || !atom->visible() || isDepthCulled_inStructure(atom->orthoCoordinates().z, structure))
        return;
    m_ellipsoidsToDrawForStructures[structure.weak_from_this()].push_back(
        TQGraphicsEllipsoidCard::createWithAtom(atom));
    if (atom->showLabel())
        drawLabelForAtom_inStructure(atom, structure);
}

// Tests neither visibility nor depth; the callers in this class have done both. A direct call
// queues a label for whatever atom it is given, except null.
void TQGraphicsAtomsManager::drawLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom,
                                                          TQStructure &structure)
{
    if (!atom)
        return;
    m_labelsToDrawForStructures[structure.weak_from_this()].push_back(
        TQGraphicsAtomLabelCard::createWithAtom_structure(atom, structure));
}

void TQGraphicsAtomsManager::drawAtomVector_inStructure(const std::shared_ptr<TQAtomVector> &vector,
                                                        TQStructure &structure)
{
    if (!vector)
        return;
    const std::shared_ptr<TQAtom> host = vector->hostAtom();
    // A vector is culled by the depth of its host atom, not by its own extent. Without a host the
    // test uses z = 0.
    if (isDepthCulled_inStructure(host ? host->orthoCoordinates().z : 0.0, structure))
        return;
    m_vectorsToDrawForStructures[structure.weak_from_this()].push_back(
        TQGraphicsAtomVectorCard::createWithAtomVector(vector));
}

void TQGraphicsAtomsManager::drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                                        const std::shared_ptr<TQBond> &bond,
                                                                        TQStructure &structure)
{
    // Wire bonds make no joint. This is tested before the map is touched, so a structure with only
    // wire bonds gets no elbow entry.
    if (!atom || !bond || TQGraphicsBondsManager::isBondStyleWire(bond->style()))
        return;
    const auto thinFraction = float(structure.thinBondRadiusFrac());
    ElbowJoints &joints = m_elbowsToDrawForStructures[structure.weak_from_this()];
    // operator[] puts in a null pointer for an atom met for the first time, and that null marks
    // the first bond. The reference lets the new joint be stored in place without a second lookup.
    std::shared_ptr<TQGraphicsElbowJointInfo> &joint = joints[atom.get()];
    if (!joint) {
        joint = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, bond, thinFraction);
        return;
    }
    // Each atom keeps the joint of its widest bond; of equal ones the first.
    if (TQGraphicsElbowJointInfo::radiusForBondStyle_thinRadiusFrac(bond->style(), thinFraction) > joint->radius())
        joint->setBond_thinRadiusFrac(bond, thinFraction);
}

// Empties the queues only. The current cards and the buffer holders stay as they are.
void TQGraphicsAtomsManager::clearDrawLists()
{
    forgetAtomQueue();
    m_atomsToDrawForStructures.clear();
    m_ellipsoidsToDrawForStructures.clear();
    m_labelsToDrawForStructures.clear();
    m_vectorsToDrawForStructures.clear();
    m_elbowsToDrawForStructures.clear();
}

// Covers spheres and ellipsoids alike, at each stage: queued cards, current cards and buffer
// holders. Labels, vectors and elbows have their own methods and are untouched.
void TQGraphicsAtomsManager::clearAtomsForStructure(TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    forgetAtomQueue();
    m_atomsToDrawForStructures.erase(key);
    m_sphereTranslucencyForStructures.erase(key);
    m_currentAtomsForStructures.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_singleColorAtomBuffersForStructures, m_allSingleColorAtomBuffers);
    TQManagerHolders::forgetHolderOfStructure(key, m_multiColorAtomBuffersForStructures, m_allMultiColorAtomBuffers);
    m_ellipsoidsToDrawForStructures.erase(key);
    m_currentEllipsoidsForStructures.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_ellipsoidBuffersForStructures, m_allEllipsoidBuffers);
}

void TQGraphicsAtomsManager::clearLabelsForStructure(TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    m_labelsToDrawForStructures.erase(key);
    m_currentLabelsForStructures.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_labelBuffersForStructures, m_allLabelBuffers);
    m_siteLabelData.erase(key);
}

void TQGraphicsAtomsManager::clearVectorsForStructure(TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    m_vectorsToDrawForStructures.erase(key);
    m_currentVectorsForStructures.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_vectorBuffersForStructures, m_allVectorBuffers);
}

void TQGraphicsAtomsManager::clearElbowsForStructure(TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    m_elbowsToDrawForStructures.erase(key);
    m_currentElbowsForStructures.erase(key);
    if (const auto pair = m_elbowBuffersForStructures.find(key); pair != m_elbowBuffersForStructures.end()) {
        // The list is searched with the value kept in the map entry, so this has to come before
        // the entry is erased. The draw pass walks the list, and a pair left there would still be
        // drawn.
        std::erase(m_allElbowBuffers, pair->second);
        m_elbowBuffersForStructures.erase(pair);
    }
}

// Drops the built state of all structures at once. Each holder is kept both in a map and in a flat
// list, so both are cleared; either one alone would keep the holders alive.
void TQGraphicsAtomsManager::clearDrawListsForPreviews()
{
    clearDrawLists();
    m_currentAtomsForStructures.clear();
    m_sphereTranslucencyForStructures.clear();
    m_singleColorAtomBuffersForStructures.clear();
    m_allSingleColorAtomBuffers.clear();
    m_multiColorAtomBuffersForStructures.clear();
    m_allMultiColorAtomBuffers.clear();
    m_currentEllipsoidsForStructures.clear();
    m_ellipsoidBuffersForStructures.clear();
    m_allEllipsoidBuffers.clear();
    m_currentLabelsForStructures.clear();
    m_labelBuffersForStructures.clear();
    m_allLabelBuffers.clear();
    m_currentVectorsForStructures.clear();
    m_vectorBuffersForStructures.clear();
    m_allVectorBuffers.clear();
    m_currentElbowsForStructures.clear();
    m_elbowBuffersForStructures.clear();
    m_allElbowBuffers.clear();
}
