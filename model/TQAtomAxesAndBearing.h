#pragma once

#include "foundation/MatrixMath.h"
#include "foundation/ValueRecords.h"
#include "foundation/TQPropertyLock.h"

#include <atomic>
#include <cstring>

// The values of an atom that most atoms hold at their defaults: the end
// points of its ellipsoid semi-axes, in cell fractions (xpa) and in the view
// (orthoAxes), and its label's bearing. Only atoms with other values (an
// ellipsoid, a cell copy, a placed label) hold a block of their own; the rest
// point at a shared block of identity ends (a new atom) or at none (the root
// state, all zero). Reads and writes are whole: those two are read without
// a lock, an atom's own block under the property lock.
struct TQAtomAxesAndBearing {
    MatrixRec xpa{};
    MatrixRec orthoAxes{};
    double labelBearing = 0.0;

    bool sameAs(const TQAtomAxesAndBearing &other) const
    {
        return std::memcmp(&xpa, &other.xpa, sizeof xpa) == 0 &&
               std::memcmp(&orthoAxes, &other.orthoAxes, sizeof orthoAxes) == 0 &&
               std::memcmp(&labelBearing, &other.labelBearing, sizeof labelBearing) == 0;
    }

    // A new atom's: identity ends, bearing 0.
    static const TQAtomAxesAndBearing &newAtomValues()
    {
        static const TQAtomAxesAndBearing values{matrixIdentity(), matrixIdentity(), 0.0};
        return values;
    }
};

class TQAtomAxesAndBearingProperty
{
public:
    TQAtomAxesAndBearingProperty() = default;
    TQAtomAxesAndBearingProperty(const TQAtomAxesAndBearingProperty &other) { store(other.load()); }
    TQAtomAxesAndBearingProperty &operator=(const TQAtomAxesAndBearingProperty &other)
    {
        if (this != &other)
            store(other.load());
        return *this;
    }
    ~TQAtomAxesAndBearingProperty()
    {
        if (owned())
            delete m_values.load(std::memory_order_relaxed);
    }

    TQAtomAxesAndBearing load() const
    {
        if (const TQAtomAxesAndBearing *shared = sharedValues())
            return *shared;
        TQPropertyLock::Guard guard(this);
        return current();
    }

    template <class T>
    T get(T TQAtomAxesAndBearing::*field) const
    {
        if (const TQAtomAxesAndBearing *shared = sharedValues())
            return shared->*field;
        TQPropertyLock::Guard guard(this);
        return current().*field;
    }

    template <class T>
    void set(T TQAtomAxesAndBearing::*field, const T &value)
    {
        TQAtomAxesAndBearing *released = nullptr;
        {
            TQPropertyLock::Guard guard(this);
            TQAtomAxesAndBearing changed = current();
            changed.*field = value;
            released = replace(changed);
        }
        delete released;
    }

    void store(const TQAtomAxesAndBearing &values)
    {
        TQAtomAxesAndBearing *released = nullptr;
        {
            TQPropertyLock::Guard guard(this);
            released = replace(values);
        }
        delete released;
    }

private:
    static TQAtomAxesAndBearing *newAtomBlock()
    {
        // Never written: holders with other values own a block.
        static TQAtomAxesAndBearing block = TQAtomAxesAndBearing::newAtomValues();
        return &block;
    }

    static const TQAtomAxesAndBearing &zeroValues()
    {
        static const TQAtomAxesAndBearing zero{};
        return zero;
    }

    // The values when they are one of the two that never change (most atoms
    // hold them), read without the lock; null when the atom owns a block,
    // which changes in place under the lock.
    const TQAtomAxesAndBearing *sharedValues() const
    {
        TQAtomAxesAndBearing *values = m_values.load(std::memory_order_acquire);
        if (values == nullptr)
            return &zeroValues();
        return values == newAtomBlock() ? values : nullptr;
    }

    bool owned() const { return owned(m_values.load(std::memory_order_relaxed)); }
    TQAtomAxesAndBearing current() const
    {
        TQAtomAxesAndBearing *values = m_values.load(std::memory_order_relaxed);
        return values ? *values : TQAtomAxesAndBearing();
    }

    // Under the lock; answers the block to free once the lock is released.
    TQAtomAxesAndBearing *replace(const TQAtomAxesAndBearing &values)
    {
        const bool zero = values.sameAs(TQAtomAxesAndBearing());
        TQAtomAxesAndBearing *held = m_values.load(std::memory_order_relaxed);
        if (zero || values.sameAs(TQAtomAxesAndBearing::newAtomValues())) {
            m_values.store(zero ? nullptr : newAtomBlock(), std::memory_order_release);
            return owned(held) ? held : nullptr;
        }
        if (owned(held))
            *held = values;
        else
            m_values.store(new TQAtomAxesAndBearing(values), std::memory_order_release);
        return nullptr;
    }

    static bool owned(const TQAtomAxesAndBearing *values) { return values != nullptr && values != newAtomBlock(); }

    // Null (all zero), the shared block of a new atom, or the atom's own.
    std::atomic<TQAtomAxesAndBearing *> m_values{nullptr};
};
