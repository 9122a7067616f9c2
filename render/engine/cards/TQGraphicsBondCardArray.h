#pragma once

#include "render/engine/cards/TQGraphicsBondCard.h"

#include <cstddef>
#include <functional>
#include <span>

// Bond cards side by side in one block of memory: the cards of a batch of
// bonds, a million of them for a large crystal.
//
// Unlike a std::vector, a large array is made, copied and let go of on all
// cores: its cards are made in place by parts (madeInParts), never cleared
// first on one thread and written again. Small arrays grow one card at a
// time like a vector.
class TQGraphicsBondCardArray
{
public:
    // Puts a part's cards one after another into the part's own places.
    class Placer
    {
    public:
        void place(TQGraphicsBondCard card);
        // The part's cards placed so far.
        std::span<const TQGraphicsBondCard> placedCards() const { return {m_first, placed()}; }

    private:
        friend class TQGraphicsBondCardArray;
        Placer(TQGraphicsBondCard *first, std::size_t count) : m_first(first), m_next(first), m_end(first + count) {}
        std::size_t placed() const { return std::size_t(m_next - m_first); }

        TQGraphicsBondCard *m_first;
        TQGraphicsBondCard *m_next;
        TQGraphicsBondCard *m_end;
    };
    using MakePart = std::function<void(std::size_t part, Placer &placer)>;

    TQGraphicsBondCardArray() = default;
    TQGraphicsBondCardArray(const TQGraphicsBondCardArray &other);
    TQGraphicsBondCardArray(TQGraphicsBondCardArray &&other) noexcept;
    TQGraphicsBondCardArray &operator=(TQGraphicsBondCardArray other) noexcept;
    ~TQGraphicsBondCardArray();

    // The cards of parts made at once on all cores: makePart(part, placer)
    // places exactly counts[part] cards, which follow those of the parts
    // before it. A part placing any other number breaks the contract.
    static TQGraphicsBondCardArray madeInParts(std::span<const std::size_t> counts, const MakePart &makePart);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    TQGraphicsBondCard *data() { return m_cards; }
    const TQGraphicsBondCard *data() const { return m_cards; }
    TQGraphicsBondCard &operator[](std::size_t i) { return m_cards[i]; }
    const TQGraphicsBondCard &operator[](std::size_t i) const { return m_cards[i]; }
    TQGraphicsBondCard &front() { return m_cards[0]; }
    const TQGraphicsBondCard &front() const { return m_cards[0]; }
    TQGraphicsBondCard &back() { return m_cards[m_size - 1]; }
    const TQGraphicsBondCard &back() const { return m_cards[m_size - 1]; }
    TQGraphicsBondCard *begin() { return m_cards; }
    TQGraphicsBondCard *end() { return m_cards + m_size; }
    const TQGraphicsBondCard *begin() const { return m_cards; }
    const TQGraphicsBondCard *end() const { return m_cards + m_size; }

    void reserve(std::size_t capacity);
    void push_back(TQGraphicsBondCard card);

private:
    static TQGraphicsBondCard *allocate(std::size_t capacity);
    static void deallocate(TQGraphicsBondCard *cards);
    // Runs body(begin, end) over runs of [0, count), on all cores when there
    // are many.
    static void forRuns(std::size_t count, const std::function<void(std::size_t, std::size_t)> &body);
    void destroyAll();

    TQGraphicsBondCard *m_cards = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
