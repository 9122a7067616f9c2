#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Where the objects of one large element list are made when a document is
// read: each thread fills slabs of its own, so a million atoms or bonds cost
// a few hundred slab allocations instead of a heap growth (a system call
// under the process's memory lock) every few kilobytes on every core. The
// slabs are plain pages: huge pages made the import several times slower
// here, as the kernel compacts memory to find them on first touch.
//
// The objects are ordinary shared objects (makeShared): released one by one
// on any thread, like any other. A slab is given back when the arena is gone
// and the last object in it has been released; until then the room of the
// objects released before is not reused.
class TQElementArena
{
public:
    static constexpr std::size_t kSlabBytes = std::size_t(1) << 20;
    // Objects are placed at this alignment.
    static constexpr std::size_t kAlignment = 16;
    // Lists shorter than this gain too little for the slabs' last, partly
    // filled pages.
    static constexpr std::size_t kMinimumListLength = std::size_t(1) << 19;
    // Whether a list of count elements is made in an arena; tests lower the
    // length (and set it back) to reach the arena with small lists.
    static bool servesListOf(std::size_t count) { return count >= minimumListLength(); }
    static std::size_t minimumListLength();
    static void setMinimumListLength(std::size_t length);

    TQElementArena();
    ~TQElementArena();
    TQElementArena(const TQElementArena &) = delete;
    TQElementArena &operator=(const TQElementArena &) = delete;

    // The allocator of allocate_shared: a request goes to the arena that
    // makeShared names on the calling thread, and goes back to the slab it
    // came from. It holds nothing, so an object's control block does not
    // carry it.
    template <class T>
    class Allocator
    {
    public:
        using value_type = T;

        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U> &)
        {
        }

        T *allocate(std::size_t count)
        {
            static_assert(alignof(T) <= kAlignment, "objects are placed at 16 bytes");
            return static_cast<T *>(TQElementArena::allocateInCurrentArena(count * sizeof(T)));
        }
        void deallocate(T *object, std::size_t) { TQElementArena::deallocate(object); }

        // Any allocator gives back what any other made: the slab is found
        // from the object.
        template <class U>
        bool operator==(const Allocator<U> &) const
        {
            return true;
        }
    };

    template <class T>
    std::shared_ptr<T> makeShared()
    {
        const CurrentArena current(this);
        return std::allocate_shared<T>(Allocator<T>());
    }

    // bytes rounded up to the alignment, at most a sixteenth of a slab
    // (TQInternalInconsistency otherwise); thread-safe.
    void *allocate(std::size_t bytes);
    static void deallocate(void *object);

    // Bytes of slabs held by the whole process now.
    static std::int64_t slabBytesInUse();

private:
    struct Slab;
    // Names the arena of makeShared on this thread while it runs.
    class CurrentArena
    {
    public:
        explicit CurrentArena(TQElementArena *arena) : m_previous(exchangeCurrentArena(arena)) {}
        ~CurrentArena() { exchangeCurrentArena(m_previous); }
        CurrentArena(const CurrentArena &) = delete;
        CurrentArena &operator=(const CurrentArena &) = delete;

    private:
        TQElementArena *m_previous;
    };
    static TQElementArena *exchangeCurrentArena(TQElementArena *arena);
    static void *allocateInCurrentArena(std::size_t bytes);

    struct ThreadCursor;

    Slab *newSlab();
    ThreadCursor &cursorOfThisThread();

    // Tells the arenas apart in the threads' cursors, whatever their address.
    const std::uint64_t m_generation;
    std::mutex m_mutex;
    // The slabs made, each holding one hold of the arena until it is gone.
    std::vector<Slab *> m_slabs;
};
