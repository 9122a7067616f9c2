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

namespace {

bool bondListsEndIsShown(const std::shared_ptr<TQAtom> &atom)
{
    return atom && atom->visible();
}

} // namespace

void TQGraphicsBondsManager::drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    const std::shared_ptr<TQAtom> atom1 = bond->atom1();
    if (!bondListsEndIsShown(atom1))
        return;
    const std::shared_ptr<TQAtom> atom2 = bond->atom2();
    if (!bondListsEndIsShown(atom2))
        return;
    switch (routeForBondStyle(bond->style())) {
    case BondRoute::Dropped:
        return;
    case BondRoute::Wire:
        drawWireBond_forStructure(bond, structure);
        return;
    case BondRoute::Dotted:
        drawSphereBond_forStructure(bond, structure);
        return;
    case BondRoute::Solid: {
        TQGraphicsBondCard card;
        card.initWithBond_atomCards(bond, m_endAtomCards.cardOf(atom1), m_endAtomCards.cardOf(atom2));
        solidCollectionOf(structure).add(std::move(card));
        if (bond->showLabel())
            drawBondLabel_forStructure(bond, structure);
        return;
    }
    }
}

void TQGraphicsBondsManager::drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure)
{
    if (!bond)
        return;
    m_wireBondsToDraw[structure.weak_from_this()].push_back(queuedCardOfBond(bond));
    if (bond->showLabel())
        drawBondLabel_forStructure(bond, structure);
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

// A structure queues its bonds one after another: its collection is looked
// up once, not for every bond (map entries stay where they are until erased).
TQGraphicsBondCollection &TQGraphicsBondsManager::solidCollectionOf(TQStructure &structure)
{
    if (m_intakeStructure == &structure && m_intakeCollection != nullptr)
        return *m_intakeCollection;
    TQGraphicsBondCollection &collection = m_bondsToDraw[structure.weak_from_this()];
    if (collection.bonds().empty())
        makeRoomForBondsOf(structure, collection);
    m_intakeStructure = &structure;
    m_intakeCollection = &collection;
    return collection;
}

void TQGraphicsBondsManager::forgetIntakeCollection()
{
    m_intakeStructure = nullptr;
    m_intakeCollection = nullptr;
}

// The first solid bond of a structure makes room for a card of each of its
// bonds and atoms at once, rather than the arrays growing step by step.
void TQGraphicsBondsManager::makeRoomForBondsOf(const TQStructure &structure, TQGraphicsBondCollection &collection)
{
    if (const TQAtomArrayRef atoms = structure.atoms())
        m_endAtomCards.reserve(m_endAtomCards.size() + atoms->size());
    if (const auto bonds = structure.bonds())
        collection.reserve(bonds->size());
}

void TQGraphicsBondsManager::clearDrawLists()
{
    forgetIntakeCollection();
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
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    forgetIntakeCollection();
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

void TQGraphicsBondsManager::clearLabelsForStructure(TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = structure.weak_from_this();
    m_bondLabelsToDraw.erase(key);
    m_currentBondLabels.erase(key);
    TQManagerHolders::forgetHolderOfStructure(key, m_labelBuffersByStructure, m_allLabelBuffers);
}
