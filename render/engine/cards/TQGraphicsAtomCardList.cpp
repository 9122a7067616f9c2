#include "render/engine/cards/TQGraphicsAtomCardList.h"

#include <algorithm>

const TQGraphicsAtomCardList::Cards &TQGraphicsAtomCardList::cards() const
{
    static const Cards none;
    return m_cards ? *m_cards : none;
}

bool TQGraphicsAtomCardList::isEqual(const TQGraphicsAtomCardList &other) const
{
    // The very same cards (a queue and the copy its build kept) are equal
    // without a look, NaNs and all: nothing was queued again since.
    if (m_cards == other.m_cards)
        return true;
    const Cards &mine = cards();
    const Cards &theirs = other.cards();
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const TQGraphicsAtomCard &a, const TQGraphicsAtomCard &b) { return a.isEqual(b); });
}

TQGraphicsAtomCardList::Cards &TQGraphicsAtomCardList::ownCards()
{
    if (!m_cards)
        m_cards = std::make_shared<Cards>();
    else if (m_cards.use_count() > 1)
        m_cards = std::make_shared<Cards>(*m_cards);
    return *m_cards;
}
