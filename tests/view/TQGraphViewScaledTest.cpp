// The graph view on a display of two pixels a point (QT_SCALE_FACTOR=2). The
// factor must be set before the application starts, so the scaled cases run
// in a process of their own: this executable started again with the factor.
#include "GraphViewTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace graph_view_scaled_test {

using namespace graph_view_test;

// The presence of this variable tells the two processes apart. Its value is not read, so the "1"
// set for the child has no meaning of its own.
const char *const kScaledChildVariable = "TQ_GRAPH_VIEW_SCALED_CHILD";

bool isScaledChild()
{
    return qEnvironmentVariableIsSet(kScaledChildVariable);
}

TEST(GraphViewScaleFactorTwo, TheScaledCasesPassInAProcessOfTheirOwn)
{
    if (isScaledChild())
        GTEST_SKIP() << "the child runs the scaled cases themselves";
    QProcess child;
    // The child starts from this process's whole environment, so the platform settings the tests
    // run under reach it too; what differs is the scale factor, the marker and the shard
    // variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QString::fromLatin1(kScaledChildVariable), QStringLiteral("1"));
    // The child runs every scaled case, whatever shard this process is.
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The leading star admits the instantiation's prefix, as in BothPaths/GraphViewScaled. The
    // suite of this test ends differently and does not match, so the child does not start a
    // further child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=*GraphViewScaled.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Googletest exits with 0 when tests are skipped, so the exit code alone would not show that
    // the scaled cases were passed over in the child.
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
}

// The size is in points. At a factor of 2 the picture is 400 by 320 pixels, and the height is the
// smaller side that the fit uses.
constexpr int kScaledWidth = 200;
constexpr int kScaledHeight = 160;

class GraphViewScaled : public ::testing::TestWithParam<int>
{
protected:
    // The skip comes before the GL environment and the window are made, and googletest then leaves
    // out the test body, so the null pointers are not used in the parent process.
    void SetUp() override
    {
        if (!isScaledChild())
            GTEST_SKIP() << "run by GraphViewScaleFactorTwo in a process with QT_SCALE_FACTOR=2";
        environment = std::make_unique<GraphViewGLEnvironment>(GetParam());
        frame = std::make_unique<GraphViewWindow<>>(kScaledWidth, kScaledHeight);
    }

    TQGraphView *view() const { return frame->view; }

    // The window is declared after the environment and so is destroyed before it.
    std::unique_ptr<GraphViewGLEnvironment> environment;
    std::unique_ptr<GraphViewWindow<>> frame;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewScaled, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(GraphViewScaled, TheFitAndThePictureUseDevicePixels)
{
    GraphViewLogWatch watch;
    auto plotSpecs = flatPlotSpecs(0.0);
    auto crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5), VectorRec(0.8, 0.5, 0.5)});
    view()->setContents({crystal});
    view()->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(frame->show());
    // An assertion, because the pixel numbers below hold only at a factor of 2.
    ASSERT_DOUBLE_EQ(view()->backingScaleFactor(), 2.0);
    EXPECT_TRUE(view()->isRetinaDisplay());
    const QImage picture = frame->drawAndRead();
    ASSERT_EQ(picture.size(), QSize(2 * kScaledWidth, 2 * kScaledHeight));

    // 20 A over the 320 device pixels of the height.
    EXPECT_DOUBLE_EQ(view()->scale(), 16.0);
    // Half of 400 by 320 device pixels is (200, 160), the same numbers as the size in points.
    const double centreX = kScaledWidth;
    const double centreY = kScaledHeight;
    EXPECT_TRUE(isNearColour(pixelAt(picture, centreX, centreY), kGraphViewAtomColour, 6));
    EXPECT_TRUE(isNearColour(pixelAt(picture, centreX + 3.0 * 16.0, centreY), kGraphViewAtomColour, 6));
    // The second atom lies 3 A, or 48 pixels, from the centre. Halfway, at 24 pixels, there must
    // be background; a fit made in points would give a scale of 8 and put the second atom exactly
    // there.
    EXPECT_TRUE(isNearColour(pixelAt(picture, centreX + 1.5 * 16.0, centreY), kGraphViewBackground, 6));

    // A drag upward by a quarter of the height in points: -90 about x.
    const MatrixRec before = crystal->oriMat();
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The positions are in points: 40 of 160 is a quarter turn. Measured against the 320 device
    // pixels the same drag would come out as 45 degrees.
    QTest::mouseMove(view(), QPoint(100, 60));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(-90.0, 0.0, 0.0), before), 1e-9);
}

TEST_P(GraphViewScaled, NothingShownTakesTheDoubledDefaultScale)
{
    GraphViewLogWatch watch;
    auto plotSpecs = flatPlotSpecs(0.0);
    view()->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(frame->show());
    frame->drawAndRead();
    // Without contents there is no extent to fit, so the zero scale gives way to a default: 50 for
    // each point, doubled by the factor of 2.
    EXPECT_EQ(view()->scale(), 100.0);
}

TEST_P(GraphViewScaled, TheCopyIsHalvedOnADoubleDensityDisplay)
{
    GraphViewLogWatch watch;
    auto plotSpecs = flatPlotSpecs(6.0);
    view()->setContents({cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)})});
    view()->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(frame->show());
    frame->drawAndRead();
    view()->copyImage();
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copy.isNull());
    // The 0.5 takes back the doubling of the display. With a display DPI of 100, for example, the
    // magnification is 1.5 and the 400 pixel picture is copied 600 pixels wide; the tolerance of 1
    // leaves room for rounding.
    const double magnification = 300.0 / view()->displayDPI() * 0.5;
    EXPECT_NEAR(copy.width(), 2 * kScaledWidth * magnification, 1.0);
}

} // namespace graph_view_scaled_test
