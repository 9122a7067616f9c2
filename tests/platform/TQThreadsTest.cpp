#include "platform/TQConcurrent.h"
#include "platform/TQMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(TQMainThread, RunsInlineOnTheMainThread)
{
    bool ran = false;
    TQMainThread::runBlockOnMainThread([&] {
        ran = true;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    EXPECT_TRUE(ran);
    TQMainThread::runBlockOnMainThread({}); // an empty block is not run
}

TEST(TQMainThread, WorkerHopRunsOnTheGuiThreadBeforeReturning)
{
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
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_TRUE(blockFinishedBeforeReturn);
}

TEST(TQConcurrent, VisitsEveryIndexExactlyOnce)
{
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(100000)}) {
        std::vector<std::atomic<int>> visits(count);
        TQConcurrent::concurrentFor(count, [&](std::size_t index) { visits[index].fetch_add(1); });
        for (std::size_t index = 0; index < count; ++index)
            ASSERT_EQ(visits[index].load(), 1) << "count " << count << " index " << index;
    }
}

TEST(TQConcurrent, NestedLoopsFinishAndExceptionsReachTheCaller)
{
    std::atomic<int> total{0};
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

} // namespace
