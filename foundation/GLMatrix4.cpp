/*
 * Builds, combines and applies the 4x4 matrices used for viewing. Most of the code addresses
 * elements by row and column through the accessor, which hides the column-major storage; the
 * conversion from a 3x3 matrix writes the array directly. Builders start from zeros or the
 * identity and fill in the entries that differ. One routine works backwards, solving a projection
 * for the point or direction its rays come from.
 */
#include "foundation/GLMatrix4.h"

#include <cmath>
#include <utility>

GLMatrix4 glMatrixFromMatrixRec(const MatrixRec &matrix)
{
    GLMatrix4 gl;
    for (int i = 0; i < 3; ++i) {
        // Row i of the source goes into GL column i, so element (0,1) lands in m[1], which the
        // accessor reads as (1,0).
        for (int j = 0; j < 3; ++j)
            gl.m[4 * i + j] = float(matrix.m[i][j]);
    }
    gl.m[15] = 1.0f;
    return gl;
}

GLMatrix4 glMatrixIdentity()
{
    return glMatrixMakeScale(1.0f, 1.0f, 1.0f);
}

GLMatrix4 glMatrixMultiply(const GLMatrix4 &a, const GLMatrix4 &b)
{
    GLMatrix4 product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, column);
            product.at(row, column) = sum;
        }
    }
    return product;
}

GLMatrix4 glMatrixTranspose(const GLMatrix4 &matrix)
{
    GLMatrix4 transpose;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            transpose.at(row, column) = matrix.at(column, row);
    }
    return transpose;
}

GLVector4 glMatrixMultiplyVector4(const GLMatrix4 &matrix, GLVector4 vector)
{
    GLVector4 product;
    for (int row = 0; row < 4; ++row) {
        // The sums build on the zeros that a new GLVector4 starts with.
        for (int k = 0; k < 4; ++k)
            product.v[row] += matrix.at(row, k) * vector.v[k];
    }
    return product;
}

GLVector4 glMatrixCentreOfProjection(const GLMatrix4 &projection)
{
    // Gaussian elimination with partial pivoting, in double, on [P | (0, 0, 1, 0)].
    double rows[4][5];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            rows[row][column] = projection.at(row, column);
        // The right-hand side is 1 in the z row only, so the solution is what the projection sends
        // to (0, 0, 1, 0).
        rows[row][4] = row == 2 ? 1.0 : 0.0;
    }
    for (int column = 0; column < 4; ++column) {
        // Taking the largest remaining element of the column as pivot avoids dividing by zero or
        // by a needlessly small number.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(rows[row][column]) > std::fabs(rows[pivot][column]))
                pivot = row;
        // Written as a negation so that a NaN pivot is also treated as singular.
        if (!(std::fabs(rows[pivot][column]) > 1.0e-12))
            return {};
        std::swap(rows[pivot], rows[column]);
        // Rows above and below the pivot are both cleared. Only the diagonal is left, so each
        // unknown later needs a single division.
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            const double factor = rows[row][column] / rows[column][column];
            for (int k = column; k < 5; ++k)
                rows[row][k] -= factor * rows[column][k];
        }
    }
    double solution[4];
    for (int row = 0; row < 4; ++row)
        solution[row] = rows[row][4] / rows[row][row];
    // A point: scaled to w 1. A direction: to unit length.
    const double acrossSum = std::fabs(solution[0]) + std::fabs(solution[1]) + std::fabs(solution[2]);
    // w is judged against the size of x, y and z, because rounding may leave a tiny value where it
    // should vanish. A frustum of -1..1, -1..1, near 1, far 3 solves to (0, 0, 0, -1/3), the eye
    // at the origin. The orthographic box with the same bounds solves to (0, 0, -1, 0), a
    // direction.
    const bool point = std::fabs(solution[3]) > 1.0e-9 * acrossSum;
    const double scale = point ? 1.0 / solution[3]
                               : 1.0 / std::sqrt(solution[0] * solution[0] + solution[1] * solution[1] +
                                                 solution[2] * solution[2]);
    GLVector4 centre;
    for (int k = 0; k < 3; ++k)
        centre.v[k] = float(solution[k] * scale);
    centre.v[3] = point ? 1.0f : 0.0f;
    return centre;
}

GLMatrix4 glMatrixMakeTranslation(float x, float y, float z)
{
    GLMatrix4 translation = glMatrixIdentity();
    // With column vectors the offsets belong in the last column, where they are multiplied by w:
    // points move and directions with w 0 do not.
    translation.at(0, 3) = x;
    translation.at(1, 3) = y;
    translation.at(2, 3) = z;
    return translation;
}

GLMatrix4 glMatrixMakeScale(float x, float y, float z)
{
    GLMatrix4 scale;
    scale.at(0, 0) = x;
    scale.at(1, 1) = y;
    scale.at(2, 2) = z;
    scale.at(3, 3) = 1.0f;
    return scale;
}

GLMatrix4 glMatrixMakeRotation(float radians, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length, or one holding NaN, gives no rotation instead of a division by zero.
    if (!(length > 0.0f))
        return glMatrixIdentity();
    x /= length;
    y /= length;
    z /= length;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    GLMatrix4 rotation = glMatrixIdentity();
    // A quarter turn about z has c = 0 and s = 1, so (0,1) is -1 and (1,0) is 1, which takes +x to
    // +y.
    rotation.at(0, 0) = c + t * x * x;
    rotation.at(0, 1) = t * x * y - s * z;
    rotation.at(0, 2) = t * x * z + s * y;
    rotation.at(1, 0) = t * x * y + s * z;
    rotation.at(1, 1) = c + t * y * y;
    rotation.at(1, 2) = t * y * z - s * x;
    rotation.at(2, 0) = t * x * z - s * y;
    rotation.at(2, 1) = t * y * z + s * x;
    rotation.at(2, 2) = c + t * z * z;
    return rotation;
}

GLMatrix4 glMatrixMakeFrustum(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    GLMatrix4 frustum;
    frustum.at(0, 0) = 2.0f * nearZ / (right - left);
    frustum.at(1, 1) = 2.0f * nearZ / (top - bottom);
    frustum.at(0, 2) = (right + left) / (right - left);
    frustum.at(1, 2) = (top + bottom) / (top - bottom);
    frustum.at(2, 2) = -(farZ + nearZ) / (farZ - nearZ);
    // This entry makes the resulting w equal to -z, so the later divide by w shrinks things with
    // distance. With near 1 and far 3, z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    frustum.at(3, 2) = -1.0f;
    frustum.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    return frustum;
}

GLMatrix4 glMatrixMakeOrtho(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    GLMatrix4 ortho;
    // Each axis is scaled and shifted onto -1..1, so opposite bounds must differ. With left 0 and
    // right 10 the scale is 0.2 and the shift -1, which takes x = 10 to 1.
    ortho.at(0, 0) = 2.0f / (right - left);
    ortho.at(1, 1) = 2.0f / (top - bottom);
    ortho.at(2, 2) = -2.0f / (farZ - nearZ);
    ortho.at(0, 3) = -(right + left) / (right - left);
    ortho.at(1, 3) = -(top + bottom) / (top - bottom);
    ortho.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    ortho.at(3, 3) = 1.0f;
    return ortho;
}
