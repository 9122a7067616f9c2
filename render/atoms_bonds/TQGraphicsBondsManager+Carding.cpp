// Making the cards of the bonds a collection of the scene queued, all at once
// and on all cores.
//
// The intake only notes the bonds. Carding then takes each bond's shown
// checks, route and card where the intake would have taken them one by one:
// the scene does not change between a structure's queuing and the first
// look at its queues, under the busy lock. Only the atoms ending bonds that
// have no card yet are given places on one thread (the table of ends is not
// shared between threads); everything else, the cards themselves included,
// is made on all cores, each chunk of the queue into places of its own.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/cards/TQBondCardStore.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondCardArray.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <type_traits>

namespace {

constexpr std::size_t kCardingBondsPerChunk = 4096;

std::size_t cardingChunks(std::size_t count)
{
    return TQConcurrent::chunkCount(count, kCardingBondsPerChunk);
}

// body(chunk, index) for every index, a chunk of them on one thread.
template <typename Body>
void cardingConcurrently(std::size_t count, Body body)
{
    TQConcurrent::concurrentForChunksOf(count, kCardingBondsPerChunk,
                                        [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                            for (std::size_t i = begin; i < end; ++i)
                                                body(chunk, i);
                                        });
}

// Where one queued bond goes. Wire bonds asked for as such take no shown
// checks, like the wire intake always did.
enum class CardingRoute : uint8_t { Dropped, Solid, Wire, Dotted };
constexpr std::size_t kCardingRoutes = 4;
// An end that takes its place with the ends noted together.
constexpr TQBondEndAtomCards::CardId kCardingEndToNote = TQBondEndAtomCards::kNotAPlace;

struct CardingEntry {
    std::array<const TQAtom *, 2> ends{};
    // Among the looks of the bond's chunk, then among all the store's.
    uint32_t look = 0;
    CardingRoute route = CardingRoute::Dropped;
    bool label = false;
    // Dropped unless both end atoms are shown (their cards tell).
    bool needsShownEnds = false;
};

// The cards a chunk of queued bonds keeps, by route, and its labels.
struct CardingChunkCounts {
    std::array<std::size_t, kCardingRoutes> routes{};
    std::size_t labels = 0;
};

// A table of plain values, one a queued bond or end, left unwritten when
// made: the passes on all cores write it first, so its pages are not all
// first touched (and cleared) by this thread.
template <typename T>
class CardingTable
{
public:
    static_assert(std::is_trivially_destructible_v<T>);
    explicit CardingTable(std::size_t count)
        : m_values(static_cast<T *>(::operator new(count * sizeof(T), std::align_val_t(alignof(T)))))
    {
    }
    ~CardingTable() { ::operator delete(m_values, std::align_val_t(alignof(T))); }
    CardingTable(const CardingTable &) = delete;
    CardingTable &operator=(const CardingTable &) = delete;

    T &operator[](std::size_t i) { return m_values[i]; }
    const T &operator[](std::size_t i) const { return m_values[i]; }
    std::span<T> span(std::size_t count) { return {m_values, count}; }

private:
    T *m_values;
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

// The route, ends and look of one bond. The style and label come with the
// look's one read of the bond; whether the ends are shown is read once per
// atom, with its card.
void cardingTakeBond(const std::shared_ptr<TQBond> &bond, bool wireAsked, std::vector<TQBondCardLook> &looks,
                     CardingEntry &entry)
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
    entry.look = TQBondCardStore::placeOfLook(looks, look);
    entry.ends = {atom1.get(), atom2.get()};
    entry.needsShownEnds = !wireAsked;
}

// The cards of one structure's queued bonds, made step by step on all cores.
// Every step works on chunks of the queue and leaves each chunk's results in
// its own places, so the cards and their order never depend on which thread
// ran what.
class CardingBatch
{
public:
    // noted: the intake's notes, the places of the bonds in the store.
    CardingBatch(std::shared_ptr<TQBondCardStore> store, const std::vector<uint32_t> &noted,
                 const std::vector<bool> &wireAsked)
        : m_store(std::move(store)), m_noted(noted), m_wireAsked(wireAsked), m_entries(noted.size()),
          m_ends(noted.size()), m_counts(cardingChunks(noted.size()))
    {
    }

    std::size_t size() const { return m_noted.size(); }
    const std::shared_ptr<TQBond> &bondAt(std::size_t i) const { return m_store->bondAt(m_noted[i]); }

    // Routes, ends and looks: each chunk gathers its own looks, which then
    // follow each other in the store.
    void takeBonds()
    {
        const bool anyWireAsked = !m_wireAsked.empty();
        std::vector<std::vector<TQBondCardLook>> looks(m_counts.size());
        cardingConcurrently(size(), [&](std::size_t chunk, std::size_t i) {
            new (&m_entries[i]) CardingEntry();
            cardingTakeBond(bondAt(i), anyWireAsked && m_wireAsked[i], looks[chunk], m_entries[i]);
        });
        m_firstLookOfChunk.reserve(looks.size());
        for (const std::vector<TQBondCardLook> &chunkLooks : looks) {
            m_firstLookOfChunk.push_back(uint32_t(m_store->looks.size()));
            m_store->looks.insert(m_store->looks.end(), chunkLooks.begin(), chunkLooks.end());
        }
    }

    // The end atoms in queue order, each given its card's place at its first
    // bond, then the new places filled from the bond that noted them. Ends
    // whose atoms have places already (the atoms queued as spheres share
    // theirs) are found first; the others are listed in queue order and
    // noted together, so the new places come as one pass over all ends
    // gives them.
    void takeEndCards(TQBondEndAtomCards &table)
    {
        bool anyNoAtom = false;
        std::vector<std::size_t> listedBefore = findKnownEnds(table, anyNoAtom);
        if (anyNoAtom) {
            bool added = false;
            table.noteEnd(nullptr, added);
        }
        const std::size_t listed = listedBefore.back();
        CardingTable<const TQAtom *> atoms(listed);
        CardingTable<std::size_t> where(listed);
        if (listed != 0)
            listEndsToNote(listedBefore, atoms, where);
        CardingTable<TQBondEndAtomCards::CardId> ids(listed);
        std::vector<std::size_t> firstUses;
        table.noteEnds(atoms.span(listed), ids.span(listed), firstUses);
        m_store->heldAtomCards = table.heldCards();
        cardingConcurrently(listed, [&](std::size_t, std::size_t k) { m_ends[where[k] / 2][where[k] % 2] = ids[k]; });
        cardingConcurrently(firstUses.size(), [&](std::size_t, std::size_t k) {
            const std::size_t i = where[firstUses[k]] / 2, end = where[firstUses[k]] % 2;
            const TQBond &bond = *bondAt(i);
            table.fillCardAt(ids[firstUses[k]], end == 0 ? bond.atom1() : bond.atom2());
        });
    }

    // Drops the bonds an end of which is not shown where it must be, places
    // each look among all the store's, and counts what each chunk keeps.
    void settleEntries(const TQBondEndAtomCards &table)
    {
        cardingConcurrently(size(), [&](std::size_t chunk, std::size_t i) {
            CardingEntry &entry = m_entries[i];
            if (entry.route == CardingRoute::Dropped)
                return;
            if (entry.needsShownEnds &&
                !(table.pointerOf(m_ends[i][0])->visible() && table.pointerOf(m_ends[i][1])->visible())) {
                entry.route = CardingRoute::Dropped;
                return;
            }
            entry.look += m_firstLookOfChunk[chunk];
            ++m_counts[chunk].routes[std::size_t(entry.route)];
            if (entry.label)
                ++m_counts[chunk].labels;
        });
    }

    std::size_t countOf(CardingRoute route) const
    {
        std::size_t count = 0;
        for (const CardingChunkCounts &chunk : m_counts)
            count += chunk.routes[std::size_t(route)];
        return count;
    }
    bool anyLabel() const
    {
        return std::any_of(m_counts.begin(), m_counts.end(),
                           [](const CardingChunkCounts &chunk) { return chunk.labels != 0; });
    }

    // How many cards of the route each chunk keeps.
    std::vector<std::size_t> partCountsOf(CardingRoute route) const
    {
        std::vector<std::size_t> counts(m_counts.size());
        for (std::size_t chunk = 0; chunk < counts.size(); ++chunk)
            counts[chunk] = m_counts[chunk].routes[std::size_t(route)];
        return counts;
    }

    // Makes the cards of the bonds of one route chunk by chunk, in queue
    // order. The cards of a chunk hold the store through a holder of the
    // chunk's own, so that the threads making and later letting go of the
    // cards never count on one shared count.
    TQGraphicsBondCardArray::MakePart cardMakerOf(CardingRoute route, const TQBondEndAtomCards &table) const
    {
        return [this, route, &table](std::size_t chunk, TQGraphicsBondCardArray::Placer &placer) {
            if (m_counts[chunk].routes[std::size_t(route)] == 0)
                return;
            const std::shared_ptr<const TQBondCardStore> store(
                std::make_shared<std::shared_ptr<const TQBondCardStore>>(m_store), m_store.get());
            const std::size_t end = std::min(size(), (chunk + 1) * kCardingBondsPerChunk);
            for (std::size_t i = chunk * kCardingBondsPerChunk; i < end; ++i) {
                if (m_entries[i].route == route)
                    placer.place(cardAt(i, table, store));
            }
        };
    }

    // body(bond) for each labelled bond kept, in queue order.
    template <typename Body>
    void forEachLabelled(const Body &body) const
    {
        for (std::size_t i = 0; i < size(); ++i) {
            if (m_entries[i].route != CardingRoute::Dropped && m_entries[i].label)
                body(bondAt(i));
        }
    }

private:
    // The places of the ends the table knows, on all cores; the others are
    // marked to be noted. Gives how many ends to note come before each
    // chunk's (the last entry: all of them).
    std::vector<std::size_t> findKnownEnds(const TQBondEndAtomCards &table, bool &anyNoAtom)
    {
        std::vector<std::size_t> listedBefore(m_counts.size() + 1, 0);
        std::vector<uint8_t> chunkHasNoAtom(m_counts.size(), 0);
        cardingConcurrently(size(), [&](std::size_t chunk, std::size_t i) {
            if (m_entries[i].route == CardingRoute::Dropped)
                return;
            for (std::size_t end = 0; end < 2; ++end) {
                const TQAtom *atom = m_entries[i].ends[end];
                if (atom == nullptr) {
                    m_ends[i][end] = TQBondEndAtomCards::kNoAtom;
                    chunkHasNoAtom[chunk] = 1;
                } else if (!table.findEnd(atom, m_ends[i][end])) {
                    m_ends[i][end] = kCardingEndToNote;
                    ++listedBefore[chunk + 1];
                }
            }
        });
        for (std::size_t chunk = 0; chunk < m_counts.size(); ++chunk)
            listedBefore[chunk + 1] += listedBefore[chunk];
        anyNoAtom = std::any_of(chunkHasNoAtom.begin(), chunkHasNoAtom.end(), [](uint8_t has) { return has != 0; });
        return listedBefore;
    }

    // The atoms of the marked ends and where they are (2 * entry + end), in
    // queue order: each chunk writes its own from its offset.
    void listEndsToNote(std::vector<std::size_t> &listedBefore, CardingTable<const TQAtom *> &atoms,
                        CardingTable<std::size_t> &where) const
    {
        cardingConcurrently(size(), [&](std::size_t chunk, std::size_t i) {
            if (m_entries[i].route == CardingRoute::Dropped)
                return;
            for (std::size_t end = 0; end < 2; ++end) {
                if (m_ends[i][end] == kCardingEndToNote) {
                    atoms[listedBefore[chunk]] = m_entries[i].ends[end];
                    where[listedBefore[chunk]++] = 2 * i + end;
                }
            }
        });
    }

    TQGraphicsBondCard cardAt(std::size_t i, const TQBondEndAtomCards &table,
                              const std::shared_ptr<const TQBondCardStore> &store) const
    {
        TQGraphicsBondCard card;
        card.setStoredBond_look(m_noted[i], m_entries[i].look);
        card.setStoredAtomCards(table.pointerOf(m_ends[i][0]), table.pointerOf(m_ends[i][1]));
        card.setStore(store);
        return card;
    }

    std::shared_ptr<TQBondCardStore> m_store;
    const std::vector<uint32_t> &m_noted;
    const std::vector<bool> &m_wireAsked;
    std::vector<uint32_t> m_firstLookOfChunk;
    // Written first by takeBonds, each entry on its own.
    CardingTable<CardingEntry> m_entries;
    // Written by takeEndCards for the entries not dropped, the only ones read.
    CardingTable<std::array<TQBondEndAtomCards::CardId, 2>> m_ends;
    std::vector<CardingChunkCounts> m_counts;
};

// The cards appended to a list of shared cards: all of them live in one
// array, and each entry shares it (through a holder per chunk, so the threads
// filling the list count apart).
void cardingAppendShared(TQGraphicsBondsManager::BondCards &list, TQGraphicsBondCardArray &&cards)
{
    if (cards.empty())
        return;
    const auto array = std::make_shared<TQGraphicsBondCardArray>(std::move(cards));
    const std::size_t first = list.size();
    list.resize(first + array->size());
    TQConcurrent::concurrentForChunksOf(
        array->size(), kCardingBondsPerChunk, [&](std::size_t, std::size_t begin, std::size_t end) {
            const auto holder = std::make_shared<std::shared_ptr<TQGraphicsBondCardArray>>(array);
            for (std::size_t i = begin; i < end; ++i)
                list[first + i] = std::shared_ptr<TQGraphicsBondCard>(holder, &(*array)[i]);
        });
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
    auto store = std::make_shared<TQBondCardStore>();
    store->bondArray = std::move(queued.source);
    store->bonds = std::move(queued.others);
    static_assert(QueuedBonds::kOtherBond == TQBondCardStore::kOtherBond);
    CardingBatch batch(std::move(store), queued.entries, queued.wireAsked);
    batch.takeBonds();
    m_endAtomCards.reserve(m_endAtomCards.size() + (structure->atoms() ? structure->atoms()->size() : 0));
    shareQueuedAtomCardsOf(structure);
    batch.takeEndCards(m_endAtomCards);
    batch.settleEntries(m_endAtomCards);

    // Each queue takes its cards in queue order; a label follows its bond.
    const std::weak_ptr<TQStructure> key = structure;
    if (batch.countOf(CardingRoute::Solid) != 0)
        m_bondsToDraw[key].appendMadeInParts(batch.partCountsOf(CardingRoute::Solid),
                                             batch.cardMakerOf(CardingRoute::Solid, m_endAtomCards));
    for (const auto &[route, list] : {std::pair(CardingRoute::Wire, &m_wireBondsToDraw),
                                      std::pair(CardingRoute::Dotted, &m_sphereBondsToDraw)}) {
        if (batch.countOf(route) == 0)
            continue;
        cardingAppendShared((*list)[key], TQGraphicsBondCardArray::madeInParts(
                                              batch.partCountsOf(route), batch.cardMakerOf(route, m_endAtomCards)));
    }
    if (batch.anyLabel())
        batch.forEachLabelled(
            [&](const std::shared_ptr<TQBond> &bond) { drawBondLabel_forStructure(bond, *structure); });
}
