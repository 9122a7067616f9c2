/*
 * Asks the kernel through madvise to bring in the pages of a range, in one request or in chunks
 * that each make their own. One flag shared by every call stops the asking once the kernel has
 * answered that it does not know the request.
 */
#include "platform/TQMemoryPages.h"

#include "platform/TQConcurrent.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// Cleared the first time the system refuses the request it does not know,
// so later ranges do not ask again.
std::atomic<bool> memoryPagesPopulateKnown{true};

} // namespace

bool TQMemoryPages::populateForWriting(void *memory, std::size_t bytes)
{
    if (memory == nullptr || bytes == 0 || !memoryPagesPopulateKnown.load(std::memory_order_relaxed))
        return false;
    const std::uintptr_t page = pageSize();
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    // The range is widened to whole pages, as madvise needs a page-aligned start. With 4096-byte
    // pages, 4000 bytes at address 5000 give first 4096 and end 12288, which is two pages.
    const std::uintptr_t first = start / page * page;
    const std::uintptr_t end = (start + bytes + page - 1) / page * page;
    if (::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE) == 0)
        return true;
    // Other errors fail this range alone and leave the flag set, so later ranges still ask.
    if (errno == EINVAL)
        memoryPagesPopulateKnown.store(false, std::memory_order_relaxed);
    return false;
}

std::size_t TQMemoryPages::pageSize()
{
    static const std::size_t size = [] {
        const long reported = sysconf(_SC_PAGESIZE);
        return reported > 0 ? std::size_t(reported) : std::size_t(4096);
    }();
    return size;
}

bool TQMemoryPages::populateConcurrently(void *memory, std::size_t bytes)
{
    constexpr std::size_t kBytesPerTask = std::size_t(1) << 20;
    auto *room = static_cast<unsigned char *>(memory);
    std::atomic<bool> populated{true};
    TQConcurrent::concurrentForChunksOf(bytes, kBytesPerTask, [&](std::size_t, std::size_t begin, std::size_t end) {
        // A failed chunk only clears the shared result; it does not ask the others to stop.
        if (!populateForWriting(room + begin, end - begin))
            populated.store(false, std::memory_order_relaxed);
    });
    return populated.load(std::memory_order_relaxed);
}
