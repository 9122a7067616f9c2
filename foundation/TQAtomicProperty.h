#pragma once

#include "foundation/TQPropertyLock.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

// A property value that is read and written whole: a record, a string, a
// shared object reference or a scalar. Readers always see either the old or
// the new value, never a mix, even while another thread stores into the same
// object. Scalars are plain lock-free loads and stores; records that copy bit
// by bit are read without taking a lock (TQPropertyLock::readConsistent) and
// written under it; everything else is copied under the striped property
// lock.
enum class TQPropertyStorage {
    LockFreeScalar,
    BitwiseRecord,
    Locked,
};

template <class T>
constexpr TQPropertyStorage tqPropertyStorageFor()
{
    if constexpr (std::is_arithmetic_v<T>) {
        if constexpr (std::atomic<T>::is_always_lock_free)
            return TQPropertyStorage::LockFreeScalar;
    }
    if constexpr (std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T> && alignof(T) <= 8)
        return TQPropertyStorage::BitwiseRecord;
    return TQPropertyStorage::Locked;
}

template <class T, TQPropertyStorage = tqPropertyStorageFor<T>()>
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

    // f(value) under the lock, without a copy of the value: f must only read
    // and take no other lock (a weak reference is locked in place, say).
    template <class Read>
    auto read(Read f) const
    {
        TQPropertyLock::Guard guard(this);
        return f(std::as_const(m_value));
    }

    // The object a weak reference names, locked in place: no copy of the
    // reference is made and dropped, which would count twice more on the
    // object that the holders of the same reference share.
    auto lockReference() const
        requires requires(const T &reference) { reference.lock(); }
    {
        return read([](const T &reference) { return reference.lock(); });
    }

    // Out of line: inlined with an empty optional, GCC 12 warns of reading
    // the value that is not there while the two are swapped.
    [[gnu::noinline]] void store(T value)
    {
        // The old value is released outside the lock (it may free an object).
        {
            TQPropertyLock::Guard guard(this);
            std::swap(m_value, value);
        }
    }

    // Reads, changes and stores the value as one step (appending to a list
    // that other threads append to as well): change(value) gets a copy under
    // the lock and must take no other lock.
    template <class Change>
    void update(Change change)
    {
        std::optional<T> released;
        {
            TQPropertyLock::Guard guard(this);
            T changed = m_value;
            change(changed);
            std::swap(m_value, changed);
            released.emplace(std::move(changed));
        }
    }

private:
    T m_value{};
};

template <class T>
class TQAtomicProperty<T, TQPropertyStorage::BitwiseRecord>
{
public:
    TQAtomicProperty() : TQAtomicProperty(T{}) {}
    explicit TQAtomicProperty(const T &value) { storeWords(value); }

    TQAtomicProperty(const TQAtomicProperty &other) : TQAtomicProperty(other.load()) {}
    TQAtomicProperty &operator=(const TQAtomicProperty &other)
    {
        if (this != &other)
            store(other.load());
        return *this;
    }

    T load() const
    {
        Word words[kWordCount];
        TQPropertyLock::readConsistent(this, [&] { loadWords(words); });
        return valueOfWords(words);
    }

    void store(const T &value)
    {
        TQPropertyLock::Guard guard(this);
        storeWords(value);
    }

    // Reads, changes and stores the record as one step (one field of it, say):
    // change(value) must take no other lock.
    template <class Change>
    void update(Change change)
    {
        TQPropertyLock::Guard guard(this);
        Word words[kWordCount];
        loadWords(words);
        T value = valueOfWords(words);
        change(value);
        storeWords(value);
    }

private:
    // Words as wide as the record's size allows, so the property is no
    // larger than the record.
    using Word = std::conditional_t<sizeof(T) % 8 == 0, std::uint64_t,
                                    std::conditional_t<sizeof(T) % 4 == 0, std::uint32_t, std::uint8_t>>;
    static constexpr std::size_t kWordCount = (sizeof(T) + sizeof(Word) - 1) / sizeof(Word);

    void loadWords(Word (&words)[kWordCount]) const
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            words[i] = m_words[i].load(std::memory_order_relaxed);
    }

    static T valueOfWords(const Word (&words)[kWordCount])
    {
        T value;
        std::memcpy(static_cast<void *>(&value), words, sizeof(T));
        return value;
    }

    void storeWords(const T &value)
    {
        Word words[kWordCount] = {};
        std::memcpy(words, static_cast<const void *>(&value), sizeof(T));
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_words[i].store(words[i], std::memory_order_relaxed);
    }

    std::atomic<Word> m_words[kWordCount];
};

template <class T>
class TQAtomicProperty<T, TQPropertyStorage::LockFreeScalar>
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
