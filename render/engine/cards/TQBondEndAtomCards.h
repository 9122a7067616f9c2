#pragma once

#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TQAtom;

// The card of each atom that ends a bond queued in one collection of the
// scene, taken once and shared by all its bonds' cards.
//
// A crystal queues some three bonds per atom, two ends each: the lookup runs
// six times per atom. It is a flat table (open addressing on the atom's
// address, linear probing) rather than a node per atom, and the cards
// themselves live side by side in blocks that the bond cards share, so an
// atom costs no allocation of its own.
//
// Cards can be taken at once (cardOf), or in two steps for a batch of bonds:
// the ends are noted (noteEnd gives each atom its place; noteEnds gives a
// batch's ends theirs on all cores, as noting them in turn would), then the
// new places are filled and handed out from any number of threads at once
// (fillCardAt, refOf), each place by one thread.
//
// The table holds the atoms of the cards it takes (a card only names its
// atom), so no atom's place is taken by another while the table knows it.
class TQBondEndAtomCards
{
public:
    using AtomCardRef = std::shared_ptr<const TQGraphicsAtomCard>;
    // Where a card lives: its block and its place in the block.
    using CardId = uint32_t;
    static constexpr CardId kNoAtom = UINT32_MAX;
    // Never a place: free for a caller to mark ids not known yet.
    static constexpr CardId kNotAPlace = UINT32_MAX - 1;

    TQBondEndAtomCards() = default;

    // The card of the atom, taken now if this is its first bond since the
    // last clear; a null atom gives the card of no atom.
    AtomCardRef cardOf(const std::shared_ptr<TQAtom> &atom);

    // The place of the atom's card; a new place holds an empty card until the
    // caller fills it (added tells). A null atom gives kNoAtom.
    CardId noteEnd(const TQAtom *atom, bool &added);
    // The place of an atom noted or shared before, changing nothing: from
    // any number of threads at once while no end is noted. False for a null
    // atom or one without a place yet.
    bool findEnd(const TQAtom *atom, CardId &id) const;
    // The places of many ends' atoms at once, on all cores, as noteEnd called
    // on each end in turn would give them: atoms holds the ends' atoms in
    // order, none null and none with a place before; ids[k] receives the
    // place of atoms[k], and firstUses the ends, in order, whose atoms took
    // new places (for the caller to fill).
    void noteEnds(std::span<const TQAtom *const> atoms, std::span<CardId> ids, std::vector<std::size_t> &firstUses);
    // Fills a new place with the card of the atom (the atom it was noted for).
    void fillCardAt(CardId id, const std::shared_ptr<TQAtom> &atom);
    // The card at a place, shared; kNoAtom gives the card of no atom (made
    // beforehand by noteEnd or cardOf: refOf itself changes nothing).
    AtomCardRef refOf(CardId id) const;
    // The same card unshared, for a card whose store holds the table's
    // holders (heldCards) as they were after the card's place was noted.
    const TQGraphicsAtomCard *pointerOf(CardId id) const;
    std::vector<std::shared_ptr<const void>> heldCards() const;

    // Takes the given cards (of atoms queued in this collection, taken
    // beforehand, never changed) as the cards of their atoms not noted yet,
    // instead of new ones; the table holds the array. An atom with several
    // cards in the array takes its first. Given twice, the same array is
    // taken once. A large array is taken on all cores.
    void shareCards(std::shared_ptr<const std::vector<TQGraphicsAtomCard>> cards);

    // Room for this many atoms in all without the table growing.
    void reserve(std::size_t atoms);
    // Forgets every card and gives the memory back; the bond cards keep the
    // cards they were given.
    void clear();
    std::size_t size() const { return m_count; }

private:
    // Cards and, at the same places, their atoms.
    struct Block {
        std::vector<TQGraphicsAtomCard> cards;
        std::vector<std::shared_ptr<TQAtom>> atoms;
    };
    // Left uninitialised when made: clearSlots writes every slot (free ones
    // hold kUnclaimed).
    struct Slot {
        const TQAtom *atom;
        CardId card;
    };
    // An array of cards taken from elsewhere, whose ids count on from firstId.
    struct SharedArray {
        std::shared_ptr<const std::vector<TQGraphicsAtomCard>> cards;
        uint32_t firstId = 0;
    };
    std::size_t slotOf(const TQAtom *atom) const;
    void growTable(std::size_t capacity);
    static void clearSlots(Slot *table, std::size_t count);
    // New places given out together: from rank firstRank on, the places of
    // a block from firstIndex on.
    struct NewPlaces {
        std::size_t firstRank = 0;
        uint32_t block = 0;
        uint32_t firstIndex = 0;
    };
    // Gives the atom's slot the smallest of the keys it is claimed with (a
    // key claiming an atom placed before with a smaller one changes nothing);
    // from many threads at once. True when the atom took a new slot; slot
    // tells which slot the atom has.
    bool claimSmallest(const TQAtom *atom, CardId key, std::size_t &slot);
    // entryAt(k) gives the atom and key of claim k, for k in [0, count); the
    // claims run on all cores when there are many. The slots taken anew;
    // slotOfClaim, when given, receives the slot of each claim's atom.
    using Claim = std::pair<const TQAtom *, CardId>;
    std::size_t claimAll(std::size_t count, const std::function<Claim(std::size_t)> &entryAt,
                         uint32_t *slotOfClaim = nullptr);
    // The ends whose atoms' slots kept their numbers: the first uses.
    std::vector<std::size_t> firstUsesOf(std::span<const uint32_t> slotOfEnd) const;
    std::vector<NewPlaces> addCards(std::size_t count);
    static CardId placeOfRank(const std::vector<NewPlaces> &places, std::size_t rank);
    void addBlock();
    const SharedArray &sharedArrayOf(uint32_t index) const;
    CardId addCard(const TQAtom *atom);
    void makeNoAtomCard();
    bool isShared(CardId id) const { return id != kNoAtom && (id & kSharedBit) != 0; }

    // Cards taken from elsewhere have ids with this bit, counting over the
    // arrays in the order they were shared.
    static constexpr CardId kSharedBit = 0x80000000u;
    // Shared ids stay below kNotAPlace.
    static constexpr uint32_t kLastSharedIndex = kSharedBit - 2;
    // The card of a free slot: greater than any id.
    static constexpr CardId kUnclaimed = UINT32_MAX;

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_slotCount = 0;
    std::vector<std::shared_ptr<Block>> m_blocks;
    std::vector<SharedArray> m_sharedArrays;
    uint32_t m_sharedIds = 0;
    std::size_t m_count = 0;
    AtomCardRef m_noAtomCard;
};
