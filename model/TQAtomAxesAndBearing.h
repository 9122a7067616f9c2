#pragma once

#include "foundation/MatrixMath.h"
#include "foundation/ValueRecords.h"
#include "model/TQPropertyLock.h"

#include <cstring>

// The values of an atom that most atoms hold at their defaults: the end
// points of its ellipsoid semi-axes, in cell fractions (xpa) and in the view
// (orthoAxes), and its label's bearing. Only atoms with other values (an
// ellipsoid, a cell copy, a placed label) hold a block of their own; the rest
// point at a shared block of identity ends (a new atom) or at none (the root
// state, all zero). Reads and writes are whole under the property lock.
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
            delete m_values;
    }

    TQAtomAxesAndBearing load() const
    {
        TQPropertyLock::Guard guard(this);
        return current();
    }

    template <class T>
    T get(T TQAtomAxesAndBearing::*field) const
    {
        TQPropertyLock::Guard guard(this);
        return m_values ? m_values->*field : TQAtomAxesAndBearing().*field;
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

    bool owned() const { return m_values != nullptr && m_values != newAtomBlock(); }
    TQAtomAxesAndBearing current() const { return m_values ? *m_values : TQAtomAxesAndBearing(); }

    // Under the lock; answers the block to free once the lock is released.
    TQAtomAxesAndBearing *replace(const TQAtomAxesAndBearing &values)
    {
        const bool zero = values.sameAs(TQAtomAxesAndBearing());
        if (zero || values.sameAs(TQAtomAxesAndBearing::newAtomValues())) {
            TQAtomAxesAndBearing *released = owned() ? m_values : nullptr;
            m_values = zero ? nullptr : newAtomBlock();
            return released;
        }
        if (owned())
            *m_values = values;
        else
            m_values = new TQAtomAxesAndBearing(values);
        return nullptr;
    }

    // Null (all zero), the shared block of a new atom, or the atom's own.
    TQAtomAxesAndBearing *m_values = nullptr;
};
