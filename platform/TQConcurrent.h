#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

// The program's one concurrent loop: runs body(index) for every index in
// [0, count) on a thread pool of its own and returns when all have run. Each
// iteration must write only its own slot; no ordering between iterations is
// promised. The calling thread takes part, so a loop started from a pool thread
// cannot starve. The first exception thrown by an iteration is rethrown on the
// caller after the loop has finished.
class TQConcurrent
{
public:
    static void concurrentFor(std::size_t count, const std::function<void(std::size_t index)> &body);

    // The same loop over runs of indexes: body(chunk, begin, end) for each
    // chunk [begin, end) of [0, count), chunk numbers counting from 0 in
    // index order, so per-chunk results taken in chunk order are those of
    // one pass. Chunks of `size` indexes (the last may be shorter):
    static std::size_t chunkCount(std::size_t count, std::size_t size) { return (count + size - 1) / size; }
    template <class Body>
    static void concurrentForChunksOf(std::size_t count, std::size_t size, const Body &body)
    {
        concurrentFor(chunkCount(count, size), [&](std::size_t chunk) {
            body(chunk, chunk * size, std::min(count, (chunk + 1) * size));
        });
    }
    // Or `chunks` chunks of near-equal length, at least one, at most
    // maximumChunks of at least minimumSize indexes each where count allows:
    static std::size_t evenChunkCount(std::size_t count, std::size_t minimumSize, std::size_t maximumChunks)
    {
        return std::clamp<std::size_t>(count / minimumSize, 1, maximumChunks);
    }
    template <class Body>
    static void concurrentForEvenChunks(std::size_t count, std::size_t chunks, const Body &body)
    {
        concurrentFor(chunks, [&](std::size_t chunk) { body(chunk, count * chunk / chunks, count * (chunk + 1) / chunks); });
    }

    // The same loop while the calling thread first does work of its own that
    // must stay on it (a GL call): the pool starts on the indices, the caller
    // joins in when its work is done. An exception of the caller's work is
    // rethrown after the loop.
    static void concurrentFor_afterCallerRuns(std::size_t count, const std::function<void(std::size_t index)> &body,
                                              const std::function<void()> &callerWork);
    template <class Body>
    static void concurrentForChunksOf_afterCallerRuns(std::size_t count, std::size_t size, const Body &body,
                                                      const std::function<void()> &callerWork)
    {
        concurrentFor_afterCallerRuns(
            chunkCount(count, size),
            [&](std::size_t chunk) { body(chunk, chunk * size, std::min(count, (chunk + 1) * size)); }, callerWork);
    }

    // Worker threads the loop may use besides the caller (its pool's size).
    static int maximumThreadCount();
    static void setMaximumThreadCount(int count);

    // Waits for every task of the global pool and ends its threads, so that
    // nothing they hold (their per-thread storage among it) outlives the
    // application object. Blocks a task hands to the main thread meanwhile
    // run there. Called by a process before its application object goes;
    // later tasks start threads again.
    static void finishWorkerThreads();
};
