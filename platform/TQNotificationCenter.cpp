/*
 * Keeps a list of registrations under a mutex and delivers each notice by copying the matching
 * observers out, then calling them one by one with the mutex released. Each registration shares an
 * alive flag with those copies, which is how a removal reaches a delivery already in progress.
 */
#include "platform/TQNotificationCenter.h"

#include <algorithm>
#include <atomic>

TQNotificationCenter &TQNotificationCenter::defaultCenter()
{
    static TQNotificationCenter center;
    return center;
}

TQNotificationCenter::Token TQNotificationCenter::addObserver(const QString &name, const void *sender, Observer observer)
{
    std::lock_guard lock(m_mutex);
    // Tokens count up from 1, leaving 0 for a TQNotificationObservation that holds none.
    const Token token = m_nextToken++;
    m_registrations.push_back(
        {token, name, sender, std::move(observer), std::make_shared<std::atomic<bool>>(true)});
    return token;
}

void TQNotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                              [token](const Registration &registration) { return registration.token == token; });
    if (found == m_registrations.end())
        return;
    // Erasing alone would not reach the copies a running delivery holds, so the flag is cleared
    // too. This does not wait for a call already under way on another thread. An unknown or
    // already removed token changes nothing.
    found->alive->store(false);
    m_registrations.erase(found);
}

void TQNotificationCenter::postNotification(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    postNotification(TQNotification{name, sender, userInfo});
}

void TQNotificationCenter::postNotification(const TQNotification &notification)
{
    // Deliver outside the lock, to a snapshot, so observers may post, add or remove.
    std::vector<std::pair<Observer, std::shared_ptr<std::atomic<bool>>>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const Registration &registration : m_registrations) {
            const bool nameMatches = registration.name.isEmpty() || registration.name == notification.name;
            const bool senderMatches = registration.sender == nullptr || registration.sender == notification.object;
            if (nameMatches && senderMatches)
                targets.emplace_back(registration.observer, registration.alive);
        }
    }
    for (const auto &[observer, alive] : targets) {
        // Read just before each call, so an observer removed by an earlier one in this loop is
        // skipped. One added during the loop is not in the snapshot and first hears the next
        // notice.
        if (alive->load())
            observer(notification);
    }
}

std::size_t TQNotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_registrations.size();
}
