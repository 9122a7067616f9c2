#include "render/engine/cards/TQBondEndAtomCards.h"

#include "platform/TQConcurrent.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>

namespace {

constexpr std::size_t kBondEndMinimumSlots = 16;
// Slots cleared and shared cards taken on all cores in runs of this many.
constexpr std::size_t kBondEndRun = 16384;
constexpr std::size_t kBondEndFirstBlockCards = 64;
// Blocks stay small enough that the threads filling bond cards at once each
// count references on blocks of their own: the bonds of a stretch end at
// atoms of a stretch, whose cards were placed together.
constexpr unsigned kBondEndLargestBlockBits = 12;
constexpr std::size_t kBondEndLargestBlock = std::size_t(1) << kBondEndLargestBlockBits;

// Atoms are at least 16-byte aligned: the low bits carry nothing. A bond
// joins atoms made one after another, which lie near each other in memory:
// the atoms of one 64 KiB stretch keep their order in one window of the
// table, so a bond's second end is mostly in a line the first end brought
// into the cache. The windows of the stretches are spread by a
// multiplicative hash.
constexpr unsigned kBondEndWindowBits = 12;

std::size_t bondEndHash(const TQAtom *atom)
{
    const uint64_t unit = uint64_t(reinterpret_cast<uintptr_t>(atom)) >> 4;
    const uint64_t window = (unit >> kBondEndWindowBits) * 0x9E3779B97F4A7C15ull;
    return std::size_t((window >> 20) + (unit & ((uint64_t(1) << kBondEndWindowBits) - 1)));
}

uint32_t bondEndBlockOf(TQBondEndAtomCards::CardId id)
{
    return id >> kBondEndLargestBlockBits;
}

uint32_t bondEndIndexOf(TQBondEndAtomCards::CardId id)
{
    return id & (kBondEndLargestBlock - 1);
}

} // namespace

TQBondEndAtomCards::AtomCardRef TQBondEndAtomCards::cardOf(const std::shared_ptr<TQAtom> &atom)
{
    bool added = false;
    const CardId id = noteEnd(atom.get(), added);
    if (added)
        fillCardAt(id, atom);
    return refOf(id);
}

TQBondEndAtomCards::CardId TQBondEndAtomCards::noteEnd(const TQAtom *atom, bool &added)
{
    added = false;
    if (atom == nullptr) {
        makeNoAtomCard();
        return kNoAtom;
    }
    // Kept at most half full, so a probe ends soon on a free slot.
    if (2 * (m_count + 1) > m_slotCount)
        growTable(std::max(kBondEndMinimumSlots, 2 * m_slotCount));
    const std::size_t at = slotOf(atom);
    if (m_slots[at].atom == nullptr) {
        m_slots[at] = Slot{atom, addCard(atom)};
        ++m_count;
        added = true;
    }
    return m_slots[at].card;
}

bool TQBondEndAtomCards::findEnd(const TQAtom *atom, CardId &id) const
{
    if (atom == nullptr || m_slotCount == 0)
        return false;
    const Slot &slot = m_slots[slotOf(atom)];
    if (slot.atom == nullptr)
        return false;
    id = slot.card;
    return true;
}

// Each card's id is its place in the array after those of the arrays shared
// before, so the ids do not depend on which thread takes which card.
void TQBondEndAtomCards::shareCards(std::shared_ptr<const std::vector<TQGraphicsAtomCard>> cards)
{
    if (!cards || std::any_of(m_sharedArrays.begin(), m_sharedArrays.end(),
                              [&](const SharedArray &shared) { return shared.cards == cards; }))
        return;
    const uint32_t firstId = m_sharedIds;
    const std::size_t usable = std::min<std::size_t>(cards->size(), kLastSharedIndex - firstId);
    reserve(m_count + usable);
    const std::vector<TQGraphicsAtomCard> &given = *cards;
    m_count += claimAll(usable, [&](std::size_t i) {
        return Claim(given[i].atom(), CardId(firstId + i) | kSharedBit);
    });
    m_sharedArrays.push_back(SharedArray{std::move(cards), firstId});
    m_sharedIds = uint32_t(firstId + usable);
}

// Each end is claimed by its own number; the first use's, the smallest,
// stays. The table is filled in rounds that leave it at most three quarters
// full, growing between rounds, so that no thread ever finds it full. The
// new places then go to the first uses in order, as one pass would give them.
void TQBondEndAtomCards::noteEnds(std::span<const TQAtom *const> atoms, std::span<CardId> ids,
                                  std::vector<std::size_t> &firstUses)
{
    const std::size_t count = atoms.size();
    firstUses.clear();
    // Ends numbered past a card id, or slots past 32 bits (never met), are
    // noted one by one.
    if (count >= kUnclaimed || 2 * (m_count + count) > UINT32_MAX) {
        for (std::size_t k = 0; k < count; ++k) {
            bool added = false;
            ids[k] = noteEnd(atoms[k], added);
            if (added)
                firstUses.push_back(k);
        }
        return;
    }
    // Each end's slot is kept as it is claimed; a table grown after the
    // first round has moved the earlier ones, which are then found again.
    const auto slotOfEnd = std::make_unique_for_overwrite<uint32_t[]>(count);
    std::size_t claimed = 0;
    bool moved = false;
    for (std::size_t done = 0; done < count;) {
        const std::size_t limit = m_slotCount - m_slotCount / 4;
        const std::size_t room = limit > m_count + claimed ? limit - (m_count + claimed) : 0;
        if (room < std::min(count - done, m_slotCount / 8 + 1)) {
            growTable(std::max(kBondEndMinimumSlots, 2 * m_slotCount));
            moved = moved || done > 0;
            continue;
        }
        const std::size_t slice = std::min(count - done, room);
        claimed += claimAll(
            slice, [&](std::size_t k) { return Claim(atoms[done + k], CardId(done + k)); }, slotOfEnd.get() + done);
        done += slice;
    }
    const auto forRuns = [](std::size_t runCount, const auto &body) {
        TQConcurrent::concurrentForChunksOf(runCount, kBondEndRun,
                                            [&](std::size_t, std::size_t begin, std::size_t end) {
                                                for (std::size_t k = begin; k < end; ++k)
                                                    body(k);
                                            });
    };
    if (moved)
        forRuns(count, [&](std::size_t k) { slotOfEnd[k] = uint32_t(slotOf(atoms[k])); });
    firstUses = firstUsesOf({slotOfEnd.get(), count});
    const std::vector<NewPlaces> places = addCards(firstUses.size());
    forRuns(firstUses.size(),
            [&](std::size_t rank) { m_slots[slotOfEnd[firstUses[rank]]].card = placeOfRank(places, rank); });
    forRuns(count, [&](std::size_t k) { ids[k] = m_slots[slotOfEnd[k]].card; });
    m_count += firstUses.size();
}

std::vector<std::size_t> TQBondEndAtomCards::firstUsesOf(std::span<const uint32_t> slotOfEnd) const
{
    const std::size_t runs = TQConcurrent::chunkCount(slotOfEnd.size(), kBondEndRun);
    std::vector<std::size_t> offsets(runs + 1, 0);
    const auto isFirst = [&](std::size_t k) { return m_slots[slotOfEnd[k]].card == CardId(k); };
    TQConcurrent::concurrentForChunksOf(slotOfEnd.size(), kBondEndRun,
                                        [&](std::size_t run, std::size_t begin, std::size_t end) {
                                            std::size_t firsts = 0;
                                            for (std::size_t k = begin; k < end; ++k)
                                                firsts += isFirst(k) ? 1 : 0;
                                            offsets[run + 1] = firsts;
                                        });
    for (std::size_t run = 0; run < runs; ++run)
        offsets[run + 1] += offsets[run];
    std::vector<std::size_t> firsts(offsets[runs]);
    TQConcurrent::concurrentForChunksOf(slotOfEnd.size(), kBondEndRun,
                                        [&](std::size_t run, std::size_t begin, std::size_t end) {
                                            std::size_t at = offsets[run];
                                            for (std::size_t k = begin; k < end; ++k) {
                                                if (isFirst(k))
                                                    firsts[at++] = k;
                                            }
                                        });
    return firsts;
}

std::size_t TQBondEndAtomCards::claimAll(std::size_t count, const std::function<Claim(std::size_t)> &entryAt,
                                         uint32_t *slotOfClaim)
{
    std::atomic<std::size_t> taken{0};
    const auto claimRun = [&](std::size_t, std::size_t begin, std::size_t end) {
        std::size_t mine = 0;
        for (std::size_t k = begin; k < end; ++k) {
            const auto [atom, key] = entryAt(k);
            std::size_t slot = 0;
            if (atom != nullptr && claimSmallest(atom, key, slot))
                ++mine;
            if (slotOfClaim != nullptr)
                slotOfClaim[k] = uint32_t(slot);
        }
        taken.fetch_add(mine, std::memory_order_relaxed);
    };
    if (count <= kBondEndRun)
        claimRun(0, 0, count);
    else
        TQConcurrent::concurrentForChunksOf(count, kBondEndRun, claimRun);
    return taken.load();
}

bool TQBondEndAtomCards::claimSmallest(const TQAtom *atom, CardId key, std::size_t &slot)
{
    const std::size_t mask = m_slotCount - 1;
    for (std::size_t at = bondEndHash(atom) & mask;; at = (at + 1) & mask) {
        std::atomic_ref<const TQAtom *> slotAtom(m_slots[at].atom);
        const TQAtom *seen = slotAtom.load(std::memory_order_relaxed);
        bool claimed = false;
        if (seen == nullptr) {
            claimed = slotAtom.compare_exchange_strong(seen, atom, std::memory_order_relaxed);
            if (claimed)
                seen = atom;
        }
        if (seen != atom)
            continue;
        std::atomic_ref<CardId> slotCard(m_slots[at].card);
        CardId current = slotCard.load(std::memory_order_relaxed);
        while (key < current && !slotCard.compare_exchange_weak(current, key, std::memory_order_relaxed)) {
        }
        slot = at;
        return claimed;
    }
}

const TQBondEndAtomCards::SharedArray &TQBondEndAtomCards::sharedArrayOf(uint32_t index) const
{
    const auto after = std::upper_bound(m_sharedArrays.begin(), m_sharedArrays.end(), index,
                                        [](uint32_t i, const SharedArray &shared) { return i < shared.firstId; });
    return *(after - 1);
}

void TQBondEndAtomCards::fillCardAt(CardId id, const std::shared_ptr<TQAtom> &atom)
{
    // Only new places are filled: a shared card never is.
    Block &block = *m_blocks[bondEndBlockOf(id)];
    block.cards[bondEndIndexOf(id)].initWithAtom(atom);
    block.atoms[bondEndIndexOf(id)] = atom;
}

TQBondEndAtomCards::AtomCardRef TQBondEndAtomCards::refOf(CardId id) const
{
    if (id == kNoAtom)
        return m_noAtomCard;
    if (isShared(id)) {
        const uint32_t index = id & ~kSharedBit;
        const SharedArray &shared = sharedArrayOf(index);
        return AtomCardRef(shared.cards, &(*shared.cards)[index - shared.firstId]);
    }
    const std::shared_ptr<Block> &block = m_blocks[bondEndBlockOf(id)];
    return AtomCardRef(block, &block->cards[bondEndIndexOf(id)]);
}

const TQGraphicsAtomCard *TQBondEndAtomCards::pointerOf(CardId id) const
{
    if (id == kNoAtom)
        return m_noAtomCard.get();
    if (isShared(id)) {
        const uint32_t index = id & ~kSharedBit;
        const SharedArray &shared = sharedArrayOf(index);
        return &(*shared.cards)[index - shared.firstId];
    }
    return &m_blocks[bondEndBlockOf(id)]->cards[bondEndIndexOf(id)];
}

std::vector<std::shared_ptr<const void>> TQBondEndAtomCards::heldCards() const
{
    std::vector<std::shared_ptr<const void>> held(m_blocks.begin(), m_blocks.end());
    for (const SharedArray &shared : m_sharedArrays)
        held.push_back(shared.cards);
    if (m_noAtomCard)
        held.push_back(m_noAtomCard);
    return held;
}

void TQBondEndAtomCards::reserve(std::size_t atoms)
{
    const std::size_t wanted = std::bit_ceil(std::max(kBondEndMinimumSlots, 2 * atoms));
    if (wanted > m_slotCount)
        growTable(wanted);
}

void TQBondEndAtomCards::clear()
{
    m_slots.reset();
    m_slotCount = 0;
    std::vector<std::shared_ptr<Block>>().swap(m_blocks);
    std::vector<SharedArray>().swap(m_sharedArrays);
    m_sharedIds = 0;
    m_count = 0;
    m_noAtomCard.reset();
}

std::size_t TQBondEndAtomCards::slotOf(const TQAtom *atom) const
{
    const std::size_t mask = m_slotCount - 1;
    std::size_t at = bondEndHash(atom) & mask;
    while (m_slots[at].atom != nullptr && m_slots[at].atom != atom)
        at = (at + 1) & mask;
    return at;
}

// A table made for a crystal's million atoms is cleared on all cores; the
// entries of a smaller one move over on this thread.
void TQBondEndAtomCards::growTable(std::size_t capacity)
{
    std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique_for_overwrite<Slot[]>(capacity));
    const std::size_t oldCount = std::exchange(m_slotCount, capacity);
    clearSlots(m_slots.get(), capacity);
    for (std::size_t i = 0; i < oldCount; ++i) {
        if (old[i].atom != nullptr)
            m_slots[slotOf(old[i].atom)] = old[i];
    }
}

void TQBondEndAtomCards::clearSlots(Slot *table, std::size_t count)
{
    const auto clearRun = [table](std::size_t, std::size_t begin, std::size_t end) {
        std::fill(table + begin, table + end, Slot{nullptr, kUnclaimed});
    };
    if (count <= kBondEndRun)
        clearRun(0, 0, count);
    else
        TQConcurrent::concurrentForChunksOf(count, kBondEndRun, clearRun);
}

// Blocks are made at their full size and never grow: the bond cards point
// into them. A small molecule's first block is small; later ones double up
// to the largest size.
TQBondEndAtomCards::CardId TQBondEndAtomCards::addCard(const TQAtom *)
{
    if (m_blocks.empty() || m_blocks.back()->cards.size() == m_blocks.back()->cards.capacity())
        addBlock();
    Block &block = *m_blocks.back();
    block.cards.emplace_back();
    block.atoms.emplace_back();
    return CardId((m_blocks.size() - 1) << kBondEndLargestBlockBits) | CardId(block.cards.size() - 1);
}

void TQBondEndAtomCards::addBlock()
{
    const std::size_t size = m_blocks.empty()
                                 ? kBondEndFirstBlockCards
                                 : std::min(kBondEndLargestBlock, 2 * m_blocks.back()->cards.capacity());
    auto block = std::make_shared<Block>();
    block->cards.reserve(size);
    block->atoms.reserve(size);
    m_blocks.push_back(std::move(block));
}

// The places addCard would give one after another, the blocks' new cards
// made on all cores.
std::vector<TQBondEndAtomCards::NewPlaces> TQBondEndAtomCards::addCards(std::size_t count)
{
    std::vector<NewPlaces> places;
    std::vector<std::pair<Block *, std::size_t>> grownSizes;
    std::size_t lastSize = m_blocks.empty() ? 0 : m_blocks.back()->cards.size();
    for (std::size_t rank = 0; rank < count;) {
        if (m_blocks.empty() || lastSize == m_blocks.back()->cards.capacity()) {
            addBlock();
            lastSize = 0;
        }
        Block &block = *m_blocks.back();
        const std::size_t taken = std::min(count - rank, block.cards.capacity() - lastSize);
        places.push_back(NewPlaces{rank, uint32_t(m_blocks.size() - 1), uint32_t(lastSize)});
        lastSize += taken;
        grownSizes.emplace_back(&block, lastSize);
        rank += taken;
    }
    TQConcurrent::concurrentFor(grownSizes.size(), [&](std::size_t k) {
        grownSizes[k].first->cards.resize(grownSizes[k].second);
        grownSizes[k].first->atoms.resize(grownSizes[k].second);
    });
    return places;
}

TQBondEndAtomCards::CardId TQBondEndAtomCards::placeOfRank(const std::vector<NewPlaces> &places, std::size_t rank)
{
    const auto after = std::upper_bound(places.begin(), places.end(), rank,
                                        [](std::size_t r, const NewPlaces &p) { return r < p.firstRank; });
    const NewPlaces &place = *(after - 1);
    return (CardId(place.block) << kBondEndLargestBlockBits) | CardId(place.firstIndex + (rank - place.firstRank));
}

void TQBondEndAtomCards::makeNoAtomCard()
{
    if (!m_noAtomCard)
        m_noAtomCard = std::make_shared<const TQGraphicsAtomCard>();
}
