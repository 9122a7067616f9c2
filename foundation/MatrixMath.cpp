/*
 * Provides 3x3 matrix arithmetic for real and integer elements. The determinant, the cofactor
 * matrix and the inverse share one cofactor helper, while products and exact comparisons share
 * templates across both element types. Most operations return a new value; those that write
 * through a pointer accept null. Inversion can fail, and then leaves its output untouched, so its
 * return value must be checked before the result is used.
 */
#include "foundation/MatrixMath.h"

#include "foundation/VectorMath.h"

#include <cmath>
#include <cstdio>

namespace {

// Cofactor C(i,j) of a 3x3 matrix: the signed minor, by cyclic indices.
double cofactor(const MatrixRec &a, int i, int j)
{
    // Taking the indices cyclically builds the sign in. For (0,1) the rows are 1, 2 and the
    // columns 2, 0, giving m[1][2] m[2][0] - m[1][0] m[2][2], which is already the negated minor.
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    const int j1 = (j + 1) % 3;
    const int j2 = (j + 2) % 3;
    return a.m[i1][j1] * a.m[i2][j2] - a.m[i1][j2] * a.m[i2][j1];
}

// Element-wise helpers shared by the double and the integer matrices.
template <class Matrix>
bool elementsEqual(const Matrix &a, const Matrix &b)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The comparison is exact, so real matrices that differ only by rounding are unequal.
            if (a.m[i][j] != b.m[i][j])
                return false;
        }
    }
    return true;
}

template <class Matrix>
Matrix product(const Matrix &a, const Matrix &b)
{
    // The result is a separate matrix, so a and b may be the same object.
    Matrix result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    return result;
}

} // namespace

MatrixRec matrixMake(double m11, double m12, double m13, double m21, double m22, double m23, double m31, double m32,
                     double m33)
{
    return MatrixRec(m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

MatrixRec symmetricMatrixMake(double m11, double m22, double m33, double m23, double m13, double m12)
{
    // The arguments list the diagonal first, then 23, 13 and 12. Each off-diagonal value is
    // written to both mirrored places.
    return MatrixRec(m11, m12, m13, m12, m22, m23, m13, m23, m33);
}

MatrixRec matrixIdentity()
{
    return MatrixRec(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
}

void matrixZero(MatrixRec *matrix)
{
    if (matrix != nullptr)
        *matrix = MatrixRec();
}

MatrixRec matrixCopy(const MatrixRec &matrix)
{
    return matrix;
}

VectorRec matrixTimesVector(const MatrixRec &matrix, VectorRec v)
{
    return VectorRec(vectorDot(matrix.row[0], v), vectorDot(matrix.row[1], v), vectorDot(matrix.row[2], v));
}

MatrixRec matrixMultiply(const MatrixRec &a, const MatrixRec &b)
{
    return product(a, b);
}

MatrixRec matrixScale(const MatrixRec &matrix, double s)
{
    MatrixRec scaled;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            scaled.m[i][j] = matrix.m[i][j] * s;
    }
    return scaled;
}

MatrixRec matrixTranspose(const MatrixRec &matrix)
{
    MatrixRec transpose;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            transpose.m[i][j] = matrix.m[j][i];
    }
    return transpose;
}

double matrixDeterminant(const MatrixRec &matrix)
{
    // Expands along the first row with plain plus signs, since the cofactors carry their own. A
    // diagonal of 2, 3, 4 gives 2 * 12 = 24.
    return matrix.m11 * cofactor(matrix, 0, 0) + matrix.m12 * cofactor(matrix, 0, 1) +
           matrix.m13 * cofactor(matrix, 0, 2);
}

MatrixRec matrixCofactors(const MatrixRec &matrix)
{
    MatrixRec cofactors;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            cofactors.m[i][j] = cofactor(matrix, i, j);
    }
    return cofactors;
}

bool matrixInverse(const MatrixRec &matrix, MatrixRec *inverse)
{
    const double determinant = matrixDeterminant(matrix);
    // Only an exact zero or NaN is refused. A nearly singular matrix is still inverted and can
    // give very large elements.
    if (determinant == 0.0 || std::isnan(determinant)) {
        std::fputs("Sorry, an illegal operation occurred: singular matrix\n", stderr);
        return false;
    }
    // With a null output the call serves as a test for singularity.
    if (inverse == nullptr)
        return true;
    // The adjugate is complete before anything is written, so the output may be the input matrix
    // itself.
    const MatrixRec adjugate = matrixTranspose(matrixCofactors(matrix));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            inverse->m[i][j] = adjugate.m[i][j] / determinant;
    }
    return true;
}

bool matricesEqual(const MatrixRec &a, const MatrixRec &b)
{
    return elementsEqual(a, b);
}

bool matrixIsZero(const MatrixRec &matrix)
{
    // Absolute values keep opposite signs from cancelling. The limit applies to the sum: nine
    // elements of 1e-7 count as zero, nine of 2e-7 do not.
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            sum += std::fabs(matrix.m[i][j]);
    }
    return sum < 1e-6;
}

IntMatrixRec intMatrixMake(int32_t m11, int32_t m12, int32_t m13, int32_t m21, int32_t m22, int32_t m23, int32_t m31,
                           int32_t m32, int32_t m33)
{
    return IntMatrixRec(m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

IntMatrixRec intMatrixIdentity()
{
    return IntMatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1);
}

void intMatrixZero(IntMatrixRec *matrix)
{
    if (matrix != nullptr)
        *matrix = IntMatrixRec();
}

void intMatrixCopy(const IntMatrixRec *source, IntMatrixRec *destination)
{
    // If either pointer is null nothing is copied, and the destination keeps its contents.
    if (source != nullptr && destination != nullptr)
        *destination = *source;
}

IntMatrixRec intMatrixMultiply(const IntMatrixRec &a, const IntMatrixRec &b)
{
    // The sums are formed in the integer element type, so the elements must be small enough not to
    // overflow it.
    return product(a, b);
}

VectorRec intMatrixTimesVector(const IntMatrixRec &matrix, VectorRec v)
{
    VectorRec product;
    // The integer elements are converted to the vector's floating type, so fractional coordinates
    // keep their fractions.
    for (int i = 0; i < 3; ++i)
        product.xyz[i] = matrix.m[i][0] * v.x + matrix.m[i][1] * v.y + matrix.m[i][2] * v.z;
    return product;
}

bool intMatricesEqual(const IntMatrixRec &a, const IntMatrixRec &b)
{
    return elementsEqual(a, b);
}

bool intMatrixIsIdentity(const IntMatrixRec &matrix)
{
    return intMatricesEqual(matrix, intMatrixIdentity());
}

bool intMatrixIsInversion(const IntMatrixRec &matrix)
{
    // Minus the identity turns (x, y, z) into (-x, -y, -z). Integer elements make the exact
    // comparison reliable.
    return intMatricesEqual(matrix, IntMatrixRec(-1, 0, 0, 0, -1, 0, 0, 0, -1));
}
