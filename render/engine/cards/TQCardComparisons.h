#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

// Exact comparisons the render cards share: a card differs from another as
// soon as one captured number differs, so a NaN never equals anything.

inline bool sameColorRGB(const ColorRec &a, const ColorRec &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline bool sameColorRGBA(const ColorRec &a, const ColorRec &b)
{
    return sameColorRGB(a, b) && a.alpha == b.alpha;
}

inline bool sameVector(const VectorRec &a, const VectorRec &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool sameIntVector(const IntVectorRec &a, const IntVectorRec &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool sameMatrix(const MatrixRec &a, const MatrixRec &b)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (!(a.m[row][column] == b.m[row][column]))
                return false;
    return true;
}

// The same object, even after it is gone: cards keep some references weakly.
template <class T>
bool sameWeakReference(const std::weak_ptr<T> &a, const std::weak_ptr<T> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}
