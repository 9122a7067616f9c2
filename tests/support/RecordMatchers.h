/*
 * Gives GoogleTest readable output and comparisons for vectors, matrices, colours and materials.
 * The PrintTo overloads are picked up by argument type when an expectation fails, and the matchers
 * return a plain yes or no, leaving the printed records to show the difference. The Eq matchers
 * compare exactly; the Near ones take an absolute tolerance per component.
 */
#pragma once

// GoogleTest printers and matchers for the value records: a failed
// expectation shows the record's members instead of raw bytes.

#include "foundation/ValueRecords.h"

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

inline void PrintTo(const VectorRec &v, std::ostream *os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const IntVectorRec &v, std::ostream *os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const MatrixRec &m, std::ostream *os)
{
    *os << "[";
    // Rows print through the vector overload above, so the identity reads [(1, 0, 0) (0, 1, 0) (0,
    // 0, 1)].
    for (int i = 0; i < 3; ++i) {
        PrintTo(m.row[i], os);
        *os << (i < 2 ? " " : "]");
    }
}

inline void PrintTo(const ColorRec &c, std::ostream *os)
{
    *os << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

inline void PrintTo(const ReflectivityRec &r, std::ostream *os)
{
    *os << "material(" << r.ambient << ", " << r.diffuse << ", " << r.specular << ", " << r.focus << ")";
}

// Every component equal (exactly when tolerance is 0, else within it).
MATCHER_P2(VectorNear, expected, tolerance, "")
{
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN on either side fails the match; a plain > would
        // let it pass.
        if (!(std::fabs(arg.xyz[i] - expected.xyz[i]) <= tolerance))
            return false;
    }
    return true;
}

MATCHER_P(VectorEq, expected, "")
{
    // Exact comparison: 0.0 matches -0.0, and a NaN matches nothing, not even another NaN.
    return arg.x == expected.x && arg.y == expected.y && arg.z == expected.z;
}

MATCHER_P(IntVectorEq, expected, "")
{
    return arg.x == expected.x && arg.y == expected.y && arg.z == expected.z;
}

MATCHER_P2(MatrixNear, expected, tolerance, "")
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!(std::fabs(arg.m[i][j] - expected.m[i][j]) <= tolerance))
                return false;
        }
    }
    return true;
}

MATCHER_P(ColorEq, expected, "")
{
    for (int i = 0; i < 4; ++i) {
        if (arg.components[i] != expected.components[i])
            return false;
    }
    return true;
}

MATCHER_P2(ColorNear, expected, tolerance, "")
{
    // Alpha is the fourth component and is held to the same tolerance as the colours.
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(arg.components[i] - expected.components[i]) <= tolerance))
            return false;
    }
    return true;
}

MATCHER_P(ReflectivityEq, expected, "")
{
    return arg.ambient == expected.ambient && arg.diffuse == expected.diffuse && arg.specular == expected.specular &&
           arg.focus == expected.focus;
}

// The colours agree in every component, to the last few bits.
inline void expectSameColor(ColorRec actual, ColorRec expected)
{
    // EXPECT lets the loop go on after a mismatch, so one run reports all the components that
    // differ.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(actual.components[i], expected.components[i]) << "component " << i;
}
