// What the view computes from its contents and the preferences: the fit of
// the content, the perspective distance, the rescale to a new size, the spin
// axis and its Shift reversal, the toolbar strip, and the queries about the
// structures shown.
#include "GraphViewTestSupport.h"

#include "foundation/VectorMath.h"
#include "library/TQPreferencesController.h"
#include "view/GraphViewGeometry.h"
#include "view/TQOverlayParentView.h"

#include <QToolBar>

namespace graph_view_settings_test {

using namespace graph_view_test;

// The height is the smaller side and enters the expected fit; the width enters the expected
// perspective distance.
constexpr int kSettingsWidth = 240;
constexpr int kSettingsHeight = 180;

class GraphViewSettings : public ::testing::TestWithParam<int>
{
protected:
    // The scene is set up here but the window is not shown, so a test can change settings before
    // the first frame or do without a frame altogether.
    GraphViewSettings()
        : environment(GetParam())
        , frame(kSettingsWidth, kSettingsHeight)
    {
        // The crystal and the view share this one settings object, so a scale or distance the view
        // writes is also the crystal's. The starting scale of 8 is what the later numbers build
        // on.
        plotSpecs = flatPlotSpecs(8.0);
        crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.2, 0.5, 0.5), VectorRec(0.8, 0.7, 0.4)});
        view()->setContents({crystal});
        view()->setPlotSpecs(plotSpecs);
    }

    TQGraphView *view() const { return frame.view; }

    // The environment is declared before the window, so it is constructed first and destroyed
    // last.
    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewSettings, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

// The fit spans the smaller side with the diagonal of the content's box, or,
// when the atoms reach further with their radii (here two atoms of radius 1
// whose centres lie close together), with twice that reach.
TEST_P(GraphViewSettings, FittingTheContentSpansItsDiagonalOrItsAtomsWholeOverTheSmallerSide)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    RangeRec x, y, z;
    ASSERT_TRUE(crystal->foundOrthoXRange_yRange_zRange(x, y, z));
    const double diagonal = std::hypot(x.max - x.min, y.max - y.min, z.max - z.min);
    double reach = 0.0;
    // The reach is the largest distance from the plot centre to the far side of an atom: the
    // distance of its centre plus its radius.
    for (const std::shared_ptr<TQAtom> &atom : *crystal->atoms())
        reach = std::max(reach, vectorDistance(atom->orthoCoordinates(), crystal->plotCentre()) + atom->radius());
    // This guards the premise of the test. If the diagonal were the longer of the two, it would
    // decide the fit and the expected value below would not apply.
    ASSERT_GT(2.0 * reach, diagonal);
    // The smaller side in device pixels over the length to be spanned. A reach of 5 A, for
    // example, would give 180 / 10 = 18 pixels per A at a backing factor of 1.
    const double expected = kSettingsHeight * view()->backingScaleFactor() / (2.0 * reach);
    EXPECT_NEAR(view()->resetScaleToFitContent(), expected, 1e-9);
    EXPECT_NEAR(plotSpecs->scale(), expected, 1e-9);

    // Nothing visible: the scale stays.
    crystal->setVisible(false);
    // A value set by hand, so that a fit made in spite of the hidden crystal would replace it and
    // show in the exact comparison.
    plotSpecs->setScale(33.0);
    EXPECT_EQ(view()->resetScaleToFitContent(), 33.0);
}

TEST_P(GraphViewSettings, DuringFrameAnimationEveryFrameGetsTheFittedScale)
{
    // This crystal has settings of its own at a scale of 3, while the other shares the view's. Its
    // scale can match only if the fit also writes to settings that are not the view's.
    auto second = cubicCrystalWithAtoms(flatPlotSpecs(3.0), {VectorRec(0.5, 0.5, 0.5)});
    second->setMaxDim(30.0);
    view()->setContents({crystal, second});
    view()->setAnimationAutoRotate(false);
    ASSERT_TRUE(frame.show());
    view()->startAnimation();
    // The fit is asked for between the start and the stop of the animation, since this is the
    // state in which each structure's settings must receive it.
    const double fitted = view()->resetScaleToFitContent();
    EXPECT_GT(fitted, 0.0);
    for (const auto &structure : view()->contents())
        EXPECT_EQ(structure->plotSpecs()->scale(), fitted);
    view()->stopAnimation();
}

TEST_P(GraphViewSettings, ThePerspectiveDistanceFollowsTheViewAndThePreferences)
{
    GraphViewLogWatch watch;
    plotSpecs->setUsePerspective(true);
    // A distance set by hand, which the first frame must leave alone while the automatic
    // calculation is off.
    plotSpecs->setViewDistance(-1.0);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    EXPECT_EQ(plotSpecs->viewDistance(), -1.0) << "the preference is off";

    TQPreferencesController::setAutoCalculateViewDistance(true);
    TQUserDefaults::standardUserDefaults().setObject(0.61, QStringLiteral("UserViewDistance"));
    frame.drawAndRead();
    // The expected distance comes from the geometry function, not from a fixed number. The test
    // therefore checks which values the view feeds into it: the width in points, the current
    // scale, the DPI and the user's distance.
    GraphViewDistanceInputs inputs;
    inputs.widthPoints = kSettingsWidth;
    inputs.scale = 8.0;
    inputs.displayDPI = view()->displayDPI();
    inputs.userViewDistance = 0.61;
    // The result is optional and is checked before the next line dereferences it.
    ASSERT_TRUE(graphViewCalculateViewDistance(inputs));
    EXPECT_NEAR(plotSpecs->viewDistance(), *graphViewCalculateViewDistance(inputs), 1e-9);
    EXPECT_NEAR(crystal->plotSpecs()->viewDistance(), plotSpecs->viewDistance(), 1e-12);
}

TEST_P(GraphViewSettings, RescalingFromASizeWithoutExtentKeepsTheScale)
{
    // Both sides grow by 1.25, so the scale goes from 8 to 10.
    view()->rescaleStructuresForGraphSizeChangedFrom_to(QSizeF(800, 600), QSizeF(1000, 750));
    EXPECT_DOUBLE_EQ(plotSpecs->scale(), 10.0);
    // A ratio to an old side of zero has no meaning. Each combination of a zero width or height
    // must leave the 10 reached above.
    for (const QSizeF &from : {QSizeF(0, 600), QSizeF(0, 0), QSizeF(800, 0)}) {
        view()->rescaleStructuresForGraphSizeChangedFrom_to(from, QSizeF(1000, 750));
        EXPECT_DOUBLE_EQ(plotSpecs->scale(), 10.0) << from.width() << "x" << from.height();
    }
}

TEST_P(GraphViewSettings, TheSpinFollowsTheCrystalsNearestAxisWhenAsked)
{
    // The crystal is tilted by 20 degrees about z so that its own axes leave the screen's
    // vertical; otherwise the two choices of spin axis could coincide and the test could not tell
    // them apart.
    crystal->setOriMat(matrixMultiply(rotationMatrixFromAngles(0.0, 0.0, 20.0), crystal->oriMat()));
    ASSERT_TRUE(frame.show());
    view()->startAutoRotation();
    EXPECT_EQ(view()->autoRotationAxis().y, 1.0) << "the screen's vertical by default";
    view()->stopAutoRotation();

    TQUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SpinAboutNearestAxialVector"));
    VectorRec direction;
    ASSERT_TRUE(crystal->findBestLatticeVectorForAutoRotation(&direction));
    // The lattice direction is given in the crystal's frame, and the orientation matrix carries it
    // into the frame of the view, in which the spin axis is compared.
    const VectorRec expected = matrixTimesVector(crystal->oriMat(), direction);
    // The spin was stopped before the preference changed and starts anew here, so the axis is read
    // from a start that could see the new preference.
    view()->startAutoRotation();
    const VectorRec axis = view()->autoRotationAxis();
    EXPECT_NEAR(axis.x, expected.x, 1e-12);
    EXPECT_NEAR(axis.y, expected.y, 1e-12);
    EXPECT_NEAR(axis.z, expected.z, 1e-12);
    EXPECT_GT(std::abs(axis.x), 1e-3) << "tilted with the crystal";
    view()->stopAutoRotation();
}

TEST_P(GraphViewSettings, EachNewPressOfShiftReversesTheSpinOnce)
{
    ASSERT_TRUE(frame.show());
    frame.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.window()));
    // One tick is called by hand and its direction returned as a sign. The caller compares it with
    // the first tick's sign, so it does not matter which way counts as positive.
    const auto tickTurn = [this] {
        const MatrixRec before = crystal->oriMat();
        view()->autoRotationTick();
        // The sign of the turn about the vertical: the x axis's z component.
        const MatrixRec step = matrixMultiply(crystal->oriMat(), [&] {
            MatrixRec inverse;
            matrixInverse(before, &inverse);
            return inverse;
        }());
        return step.row[0].z > 0.0 ? -1 : 1;
    };
    // Shift is down before the spin starts, so the first ticks see a held key and no new press.
    // The reversal needs a release seen by a tick and then a press; holding on or letting go
    // afterwards changes nothing.
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    view()->startAutoRotation();
    const int forward = tickTurn();
    EXPECT_EQ(tickTurn(), forward) << "Shift held at the start does not reverse";
    TQModifierKeys::setOverride(Qt::NoModifier);
    EXPECT_EQ(tickTurn(), forward);
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    EXPECT_EQ(tickTurn(), -forward) << "a new press reverses";
    EXPECT_EQ(tickTurn(), -forward) << "once";
    TQModifierKeys::setOverride(Qt::NoModifier);
    EXPECT_EQ(tickTurn(), -forward);
    view()->stopAutoRotation();
    // The override is static and outlasts this test, so it is lifted for the tests that follow.
    TQModifierKeys::setOverride(std::nullopt);
}

TEST_P(GraphViewSettings, APressUnderAToolbarOverTheViewDoesNotTurn)
{
    // The toolbar is a child of the window, not of the view, and covers the top 40 points.
    auto *toolbar = new QToolBar(frame.window());
    toolbar->setGeometry(0, 0, kSettingsWidth, 40);
    ASSERT_TRUE(frame.show());
    toolbar->show();
    toolbar->raise();
    const MatrixRec before = crystal->oriMat();
    // QTest sends the events straight to the view, whatever widget lies on top. The view itself
    // must see that y = 20 is within the strip and refuse the press.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(view(), QPoint(140, 30));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 30));
    // The tolerance is zero because a refused press must leave the orientation untouched, not
    // merely close.
    expectMatricesNear(crystal->oriMat(), before, 0.0);
    EXPECT_FALSE(view()->isMouseDown());

    // Below the strip, and with the toolbar hidden, presses turn.
    toolbar->hide();
    // The same drag as before, so the hidden toolbar is the one difference that lets it turn the
    // crystal.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(view(), QPoint(140, 30));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 30));
    EXPECT_FALSE(matricesEqual(crystal->oriMat(), before));
}

TEST_P(GraphViewSettings, QueriesAboutTheStructuresShown)
{
    auto molecule = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)});
    auto hidden = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)});
    hidden->setVisible(false);
    // The hidden structure comes first, so a query that overlooked visibility would return it
    // instead of the crystal.
    view()->setContents({hidden, crystal, molecule});
    EXPECT_EQ(view()->visibleStructures(), (TQGraphView::Contents{crystal, molecule}));
    EXPECT_EQ(view()->curStructure(), crystal) << "neither primary: the first shown";
    // The molecule is the second of the visible structures, so it can be the current one only
    // through its primary selection, not through its place.
    molecule->setIsPrimarySelection(true);
    EXPECT_EQ(view()->curStructure(), molecule);
    EXPECT_EQ(view()->curCrystal(), molecule);
    EXPECT_TRUE(view()->isShowingCrystal());
    // Two structures are now primary and the hidden one comes earlier in the contents, yet
    // visibility is decided first.
    hidden->setIsPrimarySelection(true);
    EXPECT_EQ(view()->curStructure(), molecule) << "a hidden primary does not count";
    view()->setContents({});
    EXPECT_TRUE(view()->visibleStructures().empty());
    EXPECT_EQ(view()->curStructure(), nullptr);

    frame.window()->setWindowTitle(QStringLiteral("Quartz.tqdx"));
    EXPECT_EQ(view()->title(), QStringLiteral("Quartz"));
}

} // namespace graph_view_settings_test

namespace graph_view_settings_test {

TEST_P(GraphViewSettings, TheViewsOverTheGraphViewSeeItsScaleColourAndNotices)
{
    TQOverlayParentView *parent = view()->overlayParentView();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->overlayHostWidget(), view());
    // The scale is already available before the window is shown, as it comes from the settings and
    // not from a drawn frame.
    EXPECT_EQ(parent->scale(), 8.0);
    EXPECT_EQ(parent->backingScaleFactor(), view()->backingScaleFactor());
    EXPECT_FALSE(parent->hiliteColor()) << "none before the first draw";
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    EXPECT_EQ(parent->hiliteColor(), QColor(Qt::white));

    // The observer writes to this vector by reference, so it is declared before the observation
    // and outlives it.
    std::vector<double> scales;
    TQNotificationObservation observation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(
            QStringLiteral("GraphViewScaleChanged"), parent->notificationSender(),
            [&scales](const TQNotification &notice) { scales.push_back(notice.userInfo.value("scale").toDouble()); }));
    view()->postScaleChangedNotification();
    // No event loop runs after the post, so the notice must arrive within the call. The comparison
    // of whole vectors also rules out a second notice.
    EXPECT_EQ(scales, (std::vector<double>{8.0}));
}

} // namespace graph_view_settings_test
