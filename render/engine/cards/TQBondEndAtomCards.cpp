#include "render/engine/cards/TQBondEndAtomCards.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t kBondEndMinimumSlots = 16;
constexpr std::size_t kBondEndFirstBlockCards = 64;
constexpr std::size_t kBondEndLargestGrownBlock = 65536;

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

} // namespace

TQBondEndAtomCards::AtomCardRef TQBondEndAtomCards::cardOf(const std::shared_ptr<TQAtom> &atom)
{
    if (!atom) {
        if (!m_noAtomCard)
            m_noAtomCard = std::make_shared<const TQGraphicsAtomCard>();
        return m_noAtomCard;
    }
    // Kept at most half full, so a probe ends soon on a free slot.
    if (2 * (m_count + 1) > m_slots.size())
        growTable(std::max(kBondEndMinimumSlots, 2 * m_slots.size()));
    const std::size_t at = slotOf(atom.get());
    if (m_slots[at].atom == nullptr) {
        m_slots[at] = addCard(atom);
        ++m_count;
    }
    return refOf(m_slots[at]);
}

void TQBondEndAtomCards::reserve(std::size_t atoms)
{
    m_expected = std::max(m_expected, atoms);
    const std::size_t wanted = std::bit_ceil(std::max(kBondEndMinimumSlots, 2 * atoms));
    if (wanted > m_slots.size())
        growTable(wanted);
}

void TQBondEndAtomCards::clear()
{
    std::vector<Slot>().swap(m_slots);
    std::vector<std::shared_ptr<Block>>().swap(m_blocks);
    m_count = 0;
    m_expected = 0;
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

// A new block holds the atoms still expected, or twice the last block:
// a crystal's atoms fit in one, a small molecule's take little.
std::size_t TQBondEndAtomCards::nextBlockCapacity() const
{
    const std::size_t grown = m_blocks.empty()
                                  ? kBondEndFirstBlockCards
                                  : std::min(kBondEndLargestGrownBlock, 2 * m_blocks.back()->capacity());
    const std::size_t expected = m_expected > m_count ? m_expected - m_count : 0;
    return std::max(grown, expected);
}

// Blocks never grow past the room they were made with: the bond cards point
// into them.
TQBondEndAtomCards::Slot TQBondEndAtomCards::addCard(const std::shared_ptr<TQAtom> &atom)
{
    if (m_blocks.empty() || m_blocks.back()->size() == m_blocks.back()->capacity()) {
        auto block = std::make_shared<Block>();
        block->reserve(nextBlockCapacity());
        m_blocks.push_back(std::move(block));
    }
    Block &block = *m_blocks.back();
    block.emplace_back().initWithAtom(atom);
    return Slot{atom.get(), uint32_t(m_blocks.size() - 1), uint32_t(block.size() - 1)};
}

TQBondEndAtomCards::AtomCardRef TQBondEndAtomCards::refOf(const Slot &slot) const
{
    const std::shared_ptr<Block> &block = m_blocks[slot.block];
    return AtomCardRef(block, &(*block)[slot.index]);
}
