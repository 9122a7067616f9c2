// The Structure-of-the-Day view: a release toggles the spin and the frame
// animation, and Escape or Command-W closes its window.
#include "GraphViewTestSupport.h"

#include "view/TQStructureWindowGraphView.h"

namespace structure_window_graph_view_test {

using namespace graph_view_test;

// Runs its tests once for each GL profile in the parameter list. The environment is declared above
// the frame, so the GL setup is in place before the window is built and outlives it on the way
// down.
class StructureWindowGraphView : public ::testing::TestWithParam<int>
{
protected:
    StructureWindowGraphView()
        : environment(GetParam())
        , frame(120, 100)
    {
        frame.view->setAnimationAutoRotate(false);
    }

    // Gives the view crystals built from the same one-atom recipe and leaves just the first
    // visible: with a count of 3, frames 1 and 2 are hidden. The count must be at least 1, because
    // the plot specs are taken from the front of the list.
    void showFrames(int count)
    {
        TQGraphView::Contents frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(cubicCrystalWithAtoms(flatPlotSpecs(6.0), {VectorRec(0.5, 0.5, 0.5)}));
        for (int i = 1; i < count; ++i)
            frames[std::size_t(i)]->setVisible(false);
        frame.view->setContents(frames);
        frame.view->setPlotSpecs(frames.front()->plotSpecs());
    }

    // Presses and releases at one point with no move between them, unlike the drag test, which
    // sends its own events.
    void click(QPoint at)
    {
        QTest::mousePress(frame.view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(frame.view, Qt::LeftButton, Qt::NoModifier, at);
    }

    GraphViewGLEnvironment environment;
    GraphViewWindow<TQStructureWindowGraphView> frame;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, StructureWindowGraphView,
                         ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(StructureWindowGraphView, AClickStartsTheSpinAndTheAnimationAndTheNextStopsThemWhereTheyAre)
{
    showFrames(3);
    ASSERT_TRUE(frame.show());
    click(QPoint(60, 50));
    EXPECT_TRUE(frame.view->isAutoRotating());
    EXPECT_TRUE(frame.view->isAnimating());

    // The ticks are called by hand, so the spin moves on without waiting for a timer.
    for (int tick = 0; tick < 10; ++tick)
        frame.view->autoRotationTick();
    // Keeps the very structure on show, since the matrix after the stop must be read from the same
    // frame as the one before it.
    const std::shared_ptr<TQStructure> shown = frame.view->curStructure();
    const MatrixRec turned = shown->oriMat();
    click(QPoint(60, 50));
    EXPECT_FALSE(frame.view->isAutoRotating());
    EXPECT_FALSE(frame.view->isAnimating());
    // A tolerance of 0.0 means that the stopping click may not turn the structure at all, not even
    // back to its starting position.
    expectMatricesNear(shown->oriMat(), turned, 0.0);
}

TEST_P(StructureWindowGraphView, ADragIsReleasedLikeAClickAndOneStructureOnlySpins)
{
    showFrames(1);
    ASSERT_TRUE(frame.show());
    const MatrixRec before = frame.view->contents().front()->oriMat();
    QTest::mousePress(frame.view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
    QTest::mouseMove(frame.view, QPoint(90, 50));
    QTest::mouseRelease(frame.view, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50));
    EXPECT_FALSE(matricesEqual(frame.view->contents().front()->oriMat(), before)) << "the drag turned it";
    // The release at the end of the drag starts the spin just as a click does, but a single
    // structure leaves the frame animation off.
    EXPECT_TRUE(frame.view->isAutoRotating());
    EXPECT_FALSE(frame.view->isAnimating());
    frame.view->stopAutoRotation();
}

TEST_P(StructureWindowGraphView, EscapeAndCommandWCloseTheWindow)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Plain W and Command-Q are the counter-cases: neither the letter nor the modifier is enough
    // by itself. Qt reports the Command key as ControlModifier on macOS.
    const std::vector<Case> cases{{Qt::Key_Escape, Qt::NoModifier, true},
                                  {Qt::Key_W, Qt::NoModifier, false},
                                  {Qt::Key_W, Qt::ControlModifier, true},
                                  {Qt::Key_Q, Qt::ControlModifier, false}};
    for (const Case &c : cases) {
        // Shown anew in each pass, because a closing row such as Escape leaves the window hidden
        // for the next one.
        ASSERT_TRUE(frame.show());
        QTest::keyClick(frame.view, c.key, c.modifiers);
        EXPECT_EQ(!frame.window()->isVisible(), c.closes) << c.key << " " << int(c.modifiers);
    }
}

} // namespace structure_window_graph_view_test
