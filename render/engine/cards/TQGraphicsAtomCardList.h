#pragma once

#include "render/engine/cards/TQAtomCardLooks.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"
#include "structure/TQStructureArrays.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TQAtom;
struct TQAtomAppearance;

// The atom cards one structure queued in a replot: plain values in one array,
// compared in one sweep. Copying a list (the cards of the last build are a
// copy of the queue) shares the array; a list changed after a copy takes an
// array of its own, so the copy never sees the change.
//
// The list holds the atoms of its cards: the structure's atom array when
// they are found in it, in its order, and any other atom one by one. Cards of
// atoms showing alike share one look.
class TQGraphicsAtomCardList
{
public:
    using Cards = std::vector<TQGraphicsAtomCard>;
    using const_iterator = Cards::const_iterator;

    TQGraphicsAtomCardList() = default;

    // The array the atoms about to be queued come from, mostly in its order:
    // the list holds the array instead of each atom it finds there, and makes
    // room for a card of each.
    void reserveForAtomsOf(TQAtomArrayRef atoms);
    // A card of the atom from its shown values, read beforehand in one piece
    // (atom->appearance()); a null atom gives the card of no atom.
    void appendAtom_appearance(const std::shared_ptr<TQAtom> &atom, const TQAtomAppearance &shown);
    void appendAtom(const std::shared_ptr<TQAtom> &atom);
    // Whether shows(run index, atom, its shown values) is asked of the atoms
    // at `places` of the array, on all cores, and a card of each it accepts
    // appended in order; null atoms are passed over. Taken so only when the
    // array is the one given to reserveForAtomsOf and the places ascend from
    // where its queue stands; then the list is the same as if the accepted
    // atoms had been appended one by one. Otherwise (false) nothing is asked
    // or appended.
    using RunFilter = std::function<bool(std::size_t, const TQAtom &, const TQAtomAppearance &)>;
    bool appendRunOfArray_places_where(const TQAtomArrayRef &atoms, std::span<const uint32_t> places,
                                       const RunFilter &shows);
    void pop_back();

    const Cards &cards() const;
    // The array itself, for holders that point into it: the list takes an
    // array of its own before it changes again, so the shared one never does.
    // Holding it holds the cards' atoms too.
    std::shared_ptr<const Cards> sharedCards() const;
    // The atom of a card, held by the list.
    const std::shared_ptr<TQAtom> &atomAt(std::size_t index) const;
    // The array given to reserveForAtomsOf when the cards are of its atoms,
    // every one in its order (the atoms of the cards, without a copy); else
    // null.
    const TQObjectArray<TQAtom> *atomArrayWhenWhole() const;
    const_iterator begin() const { return cards().begin(); }
    const_iterator end() const { return cards().end(); }
    std::size_t size() const { return cards().size(); }
    bool empty() const { return size() == 0; }
    const TQGraphicsAtomCard &operator[](std::size_t index) const { return cards()[index]; }
    const TQGraphicsAtomCard &back() const { return cards().back(); }

    // Equal cards, card by card; a list and its copy are equal without a look.
    bool isEqual(const TQGraphicsAtomCardList &other) const;

private:
    // Where a card's atom is held: its index in the array, or with this bit
    // its index among the others.
    static constexpr uint32_t kOtherAtom = 0x80000000u;
    static constexpr uint32_t kNoAtom = UINT32_MAX;

    struct Contents {
        Cards cards;
        std::vector<uint32_t> atomPlaces;
        TQAtomArrayRef atomArray;
        std::vector<std::shared_ptr<TQAtom>> otherAtoms;
        // The array's next atom the queue is expected at, and how many more
        // atoms a search past the expected ones may still look at.
        std::size_t arrayCursor = 0;
        std::size_t searchBudget = 0;
        // How many cards are of the array's atom at their own index.
        std::size_t cardsAtOwnIndex = 0;
        TQAtomCardLooks looks;

        uint32_t holdAtom(const std::shared_ptr<TQAtom> &atom);
        bool takesRunOfArray_places(const TQAtomArrayRef &atoms, std::span<const uint32_t> places) const;
        std::size_t searchUseOfPlace_after(uint32_t place, std::size_t cursor) const;
        bool findInArrayFrom_to(const TQAtom *atom, std::size_t from, std::size_t to, uint32_t &place);
    };

    Contents &ownContents();
    void countRunPlacesFrom(std::size_t first);

    std::shared_ptr<Contents> m_contents;
};
