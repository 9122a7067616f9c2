/*
 * Hands the lock to one owner token at a time: m_mutex guards the token and its thread, and
 * waiters sleep on m_freed until release clears both.
 */
#include "render/engine/TQBusyLock.h"

#include "platform/TQInternalInconsistency.h"

TQBusyLock &TQBusyLock::sharedLock()
{
    static TQBusyLock lock;
    return lock;
}

void TQBusyLock::acquire(const void *owner)
{
    if (owner == nullptr)
        throw TQInternalInconsistency(QStringLiteral("TQBusyLock: the busy lock needs an owner"));
    std::unique_lock guard(m_mutex);
    if (m_owner != nullptr && m_ownerThread == std::this_thread::get_id())
        throw TQInternalInconsistency(QStringLiteral("TQBusyLock: the busy lock is not re-entrant"));
    m_freed.wait(guard, [this] { return m_owner == nullptr; });
    m_owner = owner;
    m_ownerThread = std::this_thread::get_id();
}

bool TQBusyLock::release(const void *owner)
{
    {
        std::lock_guard guard(m_mutex);
        // The token is compared, not the thread, so another thread may release for the same owner.
        if (owner == nullptr || m_owner != owner)
            return false;
        m_owner = nullptr;
        m_ownerThread = std::thread::id();
    }
    // One waiter is enough, as one can take the lock.
    m_freed.notify_one();
    return true;
}

const void *TQBusyLock::owner() const
{
    std::lock_guard guard(m_mutex);
    return m_owner;
}
