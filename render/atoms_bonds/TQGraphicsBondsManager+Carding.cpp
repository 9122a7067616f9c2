// Making the cards of the bonds a collection of the scene queued, all at once
// and on all cores.
//
// The intake only notes the bonds. Carding then takes each bond's shown
// checks, route and card where the intake would have taken them one by one:
// the scene does not change between a structure's queuing and the first
// look at its queues, under the busy lock. Only the shared card of each end
// atom is found on one thread (the table of ends is not shared between
// threads); its values are read on all cores again.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/cards/TQBondCardStore.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kCardingBondsPerChunk = 4096;

std::size_t cardingChunks(std::size_t count)
{
    return (count + kCardingBondsPerChunk - 1) / kCardingBondsPerChunk;
}

// body(chunk, index) for every index, a chunk of them on one thread.
template <typename Body>
void cardingConcurrently(std::size_t count, Body body)
{
    TQConcurrent::concurrentFor(cardingChunks(count), [&](std::size_t chunk) {
        const std::size_t end = std::min(count, (chunk + 1) * kCardingBondsPerChunk);
        for (std::size_t i = chunk * kCardingBondsPerChunk; i < end; ++i)
            body(chunk, i);
    });
}

// Where one queued bond goes. Wire bonds asked for as such take no shown
// checks, like the wire intake always did.
enum class CardingRoute : uint8_t { Dropped, Solid, Wire, Dotted };

struct CardingEntry {
    std::array<const TQAtom *, 2> ends{};
    CardingRoute route = CardingRoute::Dropped;
    bool label = false;
    // Dropped unless both end atoms are shown (their cards tell).
    bool needsShownEnds = false;
};

CardingRoute cardingRouteOf(TQGraphicsBondsManager::BondRoute route)
{
    switch (route) {
    case TQGraphicsBondsManager::BondRoute::Solid:
        return CardingRoute::Solid;
    case TQGraphicsBondsManager::BondRoute::Wire:
        return CardingRoute::Wire;
    case TQGraphicsBondsManager::BondRoute::Dotted:
        return CardingRoute::Dotted;
    case TQGraphicsBondsManager::BondRoute::Dropped:
        break;
    }
    return CardingRoute::Dropped;
}

// The route, ends, look and bond of one card. The style and label come with
// the look's one read of the bond; whether the ends are shown is read once
// per atom, with its card.
void cardingTakeBond(const std::shared_ptr<TQBond> &bond, bool wireAsked, TQBondCardStore::Looks &looks,
                     CardingEntry &entry, TQGraphicsBondCard &card)
{
    const std::shared_ptr<TQAtom> atom1 = bond->atom1();
    const std::shared_ptr<TQAtom> atom2 = bond->atom2();
    if (!wireAsked && (!atom1 || !atom2))
        return;
    const TQBondCardLook look = TQGraphicsBondCard::lookOfBond(*bond, &entry.label);
    entry.route = wireAsked ? CardingRoute::Wire
                            : cardingRouteOf(TQGraphicsBondsManager::routeForBondStyle(look.style));
    if (entry.route == CardingRoute::Dropped)
        return;
    card.setStoredBond_look(&bond, TQBondCardStore::lookIn(looks, look));
    entry.ends = {atom1.get(), atom2.get()};
    entry.needsShownEnds = !wireAsked;
}

} // namespace

// The atoms the structure queued as spheres in this collection have cards
// already, taken a moment before from the same unchanged atoms: their bonds
// share those (a crystal's bonds then hold no second card of every atom).
void TQGraphicsBondsManager::shareQueuedAtomCardsOf(const std::shared_ptr<TQStructure> &structure)
{
    const std::shared_ptr<const TQGraphicsAtomsManager> atoms = m_atomCardsSource.lock();
    if (!atoms)
        return;
    const auto &queues = atoms->atomsToDrawForStructures();
    const auto queued = queues.find(structure);
    if (queued != queues.end())
        m_endAtomCards.shareCards(queued->second.sharedCards());
}

const TQGraphicsBondsManager &TQGraphicsBondsManager::cardedQueues() const
{
    // Managers are made as changeable objects: carding through a const view
    // changes what the queues will show anyway, not what they mean.
    const_cast<TQGraphicsBondsManager *>(this)->cardQueuedBonds();
    return *this;
}

void TQGraphicsBondsManager::cardQueuedBonds()
{
    if (m_queuedBonds.empty())
        return;
    forgetQueuedBondsTarget();
    StructureMap<QueuedBonds> queues;
    queues.swap(m_queuedBonds);
    for (auto &[key, queued] : queues) {
        // A structure gone since it queued shows nothing any more.
        if (const std::shared_ptr<TQStructure> structure = key.lock())
            cardQueuedBonds_ofStructure(structure, queued);
    }
}

void TQGraphicsBondsManager::cardQueuedBonds_ofStructure(const std::shared_ptr<TQStructure> &structure,
                                                        QueuedBonds &queued)
{
    // The queued bonds become the store's: the cards point at them there.
    const auto store = std::make_shared<TQBondCardStore>();
    store->bondArray = std::move(queued.source);
    store->bonds = std::move(queued.others);
    const auto bondAt = [&store, &queued](std::size_t i) -> const std::shared_ptr<TQBond> & {
        const uint32_t noted = queued.entries[i];
        return (noted & QueuedBonds::kOtherBond) != 0 ? store->bonds[noted & ~QueuedBonds::kOtherBond]
                                                      : (*store->bondArray)[noted];
    };
    const std::size_t count = queued.entries.size();
    store->looks.resize(cardingChunks(count));
    std::vector<CardingEntry> entries(count);
    TQGraphicsBondCollection::Cards cards(count);
    const bool anyWireAsked = !queued.wireAsked.empty();
    cardingConcurrently(count, [&](std::size_t chunk, std::size_t i) {
        cardingTakeBond(bondAt(i), anyWireAsked && queued.wireAsked[i], store->looks[chunk], entries[i], cards[i]);
    });

    // The end atoms in queue order, each given its card's place at its first
    // bond; the new places are filled afterwards from the bond that noted them.
    std::vector<std::array<TQBondEndAtomCards::CardId, 2>> ends(count);
    std::vector<std::size_t> firstUses;
    m_endAtomCards.reserve(m_endAtomCards.size() + (structure->atoms() ? structure->atoms()->size() : 0));
    shareQueuedAtomCardsOf(structure);
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].route == CardingRoute::Dropped)
            continue;
        for (std::size_t end = 0; end < 2; ++end) {
            bool added = false;
            ends[i][end] = m_endAtomCards.noteEnd(entries[i].ends[end], added);
            if (added)
                firstUses.push_back(2 * i + end);
        }
    }
    store->heldAtomCards = m_endAtomCards.heldCards();
    cardingConcurrently(firstUses.size(), [&](std::size_t, std::size_t k) {
        const std::size_t i = firstUses[k] / 2, end = firstUses[k] % 2;
        const TQBond &bond = *bondAt(i);
        m_endAtomCards.cardAt(ends[i][end]).initWithAtom(end == 0 ? bond.atom1() : bond.atom2());
    });
    cardingConcurrently(count, [&](std::size_t, std::size_t i) {
        CardingEntry &entry = entries[i];
        if (entry.route == CardingRoute::Dropped)
            return;
        const TQGraphicsAtomCard *card1 = m_endAtomCards.pointerOf(ends[i][0]);
        const TQGraphicsAtomCard *card2 = m_endAtomCards.pointerOf(ends[i][1]);
        if (entry.needsShownEnds && !(card1->visible() && card2->visible())) {
            entry.route = CardingRoute::Dropped;
            cards[i] = TQGraphicsBondCard();
            return;
        }
        cards[i].setStoredAtomCards(card1, card2);
    });

    // Filed in queue order: solid cards stay in their array, closed up over
    // the others; a label follows its bond's card. Each card now holds the
    // store (on this thread: the count it shares is not raced for).
    const std::weak_ptr<TQStructure> key = structure;
    std::size_t solid = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CardingEntry &entry = entries[i];
        if (entry.route == CardingRoute::Dropped)
            continue;
        cards[i].setStore(store);
        const std::shared_ptr<TQBond> &bond = bondAt(i);
        switch (entry.route) {
        case CardingRoute::Solid:
            if (solid != i)
                cards[solid] = std::move(cards[i]);
            ++solid;
            break;
        case CardingRoute::Wire:
            m_wireBondsToDraw[key].push_back(std::make_shared<TQGraphicsBondCard>(std::move(cards[i])));
            break;
        case CardingRoute::Dotted:
            m_sphereBondsToDraw[key].push_back(std::make_shared<TQGraphicsBondCard>(std::move(cards[i])));
            break;
        case CardingRoute::Dropped:
            break;
        }
        if (entry.label)
            drawBondLabel_forStructure(bond, *structure);
    }
    if (solid == 0)
        return;
    cards.resize(solid);
    m_bondsToDraw[key].append(std::move(cards));
}
