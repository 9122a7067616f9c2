/*
 * Runs one piece of work on a pool thread or on the waiting thread, whichever sets the claimed
 * flag first. The task and the pool's lambda share ownership of the State, so a pool job that gets
 * its turn after the wait has ended still finds it, sees the claim and returns.
 */
#include "render/atoms_bonds/TQRecordWriteTask.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

struct TQRecordWriteTask::State {
    std::function<void()> work;
    std::atomic<bool> claimed{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;

    // Runs the work unless the other side has claimed it; true when this
    // call ran it.
    bool runIfUnclaimed()
    {
        if (claimed.exchange(true))
            return false;
        try {
            work();
        } catch (...) {
            // Stored before done is set under the mutex, so a waiter that has seen done can read
            // it without a lock.
            failure = std::current_exception();
        }
        // The work's captures go with it, on the thread that ran it.
        work = nullptr;
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
        return true;
    }

    void waitUntilDone()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }
};

// An exception from the work is not rethrown here, unlike in wait.
TQRecordWriteTask::~TQRecordWriteTask()
{
    if (!m_state)
        return;
    m_state->runIfUnclaimed();
    m_state->waitUntilDone();
}

void TQRecordWriteTask::start(std::function<void()> work)
{
    if (m_state) {
        m_state->runIfUnclaimed();
        m_state->waitUntilDone();
    }
    m_state = std::make_shared<State>();
    m_state->work = std::move(work);
    QThreadPool::globalInstance()->start([state = m_state] { state->runIfUnclaimed(); });
}

void TQRecordWriteTask::wait()
{
    if (!m_state)
        return;
    // Taken out of the member first, so the task is no longer pending even when the failure is
    // rethrown.
    const std::shared_ptr<State> state = std::move(m_state);
    if (!state->runIfUnclaimed())
        state->waitUntilDone();
    if (state->failure)
        std::rethrow_exception(state->failure);
}
