// The image strip on the real widgets: the play control drawn on animated
// items, the double-click that starts the animation at a frame, and a click
// that reports another thumbnail to the delegate.
#include "ViewerTestSupport.h"

#include "view/TQImageStripDelegate.h"
#include "view/TQImageStripView.h"

namespace image_strip_view_test {

using namespace graph_view_test;
using namespace viewer_test;

// Drives the strips of a real viewer window and checks painted pixels, the animation state and
// what the delegate hears. The fixture opens the window for each test; a test then fills a strip,
// resets its frame and shows it before it grabs or clicks, because the click positions come from
// the current thumbnail rectangles. Single-colour images make anything painted over a thumbnail
// stand out.
QImage imageStripSolidImage(const QColor &colour)
{
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class ImageStripRecordingDelegate : public TQImageStripDelegate
{
public:
    // As the viewer does: the chosen thumbnail becomes the current one.
    void imageStrip_loadStructureAtIndex(TQImageStripView *strip, std::int64_t index) override
    {
        // Recorded before the index changes, so the list holds the calls in the order they came.
        // Making the index current is what lets a second click on the same thumbnail count as no
        // choice.
        chosen.push_back(index);
        strip->setCurIndex(index);
    }
    std::vector<std::int64_t> chosen;
};

class ImageStripView : public ::testing::Test
{
protected:
    ImageStripView()
        : environment(kTQProfile320Core)
        , frame(400, 300)
    {
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test touches a strip
        // whose window never opened.
        ASSERT_TRUE(environment.isReady());
        ASSERT_TRUE(frame.show());
    }
    TQImageStripView *strip() const { return frame.viewer->fileStrip(); }
    // The centre of a thumbnail in the strip's own (y down) coordinates.
    QPoint thumbnailCentre(std::int64_t index) const
    {
        // Thumbnail rectangles count y upwards while Qt's mouse events and images count it
        // downwards: in a strip 80 high, a centre at 30 becomes 50.
        const QRectF up = strip()->rectOfThumbnailWithIndex(index);
        return QPointF(up.center().x(), strip()->height() - up.center().y()).toPoint();
    }

    // Declared before the window so that it is built first and destroyed last; the window lives
    // entirely within it.
    GraphViewGLEnvironment environment;
    ViewerWindow frame;
};

TEST_F(ImageStripView, AnimatedItemsCarryAPlayControlOnlyWhenTheStripHoldsSeveral)
{
    const QImage blue = imageStripSolidImage(Qt::blue);
    // Each inner list holds one item's frames: the first item has two and is animated, the second
    // has one and is still.
    strip()->setImageArrays({{blue, blue}, {blue}});
    strip()->setCurIndex(1);
    strip()->setSlides(true);
    strip()->resetFrame();
    strip()->show();
    const QImage two = strip()->grab().toImage();
    EXPECT_EQ(QColor(two.pixel(thumbnailCentre(0))), QColor(Qt::white)) << "the play symbol's white triangle";
    EXPECT_EQ(QColor(two.pixel(thumbnailCentre(1) + QPoint(0, 0))).blue() > 200, true) << "a still item has none";

    strip()->setImageArrays({{blue, blue, blue}});
    // The list has shrunk to one item, so the earlier index 1 would lie past its end.
    strip()->setCurIndex(0);
    strip()->resetFrame();
    const QImage one = strip()->grab().toImage();
    EXPECT_NE(QColor(one.pixel(thumbnailCentre(0))), QColor(Qt::white)) << "a single animated file draws no control";
}

TEST_F(ImageStripView, ADoubleClickStartsTheAnimationAtTheClickedFrame)
{
    frame.viewer->loadLibraryObject(bundledDocument(QStringLiteral("TiO2 Polymorphs")));
    TQMainGraphView *view = frame.graphView();
    // Stopped and put on structure 0 first, so that a running animation at index 2 can only come
    // from the double-click.
    view->stopAnimation();
    view->loadStructureAtIndex(0);
    view->setAnimationAutoRotate(false);
    TQImageStripView *views = frame.viewer->viewStrip();
    views->resetFrame();
    views->show();
    ASSERT_EQ(views->imageArrays().size(), 3);
    QTest::mouseDClick(views, Qt::LeftButton, {}, QPointF(views->rectOfThumbnailWithIndex(2).center().x(), 5).toPoint());
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->indexOfFirstVisibleStructure(), 2);
    // While it runs, a double-click elsewhere changes nothing.
    const std::int64_t shown = view->indexOfFirstVisibleStructure();
    // Calls the handler directly with a click count of 2. It takes the strip's own upward
    // coordinates, so the centre is passed without the flip that mouse events need.
    views->mouseUpAt(views->rectOfThumbnailWithIndex(0).center(), 2);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->indexOfFirstVisibleStructure(), shown);
    view->stopAnimation();
}

TEST_F(ImageStripView, AClickOnAnotherThumbnailTellsTheDelegateAndReCentres)
{
    ImageStripRecordingDelegate delegate;
    const QImage blue = imageStripSolidImage(Qt::blue);
    strip()->setDelegate(&delegate);
    strip()->setAnimationDuration(10);
    strip()->setImageArrays({{blue}, {blue}, {blue}});
    strip()->setSlides(true);
    strip()->resetFrame();
    strip()->show();
    // The position is worked out again for every click, since a choice makes the strip slide and
    // moves its thumbnails.
    QTest::mouseClick(strip(), Qt::LeftButton, {}, thumbnailCentre(2));
    QTest::mouseClick(strip(), Qt::LeftButton, {}, thumbnailCentre(2));
    QTest::mouseClick(strip(), Qt::LeftButton, {}, thumbnailCentre(0));
    ASSERT_EQ(delegate.chosen, (std::vector<std::int64_t>{2, 0})) << "a click on the current thumbnail chooses nothing";
    // Checked before anything waits, as the slide is short; the next line then gives it up to a
    // second to end.
    EXPECT_TRUE(strip()->isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !strip()->isAnimating(); }, 1000));
    // The recording delegate is local and the strip outlives it, so the strip is handed to the
    // viewer before the delegate goes.
    strip()->setDelegate(frame.viewer.get());
}

} // namespace image_strip_view_test
