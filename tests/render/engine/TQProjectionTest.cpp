// The camera's projection per eye and tile, checked by where it sends
// points of the oriented structure.
#include "render/engine/TQProjection.h"

#include "foundation/AngleConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kViewWidthPixels = 800.0;
constexpr double kViewHeightPixels = 600.0;
constexpr double kViewScale = 40.0; // the view shows 20 x 15 Angstrom

// The common starting point: one eye and the whole view in one tile, unless a test changes it. The
// eye distance comes to 100 + 12 / 2 = 106.
TQProjectionSettings monoSettings(bool perspective)
{
    TQProjectionSettings settings;
    settings.width = kViewWidthPixels;
    settings.height = kViewHeightPixels;
    settings.scale = kViewScale;
    settings.usePerspective = perspective;
    settings.viewDistance = 100.0;
    settings.largestPlotSize = 12.0;
    return settings;
}

// Stops before the division by w, because several tests read w itself as the distance from the
// eye.
GLVector4 clipOfPoint(const GLMatrix4 &projection, double x, double y, double z)
{
    return glMatrixMultiplyVector4(projection, GLVector4{{float(x), float(y), float(z), 1.0f}});
}

// Normalised device coordinates of a point.
GLVector4 ndcOfPoint(const GLMatrix4 &projection, double x, double y, double z)
{
    // The point must not lie in the plane of the eye, where w is zero and the division has no
    // result.
    const GLVector4 c = clipOfPoint(projection, x, y, z);
    return GLVector4{{c.v[0] / c.v[3], c.v[1] / c.v[3], c.v[2] / c.v[3], 1.0f}};
}

// One NaN or infinite entry is enough to spoil every point sent through the matrix, so all entries
// are looked at.
bool projectionIsFinite(const GLMatrix4 &matrix)
{
    for (float value : matrix.m)
        if (!std::isfinite(value))
            return false;
    return true;
}

TEST(TQProjectionTest, HalfExtentsAndAspectComeFromTheViewAndScale)
{
    const TQProjection projection = projectionForSettings(monoSettings(false));
    // 800 pixels at 40 pixels per Angstrom are 20 Angstrom, half of which is 10; the height gives
    // 600 / 40 / 2 = 7.5.
    EXPECT_FLOAT_EQ(projection.halfWidth, 10.0f);
    EXPECT_FLOAT_EQ(projection.halfHeight, 7.5f);
    EXPECT_FLOAT_EQ(projection.aspectRatio, 800.0f / 600.0f);
}

TEST(TQProjectionTest, OrthographicMapsTheHalfExtentsToTheClipEdgesAndTheDepthToPlusMinusD)
{
    const TQProjection projection = projectionForSettings(monoSettings(false));
    const float eyeDistance = 106.0f; // view distance + half the plot size

    EXPECT_NEAR(ndcOfPoint(projection.matrix, 10.0, 0.0, 0.0).v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 0.0, -7.5, 0.0).v[1], -1.0f, 1e-6f);
    // The viewer is on the positive z side: +D is the near end of the clip range.
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 0.0, 0.0, eyeDistance).v[2], -1.0f, 1e-6f);
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 0.0, 0.0, -eyeDistance).v[2], 1.0f, 1e-6f);
    // The depth range is symmetrical about the centre, so the origin falls exactly midway.
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 0.0, 0.0, 0.0).v[2], 0.0f, 1e-6f);
}

TEST(TQProjectionTest, PerspectivePutsTheCentreAtTheEyeDistanceAndShowsTheHalfExtentsInItsPlane)
{
    const TQProjection projection = projectionForSettings(monoSettings(true));

    const GLVector4 centre = clipOfPoint(projection.matrix, 0.0, 0.0, 0.0);
    EXPECT_NEAR(centre.v[0], 0.0f, 1e-5f);
    EXPECT_NEAR(centre.v[1], 0.0f, 1e-5f);
    EXPECT_NEAR(centre.v[3], 106.0f, 1e-4f); // w is the distance in front of the eye
    // In perspective the half extents hold only in the plane through the centre, z 0. Points
    // nearer to the eye spread out further.
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 10.0, 0.0, 0.0).v[0], 1.0f, 1e-5f);
    EXPECT_NEAR(ndcOfPoint(projection.matrix, 0.0, 7.5, 0.0).v[1], 1.0f, 1e-5f);
    // Inside the depth range: between the near plane and the far plane.
    EXPECT_GT(ndcOfPoint(projection.matrix, 0.0, 0.0, 0.0).v[2], -1.0f);
    // A whole plot size behind the centre, twice the half that enters the eye distance, and still
    // in front of the far plane.
    EXPECT_LT(ndcOfPoint(projection.matrix, 0.0, 0.0, -12.0).v[2], 1.0f);
}

TEST(TQProjectionTest, SideBySideHalvesOnlyTheHorizontalExtent)
{
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        const TQProjection mono = projectionForSettings(monoSettings(perspective));
        TQProjectionSettings stereo = monoSettings(perspective);
        stereo.useStereo = true;
        stereo.stereoMode = 2;
        const TQProjection sideBySide = projectionForSettings(stereo);

        // Each eye gets half the width at an unchanged scale, so the horizontal factor doubles: x
        // 5 now reaches the edge that x 10 reached before.
        EXPECT_FLOAT_EQ(sideBySide.matrix.at(0, 0), 2.0f * mono.matrix.at(0, 0));
        EXPECT_FLOAT_EQ(sideBySide.matrix.at(1, 1), mono.matrix.at(1, 1));
        EXPECT_NEAR(ndcOfPoint(sideBySide.matrix, 5.0, 0.0, 0.0).v[0], 1.0f, 1e-5f);
        // What is stored for the view keeps the full view.
        EXPECT_FLOAT_EQ(sideBySide.halfWidth, mono.halfWidth);
        EXPECT_FLOAT_EQ(sideBySide.halfHeight, mono.halfHeight);
        EXPECT_FLOAT_EQ(sideBySide.aspectRatio, mono.aspectRatio);
    }
}

TEST(TQProjectionTest, AnaglyphEyesAreShiftedByEqualAmountsOfOppositeSign)
{
    TQProjectionSettings left = monoSettings(false);
    left.useStereo = true;
    left.stereoMode = 1;
    left.stereoSeparation = 4.0;
    left.stereoStandout = 1.0;
    // The sign of the rotation selects the eye; its size here is half the separation of 4.
    left.stereoRotation = 2.0;
    TQProjectionSettings right = left;
    right.stereoRotation = -2.0;

    // Worked through: tan(2°) is 0.03492, times 1 / 2.54 and 72 / 40 gives a shift of about
    // 0.02475 for one eye and the negative for the other.
    const double expected = std::tan(2.0 * kDegreesToRadians) * (1.0 / 2.54) * (72.0 / kViewScale);
    EXPECT_NEAR(stereoShiftForSettings(left), expected, 1e-7);
    EXPECT_NEAR(stereoShiftForSettings(right), -expected, 1e-7);

    // The centre is shifted, then turned: it lands at +-shift cos(theta) on screen.
    const double onScreen = expected * std::cos(2.0 * kDegreesToRadians) / 10.0;
    // The projection is orthographic, so w is 1 and the clip coordinate can be compared directly.
    // Dividing by the half width of 10 gives about 0.00247.
    EXPECT_NEAR(clipOfPoint(projectionForSettings(left).matrix, 0, 0, 0).v[0], onScreen, 1e-6);
    EXPECT_NEAR(clipOfPoint(projectionForSettings(right).matrix, 0, 0, 0).v[0], -onScreen, 1e-6);
}

TEST(TQProjectionTest, StereoShiftGrowsWithTheOversizeAndBackingScale)
{
    TQProjectionSettings settings = monoSettings(false);
    settings.useStereo = true;
    settings.stereoSeparation = 4.0;
    settings.stereoStandout = 2.0;
    settings.stereoRotation = 2.0;
    const float plain = stereoShiftForSettings(settings);
    settings.oversize = 2.0;
    settings.backingScaleFactor = 1.5;
    // Both factors multiply the shift: 2 * 1.5 = 3.
    EXPECT_NEAR(stereoShiftForSettings(settings), 3.0f * plain, 1e-6f);
}

TEST(TQProjectionTest, StereoTurnIsAboutTheVerticalAxis)
{
    TQProjectionSettings settings = monoSettings(false);
    settings.useStereo = true;
    // Side by side, the half width is 5 instead of 10, which is why the turned point at x 5 is
    // expected at the clip edge.
    settings.stereoMode = 2;
    settings.stereoRotation = 90.0;
    const TQProjection projection = projectionForSettings(settings);
    // A quarter turn brings a point in front of the centre onto the +x axis,
    // and leaves the vertical untouched.
    EXPECT_NEAR(clipOfPoint(projection.matrix, 0.0, 0.0, 5.0).v[0], 5.0f / 5.0f, 1e-5f);
    EXPECT_NEAR(clipOfPoint(projection.matrix, 0.0, 7.5, 0.0).v[1], 1.0f, 1e-5f);
}

TEST(TQProjectionTest, TileOfATwoByTwoExportShowsItsQuarterOfTheWholeViewAtTheSameScale)
{
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        TQProjectionSettings tile = monoSettings(perspective);
        // The size given is that of the whole image, not of the tile: 1600 x 1200 pixels at the
        // unchanged scale of 40.
        tile.width = 2.0 * kViewWidthPixels;
        tile.height = 2.0 * kViewHeightPixels;
        tile.tileCounts = {2.0, 2.0};
        // The offset counts in half tiles from the image centre. A half tile is 10 x 7.5 Angstrom,
        // so (-1, 1) puts the tile's middle at (-10, 7.5).
        tile.tileOffset = {-1.0, 1.0};
        const GLMatrix4 matrix = projectionForSettings(tile).matrix;

        // The whole image shows 40 x 30 Angstrom: its left, upper quarter
        // runs from x -20 to 0 and from y 0 to 15.
        const GLVector4 corner = ndcOfPoint(matrix, -20.0, 15.0, 0.0);
        EXPECT_NEAR(corner.v[0], -1.0f, 1e-5f);
        EXPECT_NEAR(corner.v[1], 1.0f, 1e-5f);
        const GLVector4 middle = ndcOfPoint(matrix, -10.0, 7.5, 0.0);
        EXPECT_NEAR(middle.v[0], 0.0f, 1e-5f);
        EXPECT_NEAR(middle.v[1], 0.0f, 1e-5f);
        // The centre of the whole image is the lower right corner of this tile, where all four
        // tiles meet. All three points lie at z 0, so the numbers hold in perspective too.
        const GLVector4 centre = ndcOfPoint(matrix, 0.0, 0.0, 0.0);
        EXPECT_NEAR(centre.v[0], 1.0f, 1e-5f);
        EXPECT_NEAR(centre.v[1], -1.0f, 1e-5f);
    }
}

// With no plot size there is no half to add: 100 + 0 / 2 = 100, which also appears as w.
TEST(TQProjectionTest, EmptySceneUsesTheViewDistanceAsEyeDistance)
{
    TQProjectionSettings settings = monoSettings(true);
    settings.largestPlotSize = 0.0;
    EXPECT_FLOAT_EQ(eyeDistanceForSettings(settings), 100.0f);
    EXPECT_NEAR(clipOfPoint(projectionForSettings(settings).matrix, 0, 0, 0).v[3], 100.0f, 1e-4f);
}

TEST(TQProjectionTest, EyeDistanceOfZeroOrLessStaysAValidProjection)
{
    struct Case {
        double viewDistance;
        double plotSize;
    };
    // Without a lower limit the eye distances would be 0, -30 + 5 = -25, 0.2 and NaN. Each must
    // come out as at least 1; NaN fails that comparison too, so it has to be replaced and not
    // passed on.
    for (const Case &c : {Case{0.0, 0.0}, Case{-30.0, 10.0}, Case{0.2, 0.0}, Case{std::nan(""), 4.0}}) {
        for (bool perspective : {false, true}) {
            SCOPED_TRACE(testing::Message() << "view distance " << c.viewDistance << ", plot size " << c.plotSize
                                            << (perspective ? ", perspective" : ", orthographic"));
            TQProjectionSettings settings = monoSettings(perspective);
            settings.viewDistance = c.viewDistance;
            settings.largestPlotSize = c.plotSize;
            const TQProjection projection = projectionForSettings(settings);
            EXPECT_GE(eyeDistanceForSettings(settings), 1.0f);
            EXPECT_TRUE(projectionIsFinite(projection.matrix));
            // The centre stays in front of the viewer and inside the depth range.
            const GLVector4 centre = clipOfPoint(projection.matrix, 0.0, 0.0, 0.0);
            // A positive w means in front of the eye. It also keeps the order of the depth
            // comparisons below, which divide by it.
            EXPECT_GT(centre.v[3], 0.0f);
            // The small margin allows for float rounding when the centre falls right on a clip
            // plane.
            EXPECT_GE(centre.v[2] / centre.v[3], -1.0f - 1e-5f);
            EXPECT_LE(centre.v[2] / centre.v[3], 1.0f + 1e-5f);
        }
    }
}

} // namespace
