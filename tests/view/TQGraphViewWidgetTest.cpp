// The graph view widget on the display, in each drawing path: the fit at the
// first paint, what drags, Shift-drags, scrolls and pinches do to the
// structures and the scale, auto-rotation, the engine (with its style
// previews) made again in a new window, and the structures the view keeps.
#include "GraphViewTestSupport.h"

#include "render/frame/TQStylePreviews.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QWheelEvent>

namespace graph_view_widget_test {

using namespace graph_view_test;

constexpr int kViewWidth = 200;
constexpr int kViewHeight = 160;

class GraphViewWidget : public ::testing::TestWithParam<int>
{
protected:
    GraphViewWidget()
        : environment(GetParam())
        , frame(kViewWidth, kViewHeight)
    {
    }

    // A crystal with atoms at the cell centre and 3 A right of it, shown
    // unfitted (scale 0) so the first paint fits it.
    void showCrystal(double scale = 0.0)
    {
        plotSpecs = flatPlotSpecs(scale);
        crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5), VectorRec(0.8, 0.5, 0.5)});
        view()->setContents({crystal});
        view()->setPlotSpecs(plotSpecs);
    }

    TQGraphView *view() const { return frame.view; }

    // The device pixel (y down) of a point given in view Angstrom from the
    // plot centre, in the picture of the last frame.
    QPointF pixelOfViewOffset(double x, double y) const
    {
        const double pixels = view()->backingScaleFactor();
        const double s = view()->scale();
        return QPointF(kViewWidth * pixels * 0.5 + x * s, kViewHeight * pixels * 0.5 - y * s);
    }

    void sendWheel(QPoint angleDelta)
    {
        const QPointF at(kViewWidth * 0.5, kViewHeight * 0.5);
        QWheelEvent wheel(at, view()->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view(), &wheel);
    }

    void sendPinch(double magnification)
    {
        const QPointF at(kViewWidth * 0.5, kViewHeight * 0.5);
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  view()->mapToGlobal(at), magnification, QPointF());
        QCoreApplication::sendEvent(view(), &pinch);
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
    }

    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewWidget, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(GraphViewWidget, TheFirstPaintFitsTheContentAndDrawsItWhereTheModelPutsIt)
{
    ASSERT_TRUE(environment.isReady());
    GraphViewLogWatch watch;
    showCrystal();
    GraphViewNotices scaleNotices(QStringLiteral("GraphViewScaleChanged"), view());
    GraphViewNotices redrawn(QStringLiteral("GraphViewRedrawn"), view());
    ASSERT_TRUE(frame.show());
    const QImage picture = frame.drawAndRead();
    ASSERT_TRUE(view()->hasDrawnFrame());

    // The largest plot size (20 A) spans the smaller side.
    const double fitted = kViewHeight * view()->backingScaleFactor() / 20.0;
    EXPECT_DOUBLE_EQ(view()->scale(), fitted);
    ASSERT_FALSE(scaleNotices.userInfos().empty());
    EXPECT_DOUBLE_EQ(scaleNotices.userInfos().front().value(QStringLiteral("scale")).toDouble(), fitted);
    EXPECT_FALSE(redrawn.userInfos().empty());
    EXPECT_GT(view()->timeToDraw(), 0.0);

    const QPointF centre = pixelOfViewOffset(0.0, 0.0);
    const QPointF right = pixelOfViewOffset(3.0, 0.0);
    EXPECT_TRUE(isNearColour(pixelAt(picture, centre.x(), centre.y()), kGraphViewAtomColour, 6));
    EXPECT_TRUE(isNearColour(pixelAt(picture, right.x(), right.y()), kGraphViewAtomColour, 6));
    const QPointF between = pixelOfViewOffset(1.5, 0.0);
    EXPECT_TRUE(isNearColour(pixelAt(picture, between.x(), between.y()), kGraphViewBackground, 6));
    EXPECT_EQ(view()->windowFramebuffer(), view()->defaultFramebufferObject());
}

TEST_P(GraphViewWidget, WithNothingShownTheFirstPaintTakesTheDefaultScale)
{
    GraphViewLogWatch watch;
    plotSpecs = flatPlotSpecs(0.0);
    view()->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    EXPECT_EQ(view()->scale(), view()->isRetinaDisplay() ? 100.0 : 50.0);
}

TEST_P(GraphViewWidget, ADragTurnsTheStructuresByTheViewsShare)
{
    GraphViewLogWatch watch;
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    const MatrixRec before = crystal->oriMat();

    // Upward by a quarter of the height: -90 degrees about x.
    drag(QPoint(100, 100), QPoint(100, 60));
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(-90.0, 0.0, 0.0), before), 1e-9);
    EXPECT_FALSE(view()->isMouseDown());

    // Across half the width: 180 degrees about y.
    const MatrixRec turned = crystal->oriMat();
    drag(QPoint(50, 80), QPoint(150, 80));
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(0.0, 180.0, 0.0), turned), 1e-9);

    // The atom right of the centre is now left of it.
    const QImage picture = frame.drawAndRead();
    const QPointF left = pixelOfViewOffset(-3.0, 0.0);
    const QPointF right = pixelOfViewOffset(3.0, 0.0);
    EXPECT_TRUE(isNearColour(pixelAt(picture, left.x(), left.y()), kGraphViewAtomColour, 6));
    EXPECT_TRUE(isNearColour(pixelAt(picture, right.x(), right.y()), kGraphViewBackground, 6));
}

TEST_P(GraphViewWidget, AShiftDragTurnsAboutTheViewAxis)
{
    GraphViewLogWatch watch;
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    const MatrixRec before = crystal->oriMat();
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    // From right of the centre to above it: a quarter turn counter-clockwise.
    drag(QPoint(140, 80), QPoint(100, 40));
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(0.0, 0.0, 90.0), before), 1e-9);

    // A step onto the centre is dropped and keeps the last position.
    const MatrixRec kept = crystal->oriMat();
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 80));
    QTest::mouseMove(view(), QPoint(100, 80));
    expectMatricesNear(crystal->oriMat(), kept, 0.0);
    EXPECT_EQ(view()->saveClick(), QPointF(140, 80));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    TQModifierKeys::setOverride(std::nullopt);
}

TEST_P(GraphViewWidget, ACommandDragZoomsWithinTheLimits)
{
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    TQModifierKeys::setOverride(Qt::ControlModifier);
    // Right by a tenth of the width: x 1.2.
    drag(QPoint(100, 80), QPoint(120, 80));
    EXPECT_NEAR(view()->scale(), 9.6, 1e-9);
    view()->setScale(2.0);
    drag(QPoint(100, 80), QPoint(60, 80));
    EXPECT_EQ(view()->scale(), 2.0) << "below 2 is refused";
    TQModifierKeys::setOverride(std::nullopt);
}

TEST_P(GraphViewWidget, ScrollsTurnAndCommandScrollsZoom)
{
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    const MatrixRec before = crystal->oriMat();
    // One line up and half a line sideways: (2, 1, 0).
    sendWheel(QPoint(60, 120));
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(2.0, 1.0, 0.0), before), 1e-9);

    // The wheel turned away from the user (a positive delta) zooms in, towards
    // the user out.
    TQModifierKeys::setOverride(Qt::ControlModifier);
    sendWheel(QPoint(0, 120));
    EXPECT_NEAR(view()->scale(), 8.0 * (1.0 + 10.0 / kViewHeight), 1e-9);
    sendWheel(QPoint(0, -120));
    EXPECT_NEAR(view()->scale(), 8.0 * (1.0 + 10.0 / kViewHeight) * (1.0 - 10.0 / kViewHeight), 1e-9);
    view()->setScale(999.0);
    sendWheel(QPoint(0, 120));
    EXPECT_EQ(view()->scale(), 999.0) << "above 1000 is refused";
    TQModifierKeys::setOverride(std::nullopt);
}

TEST_P(GraphViewWidget, APinchZoomsAndTheNextDrawAnnouncesTheScale)
{
    GraphViewLogWatch watch;
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    GraphViewNotices scaleNotices(QStringLiteral("GraphViewScaleChanged"), view());
    sendPinch(0.5);
    EXPECT_DOUBLE_EQ(view()->scale(), 12.0);
    EXPECT_TRUE(view()->scaleChangedFlag());
    EXPECT_TRUE(scaleNotices.userInfos().empty()) << "announced by the draw";
    frame.drawAndRead();
    ASSERT_EQ(scaleNotices.userInfos().size(), 1u);
    EXPECT_DOUBLE_EQ(scaleNotices.userInfos().front().value(QStringLiteral("scale")).toDouble(), 12.0);
    EXPECT_FALSE(view()->scaleChangedFlag());

    sendPinch(-0.9);
    EXPECT_DOUBLE_EQ(view()->scale(), 12.0) << "1.2 is below the limit";
}

TEST_P(GraphViewWidget, SetScaleAndZoomCommandsKeepTheLimits)
{
    showCrystal(995.0);
    struct Case {
        double value;
        double expected;
    };
    for (const Case &c : std::vector<Case>{{1.99, 995.0}, {1000.01, 995.0}, {std::nan(""), 995.0}}) {
        view()->setScale(c.value);
        EXPECT_EQ(view()->scale(), c.expected) << c.value;
    }
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    view()->zoomIn();
    EXPECT_EQ(view()->scale(), 995.0);
    TQModifierKeys::setOverride(std::nullopt);
    view()->zoomIn();
    EXPECT_EQ(view()->scale(), 995.0) << "1004.95 exceeds the limit";
    view()->zoomOut();
    EXPECT_DOUBLE_EQ(view()->scale(), 995.0 * 0.99);
    view()->setScale(2.0);
    EXPECT_EQ(view()->scale(), 2.0);
}

TEST_P(GraphViewWidget, AutoRotationTurnsAboutTheVerticalAndStoppingRestores)
{
    GraphViewLogWatch watch;
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    const MatrixRec start = crystal->oriMat();
    std::vector<bool> announced;
    QObject::connect(view(), &TQGraphView::isAutoRotatingChanged, [&announced](bool on) { announced.push_back(on); });

    view()->startAutoRotation();
    ASSERT_TRUE(view()->isAutoRotating());
    EXPECT_EQ(view()->findChildren<QTimer *>().contains(nullptr), false);
    for (int tick = 0; tick < 5; ++tick)
        view()->autoRotationTick();
    // 0.2 degrees a tick about the screen's vertical.
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(0.0, 1.0, 0.0), start), 1e-9);

    // A drag during the spin is undone by the stop too.
    drag(QPoint(100, 100), QPoint(120, 60));
    view()->stopAutoRotation();
    EXPECT_FALSE(view()->isAutoRotating());
    expectMatricesNear(crystal->oriMat(), start, 0.0);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_P(GraphViewWidget, LockedStructuresNeverTurn)
{
    showCrystal(8.0);
    auto locked = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)});
    locked->setIsLocked(true);
    view()->setContents({crystal, locked});
    const MatrixRec kept = locked->oriMat();
    view()->rotateByXAmount_yAmount_zAmount(10.0, 20.0, 30.0);
    expectMatricesNear(locked->oriMat(), kept, 0.0);
    EXPECT_FALSE(matricesEqual(crystal->oriMat(), kept));
}

TEST_P(GraphViewWidget, RotationStepsAreTimersOfTheViewAndGoWithIt)
{
    showCrystal(8.0);
    view()->setTimeToDraw(0.3);
    const int before = int(view()->findChildren<QTimer *>().size());
    view()->rotateLeft();
    const QList<QTimer *> timers = view()->findChildren<QTimer *>();
    ASSERT_EQ(int(timers.size()), before + 6);
    std::vector<QPointer<QTimer>> steps(timers.begin(), timers.end());
    frame.destroy();
    for (const QPointer<QTimer> &step : steps)
        EXPECT_TRUE(step.isNull()) << "a step timer outlived its view";
    // Had they survived, their firing now would reach the freed view.
    QTest::qWait(300);
}

TEST_P(GraphViewWidget, TheViewKeepsTheStructuresItShows)
{
    GraphViewLogWatch watch;
    showCrystal();
    std::weak_ptr<TQCrystal> shown = crystal;
    // The viewer lets go of its structures; the view still draws them.
    crystal.reset();
    ASSERT_FALSE(shown.expired());
    ASSERT_TRUE(frame.show());
    const QImage picture = frame.drawAndRead();
    const QPointF centre = pixelOfViewOffset(0.0, 0.0);
    EXPECT_TRUE(isNearColour(pixelAt(picture, centre.x(), centre.y()), kGraphViewAtomColour, 6));
}

TEST_P(GraphViewWidget, AViewMovedToAnotherWindowMakesItsEngineAgain)
{
    GraphViewLogWatch watch;
    showCrystal(8.0);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    const std::weak_ptr<TQGraphicsEngine> first = view()->graphicsEngine();
    const std::weak_ptr<TQStylePreviews> firstPreviews = view()->stylePreviews();
    const QOpenGLContext *firstContext = view()->context();
    ASSERT_FALSE(first.expired());
    ASSERT_FALSE(firstPreviews.expired());
    EXPECT_EQ(&firstPreviews.lock()->engine(), first.lock().get());

    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QImage picture = view()->grabFramebuffer();
    // Where the new window brings a new context, the old context's engine
    // went with it; with one share group Qt keeps the context and the engine.
    if (view()->context() != firstContext) {
        EXPECT_TRUE(first.expired()) << "the old context's engine is gone";
        EXPECT_TRUE(firstPreviews.expired()) << "with the style previews that drew with it";
    } else {
        EXPECT_EQ(first.lock(), view()->graphicsEngine());
    }
    ASSERT_TRUE(view()->graphicsEngine());
    EXPECT_EQ(view()->graphicsEngine()->graphView(), view());
    ASSERT_TRUE(view()->stylePreviews());
    EXPECT_EQ(&view()->stylePreviews()->engine(), view()->graphicsEngine().get());
    const QPointF centre = pixelOfViewOffset(0.0, 0.0);
    EXPECT_TRUE(isNearColour(pixelAt(picture, centre.x(), centre.y()), kGraphViewAtomColour, 6));
    // Back to its own window before the other one goes.
    layout->removeWidget(view());
    view()->setParent(frame.window());
}

TEST_P(GraphViewWidget, TheHighlightColourFollowsTheBackgroundOnce)
{
    showCrystal(8.0);
    GraphViewNotices changes(QStringLiteral("GraphViewHiliteColorChanged"), view());
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    ASSERT_EQ(changes.userInfos().size(), 1u);
    EXPECT_EQ(view()->hiliteColor().red, 1.0) << "white on a dark background";
    plotSpecs->setBackColorRec(ColorRec(0.9, 0.9, 0.9, 1.0));
    frame.drawAndRead();
    frame.drawAndRead();
    ASSERT_EQ(changes.userInfos().size(), 2u);
    EXPECT_EQ(view()->hiliteColor().red, 0.0);
    EXPECT_EQ(changes.userInfos().back().value(QStringLiteral("hiliteColor")).value<QColor>(), QColor(Qt::black));

    // Not while the picture spins.
    view()->startAutoRotation();
    plotSpecs->setBackColorRec(kGraphViewBackground);
    frame.drawAndRead();
    EXPECT_EQ(view()->hiliteColor().red, 0.0);
    view()->stopAutoRotation();
    frame.drawAndRead();
    EXPECT_EQ(view()->hiliteColor().red, 1.0);
}

} // namespace graph_view_widget_test
