#pragma once

#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondCardArray.h"

#include <memory>
#include <span>
#include <vector>

// The solid-bond cards one structure queued in a collection of the scene,
// with the number of cylinder lines they stand for (a double bond two, a
// triple bond three), the cheap first test of the change detection.
//
// The cards are plain values in one array, compared in one sweep. Copying a
// collection (the cards of the last build are a copy of the queue) shares
// the array; a collection changed after a copy takes an array of its own.
class TQGraphicsBondCollection
{
public:
    using Cards = TQGraphicsBondCardArray;

    TQGraphicsBondCollection() = default;

    void init();
    void add(TQGraphicsBondCard card);
    // A copy of the card; no card stands for a card of no bond.
    void add(const std::shared_ptr<TQGraphicsBondCard> &card);
    void addBond(const std::shared_ptr<TQGraphicsBondCard> &card) { add(card); }
    // The cards in their order after those already added; an empty
    // collection takes the array itself, and counts its lines and checks its
    // order on all cores.
    void append(Cards &&cards);
    // The cards of parts made at once on all cores, after those already
    // added (TQGraphicsBondCardArray::madeInParts): each part's lines and
    // order are taken as soon as it is made, while its cards are at hand.
    void appendMadeInParts(std::span<const std::size_t> counts, const TQGraphicsBondCardArray::MakePart &makePart);
    // Room for this many cards in all, so that a large queue is not moved as it grows.
    void reserve(std::size_t count) { ownCards().reserve(count); }
    // Orders the cards by the identity of their bonds (the same order in every
    // call); cheap when they already are.
    void sort();
    // Same line count and equal cards, card by card.
    bool isEqual(const TQGraphicsBondCollection &other) const;

    static int linesForStyle(int style);

    const Cards &bonds() const;
    int numberOfBonds() const { return m_numberOfBonds; }

private:
    Cards &ownCards();
    void takeCards(Cards &&cards);

    std::shared_ptr<Cards> m_bonds;
    int m_numberOfBonds = 0;
    bool m_sorted = true;
};
