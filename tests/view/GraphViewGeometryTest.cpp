// The graph view's arithmetic, without a context: input to rotations and
// zooms, scale limits, fit and rescale, perspective distance, highlight and
// average colours, frame steps and picture file names.
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "view/GraphViewGeometry.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace graph_view_geometry_test {

// NaN compares false with everything, so a check written as "below the minimum or above the
// maximum" would let it through. The tables below include it for that reason.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(GraphViewGeometry, InteractiveScaleLimits)
{
    struct Case {
        double scale;
        bool accepted;
    };
    // Both limits, 2 and 1000, are themselves accepted; the rows just outside them are refused.
    for (const Case &c : std::vector<Case>{{1.99, false}, {2.0, true}, {50.0, true}, {1000.0, true},
                                           {1000.01, false}, {kNaN, false}, {kInfinity, false}, {-5.0, false}})
        EXPECT_EQ(graphViewAcceptsScale(c.scale), c.accepted) << c.scale;
}

TEST(GraphViewGeometry, FitUsesTheSmallerSideAndRefusesLengthsWithoutExtent)
{
    // The smaller side is divided by the length: 160 / 20 = 8 here and 100 / 20 = 5 below. Taking
    // the larger side would let the contents run over the shorter one.
    EXPECT_DOUBLE_EQ(graphViewScaleToFitLength(20.0, QSizeF(400.0, 160.0)), 8.0);
    EXPECT_DOUBLE_EQ(graphViewScaleToFitLength(20.0, QSizeF(100.0, 300.0)), 5.0);
    // A result of 0 means that there is no scale to fit, so callers must test for it before using
    // the value as a scale.
    for (double length : {0.0, -1.0, kNaN, kInfinity})
        EXPECT_EQ(graphViewScaleToFitLength(length, QSizeF(400.0, 160.0)), 0.0) << length;
    EXPECT_EQ(graphViewScaleToFitLength(20.0, QSizeF(0.0, 160.0)), 0.0);
    EXPECT_EQ(graphViewDefaultScale(false), 50.0);
    EXPECT_EQ(graphViewDefaultScale(true), 100.0);
    // The limit lies between these two ratios, so a display reporting slightly less than 2 still
    // counts.
    EXPECT_FALSE(graphViewIsRetina(1.5));
    EXPECT_TRUE(graphViewIsRetina(1.999));
}

TEST(GraphViewGeometry, RescaleFactorIsFiniteForEverySize)
{
    struct Case {
        QSizeF from;
        QSizeF to;
        double factor;
    };
    // The factor is the ratio of the smaller sides, whichever direction they lie in. In the second
    // row the smaller side goes from the height of 600 to the width of 400, giving 2/3. Sizes that
    // are zero or NaN give 1, which leaves the scale as it was.
    const std::vector<Case> cases{
        {QSizeF(800, 600), QSizeF(1000, 750), 1.25},
        {QSizeF(800, 600), QSizeF(400, 900), 400.0 / 600.0},
        // A view that had no size yet: nothing to scale from.
        {QSizeF(0, 600), QSizeF(1000, 750), 1.0},
        {QSizeF(0, 0), QSizeF(1000, 750), 1.0},
        {QSizeF(800, 600), QSizeF(0, 750), 1.0},
        {QSizeF(kNaN, 600), QSizeF(1000, 750), 1.0},
    };
    for (const Case &c : cases) {
        const double factor = graphViewRescaleFactor(c.from, c.to);
        EXPECT_TRUE(std::isfinite(factor));
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.from.width() << "x" << c.from.height();
    }
}

TEST(GraphViewGeometry, DragTurnsAFullTurnAcrossTheViewAndUpwardIsNegativeX)
{
    const QSizeF bounds(400.0, 200.0);
    // The current point comes first and the previous one second. Moving 400 points across a width
    // of 400 gives 360 degrees about y.
    const VectorRec across = graphViewDragRotation(QPointF(400.0, 100.0), QPointF(0.0, 100.0), bounds);
    EXPECT_DOUBLE_EQ(across.y, 360.0);
    EXPECT_DOUBLE_EQ(across.x, 0.0);
    // y grows upward: a drag up by a quarter of the height.
    const VectorRec upward = graphViewDragRotation(QPointF(200.0, 150.0), QPointF(200.0, 100.0), bounds);
    // 50 points of a height of 200 is a quarter, so 90 degrees, with the sign turned for an upward
    // drag.
    EXPECT_DOUBLE_EQ(upward.x, -90.0);
    EXPECT_DOUBLE_EQ(upward.y, 0.0);
    // A view without size would mean dividing by zero; the drag then turns nothing.
    const VectorRec none = graphViewDragRotation(QPointF(5.0, 5.0), QPointF(0.0, 0.0), QSizeF(0.0, 0.0));
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
}

TEST(GraphViewGeometry, ShiftDragAngleIsSignedCounterClockwise)
{
    const QPointF centre(100.0, 100.0);
    // The previous point lies to the right of the centre and the current one above it, since y
    // grows upward. That is a quarter turn counter-clockwise, hence +90; swapping the points below
    // gives -90.
    const std::optional<double> quarter = graphViewShiftDragAngle(QPointF(100.0, 140.0), QPointF(140.0, 100.0), centre);
    ASSERT_TRUE(quarter);
    EXPECT_NEAR(*quarter, 90.0, 1e-9);
    const std::optional<double> back = graphViewShiftDragAngle(QPointF(140.0, 100.0), QPointF(100.0, 140.0), centre);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, -90.0, 1e-9);
    // On the centre, or without movement: dropped.
    EXPECT_FALSE(graphViewShiftDragAngle(centre, QPointF(140.0, 100.0), centre));
    // A point on the centre has no direction, so no angle can be formed whichever of the two it
    // is.
    EXPECT_FALSE(graphViewShiftDragAngle(QPointF(140.0, 100.0), centre, centre));
    EXPECT_FALSE(graphViewShiftDragAngle(QPointF(140.0, 100.0), QPointF(140.0, 100.0), centre));
}

// Positions on one ray from the centre make the law of cosines give a ratio
// that rounding can push past 1: the angle must stay a number.
TEST(GraphViewGeometry, ShiftDragAngleAlongARayIsNeverNaN)
{
    // The fixed seed makes a failing case number reproducible from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0.0, 500.0);
    std::uniform_real_distribution<double> heading(-1.0, 1.0);
    std::uniform_real_distribution<double> reach(1.0, 300.0);
    for (int i = 0; i < 20000; ++i) {
        const QPointF centre(place(random), place(random));
        const QPointF direction(heading(random), heading(random));
        // Both reaches are positive, so p and q lie on the same side of the centre and the true
        // angle between them is 0.
        const QPointF p = centre + direction * reach(random);
        const QPointF q = centre + direction * reach(random);
        const std::optional<double> angle = graphViewShiftDragAngle(p, q, centre);
        // A pair may be dropped as having no direction or no movement; that is a valid answer
        // here.
        if (!angle)
            continue;
        ASSERT_TRUE(std::isfinite(*angle)) << "case " << i;
        // The tolerance is wide because the arc cosine is steep near 1: a cosine off by about
        // 1e-16 already gives an angle near 1e-6 degrees, and cancellation in the law of cosines
        // adds to that.
        ASSERT_NEAR(*angle, 0.0, 1e-3) << "case " << i;
    }
}

TEST(GraphViewGeometry, ZoomFactors)
{
    // Command-scroll by -1 on a view 500 points high: x 1.02.
    EXPECT_DOUBLE_EQ(graphViewScrollZoomFactor(-1.0, 500.0), 1.02);
    // Without a height there is nothing to measure the scroll against, so the factor is 1 and the
    // scale stays.
    EXPECT_DOUBLE_EQ(graphViewScrollZoomFactor(-1.0, 0.0), 1.0);
    // Command-drag: the larger movement decides.
    EXPECT_DOUBLE_EQ(graphViewDragZoomFactor(QPointF(50.0, 5.0), QPointF(0.0, 0.0), QSizeF(500.0, 200.0)), 1.2);
    EXPECT_DOUBLE_EQ(graphViewDragZoomFactor(QPointF(5.0, -20.0), QPointF(0.0, 0.0), QSizeF(500.0, 200.0)), 0.8);
    // The first flag chooses in or out, the second the larger step. In and out are not exact
    // inverses: 1.1 x 0.9 = 0.99, so a pair of commands does not return to the same scale.
    EXPECT_DOUBLE_EQ(graphViewZoomCommandFactor(true, false), 1.01);
    EXPECT_DOUBLE_EQ(graphViewZoomCommandFactor(true, true), 1.1);
    EXPECT_DOUBLE_EQ(graphViewZoomCommandFactor(false, false), 0.99);
    EXPECT_DOUBLE_EQ(graphViewZoomCommandFactor(false, true), 0.9);
    // 995 x 1.1 and 995 x 1.01 both leave the limits.
    EXPECT_FALSE(graphViewAcceptsScale(995.0 * graphViewZoomCommandFactor(true, true)));
    // 995 x 1.01 = 1004.95, above the limit of 1000, so even the small step is refused.
    EXPECT_FALSE(graphViewAcceptsScale(995.0 * graphViewZoomCommandFactor(true, false)));
}

TEST(GraphViewGeometry, ScrollRotations)
{
    struct Case {
        double dx, dy, dz;
        bool shift;
        VectorRec expected;
    };
    // Without shift, vertical scroll turns about x and horizontal about y, both doubled: 0.5 and 1
    // become y = 1 and x = 2. With shift, the larger of the two turns about z with the sign
    // reversed, so 3 and 1 give -6. The third delta turns about z by twice its amount and ignores
    // shift.
    const std::vector<Case> cases{
        {0.5, 1.0, 0.0, false, VectorRec(2.0, 1.0, 0.0)},
        {0.5, 1.0, 0.0, true, VectorRec(0.0, 0.0, -2.0)},
        {1.0, 1.0, 0.0, true, VectorRec(0.0, 0.0, -2.0)},
        {3.0, 1.0, 0.0, true, VectorRec(0.0, 0.0, -6.0)},
        {0.0, 0.0, 1.5, false, VectorRec(0.0, 0.0, 3.0)},
        {0.0, 0.0, 1.5, true, VectorRec(0.0, 0.0, 3.0)},
    };
    for (const Case &c : cases) {
        const VectorRec amounts = graphViewScrollRotation(c.dx, c.dy, c.dz, c.shift);
        EXPECT_DOUBLE_EQ(amounts.x, c.expected.x) << c.dx << " " << c.dy << " " << c.shift;
        EXPECT_DOUBLE_EQ(amounts.y, c.expected.y) << c.dx << " " << c.dy << " " << c.shift;
        EXPECT_DOUBLE_EQ(amounts.z, c.expected.z) << c.dx << " " << c.dy << " " << c.shift;
    }
}

TEST(GraphViewGeometry, RotationAboutAnAxisKeepsTheAxisAndTurnsByTheAngle)
{
    // Comparing with the matrix built from angles fixes the direction of the turn, which the arc
    // cosine check further down cannot see.
    const MatrixRec aboutY = graphViewRotationAboutAxis(VectorRec(0.0, 1.0, 0.0), 30.0);
    const MatrixRec expected = rotationMatrixFromAngles(0.0, 30.0, 0.0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(aboutY.row[r].x, expected.row[r].x, 1e-12);
        EXPECT_NEAR(aboutY.row[r].y, expected.row[r].y, 1e-12);
        EXPECT_NEAR(aboutY.row[r].z, expected.row[r].z, 1e-12);
    }
    // This axis has length 3, so the function must cope with axes that are not unit vectors;
    // otherwise the axis would not come through unchanged.
    const VectorRec axis(1.0, 2.0, 2.0);
    const MatrixRec turn = graphViewRotationAboutAxis(axis, 70.0);
    const VectorRec kept = matrixTimesVector(turn, axis);
    EXPECT_NEAR(kept.x, axis.x, 1e-9);
    EXPECT_NEAR(kept.y, axis.y, 1e-9);
    EXPECT_NEAR(kept.z, axis.z, 1e-9);
    // A vector across the axis turns by the angle.
    const VectorRec across(2.0, -1.0, 0.0);
    const VectorRec turned = matrixTimesVector(turn, across);
    // The vector is at right angles to the axis (2 - 2 + 0 = 0) and its squared length is 5. A
    // rotation keeps lengths, so dividing the dot product by 5 gives the cosine of the turn.
    const double cosine = (turned.x * across.x + turned.y * across.y + turned.z * across.z) / 5.0;
    EXPECT_NEAR(std::acos(cosine) * 180.0 / M_PI, 70.0, 1e-9);
}

TEST(GraphViewGeometry, AnimatedRotationSteps)
{
    // Two seconds hold six whole draws of 0.3 s. These take 1.8 s, and the 0.2 s left over is
    // shared as the pause between steps, so the interval is 0.2 / 6.
    const std::optional<GraphViewRotationSteps> left = graphViewRotationSteps(VectorRec(0, -90, 0), 0.3, true, false);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->count, 6);
    EXPECT_NEAR(left->interval, 0.2 / 6.0, 1e-12);
    // At 1.2 s per draw just one fits into two seconds, so there is nothing to animate. An empty
    // result tells the caller to turn in one go.
    EXPECT_FALSE(graphViewRotationSteps(VectorRec(0, -90, 0), 1.2, true, false)) << "slow draws turn at once";
    EXPECT_FALSE(graphViewRotationSteps(VectorRec(4, 4, 4), 0.3, true, false)) << "small turns at once";
    EXPECT_FALSE(graphViewRotationSteps(VectorRec(0, -90, 0), 0.3, false, false));
    EXPECT_FALSE(graphViewRotationSteps(VectorRec(0, -90, 0), 0.3, true, true)) << "not during frame animation";
    const std::optional<GraphViewRotationSteps> fast = graphViewRotationSteps(VectorRec(90, 0, 0), 0.01, true, false);
    ASSERT_TRUE(fast);
    // Two hundred draws of 0.01 s would fit, but the count is capped at ten.
    EXPECT_EQ(fast->count, 10);
    // Before the first draw there is no draw time: ten steps over two seconds.
    const std::optional<GraphViewRotationSteps> first = graphViewRotationSteps(VectorRec(90, 0, 0), 0.0, true, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, 10);
    EXPECT_DOUBLE_EQ(first->interval, 0.2);
}

TEST(GraphViewGeometry, ViewDistance)
{
    GraphViewDistanceInputs inputs;
    inputs.widthPoints = 800.0;
    inputs.scale = 40.0;
    inputs.displayDPI = 100.0;
    inputs.userViewDistance = 0.61;
    // h = 4 in, u = 61 / 2.54 in, D = 20 / (h / u).
    const double tangent = 4.0 / (61.0 / 2.54);
    ASSERT_TRUE(graphViewCalculateViewDistance(inputs));
    EXPECT_NEAR(*graphViewCalculateViewDistance(inputs), 20.0 / tangent, 1e-9);
    inputs.redBlueStereo = true;
    inputs.stereoStandout = 10.0;
    // Stereo with this standout brings the distance down by 0.5 / 0.167, about 3, to roughly
    // 117.1.
    EXPECT_NEAR(*graphViewCalculateViewDistance(inputs), 20.0 / tangent - (20.0 / 40.0) / tangent, 1e-9);
    for (double scale : {0.0, kNaN}) {
        inputs.scale = scale;
        EXPECT_FALSE(graphViewCalculateViewDistance(inputs)) << "scale " << scale;
    }
    // The scale is put back first, so that the missing resolution is the sole reason for the empty
    // result.
    inputs.scale = 40.0;
    inputs.displayDPI = 0.0;
    EXPECT_FALSE(graphViewCalculateViewDistance(inputs));
}

TEST(GraphViewGeometry, HighlightColourContrastsWithTheBackground)
{
    const ColorRec black(0.0, 0.0, 0.0, 1.0);
    const ColorRec white(1.0, 1.0, 1.0, 1.0);
    // The first argument is the background's brightness, the second the highlight colour in use,
    // if there is one. Exactly 0.5 still takes white; above it black is chosen.
    EXPECT_EQ(graphViewNewHiliteColor(0.5, std::nullopt)->red, 1.0) << "0.5 is not light";
    EXPECT_EQ(graphViewNewHiliteColor(0.51, std::nullopt)->red, 0.0);
    // An empty result means keep the present colour, not that there is none.
    EXPECT_FALSE(graphViewNewHiliteColor(0.9, black)) << "black still contrasts";
    EXPECT_FALSE(graphViewNewHiliteColor(0.1, white));
    EXPECT_EQ(graphViewNewHiliteColor(0.1, black)->red, 1.0);
    EXPECT_EQ(graphViewNewHiliteColor(0.9, white)->red, 0.0);
}

TEST(GraphViewGeometry, AverageColourOfAnImageIsNotDarkenedByItsAlpha)
{
    struct Case {
        QColor fill;
        QColor expected;
    };
    // The first row must keep full red beside its alpha of 128 / 255; averaging premultiplied
    // values without dividing by alpha would give about 0.5. The last row has alpha 0, where that
    // division has no meaning, and must come out as zeros.
    const std::vector<Case> cases{
        {QColor(255, 0, 0, 128), QColor::fromRgbF(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)},
        {QColor(0, 255, 255, 255), QColor::fromRgbF(0.0f, 1.0f, 1.0f, 1.0f)},
        {QColor(0, 0, 0, 0), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(c.fill);
        const std::optional<QColor> average = graphViewAverageColorForImage(image);
        ASSERT_TRUE(average);
        EXPECT_NEAR(average->redF(), c.expected.redF(), 0.01) << c.fill.name(QColor::HexArgb).toStdString();
        EXPECT_NEAR(average->greenF(), c.expected.greenF(), 0.01);
        EXPECT_NEAR(average->blueF(), c.expected.blueF(), 0.01);
        EXPECT_NEAR(average->alphaF(), c.expected.alphaF(), 0.01);
    }
    // Half white, half black, opaque: mid grey.
    QImage halves(10, 10, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the black half has to be filled in before the
    // white one is painted.
    halves.fill(Qt::black);
    // The painter is a temporary and ends with this statement, so painting is finished before the
    // image is read.
    QPainter(&halves).fillRect(0, 0, 5, 10, Qt::white);
    EXPECT_NEAR(graphViewAverageColorForImage(halves)->redF(), 0.5, 0.01);
    EXPECT_FALSE(graphViewAverageColorForImage(QImage()));
}

TEST(GraphViewGeometry, FrameTimesAndAdvance)
{
    // These values cannot pace an animation, so the default replaces them, while a tiny but valid
    // time is raised to 0.001.
    for (double bad : {0.0, -1.0, kNaN, kInfinity})
        EXPECT_EQ(graphViewUsableFrameTime(bad), kGraphViewDefaultFrameTime) << bad;
    EXPECT_EQ(graphViewUsableFrameTime(0.2), 0.2);
    EXPECT_EQ(graphViewUsableFrameTime(1e-9), 0.001);
    // The elapsed time is divided by the frame time and rounded to the nearest whole number: 2.6
    // gives 3 and 2.4 gives 2. Zero therefore means that the next frame is not due yet.
    EXPECT_EQ(graphViewFramesToAdvance(0.26, 0.1), 3);
    EXPECT_EQ(graphViewFramesToAdvance(0.24, 0.1), 2);
    EXPECT_EQ(graphViewFramesToAdvance(0.1, 0.1), 1);
    EXPECT_EQ(graphViewFramesToAdvance(0.01, 0.1), 0) << "early";
    EXPECT_EQ(graphViewFramesToAdvance(-1.0, 0.1), 0) << "a clock that went back";
    EXPECT_EQ(graphViewFramesToAdvance(0.25, 0.0), 5) << "no frame time: the default";
}

std::vector<std::int64_t> frameSequence(std::int64_t count, bool backAndForth, int steps)
{
    std::vector<std::int64_t> shown;
    // Starting at -1 lets the first advance of one land on frame 0.
    GraphViewFrameStep step{-1, false};
    for (int i = 0; i < steps; ++i) {
        // The direction has to be handed back in with the index; without it a back-and-forth run
        // would forget that it had turned.
        step = graphViewNextFrame(step.index, 1, count, backAndForth, step.reverse);
        shown.push_back(step.index);
    }
    return shown;
}

TEST(GraphViewGeometry, FrameSequences)
{
    // The end frames are shown once at each turn: 4 is followed by 3, and 0 by 1.
    EXPECT_EQ(frameSequence(5, true, 10), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
    EXPECT_EQ(frameSequence(5, false, 7), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(frameSequence(2, true, 5), (std::vector<std::int64_t>{0, 1, 0, 1, 0}));
    // A large advance turns at the end and does not bounce by the remainder.
    const GraphViewFrameStep end = graphViewNextFrame(3, 7, 5, true, false);
    // The step stops at the last frame, 4, and turns to 3. Reflecting the whole advance would give
    // 2 instead. The index equals the starting one by coincidence, so the direction flag is what
    // shows that it turned.
    EXPECT_EQ(end.index, 3);
    EXPECT_TRUE(end.reverse);
    const GraphViewFrameStep start = graphViewNextFrame(1, 7, 5, true, true);
    EXPECT_EQ(start.index, 1);
    EXPECT_FALSE(start.reverse);
    EXPECT_EQ(graphViewNextFrame(2, 0, 5, true, false).index, 2) << "an early step shows the same frame";
}

TEST(GraphViewGeometry, CopyMagnification)
{
    // The magnification aims at 300 dots per inch: 300 / 100 = 3. The Retina flag halves it, so
    // 300 / 220 / 2 is about 0.68. A resolution of 0 is replaced by 72.
    EXPECT_DOUBLE_EQ(graphViewCopyMagnification(100.0, false), 3.0);
    EXPECT_NEAR(graphViewCopyMagnification(220.0, true), 0.68, 0.005);
    EXPECT_DOUBLE_EQ(graphViewCopyMagnification(0.0, false), 300.0 / 72.0);
}

TEST(GraphViewGeometry, PictureFileNamesStayInTheirFolder)
{
    struct Case {
        QString name;
        QString expected;
    };
    // Separators, backslashes and line breaks become underscores, and so do leading dots, while
    // later dots stay, as in 2.5. In the third row the first two dots and the slash give three
    // underscores, but the second pair of dots is kept. Empty or blank names fall back to
    // Structure.
    const std::vector<Case> cases{
        {QStringLiteral("Quartz"), QStringLiteral("Quartz.jpg")},
        {QStringLiteral("alpha-Quartz 2.5 GPa"), QStringLiteral("alpha-Quartz 2.5 GPa.jpg")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("___.._etc_passwd.jpg")},
        {QStringLiteral(".."), QStringLiteral("__.jpg")},
        {QStringLiteral("/"), QStringLiteral("_.jpg")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b.jpg")},
        {QStringLiteral("line\nbreak"), QStringLiteral("line_break.jpg")},
        {QString(), QStringLiteral("Structure.jpg")},
        {QStringLiteral("   "), QStringLiteral("Structure.jpg")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(graphViewSafeImageFileName(c.name, QStringLiteral("jpg")), c.expected) << c.name.toStdString();
    const QString longName = graphViewSafeImageFileName(QString(500, QLatin1Char('x')), QStringLiteral("jpg"));
    // The length is counted in UTF-8 bytes with the extension included, because common file
    // systems limit a name to 255 bytes, not characters.
    EXPECT_LE(longName.toUtf8().size(), 255);
}

} // namespace graph_view_geometry_test
