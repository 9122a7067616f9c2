// Where the axes triad stands and how it is projected, without a context.
#include "render/engine/TQAxesProjection.h"

#include "foundation/AngleConstants.h"
#include "foundation/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds the shared starting point for these tests: a plain arrow in an 800 by 600 view at backing
// scale 1, with no turn of the triad. Stereo, inset, snug fit and oversized drawing stay at the
// defaults of the input struct, so a test that depends on one must set it itself.
TQAxesProjectionInput cornerInput(int position)
{
    TQAxesProjectionInput input;
    input.arrow = TQAxisArrowGeometry::dimensions(1.0, 1.0, true);
    input.fontSize = 14.0;
    input.backingScale = 1.0;
    input.viewport = {800.0, 600.0};
    input.position = position;
    input.orientation = matrixIdentity();
    input.frameScale = 50.0;
    return input;
}

// Pixel x of a point of the triad's frame, counted from the view's left edge.
double pixelX(const TQAxesProjection &result, const TQAxesProjectionInput &input, VectorRec point)
{
    // The point goes in with w = 1. Dividing by clip w gives -1 to 1 across the view, which the
    // next step maps to 0 to 800. An x of -321.112 under a half width of 400 becomes -0.80278,
    // hence pixel 78.888.
    const GLVector4 clip =
        glMatrixMultiplyVector4(result.projection, GLVector4{{float(point.x), float(point.y), float(point.z), 1}});
    return (double(clip.v[0] / clip.v[3]) + 1.0) * 0.5 * input.viewport[0];
}

TEST(AxesProjection, CornerDistanceAddsLetterArrowAndMargin)
{
    const TQAxisArrowDimensions arrow = TQAxisArrowGeometry::dimensions(1.0, 1.0, true);
    // The letter takes 0.75 of the font size (10.5 of 14), the arrow takes shaft, cone height and
    // cone radius (38 + 15.388 + 5 = 58.388), and the margin is 10.
    EXPECT_NEAR(TQAxesProjectionMath::cornerDistance(arrow, 14.0, 1.0), 10.5 + 58.388 + 10.0, 1e-4);
    // The backing scale multiplies the whole sum, margin included, giving 157.776.
    EXPECT_NEAR(TQAxesProjectionMath::cornerDistance(arrow, 14.0, 2.0), 2.0 * 78.888, 1e-4);
}

TEST(AxesProjection, WithoutInsetTheOriginSitsTheCornerDistanceFromTheCorner)
{
    const TQAxesProjectionInput input = cornerInput(4);
    const TQAxesProjection result = TQAxesProjectionMath::compute(input);
    const double distance = TQAxesProjectionMath::cornerDistance(input.arrow, 14.0, 1.0);
    // Bottom left: the arrows are translated by (-1, -1) times the centre.
    const VectorRec origin(-result.centre.x, -result.centre.y, 0.0);
    EXPECT_NEAR(pixelX(result, input, origin), distance, 1e-3);
    EXPECT_DOUBLE_EQ(result.scale, 1.0);
}

// A snug fit leaves out the letter and the arrow's length: only the cone radius of 5 and the
// margin of 10 remain. The centre is measured from the middle of the view, so it is subtracted
// from half the width and half the height, and at backing scale 2 the gap is 30.
TEST(AxesProjection, ASnugFitPutsTheOriginTheConeRadiusAndMarginFromTheEdges)
{
    for (double backing : {1.0, 2.0}) {
        TQAxesProjectionInput input = cornerInput(4);
        input.fitSnugly = true;
        input.backingScale = backing;
        const TQAxesProjection result = TQAxesProjectionMath::compute(input);
        EXPECT_NEAR(400.0 - result.centre.x, 15.0 * backing, 1e-3);
        EXPECT_NEAR(300.0 - result.centre.y, 15.0 * backing, 1e-3);
    }
}

// Inset runs from 0 (in the corner) to 1 (at the middle), and the value reported back is the
// clamped one. Only the inset changes between the two calls.
TEST(AxesProjection, InsetIsClampedAndOneReachesTheCentre)
{
    TQAxesProjectionInput input = cornerInput(2);
    input.insetAmount = 3.0;
    TQAxesProjection result = TQAxesProjectionMath::compute(input);
    EXPECT_DOUBLE_EQ(result.insetAmount, 1.0);
    EXPECT_NEAR(result.centre.x, 0.0, 1e-9);
    EXPECT_NEAR(result.centre.y, 0.0, 1e-9);

    input.insetAmount = -0.5;
    result = TQAxesProjectionMath::compute(input);
    EXPECT_DOUBLE_EQ(result.insetAmount, 0.0);
}

TEST(AxesProjection, SideBySideFramesAQuarterOfTheWidthEachSide)
{
    TQAxesProjectionInput input = cornerInput(2);
    input.frameUsesStereo = true;
    input.frameStereoMode = 2;
    const TQAxesProjection result = TQAxesProjectionMath::compute(input);
    // Element (0, 0) of an orthographic projection is 2 over the framed width, so 2 / 400 means
    // half of the 800 pixels is framed. The origin is then placed from a half width of 200 instead
    // of 400: 200 - 78.888 = 121.112.
    EXPECT_NEAR(result.projection.at(0, 0), 2.0f / 400.0f, 1e-7);
    const double distance = TQAxesProjectionMath::cornerDistance(input.arrow, 14.0, 1.0);
    EXPECT_NEAR(result.centre.x, 200.0 - distance, 1e-3);
}

// Every stereo value is set to something that would show if it were applied, so the element by
// element comparison proves that position 5 ignores them all.
TEST(AxesProjection, CentreAxesUseTheFrameProjectionUnchangedEvenInStereo)
{
    TQAxesProjectionInput input = cornerInput(5);
    input.frameProjection = glMatrixMakeOrtho(-8, 8, -6, 6, -10, 10);
    input.frameUsesStereo = true;
    input.frameStereoMode = 1;
    input.stereoRotation = 3.0;
    input.stereoStandout = 2.0;
    input.stereoSeparation = 6.0;
    input.backingScale = 2.0;
    const TQAxesProjection result = TQAxesProjectionMath::compute(input);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(result.projection.m[i], input.frameProjection.m[i]) << i;
    EXPECT_DOUBLE_EQ(result.scale, 2.0 / 50.0);
}

// At backing scale 1 the scale is 1 over the frame scale, 0.02 here, and oversized drawing doubles
// it to 0.04. That equals what the stereo test above gets from a backing scale of 2.
TEST(AxesProjection, CentreAxesHalveTheirScaleOnAPlainScreen)
{
    TQAxesProjectionInput input = cornerInput(5);
    EXPECT_DOUBLE_EQ(TQAxesProjectionMath::compute(input).scale, 1.0 / 50.0);
    input.drawOversized = true;
    EXPECT_DOUBLE_EQ(TQAxesProjectionMath::compute(input).scale, 2.0 / 50.0);
}

TEST(AxesProjection, RedBlueCornerAxesTurnAndShiftByHalfTheSeparation)
{
    TQAxesProjectionInput input = cornerInput(2);
    input.structureUsesRedBlue = true;
    input.frameUsesStereo = true;
    input.frameStereoMode = 1;
    input.stereoSeparation = 4.0;
    input.stereoStandout = 2.54;
    input.stereoRotation = -2.0;
    const TQAxesProjection result = TQAxesProjectionMath::compute(input);

    // Half of the separation of 4 gives the 2 degrees, and the 1.0 is what a standout of 2.54
    // comes to. With 72 / 50 = 1.44 the shift is about -0.0503 in the triad's frame.
    const float shift = -float(std::tan(2.0 * kDegreesToRadians) * 1.0 * (72.0 / 50.0));
    const float theta = float(-2.0 * kDegreesToRadians);
    // The order of the factors counts. Swapping the turn and the shift changes the depth
    // translation by about 3e-6, which the tolerance of 1e-7 catches.
    const GLMatrix4 expected =
        glMatrixMultiply(glMatrixMultiply(glMatrixMakeOrtho(-400, 400, -300, 300, -600, 600),
                                          glMatrixMakeRotation(theta, 0, 1, 0)),
                         glMatrixMakeTranslation(shift, 0, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(result.projection.m[i], expected.m[i], 1e-7) << i;
}

// The structure asks for red and blue and a rotation is given, but the frame itself is not marked
// as stereo. That alone must keep the turn and the shift out of the projection.
TEST(AxesProjection, CornerAxesOfAMonoFrameAreNotTurned)
{
    TQAxesProjectionInput input = cornerInput(1);
    input.structureUsesRedBlue = true;
    input.stereoRotation = 2.0;
    const TQAxesProjection result = TQAxesProjectionMath::compute(input);
    const GLMatrix4 plain = glMatrixMakeOrtho(-400, 400, -300, 300, -600, 600);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(result.projection.m[i], plain.m[i]) << i;
}

} // namespace
