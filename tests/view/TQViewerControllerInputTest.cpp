// The viewer's keys, stepping, strips, presentations and model types on the
// real widgets: Space, Escape and the arrows as the strips shown decide.
#include "ViewerTestSupport.h"

#include "foundation/TQAlerts.h"
#include "structure/TQModelType.h"

namespace viewer_input_test {

using namespace graph_view_test;
using namespace viewer_test;

// Sends real key and mouse events to the viewer, with a browser list of one folder and three
// documents behind it. The tests read the outcome from the viewer's current object, from the calls
// the host recorded as text, and from the count of beeps.
class ViewerInput : public ::testing::TestWithParam<int>
{
protected:
    ViewerInput()
        : environment(GetParam())
        , frame(420, 320)
    {
        // The beeper is set through a static call and the new one captures this fixture. The
        // former beeper is kept so that the destructor can put it back before the captured pointer
        // goes stale.
        m_previousBeeper = TQAlerts::setBeeper([this] { ++beeps; });
        folder = TQLibraryObject::createFolder(QStringLiteral("Folder"));
        halite = bundledDocument(QStringLiteral("Halite"));
        copper = bundledDocument(QStringLiteral("Copper"));
        titania = bundledDocument(QStringLiteral("TiO2 Polymorphs"));
        // The order decides what the arrows reach: Halite is the first file, although the folder
        // stands before it, and TiO2 Polymorphs is the last.
        frame.browser.objects = {folder, halite, copper, titania};
    }
    ~ViewerInput() override { TQAlerts::setBeeper(m_previousBeeper); }

    // These checks sit here and not in the constructor because a fatal GoogleTest assertion needs
    // a function that returns void. A failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(environment.isReady());
        ASSERT_TRUE(halite && copper && titania);
        ASSERT_TRUE(frame.show());
    }

    // The modifiers go into the event and into the override alike, so both sources agree during
    // the key press. The override is cleared afterwards, or a later plain key or mouse event would
    // still find it set.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TQModifierKeys::setOverride(modifiers);
        QTest::keyClick(frame.graphView(), Qt::Key(key), modifiers);
        TQModifierKeys::setOverride(std::nullopt);
    }

    std::int64_t shownFrame() const { return frame.graphView()->indexOfFirstVisibleStructure(); }

    GraphViewGLEnvironment environment;
    ViewerWindow frame;
    TQLibraryObjectRef folder;
    TQLibraryObjectRef halite;
    TQLibraryObjectRef copper;
    TQLibraryObjectRef titania;
    int beeps = 0;

private:
    std::function<void()> m_previousBeeper;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ViewerInput, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(ViewerInput, SpaceTogglesTheFrameAnimationOnlyWhereThereAreFrames)
{
    frame.viewer->loadLibraryObject(titania);
    // Loading a document with several frames can start the animation by itself. It is stopped here
    // so that the first Space has to be a start and the second a stop.
    frame.graphView()->stopAnimation();
    // Hides all the structures before showing the first, which leaves exactly one visible, the
    // state in which stepping through frames makes sense.
    for (const auto &structure : frame.graphView()->contents())
        structure->setVisible(false);
    frame.graphView()->contents().front()->setVisible(true);
    ASSERT_TRUE(frame.graphView()->canAnimate());
    press(Qt::Key_Space);
    EXPECT_TRUE(frame.graphView()->isAnimating());
    press(Qt::Key_Space);
    EXPECT_FALSE(frame.graphView()->isAnimating());

    frame.viewer->loadLibraryObject(halite);
    press(Qt::Key_Space);
    EXPECT_FALSE(frame.graphView()->isAnimating()) << "one structure has nothing to animate";
}

TEST_P(ViewerInput, EscapeLeavesTheViewerOrEndsThePresentation)
{
    frame.viewer->loadLibraryObject(halite);
    press(Qt::Key_Escape);
    EXPECT_EQ(frame.host.calls.filter(QStringLiteral("hideViewer")).size(), 1);

    frame.viewer->startPresentation();
    ASSERT_TRUE(frame.viewer->isPresentationRunning());
    EXPECT_EQ(frame.viewer->curLibraryObject(), halite) << "a presentation opens with the first structure file";
    // The same key now has to reach the host as a request to end the presentation, and no longer
    // as one to hide the viewer.
    press(Qt::Key_Escape);
    EXPECT_EQ(frame.host.calls.filter(QStringLiteral("exitPresentationMode")).size(), 1);
    // The host's record shows just that the request arrived; the running flag is checked after
    // this explicit stop.
    frame.viewer->stopPresentation();
    EXPECT_FALSE(frame.viewer->isPresentationRunning());
}

TEST_P(ViewerInput, ArrowsStepThroughTheBrowsersFilesWithTheSlideWhenNoStripShows)
{
    frame.viewer->loadLibraryObject(halite);
    // Drops what the load recorded, so the exact comparison below sees nothing but the effect of
    // the key.
    frame.host.calls.clear();
    press(Qt::Key_Right);
    // The record holds the file slid to and the direction, 1 for forward and -1 for back.
    EXPECT_EQ(frame.host.calls.filter(QStringLiteral("slide")), QStringList{QStringLiteral("slide Copper 1")});
    EXPECT_EQ(frame.viewer->curLibraryObject(), copper);
    press(Qt::Key_Left);
    EXPECT_EQ(frame.viewer->curLibraryObject(), halite);
    // The list still holds the slide to Copper from the step before, so the newest entry is the
    // one to compare.
    EXPECT_EQ(frame.host.calls.filter(QStringLiteral("slide")).last(), QStringLiteral("slide Halite -1"));

    // Before the first: a beep; after the last: nothing at all.
    press(Qt::Key_Left);
    EXPECT_EQ(beeps, 1);
    frame.viewer->loadLibraryObject(titania);
    // A document with several frames can bring up the view strip, and the arrows would then step
    // through frames. Hidden, it leaves the arrow to the files, where the end of the list is
    // tested.
    frame.viewer->viewStrip()->hide();
    // One beep has been counted already, so silence is measured against the present count and not
    // against zero.
    const int before = beeps;
    press(Qt::Key_Right);
    EXPECT_EQ(frame.viewer->curLibraryObject(), titania);
    EXPECT_EQ(beeps, before);
}

TEST_P(ViewerInput, ArrowsWithTheFileStripShownStepWithoutTheSlideAndCommandGoesToTheEnds)
{
    frame.viewer->loadLibraryObject(halite);
    frame.viewer->fileStrip()->show();
    frame.host.calls.clear();
    press(Qt::Key_Right);
    EXPECT_EQ(frame.viewer->curLibraryObject(), copper);
    EXPECT_TRUE(frame.host.calls.filter(QStringLiteral("slide")).isEmpty());
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(frame.viewer->curLibraryObject(), titania);
    // The file strip is shown again after the load of a document with several frames, so that the
    // arrows keep acting on files.
    frame.viewer->fileStrip()->show();
    press(Qt::Key_Right, Qt::ControlModifier);
    // A total of exactly 1 also proves that the two successful steps before it were silent.
    EXPECT_EQ(beeps, 1) << "Command-right on the last file beeps";
    // The jump to the start lands on Halite, passing over the folder at the head of the browser's
    // list.
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(frame.viewer->curLibraryObject(), halite);
}

TEST_P(ViewerInput, ArrowsWithTheViewStripShownStepThroughTheFrames)
{
    frame.viewer->loadLibraryObject(titania);
    const auto count = std::int64_t(frame.graphView()->contents().size());
    // With three frames or more, index 1 is not the last one, so a single step and a jump to the
    // end give different results.
    ASSERT_GE(count, 3);
    frame.graphView()->loadStructureAtIndex(0);
    frame.viewer->viewStrip()->show();
    // Leaves the view strip as the one on show, which turns the arrows from files to frames.
    frame.viewer->fileStrip()->hide();
    press(Qt::Key_Right);
    EXPECT_EQ(shownFrame(), 1);
    EXPECT_EQ(frame.viewer->viewStrip()->curIndex(), 1);
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(shownFrame(), count - 1);
    press(Qt::Key_Right);
    EXPECT_EQ(shownFrame(), count - 1) << "right on the last frame does nothing";
    // Stepping past the last frame neither wraps to the first nor leaves the document.
    EXPECT_EQ(frame.viewer->curLibraryObject(), titania);
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_P(ViewerInput, TheFileStripListsTheBrowsersFilesAndLoadsTheOneChosen)
{
    frame.viewer->loadLibraryObject(copper);
    TQImageStripView *strip = frame.viewer->fileStrip();
    ASSERT_EQ(strip->imageArrays().size(), 3) << "the folder is not a file";
    EXPECT_EQ(strip->titles().at(0), QStringLiteral("Halite"));
    // The strip's index counts files without the folder: Copper is entry 2 in the browser's list
    // but entry 1 here.
    EXPECT_EQ(strip->curIndex(), 1);
    EXPECT_TRUE(strip->slides());
    frame.viewer->imageStrip_loadStructureAtIndex(strip, 2);
    EXPECT_EQ(frame.viewer->curLibraryObject(), titania);
    // Three files have the indexes 0 to 2, so 3 is the first one past the end.
    frame.viewer->imageStrip_loadStructureAtIndex(strip, 3);
    EXPECT_EQ(frame.viewer->curLibraryObject(), titania) << "an index past the list is ignored";

    TQImageStripView *views = frame.viewer->viewStrip();
    const auto count = frame.graphView()->contents().size();
    ASSERT_EQ(views->titles().size(), qsizetype(count));
    EXPECT_EQ(views->titles().at(1), frame.graphView()->contents()[1]->name());
    EXPECT_FALSE(views->slides());
    // The strip passed in decides what the index means: with the file strip it picked a document,
    // with the view strip it picks a frame of the current one.
    frame.viewer->imageStrip_loadStructureAtIndex(views, 2);
    EXPECT_EQ(shownFrame(), 2);
}

TEST_P(ViewerInput, DoubleClickLeavesTheViewer)
{
    frame.viewer->loadLibraryObject(halite);
    QTest::mouseDClick(frame.graphView(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(frame.host.calls.filter(QStringLiteral("hideViewer")).size(), 1);
}

TEST_P(ViewerInput, ModelTypesFollowTheMenusRuleAndReachEveryFrameDuringAnAnimation)
{
    frame.viewer->loadLibraryObject(halite);
    const std::shared_ptr<TQStructure> structure = frame.viewer->curStructure();
    ASSERT_TRUE(structure);
    // The refusal of the ellipsoid model below rests on this: the structure has no ellipsoids to
    // draw.
    ASSERT_FALSE(structure->hasEllipsoids());
    // Moves to the stick model first, so that a refused choice can be told from one that was
    // carried out.
    frame.viewer->modelTypeChangedBySegmentedButton(kStickModel);
    EXPECT_EQ(structure->modelType(), kStickModel);
    for (const int refused : {int(kThermalEllipsoidModel), 0, 7}) {
        frame.viewer->modelTypeChangedBySegmentedButton(refused);
        EXPECT_EQ(structure->modelType(), kStickModel) << refused;
    }
    // The menu command has to follow the same rule as the segmented button and leave the stick
    // model in place.
    frame.viewer->doThermalEllipsoids();
    EXPECT_EQ(structure->modelType(), kStickModel);

    frame.viewer->loadLibraryObject(titania);
    // While the animation runs, one command must change the hidden frames as well, or the model
    // type would jump from frame to frame.
    frame.graphView()->startAnimation();
    frame.viewer->doWireFrame();
    for (const auto &each : frame.graphView()->contents())
        EXPECT_EQ(each->modelType(), kWireFrameModel);
    frame.graphView()->stopAnimation();
}

TEST_P(ViewerInput, ThePointerShowsAButtonNearItsSideAndTheFileStripNearTheBottom)
{
    frame.viewer->loadLibraryObject(copper);
    const QSize pane = frame.viewer->view()->size();
    const double middle = pane.height() / 2.0;
    // The test points are taken from the pane's size, 20 pixels in from either side at half
    // height, which keeps them clear of the band at the bottom.
    frame.viewer->mouseMovedAt(QPointF(20, middle));
    EXPECT_FALSE(frame.viewer->leftButton()->isHidden());
    EXPECT_TRUE(frame.viewer->rightButton()->isHidden());
    frame.viewer->mouseMovedAt(QPointF(pane.width() - 20, middle));
    EXPECT_TRUE(frame.viewer->leftButton()->isHidden());
    EXPECT_FALSE(frame.viewer->rightButton()->isHidden());
    frame.viewer->mouseExited();
    EXPECT_TRUE(frame.viewer->rightButton()->isHidden());

    // On the first file the previous-file button stays hidden.
    frame.viewer->loadLibraryObject(halite);
    // The same point brought up the button for Copper, so the file on show is what makes the
    // difference here.
    frame.viewer->mouseMovedAt(QPointF(20, middle));
    EXPECT_TRUE(frame.viewer->leftButton()->isHidden());

    TQImageStripView *strip = frame.viewer->fileStrip();
    // A short slide ends well within the two seconds allowed below.
    strip->setAnimationDuration(10);
    ASSERT_TRUE(strip->isHidden());
    frame.viewer->mouseMovedAt(QPointF(pane.width() / 2.0, pane.height() - 5.0));
    // The strip's final state can be read just when the slide is over, so the test waits for that
    // before looking at it.
    EXPECT_TRUE(QTest::qWaitFor([strip] { return !strip->isAnimating(); }, 2000));
    EXPECT_FALSE(strip->isHidden()) << "the strip slides in under the pointer";
    // QRect::bottom() is top plus height minus 1, so a strip flush with the lower edge of a pane
    // 320 high would give 319.
    EXPECT_EQ(strip->geometry().bottom(), pane.height() - 1);
    frame.viewer->mouseMovedAt(QPointF(pane.width() / 2.0, middle));
    EXPECT_TRUE(QTest::qWaitFor([strip] { return !strip->isAnimating(); }, 2000));
    EXPECT_TRUE(strip->isHidden()) << "and out again when the pointer leaves the band";
}

} // namespace viewer_input_test
