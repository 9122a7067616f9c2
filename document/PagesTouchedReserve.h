#pragma once

#include "platform/TQConcurrent.h"
#include "platform/TQMemoryPages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Room in a vector for a large number of elements, its new pages touched
// first on all cores, so that the one thread that then fills the vector in
// order does not stop at a page fault every few kilobytes. Small reservations
// are made as usual, and at most maximumTouched bytes are touched: a count
// read from a file is a hint that the file may overstate.
// Brings in the pages of raw memory on all cores, a megabyte a task, what
// they hold left unspecified: where the system cannot bring them in at once,
// they are written over with zeros.
inline void touchPagesConcurrently(void *memory, std::size_t bytes)
{
    constexpr std::size_t kBytesPerTask = std::size_t(1) << 20;
    auto *room = static_cast<unsigned char *>(memory);
    const std::size_t tasks = TQConcurrent::chunkCount(bytes, kBytesPerTask);
    TQConcurrent::concurrentForEvenChunks(bytes, tasks, [room](std::size_t, std::size_t begin, std::size_t end) {
        if (!TQMemoryPages::populateForWriting(room + begin, end - begin))
            std::memset(room + begin, 0, end - begin);
    });
}

template <class T>
void reserveWithPagesTouched(std::vector<T> &vector, std::size_t count, std::size_t maximumTouched = SIZE_MAX)
{
    constexpr std::size_t kTouchedFromBytes = std::size_t(4) << 20;
    vector.reserve(count);
    const std::size_t bytes = std::min((vector.capacity() - vector.size()) * sizeof(T), maximumTouched);
    if (bytes < kTouchedFromBytes)
        return;
    // Past the elements, the storage is raw memory: writing it constructs
    // nothing, and the vector's own writes follow.
    touchPagesConcurrently(vector.data() + vector.size(), bytes);
}
