/*
 * Checks the 4x4 matrix that basisForAxis_withOrientationMatrix builds from an axis and an
 * orientation. Ordinary directions are tested by property: the third column is prescribed, while
 * the first two need only complete an orthonormal frame. Directions along y get a fixed frame and
 * are tested element by element, and a last case just outside that range checks that the two
 * results lie close together.
 */
#include "foundation/TQAxisBasis.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

VectorRec column(const GLMatrix4 &matrix, int index)
{
    return VectorRec(matrix.at(0, index), matrix.at(1, index), matrix.at(2, index));
}

void expectColumn(const GLMatrix4 &matrix, int index, VectorRec expected, double tolerance)
{
    const VectorRec actual = column(matrix, index);
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(actual.xyz[row], expected.xyz[row], tolerance) << "column " << index << " row " << row;
}

TEST(TQAxisBasis, ThirdColumnIsTheOrientedAxisInAnOrthonormalFrame)
{
    struct Case {
        std::array<float, 3> axis;
        MatrixRec orientation;
    };
    // It sends y to (1.5, 3.2, 0), of length about 3.53, so the basis has unit columns only if the
    // direction is normalised after the orientation is applied.
    const MatrixRec oblique = matrixMake(4, 1.5, -0.7, 0, 3.2, 2, 0.3, 0, 5); // not a rotation
    const Case cases[] = {
        {{1, 0, 0}, matrixIdentity()},
        {{0, 0, 1}, matrixIdentity()},
        {{1, 0, 0}, rotationMatrixFromAngles(20, 35, -50)},
        {{0, 1, 0}, rotationMatrixFromAngles(20, 35, -50)},
        {{0, 0, 1}, oblique},
        {{0, 1, 0}, oblique},
    };
    for (const Case &c : cases) {
        const GLMatrix4 basis = basisForAxis_withOrientationMatrix(c.axis, c.orientation);
        const VectorRec direction =
            vectorNormalize(matrixTimesVector(c.orientation, VectorRec(c.axis[0], c.axis[1], c.axis[2])));
        expectColumn(basis, 2, direction, 1e-6);
        const VectorRec first = column(basis, 0);
        const VectorRec second = column(basis, 1);
        EXPECT_NEAR(vectorLength(first), 1.0, 1e-6);
        EXPECT_NEAR(vectorLength(second), 1.0, 1e-6);
        // Together with the unit lengths, these zero products make the frame orthonormal; its
        // handedness is not checked.
        EXPECT_NEAR(vectorDot(first, second), 0.0, 1e-6);
        EXPECT_NEAR(vectorDot(first, direction), 0.0, 1e-6);
        EXPECT_NEAR(vectorDot(second, direction), 0.0, 1e-6);
        // No translation and no projection.
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(basis.at(3, index), 0.0f);
            EXPECT_EQ(basis.at(index, 3), 0.0f);
        }
        EXPECT_EQ(basis.at(3, 3), 1.0f);
    }
}

TEST(TQAxisBasis, AxisAlongPlusOrMinusYGetsTheFixedFrame)
{
    const GLMatrix4 up = basisForAxis_withOrientationMatrix({0, 1, 0}, matrixIdentity());
    // Here y goes to (0, -2, 0): the sign of the direction must show in the result, its length
    // must not.
    const GLMatrix4 down = basisForAxis_withOrientationMatrix({0, 1, 0}, matrixMake(1, 0, 0, 0, -2, 0, 0, 0, 1));
    // Nearly along y: x and z parts below 1e-4 after normalising.
    const GLMatrix4 nearlyUp =
        basisForAxis_withOrientationMatrix({0, 1, 0}, matrixMake(1, 0.00005, 0, 0, 1, 0, 0, -0.00009, 1));
    const float expectedUp[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const float expectedDown[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    // Elements are stored by column, so 8 to 10 hold the direction, the one part where up and down
    // differ. Exact comparison also shows that nearlyUp loses its small x and z parts.
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(up.m[index], expectedUp[index]) << index;
        EXPECT_EQ(nearlyUp.m[index], expectedUp[index]) << index;
        EXPECT_EQ(down.m[index], expectedDown[index]) << index;
    }
}

TEST(TQAxisBasis, FrameApproachesTheFixedOneNearPlusY)
{
    // Just outside the fixed-frame tolerance the general frame is already close to it.
    const GLMatrix4 basis = basisForAxis_withOrientationMatrix({0, 1, 0}, matrixMake(1, 0, 0, 0, 1, 0, 0, 0.001, 1));
    expectColumn(basis, 0, VectorRec(1, 0, 0), 1e-3);
    expectColumn(basis, 1, VectorRec(0, 0, 1), 1e-3);
    expectColumn(basis, 2, VectorRec(0, 1, 0), 1e-3);
}

} // namespace
