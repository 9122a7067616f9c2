// What structures queue during a collection of the scene, and forgetting it
// again.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cstdint>

// The intake notes each bond in queue order and nothing more: the cards, the
// shown checks and the routing by style are made for all queued bonds at
// once, on all cores, when the queues are first looked at (+Carding).
void TQGraphicsBondsManager::drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    QueuedBonds &queued = queuedBondsOf(structure);
    queued.note(bond);
    if (!queued.wireAsked.empty())
        queued.wireAsked.push_back(false);
}

// A run of the structure's own bond array is noted by the places it comes
// with; bonds of another list are noted one by one.
void TQGraphicsBondsManager::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                                    TQStructure &structure)
{
    if (!list || places.empty())
        return;
    QueuedBonds &queued = queuedBondsOf(structure);
    if (queued.source != list || list->size() > QueuedBonds::kOtherBond) {
        for (const uint32_t place : places)
            drawBond_forStructure((*list)[place], structure);
        return;
    }
    queued.entries.reserve(queued.entries.size() + places.size());
    for (const uint32_t place : places) {
        if ((*list)[place])
            queued.entries.push_back(place);
    }
    if (!queued.wireAsked.empty())
        queued.wireAsked.resize(queued.entries.size(), false);
}

// Wire bonds asked for as such are noted in the same list, so that every
// queue keeps the order of the intake.
void TQGraphicsBondsManager::drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    QueuedBonds &queued = queuedBondsOf(structure);
    queued.wireAsked.resize(queued.entries.size(), false);
    queued.note(bond);
    queued.wireAsked.push_back(true);
}

// A structure queues its bonds one after another: its list is looked up once,
// not for every bond (map entries stay where they are until erased). The
// first bond makes room for all the structure's bonds.
TQGraphicsBondsManager::QueuedBonds &TQGraphicsBondsManager::queuedBondsOf(TQStructure &structure)
{
    if (m_queuedBondsStructure == &structure && m_queuedBondsTarget != nullptr)
        return *m_queuedBondsTarget;
    QueuedBonds &queued = m_queuedBonds[structure.weak_from_this()];
    if (queued.entries.empty()) {
        queued.source = structure.bonds();
        if (queued.source)
            queued.entries.reserve(queued.source->size());
    }
    m_queuedBondsStructure = &structure;
    m_queuedBondsTarget = &queued;
    return queued;
}

void TQGraphicsBondsManager::QueuedBonds::note(const std::shared_ptr<TQBond> &bond)
{
    if (source && !source->empty()) {
        const auto at = reinterpret_cast<std::uintptr_t>(&bond);
        const auto first = reinterpret_cast<std::uintptr_t>(source->data());
        const std::size_t place = (at - first) / sizeof(bond);
        if (at >= first && place < source->size() && place < kOtherBond && &(*source)[place] == &bond) {
            entries.push_back(uint32_t(place));
            return;
        }
    }
    entries.push_back(kOtherBond | uint32_t(others.size()));
    others.push_back(bond);
}

const std::shared_ptr<TQBond> &TQGraphicsBondsManager::QueuedBonds::bondAt(std::size_t entry) const
{
    const uint32_t noted = entries[entry];
    return (noted & kOtherBond) != 0 ? others[noted & ~kOtherBond] : (*source)[noted];
}

void TQGraphicsBondsManager::forgetQueuedBondsTarget()
{
    m_queuedBondsStructure = nullptr;
    m_queuedBondsTarget = nullptr;
}

void TQGraphicsBondsManager::drawSphereBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    m_sphereBondsToDraw[structure.weak_from_this()].push_back(queuedCardOfBond(bond));
    if (bond->showLabel())
        drawBondLabel_forStructure(bond, structure);
}

void TQGraphicsBondsManager::drawBondLabel_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    m_bondLabelsToDraw[structure.weak_from_this()].push_back(
        TQGraphicsBondLabelCard::createWithBond_inStructure(bond, structure));
}

std::shared_ptr<TQGraphicsBondCard> TQGraphicsBondsManager::queuedCardOfBond(const std::shared_ptr<TQBond> &bond)
{
    return TQGraphicsBondCard::createWithBond_atomCards(bond, m_endAtomCards.cardOf(bond->atom1()),
                                                        m_endAtomCards.cardOf(bond->atom2()));
}

// A new collection of the scene begins: the last one's records are written
// before the scene may change.
void TQGraphicsBondsManager::clearDrawLists()
{
    finishRecordBuilds();
    forgetQueuedBondsTarget();
    m_queuedBonds.clear();
    m_endAtomCards.clear();
    m_bondsToDraw.clear();
    m_wireBondsToDraw.clear();
    m_sphereBondsToDraw.clear();
    m_bondLabelsToDraw.clear();
}

// Previews start from nothing: every holder goes with its lists.
void TQGraphicsBondsManager::clearDrawListsForPreviews()
{
    clearDrawLists();
    m_currentBonds.clear();
    m_currentWireBonds.clear();
    m_currentSphereBonds.clear();
    m_currentBondLabels.clear();
    m_buffersByStructure.clear();
    m_wireBuffersByStructure.clear();
    m_sphereBuffersByStructure.clear();
    m_labelBuffersByStructure.clear();
    m_allBuffers.clear();
    m_allWireBuffers.clear();
    m_allSphereBuffers.clear();
    m_allLabelBuffers.clear();
    m_opaqueBuffers.reset();
}

void TQGraphicsBondsManager::clearBondsForStructure(TQStructure &structure)
{
    finishRecordBuilds();
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    // The bonds' labels stay queued until their own clearing.
    cardQueuedBonds();
    m_bondsToDraw.erase(key);
    m_wireBondsToDraw.erase(key);
    m_sphereBondsToDraw.erase(key);
    m_currentBonds.erase(key);
    m_currentWireBonds.erase(key);
    m_currentSphereBonds.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_buffersByStructure, m_allBuffers);
    TQManagerHolders::forgetHolderOfStructure(key, m_wireBuffersByStructure, m_allWireBuffers);
    TQManagerHolders::forgetHolderOfStructure(key, m_sphereBuffersByStructure, m_allSphereBuffers);
}

// An export clears the labels it made before it returns, drawn or not: the
// records of its collection are written by then.
void TQGraphicsBondsManager::clearLabelsForStructure(TQStructure &structure)
{
    finishRecordBuilds();
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    // The labels of bonds still to be carded come with their cards.
    cardQueuedBonds();
    m_bondLabelsToDraw.erase(key);
    m_currentBondLabels.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_labelBuffersByStructure, m_allLabelBuffers);
}
