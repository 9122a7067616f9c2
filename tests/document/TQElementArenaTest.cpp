/*
 * Makes tens of thousands of probe objects from an arena on many threads and checks that they do
 * not overlap, that they are aligned and that their memory is given back. Two counters are
 * watched: the live probes kept here and the slab bytes the arena class keeps for the whole
 * process. Both may start above zero, so a test takes their values first and compares differences.
 * The slabs are held by the arena and by the objects in them, which is why the tests end the two
 * in either order.
 */
#include "document/TQElementArena.h"

#include "platform/TQConcurrent.h"
#include "platform/TQInternalInconsistency.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

// Atomic because probes are constructed and destroyed on several threads at once.
std::atomic<int> arenaProbesAlive{0};

// The base class works only if `makeShared` links the object to its control block as
// `std::make_shared` does. The payload gives neighbours room to overwrite one another if their
// memory overlapped.
struct ArenaProbe : std::enable_shared_from_this<ArenaProbe> {
    ArenaProbe() { arenaProbesAlive.fetch_add(1); }
    ~ArenaProbe() { arenaProbesAlive.fetch_sub(1); }
    std::size_t index = 0;
    char payload[200] = {};
};

// Enough objects to fill several slabs on every core.
constexpr std::size_t kArenaProbeCount = 40000;

std::vector<std::shared_ptr<ArenaProbe>> probesMadeOnEveryCore(TQElementArena &arena)
{
    // The vector has its full size before the threads start, so each writes its own slot and no
    // lock is needed.
    std::vector<std::shared_ptr<ArenaProbe>> probes(kArenaProbeCount);
    TQConcurrent::concurrentFor(kArenaProbeCount, [&](std::size_t index) {
        probes[index] = arena.makeShared<ArenaProbe>();
        probes[index]->index = index;
        // Place and value both follow from the index: probe 39999 writes 63 (39999 modulo 256) at
        // position 199. The test recomputes this, so a foreign write is noticed.
        probes[index]->payload[index % sizeof probes[index]->payload] = char(index);
    });
    return probes;
}

TEST(TQElementArena, ObjectsMadeOnEveryCoreAreWholeAndApart)
{
    const int aliveBefore = arenaProbesAlive.load();
    TQElementArena arena;
    const std::vector<std::shared_ptr<ArenaProbe>> probes = probesMadeOnEveryCore(arena);
    std::set<const void *> addresses;
    for (std::size_t index = 0; index < probes.size(); ++index) {
        const ArenaProbe &probe = *probes[index];
        ASSERT_EQ(probe.index, index) << "no object overlaps another";
        ASSERT_EQ(probe.payload[index % sizeof probe.payload], char(index));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(&probe) % alignof(ArenaProbe), 0u);
        ASSERT_EQ(probes[index]->shared_from_this(), probes[index]);
        addresses.insert(&probe);
    }
    EXPECT_EQ(addresses.size(), kArenaProbeCount);
    EXPECT_EQ(arenaProbesAlive.load(), aliveBefore + int(kArenaProbeCount));
}

// The slabs go back to the system once both the arena and their objects are
// gone, whichever goes first; an object released early takes its slab with it
// only when it was the last one in it.
TEST(TQElementArena, SlabsGoBackWhenTheArenaAndTheirObjectsAreGone)
{
    const std::int64_t slabsBefore = TQElementArena::slabBytesInUse();
    const int aliveBefore = arenaProbesAlive.load();

    std::vector<std::shared_ptr<ArenaProbe>> outliving;
    std::weak_ptr<ArenaProbe> watched;
    {
        TQElementArena arena;
        outliving = probesMadeOnEveryCore(arena);
        watched = outliving.front();
        // A lower bound only: control blocks and the unused ends of slabs come on top of the
        // objects.
        EXPECT_GE(TQElementArena::slabBytesInUse() - slabsBefore,
                  std::int64_t(kArenaProbeCount * sizeof(ArenaProbe)));
    }
    EXPECT_GT(TQElementArena::slabBytesInUse(), slabsBefore) << "objects still alive hold their slabs";
    // The erased half includes the first probe, the one `watched` refers to, so that reference
    // expires while the other half still lives.
    outliving.erase(outliving.begin(), outliving.begin() + kArenaProbeCount / 2);
    EXPECT_TRUE(watched.expired());
    // A weak reference keeps the control block, and so its slab.
    watched.reset();
    // Released on every core at once.
    TQConcurrent::concurrentFor(outliving.size(), [&](std::size_t index) { outliving[index].reset(); });
    EXPECT_EQ(TQElementArena::slabBytesInUse(), slabsBefore);
    EXPECT_EQ(arenaProbesAlive.load(), aliveBefore);

    {
        TQElementArena arena;
        // The returned vector is a temporary and dies at the end of this statement, so the objects
        // go first while the arena is still alive.
        probesMadeOnEveryCore(arena);
        EXPECT_GT(TQElementArena::slabBytesInUse(), slabsBefore) << "the arena holds its slabs";
    }
    EXPECT_EQ(TQElementArena::slabBytesInUse(), slabsBefore) << "objects gone first";
}

TEST(TQElementArena, ArenasOneAfterAnotherOnOneThreadShareNoSlab)
{
    const std::int64_t slabsBefore = TQElementArena::slabBytesInUse();
    std::shared_ptr<ArenaProbe> first;
    {
        TQElementArena arena;
        first = arena.makeShared<ArenaProbe>();
    }
    {
        TQElementArena arena;
        const std::shared_ptr<ArenaProbe> second = arena.makeShared<ArenaProbe>();
        // `first` keeps the slab of the ended arena in use, and the new arena takes a slab of its
        // own instead of filling the rest of that one: two slabs for two small objects.
        EXPECT_EQ(TQElementArena::slabBytesInUse() - slabsBefore, std::int64_t(2 * TQElementArena::kSlabBytes));
    }
    first.reset();
    EXPECT_EQ(TQElementArena::slabBytesInUse(), slabsBefore);
}

TEST(TQElementArena, OnlyElementsAreMadeInIt)
{
    TQElementArena arena;
    // One sixteenth of a slab is the largest request served, bound included; one byte more throws.
    void *largest = arena.allocate(TQElementArena::kSlabBytes / 16);
    EXPECT_NE(largest, nullptr);
    TQElementArena::deallocate(largest);
    EXPECT_THROW(arena.allocate(TQElementArena::kSlabBytes / 16 + 1), TQInternalInconsistency);
    // A default-constructed allocator has no arena to take memory from, so it throws instead of
    // falling back to the heap.
    EXPECT_THROW(TQElementArena::Allocator<ArenaProbe>().allocate(1), TQInternalInconsistency)
        << "no arena named by makeShared";
}

} // namespace
