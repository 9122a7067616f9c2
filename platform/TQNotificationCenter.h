#pragma once

#include "platform/TQNotification.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Named notices delivered synchronously, on the posting thread, to every
// observer registered for the name (or for all names) and for the sender (or
// for any sender). Observers are removed by the token they were given; an
// observer removed while a notice is being delivered is not called again, and
// an observer may remove itself or others from inside its callback.
class TQNotificationCenter
{
public:
    using Observer = std::function<void(const TQNotification &)>;
    using Token = std::uint64_t;

    static TQNotificationCenter &defaultCenter();

    // An empty name observes every notice; a null sender observes every sender.
    Token addObserver(const QString &name, const void *sender, Observer observer);
    void removeObserver(Token token);

    void postNotification(const QString &name, const void *sender, const QVariantMap &userInfo = {});
    void postNotification(const TQNotification &notification);

    std::size_t observerCount() const;

private:
    struct Registration {
        Token token;
        QString name;
        const void *sender;
        Observer observer;
        std::shared_ptr<std::atomic<bool>> alive;
    };

    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    Token m_nextToken = 1;
};

// Removes its observer when it goes out of scope.
class TQNotificationObservation
{
public:
    TQNotificationObservation() = default;
    TQNotificationObservation(TQNotificationCenter &center, TQNotificationCenter::Token token)
        : m_center(&center), m_token(token)
    {
    }
    TQNotificationObservation(TQNotificationObservation &&other) noexcept { *this = std::move(other); }
    TQNotificationObservation &operator=(TQNotificationObservation &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_center = std::exchange(other.m_center, nullptr);
            m_token = std::exchange(other.m_token, 0);
        }
        return *this;
    }
    TQNotificationObservation(const TQNotificationObservation &) = delete;
    TQNotificationObservation &operator=(const TQNotificationObservation &) = delete;
    ~TQNotificationObservation() { reset(); }

    void reset()
    {
        if (m_center != nullptr)
            m_center->removeObserver(m_token);
        m_center = nullptr;
        m_token = 0;
    }

private:
    TQNotificationCenter *m_center = nullptr;
    TQNotificationCenter::Token m_token = 0;
};
