/*
 * Checks the frame the engine builds around an axis for drawing along it. A table of axes goes
 * through one parameterized test that compares the second and third columns with expected unit
 * vectors, always under the identity orientation. A separate test then supplies a quarter turn to
 * show that the orientation acts on the axis before the frame is built.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "foundation/MatrixMath.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The name becomes part of the generated test's name, so it must be unique and hold only letters,
// digits or underscores. The axis need not be of unit length.
struct BasisCase {
    const char *name;
    std::array<float, 3> axis;
    std::array<float, 3> column1;
    std::array<float, 3> column2;
};

class AxisBasis : public ::testing::TestWithParam<BasisCase>
{
};

std::array<float, 3> column(const GLMatrix4 &matrix, int c)
{
    return {matrix.at(0, c), matrix.at(1, c), matrix.at(2, c)};
}

TEST_P(AxisBasis, TheThirdColumnIsTheOrientedAxis)
{
    const BasisCase c = GetParam();
    const GLMatrix4 basis = TQGraphicsEngine::basisForAxis_withOrientationMatrix(c.axis, matrixIdentity());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(column(basis, 1)[std::size_t(i)], c.column1[std::size_t(i)], 1e-6) << i;
        EXPECT_NEAR(column(basis, 2)[std::size_t(i)], c.column2[std::size_t(i)], 1e-6) << i;
    }
    EXPECT_EQ(basis.at(3, 3), 1.0f);
    EXPECT_EQ(basis.at(3, 0), 0.0f);
}

// Axes of length 2 and 3 come back as unit columns. An axis along y cannot also use y as its
// second column, so z takes that place, and a zero axis falls back to z rather than dividing by
// its length.
INSTANTIATE_TEST_SUITE_P(
    Axes, AxisBasis,
    ::testing::Values(BasisCase{"DownTheY", {0, -3, 0}, {0, 0, 1}, {0, -1, 0}},
                      BasisCase{"UpTheY", {0, 2, 0}, {0, 0, 1}, {0, 1, 0}},
                      BasisCase{"AlongX", {2, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                      BasisCase{"ZeroAxisPointsAtTheViewer", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AxisBasisOrientation, TheOrientationTurnsTheAxisFirst)
{
    // A quarter turn about z takes x onto y.
    const MatrixRec quarterTurn = matrixMake(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const GLMatrix4 basis = TQGraphicsEngine::basisForAxis_withOrientationMatrix({1, 0, 0}, quarterTurn);
    EXPECT_NEAR(basis.at(1, 2), 1.0f, 1e-6);
    EXPECT_NEAR(basis.at(0, 2), 0.0f, 1e-6);
}

} // namespace
