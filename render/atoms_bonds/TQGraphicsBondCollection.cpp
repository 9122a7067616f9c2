/*
 * Keeps an array of bond cards together with two running figures: the number of lines their styles
 * come to, and whether the cards still lie in bond order. Both figures are brought up to date as
 * cards arrive, one at a time, by chunks for a whole array taken over, or part by part while the
 * cards are made. sort() and isEqual() use them to return early. Since copies share the array, a
 * change either goes through ownCards() or puts a new array in place.
 */
#include "render/atoms_bonds/TQGraphicsBondCollection.h"

#include "platform/TQConcurrent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t kBondCollectionChunk = 16384;

// Orders by the bond's address. std::less gives a total order even for pointers to unrelated
// objects, which a bare < does not promise; two cards of one bond tie.
bool bondCollectionBefore(const TQGraphicsBondCard &a, const TQGraphicsBondCard &b)
{
    return std::less<const TQBond *>()(a.bond().get(), b.bond().get());
}

} // namespace

void TQGraphicsBondCollection::init()
{
    m_bonds.reset();
    m_numberOfBonds = 0;
    m_sorted = true;
}

void TQGraphicsBondCollection::add(TQGraphicsBondCard card)
{
    Cards &cards = ownCards();
    // The last card is enough to compare with, as those before it are already known to be in
    // order. This test and the line count must read the card before push_back moves from it.
    if (m_sorted && !cards.empty() && bondCollectionBefore(card, cards.back()))
        m_sorted = false;
    // Counts lines, not cards: styles 1, 15 and 16 add 1 + 2 + 3, so three cards give 6.
    m_numberOfBonds += linesForStyle(card.style());
    cards.push_back(std::move(card));
}

void TQGraphicsBondCollection::add(const std::shared_ptr<TQGraphicsBondCard> &card)
{
    add(card ? *card : TQGraphicsBondCard());
}

void TQGraphicsBondCollection::append(Cards &&cards)
{
    if (bonds().empty() && !cards.empty()) {
        takeCards(std::move(cards));
        return;
    }
    ownCards().reserve(bonds().size() + cards.size());
    for (TQGraphicsBondCard &card : cards)
        add(std::move(card));
}

// Line counts are whole numbers and the order test looks at each pair of
// neighbours once: the chunks' results summed in any order are one pass's.
void TQGraphicsBondCollection::takeCards(Cards &&cards)
{
    struct ChunkFigures {
        int64_t lines = 0;
        bool sorted = true;
    };
    const std::size_t count = cards.size();
    std::vector<ChunkFigures> figures(TQConcurrent::chunkCount(count, kBondCollectionChunk));
    const auto figureChunk = [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        ChunkFigures mine;
        for (std::size_t i = begin; i < end; ++i) {
            mine.lines += linesForStyle(cards[i].style());
            // With i > 0 rather than i > begin, a chunk also checks its first card against the
            // last one of the chunk before, such as card 16384 against card 16383.
            if (mine.sorted && i > 0 && bondCollectionBefore(cards[i], cards[i - 1]))
                mine.sorted = false;
        }
        figures[chunk] = mine;
    };
    TQConcurrent::concurrentForChunksOf(count, kBondCollectionChunk, figureChunk);
    for (const ChunkFigures &chunk : figures) {
        m_numberOfBonds += int(chunk.lines);
        m_sorted = m_sorted && chunk.sorted;
    }
    // The move comes last because the chunks read the array through cards. It replaces m_bonds
    // outright, so the collection must hold no cards here.
    m_bonds = std::make_shared<Cards>(std::move(cards));
}

// The parts' figures meet in part order, each part's first card checked
// against the last card before it.
void TQGraphicsBondCollection::appendMadeInParts(std::span<const std::size_t> counts,
                                                 const TQGraphicsBondCardArray::MakePart &makePart)
{
    if (!bonds().empty()) {
        append(Cards::madeInParts(counts, makePart));
        return;
    }
    struct PartFigures {
        int64_t lines = 0;
        bool sorted = true;
    };
    std::vector<PartFigures> figures(counts.size());
    Cards cards = Cards::madeInParts(counts, [&](std::size_t part, TQGraphicsBondCardArray::Placer &placer) {
        makePart(part, placer);
        const std::span<const TQGraphicsBondCard> placed = placer.placedCards();
        PartFigures mine;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            mine.lines += linesForStyle(placed[i].style());
            if (mine.sorted && i > 0 && bondCollectionBefore(placed[i], placed[i - 1]))
                mine.sorted = false;
        }
        figures[part] = mine;
    });
    std::size_t end = 0;
    for (std::size_t part = 0; part < counts.size(); ++part) {
        m_numberOfBonds += int(figures[part].lines);
        m_sorted = m_sorted && figures[part].sorted;
        if (counts[part] == 0)
            continue;
        // With counts 3, 0 and 2, end is 3 when the third part is reached, and card 3 is compared
        // with card 2. An empty part is skipped above because it has no first card to check.
        if (end > 0 && bondCollectionBefore(cards[end], cards[end - 1]))
            m_sorted = false;
        end += counts[part];
    }
    if (!cards.empty())
        m_bonds = std::make_shared<Cards>(std::move(cards));
}

void TQGraphicsBondCollection::sort()
{
    if (m_sorted)
        return;
    Cards &cards = ownCards();
    std::stable_sort(cards.begin(), cards.end(), bondCollectionBefore);
    m_sorted = true;
}

bool TQGraphicsBondCollection::isEqual(const TQGraphicsBondCollection &other) const
{
    if (m_numberOfBonds != other.m_numberOfBonds)
        return false;
    // The very same cards (a collection and its copy) are equal without a
    // look, NaNs and all.
    if (m_bonds == other.m_bonds)
        return true;
    const Cards &mine = bonds();
    const Cards &theirs = other.bonds();
    // Compares position by position, so the same cards in another order are unequal until both
    // sides are sorted; arrays of different lengths are unequal too.
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const TQGraphicsBondCard &a, const TQGraphicsBondCard &b) { return a.isEqual(b); });
}

int TQGraphicsBondCollection::linesForStyle(int style)
{
    if (style == 15 || style == 24)
        return 2;
    if (style == 16 || style == 25)
        return 3;
    return 1;
}

const TQGraphicsBondCollection::Cards &TQGraphicsBondCollection::bonds() const
{
    static const Cards none;
    return m_bonds ? *m_bonds : none;
}

TQGraphicsBondCollection::Cards &TQGraphicsBondCollection::ownCards()
{
    if (!m_bonds)
        m_bonds = std::make_shared<Cards>();
    else if (m_bonds.use_count() > 1)
        m_bonds = std::make_shared<Cards>(*m_bonds);
    return *m_bonds;
}
