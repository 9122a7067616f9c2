#include "document/TQElementArena.h"

#include "platform/TQInternalInconsistency.h"
#include "platform/TQMemoryPages.h"

#include <QString>

#include <sys/mman.h>

#include <algorithm>

namespace {

std::atomic<std::uint64_t> elementArenaGenerations{1};
std::atomic<std::int64_t> elementArenaSlabBytes{0};
std::atomic<std::size_t> elementArenaMinimumListLength{TQElementArena::kMinimumListLength};

constexpr std::size_t elementArenaRoundUp(std::size_t bytes, std::size_t step)
{
    return (bytes + step - 1) / step * step;
}

// A slab aligned to its size, so an object finds its slab by its address:
// twice the room is mapped and the rest unmapped.
void *elementArenaMapAlignedSlab()
{
    constexpr std::size_t size = TQElementArena::kSlabBytes;
    void *mapped = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = elementArenaRoundUp(start, size);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + 2 * size - (aligned + size))
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    return reinterpret_cast<void *>(aligned);
}

} // namespace

// The head of a slab; objects follow it. One hold for the arena while it is
// there, one for each object made and not yet released.
struct alignas(64) TQElementArena::Slab {
    std::atomic<std::int64_t> holds{1};

    char *begin() { return reinterpret_cast<char *>(this) + sizeof(Slab); }
    char *end() { return reinterpret_cast<char *>(this) + kSlabBytes; }

    void release()
    {
        if (holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        this->~Slab();
        ::munmap(this, kSlabBytes);
        elementArenaSlabBytes.fetch_sub(std::int64_t(kSlabBytes), std::memory_order_relaxed);
    }
};

// The slab a thread fills for one arena. An arena gone leaves its cursors
// behind; its generation tells the next arena not to use them.
struct TQElementArena::ThreadCursor {
    std::uint64_t generation = 0;
    Slab *slab = nullptr;
    char *next = nullptr;
    // The slab's pages are brought in a run at a time ahead of the objects,
    // not one fault at a time, and a slab left partly filled holds little
    // more than its objects.
    char *populatedEnd = nullptr;

    static constexpr std::size_t kPopulatedRun = std::size_t(128) << 10;

    void populateThrough(const char *objectEnd)
    {
        if (objectEnd <= populatedEnd)
            return;
        char *const from = std::max(populatedEnd, next);
        char *const runEnd = std::min(slab->end(), from + kPopulatedRun);
        TQMemoryPages::populateForWriting(from, std::size_t(runEnd - from));
        populatedEnd = runEnd;
    }
};

TQElementArena::TQElementArena() : m_generation(elementArenaGenerations.fetch_add(1, std::memory_order_relaxed)) {}

TQElementArena::~TQElementArena()
{
    for (Slab *slab : m_slabs)
        slab->release();
}

TQElementArena::Slab *TQElementArena::newSlab()
{
    Slab *slab = new (elementArenaMapAlignedSlab()) Slab();
    elementArenaSlabBytes.fetch_add(std::int64_t(kSlabBytes), std::memory_order_relaxed);
    std::lock_guard lock(m_mutex);
    try {
        m_slabs.push_back(slab);
    } catch (...) {
        slab->release();
        throw;
    }
    return slab;
}

TQElementArena::ThreadCursor &TQElementArena::cursorOfThisThread()
{
    thread_local ThreadCursor cursor;
    if (cursor.generation != m_generation)
        cursor = ThreadCursor{m_generation, nullptr, nullptr};
    return cursor;
}

void *TQElementArena::allocate(std::size_t bytes)
{
    const std::size_t size = elementArenaRoundUp(std::max<std::size_t>(bytes, 1), kAlignment);
    if (size > kSlabBytes / 16)
        throw TQInternalInconsistency(QStringLiteral("TQElementArena: %1 bytes is no element").arg(bytes));
    ThreadCursor &cursor = cursorOfThisThread();
    if (!cursor.slab || std::size_t(cursor.slab->end() - cursor.next) < size) {
        cursor.slab = newSlab();
        cursor.next = cursor.slab->begin();
        cursor.populatedEnd = cursor.next;
    }
    cursor.populateThrough(cursor.next + size);
    void *object = cursor.next;
    cursor.next += size;
    cursor.slab->holds.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void TQElementArena::deallocate(void *object)
{
    if (!object)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    reinterpret_cast<Slab *>(address & ~std::uintptr_t(kSlabBytes - 1))->release();
}

namespace {

thread_local TQElementArena *elementArenaCurrent = nullptr;

} // namespace

TQElementArena *TQElementArena::exchangeCurrentArena(TQElementArena *arena)
{
    return std::exchange(elementArenaCurrent, arena);
}

void *TQElementArena::allocateInCurrentArena(std::size_t bytes)
{
    if (!elementArenaCurrent)
        throw TQInternalInconsistency(QStringLiteral("TQElementArena: an allocation outside makeShared"));
    return elementArenaCurrent->allocate(bytes);
}

std::int64_t TQElementArena::slabBytesInUse()
{
    return elementArenaSlabBytes.load(std::memory_order_relaxed);
}

std::size_t TQElementArena::minimumListLength()
{
    return elementArenaMinimumListLength.load(std::memory_order_relaxed);
}

void TQElementArena::setMinimumListLength(std::size_t length)
{
    elementArenaMinimumListLength.store(length, std::memory_order_relaxed);
}
