#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The process-wide flag that serialises OpenGL work: one holder at a time,
// named by an owner token (the engine). Not re-entrant: the thread that holds
// it must not ask for it again (that would wait forever, so it throws). No
// fairness is promised between waiters.
//
// Only the owner can free it: a release by anyone else, or of a free lock,
// changes nothing. A caller that may release twice (around a thumbnail,
// which already released) so cannot free a lock another engine took in
// between.
class TQBusyLock
{
public:
    // The one lock of the process.
    static TQBusyLock &sharedLock();

    TQBusyLock() = default;
    TQBusyLock(const TQBusyLock &) = delete;
    TQBusyLock &operator=(const TQBusyLock &) = delete;

    // Blocks until the lock is free, then gives it to the owner (not null).
    // Throws TQInternalInconsistency when the calling thread already holds it.
    void acquire(const void *owner);
    // Frees the lock when the owner holds it; answers whether it did.
    bool release(const void *owner);

    const void *owner() const;
    bool isHeld() const { return owner() != nullptr; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    const void *m_owner = nullptr;
    std::thread::id m_ownerThread;
};
