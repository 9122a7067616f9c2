#pragma once

#include <mutex>
#include <utility>

// Base of objects whose properties are atomic: each property is read and
// written whole under one lock of the object, so a reader on another thread
// never sees half of a record or a string.
class TQLockedProperties
{
public:
    TQLockedProperties() = default;
    TQLockedProperties(const TQLockedProperties &) = delete;
    TQLockedProperties &operator=(const TQLockedProperties &) = delete;

protected:
    template <class T>
    T locked(const T &member) const
    {
        std::lock_guard lock(m_propertyMutex);
        return member;
    }
    template <class T>
    void lockedSet(T &member, T value)
    {
        std::lock_guard lock(m_propertyMutex);
        std::swap(member, value);
    }
    // For reading or writing several properties as one step.
    std::mutex &propertyMutex() const { return m_propertyMutex; }

private:
    mutable std::mutex m_propertyMutex;
};
