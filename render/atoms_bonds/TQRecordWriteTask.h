#pragma once

#include <functional>
#include <memory>

// One piece of work started on the global thread pool while the starting
// thread goes on, and waited for later. Whichever comes first runs it: a
// pool thread, or the waiter itself when the work has not begun by then, so
// a wait never hangs on a pool whose threads are all taken. The work may run
// concurrent loops of its own. Destroying a started task waits for it.
class TQRecordWriteTask
{
public:
    TQRecordWriteTask() = default;
    ~TQRecordWriteTask();
    TQRecordWriteTask(const TQRecordWriteTask &) = delete;
    TQRecordWriteTask &operator=(const TQRecordWriteTask &) = delete;

    // Starts the work; a task still running is waited for first.
    void start(std::function<void()> work);
    // Started and not yet waited for.
    bool isPending() const { return m_state != nullptr; }
    // Returns once the work has run; rethrows what it threw. Nothing when
    // no work is pending.
    void wait();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
