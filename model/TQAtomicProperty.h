#pragma once

#include "model/TQPropertyLock.h"

#include <atomic>
#include <type_traits>
#include <utility>

// A property value that is read and written whole: a record, a string, a
// shared object reference or a scalar. Readers always see either the old or
// the new value, never a mix, even while another thread stores into the same
// object. Scalars are plain lock-free loads and stores; everything else is
// copied under the striped property lock.
template <class T, bool = std::is_arithmetic_v<T>>
struct TQIsLockFreeScalar : std::false_type {
};

template <class T>
struct TQIsLockFreeScalar<T, true> : std::bool_constant<std::atomic<T>::is_always_lock_free> {
};

template <class T, bool = TQIsLockFreeScalar<T>::value>
class TQAtomicProperty
{
public:
    TQAtomicProperty() = default;
    explicit TQAtomicProperty(T value) : m_value(std::move(value)) {}

    TQAtomicProperty(const TQAtomicProperty &other) : m_value(other.load()) {}
    TQAtomicProperty &operator=(const TQAtomicProperty &other)
    {
        if (this != &other)
            store(other.load());
        return *this;
    }

    T load() const
    {
        TQPropertyLock::Guard guard(this);
        return m_value;
    }

    void store(T value)
    {
        // The old value is released outside the lock (it may free an object).
        {
            TQPropertyLock::Guard guard(this);
            std::swap(m_value, value);
        }
    }

private:
    T m_value{};
};

template <class T>
class TQAtomicProperty<T, true>
{
public:
    TQAtomicProperty() = default;
    explicit TQAtomicProperty(T value) : m_value(value) {}

    TQAtomicProperty(const TQAtomicProperty &other) : m_value(other.load()) {}
    TQAtomicProperty &operator=(const TQAtomicProperty &other)
    {
        store(other.load());
        return *this;
    }

    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value{};
};
