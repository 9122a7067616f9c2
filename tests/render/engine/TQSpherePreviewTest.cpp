// The fixed numbers of single-item style previews, without a context.
#include "render/engine/TQSpherePreview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The shorter side spans a half extent of 2, hence a scale of 0.5, and the longer side shrinks by
// the ratio of the sides: 0.5 x 100 / 200 = 0.25 for a 200 x 100 picture.
TEST(SpherePreview, TheProjectionWidensTheLongerSide)
{
    const GLMatrix4 wide = TQSpherePreview::previewProjection(QSizeF(200, 100));
    EXPECT_FLOAT_EQ(wide.at(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(wide.at(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(wide.at(2, 2), -0.5f);
    EXPECT_FLOAT_EQ(wide.at(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(wide.at(0, 3), 0.0f);
    const GLMatrix4 tall = TQSpherePreview::previewProjection(QSizeF(100, 200));
    EXPECT_FLOAT_EQ(tall.at(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(tall.at(1, 1), 0.25f);
}

// The radius is compared exactly: 0.70001 already counts as an ordinary ellipsoid and stays at the
// origin.
TEST(SpherePreview, OnlyTheExactCentralAtomRadiusMovesAndShrinksTheItem)
{
    using Kind = TQSpherePreview::AxesKind;
    EXPECT_EQ(TQSpherePreview::axesKindFor(false, 0.7f), Kind::PolyhedronCentre);
    EXPECT_EQ(TQSpherePreview::axesKindFor(false, 0.70001f), Kind::Ellipsoid);
    // The sphere flag wins over the special radius.
    EXPECT_EQ(TQSpherePreview::axesKindFor(true, 0.7f), Kind::Sphere);
    EXPECT_EQ(TQSpherePreview::centreForRadius(0.7f), (TQSpherePreview::Point{0.2f, -0.4f, 0.0f}));
    EXPECT_EQ(TQSpherePreview::centreForRadius(0.70001f), (TQSpherePreview::Point{0.0f, 0.0f, 0.0f}));
    // The width is given in sixtieths of the picture's width: 2 x 100 / 60 = 3.3333.
    EXPECT_NEAR(TQSpherePreview::lineWidthForWidth_sixtieths(100, 2.0), 3.3333f, 1e-4f);
}

// The last case has the first column (0, -2, 0), so Y must turn onto its exact opposite, where a
// rotation axis taken from a cross product would vanish.
TEST(SpherePreview, PrincipalAxesAreTurnedSoThatYFollowsTheirFirstColumn)
{
    // Axes one per row; the first column gathers their x components.
    const MatrixRec cases[] = {MatrixRec(1, 0, 0, 0, 2, 0, 0, 0, 3), MatrixRec(0.6, 0.1, 0, 0.8, 0, 0.2, 0, 0.5, 0),
                               MatrixRec(0, 0, 1, 0, 1, 0, 1, 0, 0), MatrixRec(0, 1, 0, -2, 0, 0, 0, 0, 1)};
    for (const MatrixRec &axes : cases) {
        const double length = std::sqrt(axes.m11 * axes.m11 + axes.m21 * axes.m21 + axes.m31 * axes.m31);
        const GLMatrix4 turn = TQSpherePreview::rotationTurningYOnto(axes);
        // With w = 0 the vector is a direction, so no translation could contribute.
        const GLVector4 y = glMatrixMultiplyVector4(turn, GLVector4{{0.0f, 1.0f, 0.0f, 0.0f}});
        EXPECT_NEAR(y.v[0], axes.m11 / length, 1e-5);
        EXPECT_NEAR(y.v[1], axes.m21 / length, 1e-5);
        EXPECT_NEAR(y.v[2], axes.m31 / length, 1e-5);
        // The axes keep their lengths.
        const TQSpherePreview::Axes turned = TQSpherePreview::axesTurnedBy(axes, turn);
        for (int axis = 0; axis < 3; ++axis) {
            const VectorRec row = axes.row[axis];
            const double before = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
            // The turned axes lie one after another, three floats each, while the input keeps one
            // axis per matrix row.
            const float *column = turned.data() + 3 * axis;
            EXPECT_NEAR(std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]), before, 1e-5);
        }
    }
}

} // namespace
