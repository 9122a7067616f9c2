#pragma once

#include <cstddef>

// Pages of fresh memory made resident before they are written. A page of a
// new anonymous mapping otherwise comes in at the first write to it, one
// fault at a time; on a virtual machine each fault is a trip through the
// host, and writing a few hundred megabytes of records spends most of its
// time there. One request for a whole range has the system bring every page
// in at once.
class TQMemoryPages
{
public:
    // Makes the pages under [memory, memory + bytes) resident and writable
    // without changing what they hold. False where the system cannot (an
    // older kernel): the pages then come in as they are first written, as
    // before. The memory must be mapped writable, and shared with no one
    // (the pages of the range's edges may hold other data: it is kept).
    static bool populateForWriting(void *memory, std::size_t bytes);
    // The same on all cores, a megabyte a task.
    static bool populateConcurrently(void *memory, std::size_t bytes);
    // The system's page size in bytes.
    static std::size_t pageSize();
};
