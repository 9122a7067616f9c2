// Frame animation of a multi-structure document in the real widget, on an
// injected clock: which frame shows after each step, the frame drawn, the
// shared scale, and the rules at the ends and for odd frame times.
#include "GraphViewTestSupport.h"

#include <QTimer>

namespace graph_view_animation_test {

using namespace graph_view_test;

// Width and height in points; device pixels are this times the backing scale factor.
constexpr int kAnimationViewSize = 120;

class GraphViewAnimation : public ::testing::TestWithParam<int>
{
protected:
    GraphViewAnimation()
        : environment(GetParam())
        , frame(kAnimationViewSize, kAnimationViewSize)
    {
        // Time in seconds that moves only when a test moves it, so the frame reached does not
        // depend on how fast the machine runs. The lambda captures the fixture, which outlives the
        // view.
        view()->setClock([this] { return clock; });
        view()->setAnimationAutoRotate(false);
    }

    // Frames whose one atom sits further right in each: frame i at i A.
    void makeFrames(int count)
    {
        TQGraphView::Contents frames;
        for (int i = 0; i < count; ++i) {
            // Each frame gets a scale of its own, 6, 7, 8 and so on, so a test can tell whose
            // scale the animation has spread to the rest.
            auto settings = flatPlotSpecs(6.0 + i);
            // Frame 0's atom is at 0.5 - 0.2 = 0.3, 2 A left of the middle, frame 2's is in the
            // middle and frame 4's is 2 A to the right.
            auto structure = cubicCrystalWithAtoms(settings, {VectorRec(0.5 + 0.1 * (i - 2), 0.5, 0.5)}, 0.6);
            // The plot size of what the frame holds, which every frame fits at its scale.
            structure->redimensionPlot();
            frames.push_back(structure);
        }
        view()->setContents(frames);
        view()->setPlotSpecs(frames.front()->plotSpecs());
    }

    // The clock has to move first, because showNextFrame() works out how far to go from the time
    // that has passed. The return value is the frame showing afterwards.
    std::int64_t step(double seconds)
    {
        clock += seconds;
        view()->showNextFrame();
        return view()->indexOfFirstVisibleStructure();
    }

    // Lists each frame that is shown, in index order. indexOfFirstVisibleStructure() alone would
    // not reveal a second frame left visible behind the first.
    std::vector<std::int64_t> visibleIndices() const
    {
        std::vector<std::int64_t> shown;
        for (std::size_t i = 0; i < view()->contents().size(); ++i) {
            if (view()->contents()[i]->visible())
                shown.push_back(std::int64_t(i));
        }
        return shown;
    }

    TQGraphView *view() const { return frame.view; }

    // Declared before the window, so the engine and the isolated store exist before the view is
    // made and go only after it.
    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
    double clock = 100.0;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewAnimation, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(GraphViewAnimation, StepsOnTheClockForwardAndBackAndDrawsTheFrameShown)
{
    GraphViewLogWatch watch;
    makeFrames(5);
    ASSERT_TRUE(frame.show());
    GraphViewNotices changes(QStringLiteral("GraphViewAnimationFrameChanged"), view());
    view()->startAnimation();
    ASSERT_TRUE(view()->isAnimating());
    // Starting already shows frame 0, so the list opens with it and the nine steps add the rest.
    // At the turn the end frame is not repeated: 4 is followed by 3, and 0 by 1.
    std::vector<std::int64_t> shown{view()->indexOfFirstVisibleStructure()};
    for (int i = 0; i < 9; ++i)
        shown.push_back(step(0.05));
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
    // One notice for the start and one for each of the nine steps.
    ASSERT_EQ(changes.userInfos().size(), 10u);
    EXPECT_EQ(changes.userInfos().back().value(QStringLiteral("index")).toLongLong(), 1);
    EXPECT_EQ(visibleIndices(), (std::vector<std::int64_t>{1}));
    // The view now works with the very settings object of the frame shown, not with the one
    // makeFrames() gave it.
    EXPECT_EQ(view()->plotSpecs(), view()->contents()[1]->plotSpecs());

    // Frame 1's atom, 1 A left of the cell centre, at its scale of 7.
    const QImage picture = frame.drawAndRead();
    const double pixels = view()->backingScaleFactor();
    const double centre = kAnimationViewSize * pixels * 0.5;
    EXPECT_TRUE(isNearColour(pixelAt(picture, centre - 1.0 * 6.0, centre), kGraphViewAtomColour, 6))
        << "the shared scale is frame 0's, 6";
    // The scale counts device pixels per A, so the offset takes no backing factor. 2 A to the
    // right, 12 pixels, is where frame 4's atom would be; background there shows that frame 4 is
    // not being drawn.
    EXPECT_TRUE(isNearColour(pixelAt(picture, centre + 2.0 * 6.0, centre), kGraphViewBackground, 6));
    view()->stopAnimation();
    EXPECT_FALSE(view()->isAnimating());
    EXPECT_EQ(visibleIndices(), (std::vector<std::int64_t>{1})) << "the last frame stays shown";
}

TEST_P(GraphViewAnimation, WrapsWithoutBackAndForthAndSkipsFramesAfterSlowSteps)
{
    makeFrames(5);
    ASSERT_TRUE(frame.show());
    view()->setAnimationLoopBackAndForth(false);
    view()->startAnimation();
    std::vector<std::int64_t> shown{view()->indexOfFirstVisibleStructure()};
    for (int i = 0; i < 6; ++i)
        shown.push_back(step(0.05));
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 0, 1}));

    // 2.6 periods advance 3 frames; 2.4 periods advance 2, past the end: back
    // to the first; an early step shows the same frame again.
    EXPECT_EQ(step(0.13), 4);
    // The step before went from frame 1 to 1 + 3 = 4. Here 4 + 2 = 6 lies past the last index, 4,
    // and lands on 0, not on the remainder 6 - 5 = 1.
    EXPECT_EQ(step(0.12), 0);
    EXPECT_EQ(step(0.12), 2);
    GraphViewNotices changes(QStringLiteral("GraphViewAnimationFrameChanged"), view());
    // A fifth of a period rounds to no advance, yet the frame is loaded again and its notice
    // posted.
    EXPECT_EQ(step(0.01), 2);
    EXPECT_EQ(changes.userInfos().size(), 1u);
    view()->stopAnimation();
}

TEST_P(GraphViewAnimation, StartingShowsFrameZeroWithTheFirstShownFramesScaleEverywhere)
{
    makeFrames(6);
    for (const auto &structure : view()->contents())
        structure->setVisible(false);
    // Frame 2 is the first one shown, so its scale, 6 + 2 = 8, has to reach all six frames, even
    // though the animation itself begins at frame 0.
    view()->contents()[2]->setVisible(true);
    view()->contents()[3]->setVisible(true);
    ASSERT_TRUE(frame.show());
    EXPECT_TRUE(view()->canAnimate());
    view()->startAnimation();
    EXPECT_EQ(visibleIndices(), (std::vector<std::int64_t>{0}));
    for (const auto &structure : view()->contents())
        EXPECT_EQ(structure->plotSpecs()->scale(), 8.0);
    view()->stopAnimation();
}

// Frames of one atom pair each, further apart from frame to frame (their
// outer edges 2, 4 and 7 A from the middle: plot sizes 4, 8 and 14), all unfitted: the view is wider than tall, so a frame
// fitted to its height leaves room at its sides.
TQGraphView::Contents growingFrames()
{
    TQGraphView::Contents frames;
    for (const double reach : {2.0, 4.0, 7.0}) {
        // The atoms have a radius of 1 A, so their centres sit 1 A inside the reach. For a reach
        // of 7 the offset is (7 - 1) / 10 = 0.6, which puts the pair at fractions -0.1 and 1.1,
        // outside the cell.
        const double offset = (reach - 1.0) / 10.0;
        auto structure = cubicCrystalWithAtoms(flatPlotSpecs(0.0),
                                               {VectorRec(0.5 - offset, 0.5, 0.5), VectorRec(0.5 + offset, 0.5, 0.5)});
        structure->redimensionPlot();
        frames.push_back(structure);
    }
    // Only the first frame stays shown, as a document with all its frames visible cannot animate.
    for (std::size_t i = 1; i < frames.size(); ++i)
        frames[i]->setVisible(false);
    return frames;
}

// Frames that share one zoom share the one the largest of them fits, whether
// the shown frame was fitted before the animation starts or is fitted by its
// first draw: stepping through them, every frame stays inside the view.
TEST_P(GraphViewAnimation, EveryFrameOfASharedZoomStaysInsideTheView)
{
    GraphViewLogWatch watch;
    // Closes the fixture's own window, leaving only the wide one. view() is null from here on, so
    // the test has to use wide.view.
    frame.destroy();
    GraphViewWindow<> wide(kAnimationViewSize * 3 / 2, kAnimationViewSize);
    wide.view->setClock([this] { return clock; });
    wide.view->setAnimationAutoRotate(false);
    ASSERT_TRUE(wide.show());
    // The largest plot size, 14 A, over the height in device pixels: 120 / 14 is about 8.57 per A
    // at a backing factor of 1. Across the width of 180 that leaves 30 pixels free on each side.
    const double fitting = kAnimationViewSize * wide.view->backingScaleFactor() / 14.0;
    for (const bool fittedFirst : {true, false}) {
        SCOPED_TRACE(fittedFirst ? "shown frame fitted before the start" : "fitted by the first draw");
        const TQGraphView::Contents frames = growingFrames();
        wide.view->setContents(frames);
        wide.view->setPlotSpecs(frames.front()->plotSpecs());
        if (fittedFirst) {
            wide.drawAndRead();
            // Fitted alone, frame 0 gets 120 / 4 = 30 per A. Kept for the others, that would put
            // frame 1's right atom 3 x 30 = 90 pixels from the middle, right on the edge.
            ASSERT_DOUBLE_EQ(wide.view->scale(), kAnimationViewSize * wide.view->backingScaleFactor() / 4.0);
        }
        wide.view->startAnimation();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Starting has already loaded frame 0, so the first pass neither moves the clock nor
            // steps.
            clock += i == 0 ? 0.0 : 0.05;
            if (i > 0)
                wide.view->showNextFrame();
            ASSERT_EQ(wide.view->indexOfFirstVisibleStructure(), std::int64_t(i));
            const QImage picture = wide.drawAndRead();
            EXPECT_FALSE(pictureTouchesItsEdges(picture, kGraphViewBackground, 8)) << "frame " << i;
            for (const auto &structure : frames)
                EXPECT_NEAR(structure->plotSpecs()->scale(), fitting, 1e-9) << "frame " << i;
            // Turns the plot size back into the distance of the atom's centre from the middle: 14
            // / 2 - 1 = 6 A for the last frame, about 51 pixels. This also catches an atom drawn
            // wholly outside the view, which the edge check cannot see.
            const double reach = frames[i]->maxDim() / 2.0 - 1.0;
            EXPECT_TRUE(isNearColour(pixelAt(picture, picture.width() / 2.0 + reach * fitting, picture.height() / 2.0),
                                     kGraphViewAtomColour, 8))
                << "frame " << i << " shows its right atom where the shared scale puts it";
        }
        wide.view->stopAnimation();
    }
}

TEST_P(GraphViewAnimation, WhatCanAnimateAndWhatLoadingAFrameRefuses)
{
    makeFrames(1);
    EXPECT_FALSE(view()->canAnimate());
    view()->startAnimation();
    EXPECT_FALSE(view()->isAnimating());

    makeFrames(3);
    EXPECT_FALSE(view()->canAnimate()) << "all shown together";
    // With one of the three frames hidden the document counts as an animation; frames 0 and 2 are
    // both still shown.
    view()->contents()[1]->setVisible(false);
    EXPECT_TRUE(view()->canAnimate());

    GraphViewNotices changes(QStringLiteral("GraphViewAnimationFrameChanged"), view());
    // Valid indices run from 0 to 2. Both calls outside that range, and the one for the frame
    // already shown, must change nothing and post no notice.
    view()->loadStructureAtIndex(-1);
    view()->loadStructureAtIndex(3);
    view()->loadStructureAtIndex(0) /* already shown */;
    EXPECT_TRUE(changes.userInfos().empty());
    view()->loadStructureAtIndex(1);
    EXPECT_EQ(visibleIndices(), (std::vector<std::int64_t>{1}));
    ASSERT_EQ(changes.userInfos().size(), 1u);
    EXPECT_EQ(changes.userInfos().front().value(QStringLiteral("index")).toLongLong(), 1);
}

TEST_P(GraphViewAnimation, AFrameTimeOfZeroRunsOnTheDefault)
{
    makeFrames(4);
    ASSERT_TRUE(frame.show());
    // NaN needs its own case because it compares false with everything, so a test for "zero or
    // less" alone would let it through. Each round also has to start again at frame 0 for a single
    // step to reach 1.
    for (double seconds : {0.0, -1.0, std::nan("")}) {
        view()->setAnimationTimePerStructure(seconds);
        view()->startAnimation();
        EXPECT_EQ(view()->animationTimerInterval(), 50) << seconds;
        EXPECT_EQ(step(0.05), 1) << seconds;
        view()->stopAnimation();
    }
}

TEST_P(GraphViewAnimation, AHiddenWindowPausesTheSteps)
{
    makeFrames(4);
    ASSERT_TRUE(frame.show());
    view()->startAnimation();
    frame.window()->hide();
    // The clock moves on by 0.05 while hidden, but no frame is loaded and the time is not used up.
    EXPECT_EQ(step(0.05), 0);
    frame.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.window()));
    // The whole time since the last shown step counts: 2 periods.
    EXPECT_EQ(step(0.05), 2);
    view()->stopAnimation();
}

TEST_P(GraphViewAnimation, AFrameChangeDuringAutoRotationReturnsEveryFrameToItsStart)
{
    makeFrames(3);
    ASSERT_TRUE(frame.show());
    view()->setAnimationSyncRotation(true);
    std::vector<MatrixRec> start;
    for (const auto &structure : view()->contents())
        start.push_back(structure->oriMat());
    view()->startAnimation();
    view()->startAutoRotation();
    // Ticks are called by hand, so the turn does not wait for a timer.
    for (int tick = 0; tick < 4; ++tick)
        view()->autoRotationTick();
    EXPECT_FALSE(matricesEqual(view()->contents()[2]->oriMat(), start[2])) << "hidden frames turn in step";
    step(0.05);
    // A tolerance of 0.0 means the saved orientation itself is put back; turning back by the same
    // angles could leave rounding errors. The spin stays on afterwards.
    for (std::size_t i = 0; i < start.size(); ++i)
        expectMatricesNear(view()->contents()[i]->oriMat(), start[i], 0.0);
    EXPECT_TRUE(view()->isAutoRotating());
    view()->stopAutoRotation();
    view()->stopAnimation();
}

TEST_P(GraphViewAnimation, WithoutSynchronisedRotationHiddenFramesKeepTheirOrientation)
{
    makeFrames(3);
    ASSERT_TRUE(frame.show());
    view()->startAnimation();
    // All frames are built with the same orientation, so this copy serves twice: frame 2 must
    // still equal it after the turn, and frame 0 must not.
    const MatrixRec hidden = view()->contents()[2]->oriMat();
    view()->rotateByXAmount_yAmount_zAmount(0.0, 30.0, 0.0);
    expectMatricesNear(view()->contents()[2]->oriMat(), hidden, 0.0);
    EXPECT_FALSE(matricesEqual(view()->contents()[0]->oriMat(), hidden));
    view()->stopAnimation();
}

TEST_P(GraphViewAnimation, TheAnimationStartsAndStopsTheSpinWithIt)
{
    makeFrames(3);
    ASSERT_TRUE(frame.show());
    view()->setAnimationAutoRotate(true);
    view()->startAnimation();
    // The spin does not begin inside startAnimation() but later, from the event loop. The waiting
    // macros below run that loop while they check, for up to two seconds.
    EXPECT_FALSE(view()->isAutoRotating());
    QTRY_VERIFY_WITH_TIMEOUT(view()->isAutoRotating(), 2000);
    view()->stopAnimation();
    QTRY_VERIFY_WITH_TIMEOUT(!view()->isAutoRotating(), 2000);
}

} // namespace graph_view_animation_test
