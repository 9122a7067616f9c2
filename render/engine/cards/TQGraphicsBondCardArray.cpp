/*
 * Keeps bond cards in one raw block: the first m_size places hold constructed cards, and the rest
 * up to m_capacity is bare memory. Cards are therefore constructed in place and destroyed
 * explicitly before the block is freed. madeInParts sizes the block once and lets parallel parts
 * fill separate stretches through a Placer, while push_back adds single cards and grows the block
 * when it is full. Copying and destroying go through forRuns, which splits large arrays among
 * threads.
 */
#include "render/engine/cards/TQGraphicsBondCardArray.h"

#include "platform/TQConcurrent.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQMemoryPages.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// Arrays up to this many cards are copied and let go of on the calling
// thread; larger ones in runs of this many on all cores.
constexpr std::size_t kBondCardArrayRun = 16384;

} // namespace

void TQGraphicsBondCardArray::Placer::place(TQGraphicsBondCard card)
{
    // The next part's stretch begins right at m_end, so one card too many would overwrite a place
    // that belongs to another thread.
    if (m_next == m_end)
        throw TQInternalInconsistency(
            QStringLiteral("TQGraphicsBondCardArray - a part placed more cards than counted"));
    ::new (static_cast<void *>(m_next)) TQGraphicsBondCard(std::move(card));
    // Moves on only once the card is constructed.
    ++m_next;
}

// The copy gets room for just the cards in use; spare capacity is not carried over.
TQGraphicsBondCardArray::TQGraphicsBondCardArray(const TQGraphicsBondCardArray &other)
    : m_cards(allocate(other.m_size)), m_size(other.m_size), m_capacity(other.m_size)
{
    // Copying a card only counts a reference: nothing here throws.
    const TQGraphicsBondCard *source = other.m_cards;
    TQGraphicsBondCard *target = m_cards;
    forRuns(m_size, [source, target](std::size_t begin, std::size_t end) {
        std::uninitialized_copy(source + begin, source + end, target + begin);
    });
}

// The source is left with a null block and zero sizes, so its destructor has nothing to destroy or
// free.
TQGraphicsBondCardArray::TQGraphicsBondCardArray(TQGraphicsBondCardArray &&other) noexcept
    : m_cards(std::exchange(other.m_cards, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

// The parameter is already a copy or a moved array, so swapping is enough: the old cards go when
// it is destroyed, and self-assignment needs no check.
TQGraphicsBondCardArray &TQGraphicsBondCardArray::operator=(TQGraphicsBondCardArray other) noexcept
{
    std::swap(m_cards, other.m_cards);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    return *this;
}

TQGraphicsBondCardArray::~TQGraphicsBondCardArray()
{
    destroyAll();
    deallocate(m_cards);
}

TQGraphicsBondCardArray TQGraphicsBondCardArray::madeInParts(std::span<const std::size_t> counts,
                                                             const MakePart &makePart)
{
    // Running sums give each part its first place: counts 3, 0, 5 give offsets 0, 3, 3, 8, so the
    // last part fills places 3 to 7 and the block has 8.
    std::vector<std::size_t> offsets(counts.size() + 1, 0);
    for (std::size_t part = 0; part < counts.size(); ++part)
        offsets[part + 1] = offsets[part] + counts[part];
    TQGraphicsBondCardArray made;
    made.m_cards = allocate(offsets.back());
    made.m_capacity = offsets.back();
    // Each part writes only its own entry, so the threads need no lock; the cleanup below reads
    // them to know which places hold cards.
    std::vector<std::size_t> placed(counts.size(), 0);
    try {
        TQConcurrent::concurrentFor(counts.size(), [&](std::size_t part) {
            TQGraphicsBondCard *first = made.m_cards + offsets[part];
            // The part's new pages come in at once, not a fault a page.
            TQMemoryPages::populateForWriting(first, counts[part] * sizeof(TQGraphicsBondCard));
            Placer placer(first, counts[part]);
            try {
                makePart(part, placer);
            } catch (...) {
                placed[part] = placer.placed();
                throw;
            }
            // Recorded before the check, so that a part which placed too few still has its cards
            // destroyed.
            placed[part] = placer.placed();
            if (placed[part] != counts[part])
                throw TQInternalInconsistency(
                    QStringLiteral("TQGraphicsBondCardArray - a part placed fewer cards than counted"));
        });
    } catch (...) {
        // made.m_size is still 0 here, so the destructor of made frees the block but destroys no
        // cards; those already placed must be destroyed by hand.
        for (std::size_t part = 0; part < counts.size(); ++part)
            std::destroy_n(made.m_cards + offsets[part], placed[part]);
        throw;
    }
    made.m_size = offsets.back();
    return made;
}

void TQGraphicsBondCardArray::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    TQGraphicsBondCard *grown = allocate(capacity);
    // Saved because destroyAll sets m_size to 0; the moved-from cards still need destroying before
    // their block is freed.
    const std::size_t size = m_size;
    std::uninitialized_move(m_cards, m_cards + size, grown);
    destroyAll();
    deallocate(m_cards);
    m_cards = grown;
    m_size = size;
    m_capacity = capacity;
}

void TQGraphicsBondCardArray::push_back(TQGraphicsBondCard card)
{
    // Capacity goes 16, 32, 64 and so on, so moves stay rare as the array grows. The card came by
    // value, so it stays valid even if it was copied from the block being replaced.
    if (m_size == m_capacity)
        reserve(std::max<std::size_t>(16, 2 * m_capacity));
    ::new (static_cast<void *>(m_cards + m_size)) TQGraphicsBondCard(std::move(card));
    ++m_size;
}

TQGraphicsBondCard *TQGraphicsBondCardArray::allocate(std::size_t capacity)
{
    // An empty array has no block at all; deallocate accepts the null pointer.
    if (capacity == 0)
        return nullptr;
    return static_cast<TQGraphicsBondCard *>(::operator new(capacity * sizeof(TQGraphicsBondCard)));
}

void TQGraphicsBondCardArray::deallocate(TQGraphicsBondCard *cards)
{
    ::operator delete(cards);
}

void TQGraphicsBondCardArray::forRuns(std::size_t count, const std::function<void(std::size_t, std::size_t)> &body)
{
    // An array let go of after the program's thread pool (at exit) goes on
    // this thread.
    if (count <= kBondCardArrayRun || QThreadPool::globalInstance() == nullptr) {
        // An empty array also comes this way, with the empty range 0 to 0, so a body must accept
        // one.
        body(0, count);
        return;
    }
    // 40000 cards, for example, make runs starting at 0, 16384 and 32768, the last one shorter.
    // Runs may go at the same time, so a body must touch only its own range.
    TQConcurrent::concurrentForChunksOf(count, kBondCardArrayRun,
                                        [&](std::size_t, std::size_t begin, std::size_t end) { body(begin, end); });
}

// Ends the cards but keeps the block and m_capacity; the caller frees the block.
void TQGraphicsBondCardArray::destroyAll()
{
    TQGraphicsBondCard *cards = m_cards;
    forRuns(m_size, [cards](std::size_t begin, std::size_t end) { std::destroy(cards + begin, cards + end); });
    m_size = 0;
}
