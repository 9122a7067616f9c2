/*
 * Checks plane fitting through points and the Jacobi eigenvalue solver for symmetric 3x3 matrices.
 * Plane normals are compared by absolute value where their sign is arbitrary, and the residual is
 * checked against distances built into the points. The solver is tested at two levels: the raw
 * routine with arrays indexed from 1, and the record-based wrapper that returns eigenvalues in a
 * vector and eigenvectors as matrix columns. Degenerate input has fixed answers, a zero normal for
 * too few points and a message on stderr when the iteration does not converge.
 */
#include "foundation/EigenDecomposition.h"
#include "foundation/MatrixMath.h"
#include "foundation/PlaneFitting.h"
#include "foundation/VectorMath.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PlaneFitting, TooFewPointsGiveZero)
{
    const VectorRec two[] = {VectorRec(0, 0, 0), VectorRec(1, 0, 0)};
    // The 99 proves that the residual is written even when no plane can be fitted.
    double residual = 99;
    EXPECT_THAT(bestFitPlaneNormal(two, 2, &residual), VectorEq(vectorRecZero()));
    EXPECT_EQ(residual, 0.0);
    // The residual argument may be left out, and a null array gives the zero normal whatever the
    // count says.
    EXPECT_THAT(bestFitPlaneNormal(nullptr, 5), VectorEq(vectorRecZero()));
    EXPECT_THAT(averageTripleNormal(two, 2), VectorEq(vectorRecZero()));
}

TEST(PlaneFitting, ThreePointsGiveTheirTriangleNormal)
{
    const VectorRec three[] = {VectorRec(0, 1, 0), VectorRec(0, 0, 0), VectorRec(1, 0, 0)};
    // Exact equality, sign included: with three points the order of the points decides which way
    // the normal faces.
    EXPECT_THAT(bestFitPlaneNormal(three, 3), VectorEq(triangleNormal(three[0], three[1], three[2])));
    // From the middle point the arms run along y and then x, and y cross x is -z.
    EXPECT_THAT(averageTripleNormal(three, 3), VectorEq(VectorRec(0, 0, -1)));
}

TEST(PlaneFitting, CoplanarPoints)
{
    const VectorRec square[] = {VectorRec(0, 0, 0), VectorRec(2, 0, 0), VectorRec(2, 1, 0), VectorRec(0, 1, 0)};
    double residual = 99;
    const VectorRec normal = bestFitPlaneNormal(square, 4, &residual);
    // A plane has two opposite unit normals and the fit may return either, so only the size of z
    // is checked.
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12);
    EXPECT_NEAR(residual, 0.0, 1e-12);
    const VectorRec mean = averageTripleNormal(square, 4);
    EXPECT_NEAR(std::fabs(mean.z), 1.0, 1e-12);
    EXPECT_NEAR(vectorLength(mean), 1.0, 1e-12);
}

TEST(PlaneFitting, ResidualIsTheSumOfSquaredDistances)
{
    // A tilted plane through the origin with normal n, points lifted off it by +-d.
    const VectorRec n = vectorNormalize(VectorRec(1, 2, 2));
    const VectorRec e1 = vectorNormalize(vectorCross(n, VectorRec(1, 0, 0)));
    // n and e1 are perpendicular unit vectors, so their cross product already has unit length.
    const VectorRec e2 = vectorCross(n, e1);
    const double d = 0.05;
    // The offsets add up to zero and alternate around the rectangle, so they neither shift nor
    // tilt the best plane: n stays the exact answer.
    const double offsets[] = {d, -d, d, -d, 0.0};
    const double planeCoordinates[][2] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {1.5, 1}};
    VectorRec points[5];
    for (int i = 0; i < 5; ++i)
        points[i] = vectorAdd(vectorAdd(vectorScale(e1, planeCoordinates[i][0]), vectorScale(e2, planeCoordinates[i][1])),
                              vectorScale(n, offsets[i] + 0.7));
    // The common shift of 0.7 moves the plane off the origin, so the fit only succeeds if it works
    // relative to the centroid.
    double residual = 0;
    const VectorRec fitted = bestFitPlaneNormal(points, 5, &residual);
    EXPECT_NEAR(std::fabs(vectorDot(fitted, n)), 1.0, 1e-9);
    // Four points lie 0.05 off the plane and the fifth lies on it: 4 * 0.0025 = 0.01.
    EXPECT_NEAR(residual, 4 * d * d, 1e-12);

    // A tetrahedron is far from flat: the mean normal is short.
    const VectorRec tetrahedron[] = {VectorRec(1, 1, 1), VectorRec(1, -1, -1), VectorRec(-1, 1, -1), VectorRec(-1, -1, 1)};
    // The normals of the triples point in different directions and partly cancel, so the length of
    // the mean serves as a measure of flatness.
    EXPECT_LT(vectorLength(averageTripleNormal(tetrahedron, 4)), 0.9);
}

TEST(EigenDecomposition, DiagonalMatrixNeedsNoRotation)
{
    // Row and column 0 are unused; the routine counts from 1 to 3, which is why the arrays have
    // size 4.
    double a[4][4] = {};
    a[1][1] = 3.0;
    a[2][2] = -1.0;
    a[3][3] = 7.5;
    double d[4] = {};
    double v[4][4] = {};
    // Starting from -1 shows that the routine itself sets the count to 0.
    int rotations = -1;
    jacobiEigen(a, d, v, &rotations);
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(d[1], 3.0);
    EXPECT_EQ(d[2], -1.0);
    EXPECT_EQ(d[3], 7.5);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
    }

    VectorRec values;
    MatrixRec vectors;
    symmetricEigenDecomposition(matrixMake(2, 0, 0, 0, 5, 0, 0, 0, 1), &values, &vectors);
    // The eigenvalues keep the order of the diagonal and are not sorted by size, so callers that
    // need the smallest must look for it.
    EXPECT_THAT(values, VectorEq(VectorRec(2, 5, 1)));
    EXPECT_TRUE(matricesEqual(vectors, matrixIdentity()));
}

TEST(EigenDecomposition, ColumnsAreUnitEigenvectors)
{
    const MatrixRec m = symmetricMatrixMake(4.0, 3.0, 2.0, 0.5, -1.2, 0.8);
    VectorRec values;
    MatrixRec vectors;
    symmetricEigenDecomposition(m, &values, &vectors);
    // Eigenvectors are the columns of the result; after transposing, each can be read as a row.
    const MatrixRec columns = matrixTranspose(vectors);
    for (int i = 0; i < 3; ++i) {
        const VectorRec v = columns.row[i];
        // The defining property m v = lambda v also proves that value i belongs to column i.
        EXPECT_THAT(matrixTimesVector(m, v), VectorNear(vectorScale(v, values.xyz[i]), 1e-12));
        EXPECT_NEAR(vectorLength(v), 1.0, 1e-12);
    }
    // The transpose times the matrix is the identity only if the columns are perpendicular to one
    // another as well as of unit length.
    EXPECT_THAT(matrixMultiply(columns, vectors), MatrixNear(matrixIdentity(), 1e-12));
    // The eigenvalues add up to the trace: 4 + 3 + 2 = 9.
    EXPECT_NEAR(values.x + values.y + values.z, 9.0, 1e-12);
}

TEST(EigenDecomposition, NonConvergenceIsReported)
{
    VectorRec values;
    MatrixRec vectors;
    testing::internal::CaptureStderr();
    // NaN off the diagonal can never be rotated to zero, so the iteration runs into its limit. The
    // call must still return; the values it leaves behind are not checked.
    symmetricEigenDecomposition(symmetricMatrixMake(1, 1, 1, NAN, 0, 0), &values, &vectors);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Too many iterations in routine jacobi\n");
}

} // namespace
