/*
 * Checks the memory layout and the starting values of the plain record types for vectors,
 * matrices, colours and ranges. Their fields can be reached under several names that share
 * storage, so the tests write or build a record through one name and read it through another. The
 * assertions at the top are checked when the file is compiled, before a test can run.
 */
#include "foundation/ValueRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Being trivially copyable is what makes it valid to memcpy a MatrixRec in the storage order test
// below.
static_assert(std::is_trivially_copyable_v<VectorRec> && std::is_trivially_copyable_v<MatrixRec> &&
              std::is_trivially_copyable_v<ColorRec> && std::is_trivially_copyable_v<SymmetryOperatorRec>);
static_assert(std::is_standard_layout_v<MatrixRec> && std::is_standard_layout_v<IntMatrixRec>);

// The records are declared without initializers on purpose, since the zeros have to come from the
// types themselves.
TEST(ValueRecords, DefaultRecordsAreAllZero)
{
    const VectorRec v;
    const IntVectorRec iv;
    const MatrixRec m;
    const IntMatrixRec im;
    const ColorRec c;
    const ReflectivityRec r;
    const RangeRec range;
    const SymmetryOperatorRec op;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.xyz[i], 0.0);
        EXPECT_EQ(iv.xyz[i], 0);
        EXPECT_EQ(op.trans.xyz[i], 0.0);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(m.m[i][j], 0.0);
            EXPECT_EQ(im.m[i][j], 0);
            EXPECT_EQ(op.rot.m[i][j], 0);
        }
    }
    for (double component : c.components)
        EXPECT_EQ(component, 0.0);
    EXPECT_EQ(r.ambient + r.diffuse + r.specular, 0.0);
    EXPECT_EQ(r.focus, 0);
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 0.0);
}

TEST(ValueRecords, AlternativeViewsShareStorage)
{
    VectorRec v = vectorRecMake(1.0, 2.0, 3.0);
    EXPECT_EQ(v.x1, 1.0);
    EXPECT_EQ(v.u, 1.0);
    EXPECT_EQ(v.k, 2.0);
    EXPECT_EQ(v.hkl[2], 3.0);
    EXPECT_EQ(v.col[1], 2.0);
    // Writing the second element through uvw has to show up as y.
    v.uvw[1] = 7.0;
    EXPECT_EQ(v.y, 7.0);

    MatrixRec m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Digits in a field name count from one and array indexes from zero, so m23 is m[1][2], the
    // sixth value given.
    EXPECT_EQ(m.m23, 6.0);
    EXPECT_EQ(m.m[2][0], 7.0);
    EXPECT_EQ(m.row[1].z, 6.0);
    // Replacing a whole row changes the single fields as well: m32 is the second value of the
    // third row.
    m.row[2] = vectorRecMake(-1, -2, -3);
    EXPECT_EQ(m.m32, -2.0);

    IntMatrixRec im(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(im.row[0].z, 3);
    EXPECT_EQ(im.m[1][1], 5);
    EXPECT_EQ(intVectorRecMake(4, 5, 6).h, 4);

    ColorRec c = colorRecMake(0.1, 0.2, 0.3, 0.4);
    // The colour names are further views of the same components: hue is the first, lightness the
    // third and opacity the fourth.
    EXPECT_EQ(c.hue, 0.1);
    EXPECT_EQ(c.lightness, 0.3);
    EXPECT_EQ(c.opacity, 0.4);
}

TEST(ValueRecords, StorageOrderMatchesTheRowMajorLayout)
{
    const MatrixRec m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    double raw[9];
    std::memcpy(raw, &m, sizeof raw);
    // With row-major order and no padding, raw[i] holds i + 1; column-major storage would already
    // put 4 in raw[1].
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(raw[i], i + 1.0);

    const ReflectivityRec r = reflectivityRecMake(0.3, 0.6, 0.9, 40);
    EXPECT_EQ(r.ambient, 0.3);
    EXPECT_EQ(r.diffuse, 0.6);
    EXPECT_EQ(r.specular, 0.9);
    EXPECT_EQ(r.focus, 40);
    const RangeRec range = rangeRecMake(-1.0, 2.5);
    EXPECT_EQ(range.min, -1.0);
    EXPECT_EQ(range.max, 2.5);
    EXPECT_EQ(vectorRecOnes().z, 1.0);
    EXPECT_EQ(vectorRecZero().x, 0.0);
}

} // namespace
