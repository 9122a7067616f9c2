#pragma once

#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstddef>
#include <memory>
#include <vector>

// The atom cards one structure queued in a replot: plain values in one array,
// compared in one sweep. Copying a list (the cards of the last build are a
// copy of the queue) shares the array; a list changed after a copy takes an
// array of its own, so the copy never sees the change.
class TQGraphicsAtomCardList
{
public:
    using Cards = std::vector<TQGraphicsAtomCard>;
    using const_iterator = Cards::const_iterator;

    TQGraphicsAtomCardList() = default;

    void push_back(TQGraphicsAtomCard card) { ownCards().push_back(std::move(card)); }
    void pop_back() { ownCards().pop_back(); }
    // Room for this many cards in all, so that a large queue is not moved as it grows.
    void reserve(std::size_t count) { ownCards().reserve(count); }

    const Cards &cards() const;
    // The array itself, for holders that point into it: the list takes an
    // array of its own before it changes again, so the shared one never does.
    std::shared_ptr<const Cards> sharedCards() const { return m_cards; }
    const_iterator begin() const { return cards().begin(); }
    const_iterator end() const { return cards().end(); }
    std::size_t size() const { return m_cards ? m_cards->size() : 0; }
    bool empty() const { return size() == 0; }
    const TQGraphicsAtomCard &operator[](std::size_t index) const { return cards()[index]; }
    const TQGraphicsAtomCard &back() const { return cards().back(); }

    // Equal cards, card by card; a list and its copy are equal without a look.
    bool isEqual(const TQGraphicsAtomCardList &other) const;

private:
    Cards &ownCards();

    std::shared_ptr<Cards> m_cards;
};
