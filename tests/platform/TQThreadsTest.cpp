/*
 * Tests running a block on the main thread and spreading loops over a thread pool. Blocks and loop
 * bodies record into captured variables, atomics where several threads touch them, and the test
 * checks the record once the call has returned. The loop tests count visits per index, follow
 * exceptions back to the caller and check how ranges are cut into chunks. Waits that depend on a
 * pool thread have a ten-second limit, so a pool that never helps gives a failed check and not a
 * hang.
 */
#include "platform/TQConcurrent.h"
#include "platform/TQMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(TQMainThread, RunsInlineOnTheMainThread)
{
    bool ran = false;
    // The flag is a plain bool read right after the call, so the block must have run before the
    // call returns.
    TQMainThread::runBlockOnMainThread([&] {
        ran = true;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    EXPECT_TRUE(ran);
    TQMainThread::runBlockOnMainThread({}); // an empty block is not run
}

TEST(TQMainThread, WorkerHopRunsOnTheGuiThreadBeforeReturning)
{
    // Only this flag is polled across threads, so it is atomic. The plain bools are read after
    // join(), which makes the other threads' writes visible.
    std::atomic<bool> workerDone{false};
    bool ranOnMainThread = false;
    bool blockFinishedBeforeReturn = false;
    std::thread worker([&] {
        bool blockRan = false;
        TQMainThread::runBlockOnMainThread([&] {
            ranOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            blockRan = true;
        });
        blockFinishedBeforeReturn = blockRan;
        workerDone = true;
    });
    // The worker waits for a block that runs on this thread, so this thread has to keep processing
    // events. Joining first would leave each thread waiting for the other. Each pass handles
    // events for at most 10 ms before looking at the flag again.
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_TRUE(blockFinishedBeforeReturn);
}

TEST(TQConcurrent, VisitsEveryIndexExactlyOnce)
{
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(100000)}) {
        // Atomics can be neither copied nor moved, so the vector gets its full size at
        // construction. Every counter starts at 0, and a skipped index would show as 0, a repeated
        // one as 2 or more.
        std::vector<std::atomic<int>> visits(count);
        TQConcurrent::concurrentFor(count, [&](std::size_t index) { visits[index].fetch_add(1); });
        for (std::size_t index = 0; index < count; ++index)
            ASSERT_EQ(visits[index].load(), 1) << "count " << count << " index " << index;
    }
}

TEST(TQConcurrent, NestedLoopsFinishAndExceptionsReachTheCaller)
{
    std::atomic<int> total{0};
    // Each of the 16 outer iterations starts a loop of 16 from inside the pool, 256 increments in
    // all. The inner loops must finish even when the outer one already occupies the threads.
    TQConcurrent::concurrentFor(16, [&](std::size_t) {
        TQConcurrent::concurrentFor(16, [&](std::size_t) { total.fetch_add(1); });
    });
    EXPECT_EQ(total.load(), 256);

    EXPECT_THROW(TQConcurrent::concurrentFor(100, [](std::size_t index) {
                     if (index == 42)
                         throw std::runtime_error("bad item");
                 }),
                 std::runtime_error);
}

// Running out of memory in an iteration on a pool thread ends neither that
// thread nor the program: the loop finishes every index and the caller
// receives the std::bad_alloc.
TEST(TQConcurrent, AnAllocationFailureOnAPoolThreadReachesTheCaller)
{
    // With one thread the caller would run all the indexes itself, and the failure on another
    // thread could not be produced.
    if (TQConcurrent::maximumThreadCount() < 2)
        GTEST_SKIP() << "no pool thread besides the caller";
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> visited{0};
    std::atomic<bool> thrownOnPoolThread{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    EXPECT_THROW(TQConcurrent::concurrentFor(64,
                                             [&](std::size_t) {
                                                 // Counted before the throw, so the failing index is
                                                 // included in the 64 expected below.
                                                 visited.fetch_add(1);
                                                 if (std::this_thread::get_id() != caller) {
                                                     // exchange returns the previous value, so exactly
                                                     // one pool iteration sees false and throws. Later
                                                     // ones return normally.
                                                     if (!thrownOnPoolThread.exchange(true))
                                                         throw std::bad_alloc();
                                                     return;
                                                 }
                                                 // The caller leaves indexes to the pool until one fails there.
                                                 while (!thrownOnPoolThread && std::chrono::steady_clock::now() < deadline)
                                                     std::this_thread::yield();
                                             }),
                 std::bad_alloc);
    EXPECT_TRUE(thrownOnPoolThread.load());
    EXPECT_EQ(visited.load(), 64);
}

// The caller's own work runs on the calling thread, once, beside the loop:
// with helpers, an index of the loop finishes while the caller's work waits
// for it. Every index is visited once, and a failure of the caller's work
// reaches it only after the loop is done.
TEST(TQConcurrent, TheCallersOwnWorkRunsOnItBesideTheLoop)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(100000)}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> visits(count);
        std::atomic<bool> firstDone{false};
        int callerRuns = 0;
        bool callerOnItsThread = false;
        bool sawTheLoopMeanwhile = false;
        TQConcurrent::concurrentFor_afterCallerRuns(
            count,
            [&](std::size_t index) {
                visits[index].fetch_add(1);
                firstDone.store(true);
            },
            [&] {
                ++callerRuns;
                callerOnItsThread = std::this_thread::get_id() == caller;
                // Without an index or a helper thread nothing could set firstDone during this
                // wait, and it would use up the full ten seconds.
                if (count == 0 || TQConcurrent::maximumThreadCount() < 2)
                    return;
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!firstDone.load() && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
                sawTheLoopMeanwhile = firstDone.load();
            });
        EXPECT_EQ(callerRuns, 1);
        EXPECT_TRUE(callerOnItsThread);
        // The same condition as the early return in the caller's work, since the flag is left
        // false there.
        if (count > 0 && TQConcurrent::maximumThreadCount() >= 2) {
            EXPECT_TRUE(sawTheLoopMeanwhile);
        }
        for (std::size_t index = 0; index < count; ++index)
            ASSERT_EQ(visits[index].load(), 1) << "index " << index;
    }

    std::atomic<int> visited{0};
    EXPECT_THROW(TQConcurrent::concurrentFor_afterCallerRuns(
                     1000, [&](std::size_t) { visited.fetch_add(1); },
                     [] { throw std::runtime_error("caller failed"); }),
                 std::runtime_error);
    // The caller's work throws straight away, yet all 1000 indexes have been visited by the time
    // the exception arrives.
    EXPECT_EQ(visited.load(), 1000);
}

// Each chunk's (begin, end) by chunk number, as the loop handed them out.
template <class Run>
std::vector<std::pair<std::size_t, std::size_t>> chunksHandedOut(std::size_t chunks, Run run)
{
    // The starting pair {1, 0} has its begin after its end, so a chunk that was never handed out
    // fails the begin <= end check in expectChunksTile.
    std::vector<std::pair<std::size_t, std::size_t>> ranges(chunks, {1, 0});
    // Chunks may arrive on several threads at once. Each writes its own element and the vector
    // keeps its size, so no lock is needed, and at() rejects a chunk number outside the expected
    // count.
    run([&](std::size_t chunk, std::size_t begin, std::size_t end) { ranges.at(chunk) = {begin, end}; });
    return ranges;
}

// The chunks follow one another in index order and cover [0, count) once.
void expectChunksTile(const std::vector<std::pair<std::size_t, std::size_t>> &ranges, std::size_t count)
{
    // Carries the end of the previous chunk. With no chunks it stays 0, which is right for a count
    // of 0. An empty chunk passes too, as evenChunkCount gives at least one chunk even for
    // nothing.
    std::size_t next = 0;
    for (const auto &[begin, end] : ranges) {
        EXPECT_EQ(begin, next);
        EXPECT_LE(begin, end);
        next = end;
    }
    EXPECT_EQ(next, count);
}

TEST(TQConcurrent, ChunksTileTheIndexesInOrder)
{
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(4095), std::size_t(4096),
                                    std::size_t(4097), std::size_t(100003)}) {
        SCOPED_TRACE(count);
        const std::size_t sized = TQConcurrent::chunkCount(count, 4096);
        // The division rounds up: 0 gives 0 chunks, 4096 gives 8191 / 4096 = 1, and 4097 gives
        // 8192 / 4096 = 2, the second holding one index.
        EXPECT_EQ(sized, (count + 4095) / 4096);
        const auto sizedRanges = chunksHandedOut(sized, [&](const auto &body) {
            TQConcurrent::concurrentForChunksOf(count, 4096, body);
        });
        expectChunksTile(sizedRanges, count);
        for (const auto &[begin, end] : sizedRanges)
            EXPECT_LE(end - begin, 4096u);

        const std::size_t even = TQConcurrent::evenChunkCount(count, 1000, 64);
        EXPECT_GE(even, 1u);
        EXPECT_LE(even, 64u);
        // Between the limits of 1 and 64 the number is count / 1000 rounded down, so 4095, 4096
        // and 4097 all give 4. The counts 0, 1 and 100003 are held to the two limits alone.
        if (count >= 2000 && count < 64000) {
            EXPECT_EQ(even, count / 1000);
        }
        expectChunksTile(chunksHandedOut(even, [&](const auto &body) {
                             TQConcurrent::concurrentForEvenChunks(count, even, body);
                         }),
                         count);
    }
}

} // namespace
