#pragma once

#include <cstdint>

// The plain value records passed by value through every layer. Each record is
// a trivially copyable struct whose members lie in the documented order (the
// document reader fills them byte for byte); alternative views of a record
// share its storage. A default-constructed record is all zero, so a record is
// never read uninitialised.

struct VectorRec {
    union {
        double xyz[3];
        struct { double x, y, z; };
        struct { double x1, x2, x3; };
        struct { double u, v, w; };
        struct { double h, k, l; };
        double uvw[3];
        double hkl[3];
        double col[3];
    };

    constexpr VectorRec() : xyz{0.0, 0.0, 0.0} {}
    constexpr VectorRec(double first, double second, double third) : xyz{first, second, third} {}
};

struct IntVectorRec {
    union {
        int32_t xyz[3];
        struct { int32_t x, y, z; };
        struct { int32_t x1, x2, x3; };
        struct { int32_t u, v, w; };
        struct { int32_t h, k, l; };
        int32_t uvw[3];
        int32_t hkl[3];
        int32_t col[3];
    };

    constexpr IntVectorRec() : xyz{0, 0, 0} {}
    constexpr IntVectorRec(int32_t first, int32_t second, int32_t third) : xyz{first, second, third} {}
};

// 3x3, row-major; applied to a vector, the vector is a column.
struct MatrixRec {
    union {
        double m[3][3];
        struct { double m11, m12, m13, m21, m22, m23, m31, m32, m33; };
        VectorRec row[3];
    };

    constexpr MatrixRec() : m{} {}
    constexpr MatrixRec(double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                        double a32, double a33)
        : m{{a11, a12, a13}, {a21, a22, a23}, {a31, a32, a33}}
    {
    }
};

struct IntMatrixRec {
    union {
        int32_t m[3][3];
        struct { int32_t m11, m12, m13, m21, m22, m23, m31, m32, m33; };
        IntVectorRec row[3];
    };

    constexpr IntMatrixRec() : m{} {}
    constexpr IntMatrixRec(int32_t a11, int32_t a12, int32_t a13, int32_t a21, int32_t a22, int32_t a23,
                           int32_t a31, int32_t a32, int32_t a33)
        : m{{a11, a12, a13}, {a21, a22, a23}, {a31, a32, a33}}
    {
    }
};

// Components in 0..1; read as RGBA or, for the same storage, as HSL with opacity.
struct ColorRec {
    union {
        struct { double red, green, blue, alpha; };
        struct { double hue, saturation, lightness, opacity; };
        double components[4];
    };

    constexpr ColorRec() : components{0.0, 0.0, 0.0, 0.0} {}
    constexpr ColorRec(double r, double g, double b, double a) : components{r, g, b, a} {}
};

// A material.
struct ReflectivityRec {
    double ambient = 0.0;
    double diffuse = 0.0;
    double specular = 0.0;
    int32_t focus = 0;
};

struct RangeRec {
    double min = 0.0;
    double max = 0.0;
};

// An integer rotation followed by a translation in cell fractions.
struct SymmetryOperatorRec {
    IntMatrixRec rot;
    VectorRec trans;
};

static_assert(sizeof(VectorRec) == 24 && sizeof(IntVectorRec) == 12);
static_assert(sizeof(MatrixRec) == 72 && sizeof(IntMatrixRec) == 36);
static_assert(sizeof(ColorRec) == 32);

constexpr VectorRec vectorRecMake(double x, double y, double z)
{
    return VectorRec(x, y, z);
}

constexpr IntVectorRec intVectorRecMake(int32_t x, int32_t y, int32_t z)
{
    return IntVectorRec(x, y, z);
}

constexpr ColorRec colorRecMake(double red, double green, double blue, double alpha)
{
    return ColorRec(red, green, blue, alpha);
}

constexpr ReflectivityRec reflectivityRecMake(double ambient, double diffuse, double specular, int32_t focus)
{
    return ReflectivityRec{ambient, diffuse, specular, focus};
}

constexpr RangeRec rangeRecMake(double min, double max)
{
    return RangeRec{min, max};
}

constexpr VectorRec vectorRecZero()
{
    return VectorRec(0.0, 0.0, 0.0);
}

constexpr VectorRec vectorRecOnes()
{
    return VectorRec(1.0, 1.0, 1.0);
}
