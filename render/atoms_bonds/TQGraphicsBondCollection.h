#pragma once

#include <memory>
#include <vector>

class TQGraphicsBondCard;

// The solid-bond cards one structure queued in a collection of the scene,
// with the number of cylinder lines they stand for (a double bond two, a
// triple bond three), the cheap first test of the change detection.
class TQGraphicsBondCollection
{
public:
    using Cards = std::vector<std::shared_ptr<TQGraphicsBondCard>>;

    TQGraphicsBondCollection() = default;

    void init();
    void add(const std::shared_ptr<TQGraphicsBondCard> &card);
    void addBond(const std::shared_ptr<TQGraphicsBondCard> &card) { add(card); }
    // Orders the cards by the identity of their bonds (the same order in every
    // call); cheap when they already are.
    void sort();
    // Same line count and equal cards, card by card.
    bool isEqual(const TQGraphicsBondCollection &other) const;

    static int linesForStyle(int style);

    const Cards &bonds() const { return m_bonds; }
    int numberOfBonds() const { return m_numberOfBonds; }

private:
    Cards m_bonds;
    int m_numberOfBonds = 0;
    bool m_sorted = true;
};
