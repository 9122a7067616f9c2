#pragma once

#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TQAtom;

// The card of each atom that ends a bond queued in one collection of the
// scene, taken at the atom's first bond and shared by all its bonds' cards.
//
// A crystal queues some three bonds per atom, two ends each: the lookup runs
// six times per atom in the hottest loop of the intake. It is a flat table
// (open addressing on the atom's address, linear probing) rather than a node
// per atom, and the cards themselves live side by side in blocks that the
// bond cards share, so an atom costs no allocation of its own.
class TQBondEndAtomCards
{
public:
    using AtomCardRef = std::shared_ptr<const TQGraphicsAtomCard>;

    TQBondEndAtomCards() = default;

    // The card of the atom, taken now if this is its first bond since the
    // last clear; a null atom gives the card of no atom.
    AtomCardRef cardOf(const std::shared_ptr<TQAtom> &atom);
    // Room for this many atoms in all without the table growing (the next
    // block of cards is made for them too).
    void reserve(std::size_t atoms);
    // Forgets every card and gives the memory back; the bond cards keep the
    // cards they were given.
    void clear();
    std::size_t size() const { return m_count; }

private:
    using Block = std::vector<TQGraphicsAtomCard>;
    struct Slot {
        const TQAtom *atom = nullptr;
        uint32_t block = 0;
        uint32_t index = 0;
    };
    std::size_t slotOf(const TQAtom *atom) const;
    void growTable(std::size_t capacity);
    std::size_t nextBlockCapacity() const;
    Slot addCard(const std::shared_ptr<TQAtom> &atom);
    AtomCardRef refOf(const Slot &slot) const;

    std::vector<Slot> m_slots;
    std::vector<std::shared_ptr<Block>> m_blocks;
    std::size_t m_count = 0;
    std::size_t m_expected = 0;
    AtomCardRef m_noAtomCard;
};
