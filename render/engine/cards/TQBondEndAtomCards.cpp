#include "render/engine/cards/TQBondEndAtomCards.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t kBondEndMinimumSlots = 16;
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
    if (2 * (m_count + 1) > m_slots.size())
        growTable(std::max(kBondEndMinimumSlots, 2 * m_slots.size()));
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
    if (atom == nullptr || m_slots.empty())
        return false;
    const Slot &slot = m_slots[slotOf(atom)];
    if (slot.atom == nullptr)
        return false;
    id = slot.card;
    return true;
}

void TQBondEndAtomCards::shareCards(std::shared_ptr<const std::vector<TQGraphicsAtomCard>> cards)
{
    if (!cards || std::find(m_sharedArrays.begin(), m_sharedArrays.end(), cards) != m_sharedArrays.end())
        return;
    reserve(m_count + cards->size());
    m_shared.reserve(m_shared.size() + cards->size());
    for (const TQGraphicsAtomCard &card : *cards) {
        const TQAtom *atom = card.atom();
        if (atom == nullptr || m_shared.size() >= kSharedBit)
            continue;
        const std::size_t at = slotOf(atom);
        if (m_slots[at].atom != nullptr)
            continue;
        m_slots[at] = Slot{atom, CardId(m_shared.size()) | kSharedBit};
        m_shared.push_back(SharedCard{&card, uint32_t(m_sharedArrays.size())});
        ++m_count;
    }
    m_sharedArrays.push_back(std::move(cards));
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
        const SharedCard &shared = m_shared[id & ~kSharedBit];
        return AtomCardRef(m_sharedArrays[shared.array], shared.card);
    }
    const std::shared_ptr<Block> &block = m_blocks[bondEndBlockOf(id)];
    return AtomCardRef(block, &block->cards[bondEndIndexOf(id)]);
}

const TQGraphicsAtomCard *TQBondEndAtomCards::pointerOf(CardId id) const
{
    if (id == kNoAtom)
        return m_noAtomCard.get();
    if (isShared(id))
        return m_shared[id & ~kSharedBit].card;
    return &m_blocks[bondEndBlockOf(id)]->cards[bondEndIndexOf(id)];
}

std::vector<std::shared_ptr<const void>> TQBondEndAtomCards::heldCards() const
{
    std::vector<std::shared_ptr<const void>> held(m_blocks.begin(), m_blocks.end());
    held.insert(held.end(), m_sharedArrays.begin(), m_sharedArrays.end());
    if (m_noAtomCard)
        held.push_back(m_noAtomCard);
    return held;
}

void TQBondEndAtomCards::reserve(std::size_t atoms)
{
    const std::size_t wanted = std::bit_ceil(std::max(kBondEndMinimumSlots, 2 * atoms));
    if (wanted > m_slots.size())
        growTable(wanted);
}

void TQBondEndAtomCards::clear()
{
    std::vector<Slot>().swap(m_slots);
    std::vector<std::shared_ptr<Block>>().swap(m_blocks);
    std::vector<SharedCard>().swap(m_shared);
    m_sharedArrays.clear();
    m_count = 0;
    m_noAtomCard.reset();
}

std::size_t TQBondEndAtomCards::slotOf(const TQAtom *atom) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = bondEndHash(atom) & mask;
    while (m_slots[at].atom != nullptr && m_slots[at].atom != atom)
        at = (at + 1) & mask;
    return at;
}

void TQBondEndAtomCards::growTable(std::size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(m_slots);
    for (const Slot &slot : old) {
        if (slot.atom != nullptr)
            m_slots[slotOf(slot.atom)] = slot;
    }
}

// Blocks are made at their full size and never grow: the bond cards point
// into them. A small molecule's first block is small; later ones double up
// to the largest size.
TQBondEndAtomCards::CardId TQBondEndAtomCards::addCard(const TQAtom *)
{
    if (m_blocks.empty() || m_blocks.back()->cards.size() == m_blocks.back()->cards.capacity()) {
        const std::size_t size = m_blocks.empty()
                                     ? kBondEndFirstBlockCards
                                     : std::min(kBondEndLargestBlock, 2 * m_blocks.back()->cards.capacity());
        auto block = std::make_shared<Block>();
        block->cards.reserve(size);
        block->atoms.reserve(size);
        m_blocks.push_back(std::move(block));
    }
    Block &block = *m_blocks.back();
    block.cards.emplace_back();
    block.atoms.emplace_back();
    return CardId((m_blocks.size() - 1) << kBondEndLargestBlockBits) | CardId(block.cards.size() - 1);
}

void TQBondEndAtomCards::makeNoAtomCard()
{
    if (!m_noAtomCard)
        m_noAtomCard = std::make_shared<const TQGraphicsAtomCard>();
}
