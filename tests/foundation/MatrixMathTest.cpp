/*
 * Checks the 3x3 matrix routines, real and integer, that the geometry code builds on. Matrices are
 * filled row by row and act on column vectors, and most expected values are small integers, so
 * they can be compared without tolerance. The inverse has a contract of its own: on success it
 * fills the result silently, on failure it returns false, prints one message and leaves the result
 * alone. Exact equality and the tolerant zero test are deliberately kept apart.
 */
#include "foundation/MatrixMath.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char *const kSingularMessage = "Sorry, an illegal operation occurred: singular matrix\n";

TEST(MatrixMath, MakersKeepRowOrder)
{
    const MatrixRec m = matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.m12, 2.0);
    EXPECT_EQ(m.m31, 7.0);
    // The diagonal comes first, then 23, 13 and 12. Each value is named after its position, so a
    // swapped pair is easy to spot.
    const MatrixRec s = symmetricMatrixMake(11, 22, 33, 23, 13, 12);
    EXPECT_THAT(s, MatrixNear(matrixMake(11, 12, 13, 12, 22, 23, 13, 23, 33), 0.0));
    EXPECT_THAT(matrixIdentity(), MatrixNear(matrixMake(1, 0, 0, 0, 1, 0, 0, 0, 1), 0.0));
    // Zeroing works in place through the pointer, so a copy is used to keep m for the check below.
    MatrixRec z = m;
    matrixZero(&z);
    EXPECT_TRUE(matricesEqual(z, MatrixRec()));
    EXPECT_TRUE(matricesEqual(matrixCopy(m), m));
}

TEST(MatrixMath, ProductsTransposeAndDeterminant)
{
    // The last element is 10 because 9 would make the rows linearly dependent. As it stands the
    // determinant is 1 * 2 - 2 * (-2) + 3 * (-3) = -3.
    const MatrixRec a = matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const MatrixRec b = matrixMake(0, 1, 0, -1, 0, 0, 0, 0, 2);
    EXPECT_THAT(matrixTimesVector(a, VectorRec(1, 0, -1)), VectorEq(VectorRec(-2, -2, -3)));
    // a is the left factor: columns of a are mixed by b.
    EXPECT_THAT(matrixMultiply(a, b), MatrixNear(matrixMake(-2, 1, 6, -5, 4, 12, -8, 7, 20), 0.0));
    // With b on the left the rows of a are mixed: row 2, then minus row 1, then twice row 3.
    EXPECT_THAT(matrixMultiply(b, a), MatrixNear(matrixMake(4, 5, 6, -1, -2, -3, 14, 16, 20), 0.0));
    EXPECT_THAT(matrixTranspose(a), MatrixNear(matrixMake(1, 4, 7, 2, 5, 8, 3, 6, 10), 0.0));
    EXPECT_THAT(matrixScale(b, -0.5), MatrixNear(matrixMake(0, -0.5, 0, 0.5, 0, 0, 0, 0, -1), 0.0));
    EXPECT_EQ(matrixDeterminant(a), -3.0);
    EXPECT_EQ(matrixDeterminant(b), 2.0);
}

TEST(MatrixMath, InverseOfARegularMatrix)
{
    const MatrixRec a = matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 10);
    MatrixRec inverse;
    testing::internal::CaptureStderr();
    // The products below read the inverse, so a failure has to end the test here.
    ASSERT_TRUE(matrixInverse(a, &inverse));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(matrixMultiply(a, inverse), MatrixNear(matrixIdentity(), 1e-14));
    // Multiplying from both sides also catches a result that was transposed or only partly filled.
    EXPECT_THAT(matrixMultiply(inverse, a), MatrixNear(matrixIdentity(), 1e-14));

    // A tiny but non-zero determinant still inverts.
    const MatrixRec tiny = matrixMake(1e-6, 0, 0, 0, 1e-6, 0, 0, 0, 1e-6);
    // The determinant is 1e-18, so a fixed threshold such as 1e-10 for singularity would wrongly
    // reject this matrix.
    ASSERT_TRUE(matrixInverse(tiny, &inverse));
    EXPECT_THAT(inverse, MatrixNear(matrixMake(1e6, 0, 0, 0, 1e6, 0, 0, 0, 1e6), 1e-4));
}

TEST(MatrixMath, SingularInverseReportsOnceAndLeavesTheResult)
{
    // A row that is twice another, the zero matrix, and a NaN determinant. NaN compares unequal to
    // zero, so a plain test for zero would let the last one through.
    const MatrixRec singulars[] = {
        matrixMake(1, 2, 3, 2, 4, 6, 0, 0, 1),
        MatrixRec(),
        matrixMake(NAN, 0, 0, 0, 1, 0, 0, 0, 1),
    };
    for (const MatrixRec &singular : singulars) {
        // The nines are a marker: they must survive a failed inversion, so callers can keep a
        // preset fallback in the result.
        MatrixRec result = matrixMake(9, 9, 9, 9, 9, 9, 9, 9, 9);
        // Capturing anew for each matrix proves one message per failure rather than a total over
        // the loop.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(matrixInverse(singular, &result));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kSingularMessage);
        EXPECT_THAT(result, MatrixNear(matrixMake(9, 9, 9, 9, 9, 9, 9, 9, 9), 0.0));
    }
}

TEST(MatrixMath, EqualityAndZeroTests)
{
    const MatrixRec a = matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 9);
    MatrixRec b = a;
    EXPECT_TRUE(matricesEqual(a, b));
    // The next double after 9 already counts as different, so the comparison has no tolerance.
    b.m33 = std::nextafter(9.0, 10.0);
    EXPECT_FALSE(matricesEqual(a, b));
    // Unlike matricesEqual, this test has a tolerance: entries of 1e-7 pass as zero and entries of
    // 2e-7 do not. The mixed signs keep the outcome from resting on one sign.
    EXPECT_TRUE(matrixIsZero(matrixMake(1e-7, -1e-7, 1e-7, 0, 0, 0, -1e-7, 1e-7, 1e-7)));
    EXPECT_FALSE(matrixIsZero(matrixMake(2e-7, -2e-7, 2e-7, 0, 0, 0, -2e-7, 2e-7, 2e-7)));
}

TEST(MatrixMath, IntegerMatrices)
{
    const IntMatrixRec rotation = intMatrixMake(0, -1, 0, 1, -1, 0, 0, 0, 1);  // threefold about z
    const IntMatrixRec squared = intMatrixMultiply(rotation, rotation);
    EXPECT_TRUE(intMatricesEqual(squared, intMatrixMake(-1, 1, 0, -1, 0, 0, 0, 0, 1)));
    // Three turns of 120 degrees make a full turn, so the cube is the identity.
    EXPECT_TRUE(intMatrixIsIdentity(intMatrixMultiply(squared, rotation)));
    EXPECT_FALSE(intMatrixIsIdentity(rotation));
    // The second component is 0.25 - 0.5 = -0.25. Quarters are exact in binary, so no tolerance is
    // needed.
    EXPECT_THAT(intMatrixTimesVector(rotation, VectorRec(0.25, 0.5, 0.75)), VectorEq(VectorRec(-0.5, -0.25, 0.75)));

    EXPECT_TRUE(intMatrixIsInversion(intMatrixMake(-1, 0, 0, 0, -1, 0, 0, 0, -1)));
    // Two negated axes make a twofold rotation, not an inversion; all three must be negated.
    EXPECT_FALSE(intMatrixIsInversion(intMatrixMake(-1, 0, 0, 0, -1, 0, 0, 0, 1)));
    EXPECT_FALSE(intMatrixIsInversion(intMatrixIdentity()));

    IntMatrixRec copy;
    // The source comes first and the destination second.
    intMatrixCopy(&rotation, &copy);
    EXPECT_TRUE(intMatricesEqual(copy, rotation));
    intMatrixZero(&copy);
    EXPECT_TRUE(intMatricesEqual(copy, IntMatrixRec()));
}

} // namespace
