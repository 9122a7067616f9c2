#include "platform/TQConcurrent.h"

#include "platform/TQMainThread.h"
#include "platform/TQMemoryGuard.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// Shared between the caller and the pool tasks; a task that starts after the
// loop has finished finds no indices left and only drops its reference.
struct LoopState {
    std::function<void(std::size_t)> body;
    std::size_t count = 0;
    std::size_t batch = 1;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;

    void work()
    {
        for (;;) {
            const std::size_t first = next.fetch_add(batch);
            if (first >= count)
                return;
            const std::size_t last = std::min(count, first + batch);
            for (std::size_t index = first; index < last; ++index) {
                try {
                    body(index);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!failure)
                        failure = std::current_exception();
                }
            }
            if (done.fetch_add(last - first) + (last - first) == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

// The loops' own threads. Qt does work of its own on its global pool (a
// progress bar's paint, an image scaled) and waits for it on the main
// thread; behind a document's decoding it would wait for seconds. The
// threads are stopped when the application object goes, as Qt stops those
// of its own pool. The pool itself is never destroyed: a process that exits
// without its application object (a death test's std::exit, a pool thread
// the system refused to start for want of address space) would otherwise
// wait in the pool's destructor for a task no thread will ever run.
QThreadPool &concurrentLoopPool()
{
    static QThreadPool *const pool = new QThreadPool;
    static const bool stoppedWithTheApplication = (qAddPostRoutine([] { pool->waitForDone(); }), true);
    (void)stoppedWithTheApplication;
    return *pool;
}

} // namespace

void TQConcurrent::concurrentFor(std::size_t count, const std::function<void(std::size_t)> &body)
{
    concurrentFor_afterCallerRuns(count, body, nullptr);
}

void TQConcurrent::concurrentFor_afterCallerRuns(std::size_t count, const std::function<void(std::size_t)> &body,
                                                 const std::function<void()> &callerWork)
{
    if (count == 0 || !body) {
        if (callerWork)
            callerWork();
        return;
    }
    QThreadPool *pool = &concurrentLoopPool();
    const int helpers = std::max(0, pool->maxThreadCount() - 1);
    // The caller's own work comes first; a loop of one index or without
    // helpers then runs on the caller.
    if ((count == 1 && !callerWork) || helpers == 0) {
        if (callerWork)
            callerWork();
        for (std::size_t index = 0; index < count; ++index)
            body(index);
        return;
    }

    auto state = std::make_shared<LoopState>();
    state->body = body;
    state->count = count;
    // Small batches keep the threads balanced without an atomic per index.
    const std::size_t workers = std::size_t(helpers) + 1;
    state->batch = std::clamp<std::size_t>(count / (workers * 16), 1, 1024);

    // While the caller is busy with its own work, the helpers take every index.
    const std::size_t callerTakes = callerWork ? 0 : 1;
    const int tasks = int(std::min<std::size_t>(std::size_t(helpers), count - callerTakes));
    // A helper that cannot be started (no memory for its task) leaves its
    // share to the others and the caller: the loop still finishes, and the
    // state its tasks refer to outlives them.
    TQMemoryGuard::attempt([&] {
        for (int task = 0; task < tasks; ++task)
            pool->start([state] { state->work(); });
    });
    std::exception_ptr callerFailure;
    if (callerWork) {
        try {
            callerWork();
        } catch (...) {
            callerFailure = std::current_exception();
        }
    }
    state->work();

    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done.load() == state->count; });
    if (callerFailure)
        std::rethrow_exception(callerFailure);
    if (state->failure)
        std::rethrow_exception(state->failure);
}

int TQConcurrent::maximumThreadCount()
{
    return concurrentLoopPool().maxThreadCount();
}

void TQConcurrent::setMaximumThreadCount(int count)
{
    concurrentLoopPool().setMaxThreadCount(std::max(1, count));
}

void TQConcurrent::finishWorkerThreads()
{
    // A task may wait for a block it gave the main thread: the main thread
    // runs them between short waits instead of waiting once for all.
    constexpr int kWorkerWaitMilliseconds = 10;
    const bool runsMainThreadBlocks = QCoreApplication::instance() != nullptr && TQMainThread::isMainThread();
    for (QThreadPool *pool : {QThreadPool::globalInstance(), &concurrentLoopPool()}) {
        if (pool == nullptr)
            continue;
        while (!pool->waitForDone(kWorkerWaitMilliseconds)) {
            if (runsMainThreadBlocks)
                QCoreApplication::sendPostedEvents();
        }
    }
}
