// Work started on the pool and waited for later: it runs exactly once,
// whoever runs it, a wait never depends on a free pool thread, and what the
// work throws reaches the waiter.
#include "render/atoms_bonds/TQRecordWriteTask.h"

#include "platform/TQConcurrent.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(RecordWriteTask, RunsOnceAndItsWritesAreSeenAfterTheWait)
{
    std::vector<int> written(100000, 0);
    std::atomic<int> runs{0};
    TQRecordWriteTask task;
    EXPECT_FALSE(task.isPending());
    task.start([&] {
        ++runs;
        // A concurrent loop of its own, from whichever thread runs it.
        TQConcurrent::concurrentFor(written.size(), [&](std::size_t i) { written[i] = int(i) * 3; });
    });
    EXPECT_TRUE(task.isPending());
    task.wait();
    EXPECT_FALSE(task.isPending());
    EXPECT_EQ(runs.load(), 1);
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(written[i], int(i) * 3) << i;
    task.wait();
    EXPECT_EQ(runs.load(), 1);
}

// Every pool thread is held until the wait has returned: the waiter must run
// the work itself.
TEST(RecordWriteTask, AWaitWithEveryPoolThreadTakenRunsTheWorkItself)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> holding{0};
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([&] {
            ++holding;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        });
    while (holding.load() < pool->maxThreadCount())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::thread::id ranOn;
    TQRecordWriteTask task;
    task.start([&] { ranOn = std::this_thread::get_id(); });
    task.wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    pool->waitForDone();
}

TEST(RecordWriteTask, WhatTheWorkThrowsReachesTheWaiterOnce)
{
    TQRecordWriteTask task;
    task.start([] { throw std::runtime_error("no room for the records"); });
    EXPECT_THROW(task.wait(), std::runtime_error);
    EXPECT_FALSE(task.isPending());
    EXPECT_NO_THROW(task.wait());
}

TEST(RecordWriteTask, DestroyingOrRestartingAStartedTaskWaitsForItsWork)
{
    std::atomic<int> finished{0};
    const auto slowWork = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++finished;
    };
    {
        TQRecordWriteTask task;
        task.start(slowWork);
    }
    EXPECT_EQ(finished.load(), 1);
    TQRecordWriteTask task;
    task.start(slowWork);
    task.start(slowWork);
    EXPECT_EQ(finished.load(), 2);
    task.wait();
    EXPECT_EQ(finished.load(), 3);
}

} // namespace
