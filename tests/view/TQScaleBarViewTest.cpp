// The scale bar: the length it chooses, its caption, its size and dock, its
// drag, and its bar and caption read back from the widget over a stand-in
// 3-D view.
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQMolecule.h"
#include "tests/view/TQScaleBarFakeGraphView.h"
#include "view/DockPosition.h"
#include "view/TQScaleBar.h"
#include "view/TQScaleBarLayout.h"
#include "view/TQScaleBarView.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each row ties a scale and a guide to three results that must agree: the length picked, the
// points it covers and its caption. With 25 points per Å and a guide of 150 they are 5 Å, 125
// points and "5 Å".
TEST(TQScaleBarLayoutTest, ChoosesTheLongestListedLengthStrictlyShorterThanTheGuide)
{
    struct Case {
        double pointsPerAngstrom;
        double guide;
        double angstrom;
        const char *caption;
    };
    // The row at 2000 points per Å pins the fallback: even 0.1 Å takes 200 points there, more than
    // the guide of 150, yet that shortest length comes back instead of an empty result. The last
    // row keeps the scale of 25 but raises the guide to 560, which moves the choice from 5 Å to 20
    // Å (500 points).
    const Case cases[] = {
        {25, 150, 5, "5 Å"},       // 10 Å would need 250 points
        {60, 150, 2, "2 Å"},       // 2.5 Å is exactly 150 points: not shorter
        {50, 150, 2.5, "2.5 Å"},   {500, 150, 0.25, "0.25 Å"}, {700, 150, 0.2, "0.2 Å"},
        {1, 150, 100, "100 Å"},    {0.1, 150, 1000, "1000 Å"}, {2000, 150, 0.1, "0.1 Å"},
        {250, 150, 0.5, "0.5 Å"},  {25, 560, 20, "20 Å"},
    };
    for (const Case &c : cases) {
        const auto length = scaleBarLengthForPointsPerAngstrom_guide(c.pointsPerAngstrom, c.guide);
        // The result is an optional that the next lines dereference, so an empty one has to end
        // the test here.
        ASSERT_TRUE(length) << c.pointsPerAngstrom;
        EXPECT_DOUBLE_EQ(length->angstrom, c.angstrom) << c.pointsPerAngstrom;
        EXPECT_DOUBLE_EQ(length->points, c.angstrom * c.pointsPerAngstrom) << c.pointsPerAngstrom;
        EXPECT_EQ(scaleBarCaptionForLength(length->angstrom), QString::fromUtf8(c.caption)) << c.pointsPerAngstrom;
    }
    // An unfitted view (scale 0) or a broken scale shows no bar at all.
    EXPECT_FALSE(scaleBarLengthForPointsPerAngstrom_guide(0, 150));
    EXPECT_FALSE(scaleBarLengthForPointsPerAngstrom_guide(-3, 150));
    // NaN compares false with everything, so a plain "scale <= 0" test would let it through; it
    // needs its own case.
    EXPECT_FALSE(scaleBarLengthForPointsPerAngstrom_guide(std::nan(""), 150));
}

// A guide below 50 points is raised to 50 and one longer than the room is cut to it. Anything
// between, such as 150 in a room of 1000, passes unchanged.
TEST(TQScaleBarLayoutTest, GuideIsCutToTheRoomOrRaisedTo50)
{
    EXPECT_DOUBLE_EQ(scaleBarGuideForLayout(30, 1000), 50);
    EXPECT_DOUBLE_EQ(scaleBarGuideForLayout(150, 1000), 150);
    // 900 in a 600-point-wide parent with inset 20: 600 - 40.
    const double room = scaleBarAvailableLength(DockBottomRight, QSizeF(600, 300), 20);
    EXPECT_DOUBLE_EQ(room, 560);
    EXPECT_DOUBLE_EQ(scaleBarGuideForLayout(900, room), 560);
    // Vertical docks measure the parent's height.
    EXPECT_DOUBLE_EQ(scaleBarAvailableLength(DockLeft, QSizeF(600, 300), 20), 260);
    // A missing parent counts as size 0, so the room is 0 - 2 * 20 = -40. The function does not
    // clamp, and its callers have to cope with a negative room.
    EXPECT_DOUBLE_EQ(scaleBarAvailableLength(DockLeft, std::nullopt, 20), -40);
}

// Coordinates here run with y up, so a larger y is nearer the top of the view. The expected
// numbers come from a margin of 10 around the contents and a gap of 8 between bar and caption.
TEST(TQScaleBarLayoutTest, BarAndCaptionSitInsideTheViewOnTheDocksSide)
{
    const QSizeF caption(30, 17);
    // Bottom right: caption above a horizontal bar, both centred.
    QSizeF size = scaleBarViewSize(DockBottomRight, 125, 10, caption);
    // Width is 10 + 125 + 10 = 145. Height is 10 + 10 (bar) + 8 + 17 (caption) + 10 = 55.
    EXPECT_EQ(size, QSizeF(145, 55));
    TQScaleBarPlacement placement = scaleBarPlacement(DockBottomRight, size, 125, 10, caption);
    EXPECT_EQ(placement.bar, QRectF(10, 10, 125, 10));
    // The caption is centred at (145 - 30) / 2 = 57.5 and starts at 10 + 10 + 8 = 28, just above
    // the bar.
    EXPECT_EQ(placement.captionOrigin, QPointF(57.5, 28));
    // Top: caption below the bar.
    placement = scaleBarPlacement(DockTop, size, 125, 10, caption);
    // The size from the bottom right dock is reused, as both docks lay the bar flat. The order is
    // swapped: the caption sits at 10 and the bar at 10 + 17 + 8 = 35.
    EXPECT_EQ(placement.bar, QRectF(10, 35, 125, 10));
    EXPECT_EQ(placement.captionOrigin, QPointF(57.5, 10));
    // Right: a vertical bar at the right, caption on its left; left: the reverse.
    size = scaleBarViewSize(DockRight, 125, 10, caption);
    // For a vertical bar the caption's width counts instead of its height: 10 + 30 + 8 + 10 + 10 =
    // 68 across, and 10 + 125 + 10 = 145 up.
    EXPECT_EQ(size, QSizeF(68, 145));
    placement = scaleBarPlacement(DockRight, size, 125, 10, caption);
    EXPECT_EQ(placement.bar, QRectF(48, 10, 10, 125));
    // The caption is centred along the bar: (145 - 17) / 2 = 64.
    EXPECT_EQ(placement.captionOrigin, QPointF(10, 64));
    placement = scaleBarPlacement(DockLeft, size, 125, 10, caption);
    EXPECT_EQ(placement.bar, QRectF(10, 10, 10, 125));
    EXPECT_EQ(placement.captionOrigin, QPointF(28, 64));
}

TEST(TQScaleBarLayoutTest, ResizingKeepsTheDocksEdge)
{
    const QRectF frame(100, 50, 200, 40);
    // The right edge stays at 100 + 200 = 300, so a new width of 100 puts x at 200. The bottom
    // edge stays at 50.
    EXPECT_EQ(scaleBarFrameKeepingAnchor(DockBottomRight, frame, QSizeF(100, 60)), QRectF(200, 50, 100, 60));
    // A centred dock keeps the middle: 100 + 200 / 2 = 200, less half the new width, is 150.
    EXPECT_EQ(scaleBarFrameKeepingAnchor(DockBottom, frame, QSizeF(100, 60)), QRectF(150, 50, 100, 60));
    EXPECT_EQ(scaleBarFrameKeepingAnchor(DockTopLeft, frame, QSizeF(100, 60)), QRectF(100, 50, 100, 60));
    // The right edge stays at 300 and the vertical middle at 50 + 40 / 2 = 70, so y becomes 70 -
    // 60 / 2 = 40.
    EXPECT_EQ(scaleBarFrameKeepingAnchor(DockRight, frame, QSizeF(100, 60)), QRectF(200, 40, 100, 60));
}

// Two values are written over the registered defaults before the settings object is created. It
// must show those two as stored and the rest, such as thickness 10 and inset 20, as registered.
TEST(TQScaleBarSettingsTest, FactoryValuesReadBackAndCopy)
{
    QTemporaryDir folder;
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults(TQScaleBar::factoryDefaults());
    defaults.setDouble(200, QStringLiteral("ScaleBarGuideLength"));
    defaults.setData(TQCalibratedRGBColor::archivedDataWithColorRec(ColorRec(1, 0, 0, 1)),
                     QStringLiteral("ScalebarColor"));

    const auto stored = TQScaleBar::create();
    EXPECT_FALSE(stored->isSelected());
    EXPECT_EQ(stored->dockChoice(), 8);
    EXPECT_DOUBLE_EQ(stored->guideLength(), 200);
    EXPECT_DOUBLE_EQ(stored->thickness(), 10);
    EXPECT_DOUBLE_EQ(stored->insetAmount(), 20);
    EXPECT_TRUE(stored->useShadow());
    EXPECT_TRUE(stored->useOutline());
    EXPECT_EQ(stored->color(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(stored->font().pointSizeF(), 14);

    // Loading factory values into the copy must leave the source alone, which is why the source's
    // guide length is read again afterwards.
    auto factory = stored->copyWithZone();
    factory->loadFactoryDefaults();
    EXPECT_DOUBLE_EQ(factory->guideLength(), 150);
    // QColor keeps its components as 16-bit integers, so 0.95 does not survive exactly and needs a
    // tolerance.
    EXPECT_NEAR(factory->color().alphaF(), 0.95, 1e-4);
    EXPECT_DOUBLE_EQ(stored->guideLength(), 200); // the copy is its own
    EXPECT_TRUE(factory->description().contains(QStringLiteral("guideLength: 150.000\n")));
    EXPECT_TRUE(factory->description().contains(QStringLiteral("dockChoice: 8\n")));
    // The defaults object is shared by the whole process. Moving it to another store keeps the
    // 200-point guide and the red colour written above from reaching later readers.
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("after.ini")));
}

// A scale bar over a 600 x 400 stand-in view that shows one structure, at
// 25 points per Angstrom.
class TQScaleBarViewTest : public ::testing::Test
{
protected:
    // The isolated store and the factory defaults come first, so that the bar is built on known
    // settings and not on those of the user. The structure and the nonzero scale are needed for
    // drawing: without either of them the bar paints nothing.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQScaleBar::factoryDefaults());
        graphView.resize(600, 400);
        graphView.setBackground(QColor(0, 0, 128));
        graphView.setVisibleStructures({TQMolecule::create()});
        graphView.setPlotScale(25);
        bar = new TQScaleBarView();
        bar->awakeFromNib();
        bar->setGraphView(&graphView);
        bar->setParentView(&graphView);
        bar->show();
        graphView.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphView));
    }

    // The bar is a child widget of graphView once shown. Deleting it here takes it out of the
    // parent, so the parent's own destructor does not delete it again. GoogleTest also runs this
    // after a failed SetUp, when bar may still be null and the delete does nothing.
    void TearDown() override
    {
        delete bar;
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("after.ini")));
    }

    // The menu items are the bar's own actions, and the tag of a position item is its dock value.
    // An action without that property reads as 0.
    QAction *menuItemWithTag(int tag) const
    {
        for (QAction *action : bar->actions()) {
            if (action->property("tag").toInt() == tag)
                return action;
        }
        return nullptr;
    }

    // The frame in the parent with y up, the same orientation that the layout functions and
    // dockedOriginForSize work in; QWidget::pos() counts y downwards.
    QRectF frame() const { return bar->upwardFrame(); }

    QTemporaryDir folder;
    TQScaleBarFakeGraphView graphView;
    TQScaleBarView *bar = nullptr;
};

TEST_F(TQScaleBarViewTest, FollowsTheScaleOfItsOwnViewWithLengthCaptionAndSize)
{
    struct Case {
        double scale;
        double backing;
        QSize parent;
        double angstrom;
        const char *caption;
    };
    // In the 150-point parent the room is 150 - 2 * 20 = 110, so 4 Å (100 points) fits and 5 Å
    // (125) does not. With a backing scale of 2, a scale of 100 means 50 points per Å, which gives
    // 2.5 Å at 125 points.
    const Case cases[] = {
        {25, 1, {600, 400}, 5, "5 Å"},  {60, 1, {600, 400}, 2, "2 Å"},
        {500, 1, {600, 400}, 0.25, "0.25 Å"}, {100, 2, {600, 400}, 2.5, "2.5 Å"},
        // Even the shortest bar is longer than the guide: bar, caption and
        // view all show it.
        {2000, 1, {600, 400}, 0.1, "0.1 Å"},
        // In a 150-point-wide view the guide is cut to 110 points.
        {25, 1, {150, 400}, 4, "4 Å"},
    };
    for (const Case &c : cases) {
        graphView.resize(c.parent);
        graphView.setBackingScale(c.backing);
        // Size and backing scale are set before this call because its notification is what makes
        // the bar lay itself out for the new row.
        graphView.changeScale(c.scale);
        EXPECT_DOUBLE_EQ(bar->scaleBarLengthInAngstrom(), c.angstrom) << c.scale;
        EXPECT_EQ(bar->caption(), QString::fromUtf8(c.caption)) << c.scale;
        const double points = c.angstrom * c.scale / c.backing;
        EXPECT_DOUBLE_EQ(bar->scaleBarLength(), points) << c.scale;
        // The extra 20 is the margin of 10 at each end of the bar.
        EXPECT_NEAR(bar->width(), points + 20, 1.0) << c.scale;
    }
    // Another view's scale is not this bar's.
    TQScaleBarFakeGraphView other;
    // Had the bar listened to this sender, a scale of 1 under its guide of 110 would have turned
    // the caption into "100 Å".
    other.changeScale(1);
    EXPECT_EQ(bar->caption(), QStringLiteral("4 Å"));
}

// The view's guideLength() is the value worked out for the current layout, while
// scaleBar()->guideLength() is the setting. Were the cut value of 110 written back to the setting,
// the 800-point layout would still show 4 Å.
TEST_F(TQScaleBarViewTest, OneSmallLayoutDoesNotShortenTheGuideForLaterOnes)
{
    graphView.resize(150, 400);
    graphView.changeScale(25);
    EXPECT_DOUBLE_EQ(bar->guideLength(), 110);
    EXPECT_DOUBLE_EQ(bar->scaleBarLengthInAngstrom(), 4);
    graphView.resize(800, 400);
    graphView.changeScale(25);
    EXPECT_DOUBLE_EQ(bar->guideLength(), 150);
    EXPECT_DOUBLE_EQ(bar->scaleBarLengthInAngstrom(), 5);
    EXPECT_DOUBLE_EQ(bar->scaleBar()->guideLength(), 150);
    // A short guide is raised for the layout only.
    bar->scaleBar()->setGuideLength(30);
    // Changing the setting posts no scale change here, so the layout is asked for directly.
    bar->reposition();
    EXPECT_DOUBLE_EQ(bar->guideLength(), 50);
    EXPECT_DOUBLE_EQ(bar->scaleBar()->guideLength(), 30);
}

TEST_F(TQScaleBarViewTest, DocksAtEachOfEightPlacesChosenFromTheMenu)
{
    graphView.changeScale(25);
    const double inset = bar->scaleBar()->insetAmount();
    // The loops rely on the dock constants being consecutive and on the menu tags using the same
    // values.
    for (int dock = DockTopLeft; dock <= DockBottomRight; ++dock) {
        bar->setPositionWithMenuItem(menuItemWithTag(dock));
        ASSERT_EQ(bar->scaleBar()->dockChoice(), dock);
        const QRectF placed = frame();
        const QPointF expected = dockedOriginForSize(dock, placed.size(), QSizeF(600, 400), inset);
        EXPECT_NEAR(placed.x(), expected.x(), 1.0) << dock;
        EXPECT_NEAR(placed.y(), expected.y(), 1.0) << dock;
        // The vertical docks give a frame about 145 points tall and much narrower; the others are
        // wider than tall.
        EXPECT_EQ(placed.height() > placed.width(), dock == DockLeft || dock == DockRight) << dock;
        for (int tag = DockTopLeft; tag <= DockBottomRight; ++tag) {
            QAction *item = menuItemWithTag(tag);
            // Validation is what updates the check mark, so it has to run before isChecked() is
            // read.
            EXPECT_TRUE(bar->validateMenuItem(item));
            EXPECT_EQ(item->isChecked(), tag == dock) << dock << " " << tag;
        }
    }
    // Top-left in Qt's terms: 20 points from the left and from the top.
    bar->setPositionWithMenuItem(menuItemWithTag(DockTopLeft));
    EXPECT_EQ(bar->pos(), QPoint(20, 20));
    // A tag outside the docks changes nothing.
    QAction stray;
    stray.setProperty("tag", 9);
    stray.setProperty("selector", QStringLiteral("setPositionWithMenuItem"));
    bar->setPositionWithMenuItem(&stray);
    EXPECT_EQ(bar->scaleBar()->dockChoice(), DockTopLeft);
    EXPECT_EQ(bar->pos(), QPoint(20, 20));
}

TEST_F(TQScaleBarViewTest, DraggedPastTheLeftEdgeStaysThereAndReturnsToItsDockOnRelease)
{
    graphView.changeScale(25);
    bar->reposition();
    const QPoint docked = bar->pos();
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_TRUE(bar->isDragging());
    // Up and far to the left: the bar follows up but stops at the left edge.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip), bar->mapToGlobal(QPointF(grip) + QPointF(-900, -50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the bar has already moved when its
    // position is checked.
    QApplication::sendEvent(bar, &move);
    // The unlimited x would lie far below 0, as the move is 900 points in a view 600 wide.
    EXPECT_EQ(bar->x(), 0);
    EXPECT_EQ(bar->y(), docked.y() - 50);
    // The bar has moved since the press, so the pointer's global position is mapped again into its
    // coordinates. Passing grip would release at another place on the screen.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(move.globalPosition()).toPoint());
    EXPECT_FALSE(bar->isDragging());
    EXPECT_EQ(bar->pos(), docked);
    // A double click starts no drag.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_FALSE(bar->isDragging());
}

TEST_F(TQScaleBarViewTest, NearestCornerOfPlacesAboutTheView)
{
    graphView.changeScale(25);
    for (int dock = DockTopLeft; dock <= DockBottomRight; ++dock) {
        bar->setPositionWithMenuItem(menuItemWithTag(dock));
        EXPECT_EQ(bar->nearestCorner(), dock) << dock;
    }
    // A hidden bar has no corner and reports 0, which differs from each dock value tried above.
    bar->hide();
    EXPECT_EQ(bar->nearestCorner(), 0);
}

TEST_F(TQScaleBarViewTest, ShowsHidesAndTogglesInItsParentView)
{
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    EXPECT_FALSE(bar->isVisible());
    bar->toggleVisibility();
    EXPECT_TRUE(bar->isVisible());
    // The bar was created without a parent; showing it is what places it inside the view set by
    // setParentView.
    EXPECT_EQ(bar->parentWidget(), &graphView);
    const QPoint placed = bar->pos();
    bar->show(); // already shown: nothing changes
    EXPECT_EQ(bar->pos(), placed);
}

// Samples the picture of the view with the bar over it at a point of the
// bar's own (y up) frame.
QColor scaleBarPixel(const QImage &picture, const TQScaleBarView *bar, QPointF point)
{
    // The point is turned from y up to widget coordinates, moved into the parent and then scaled,
    // because a grabbed picture is measured in device pixels. At a ratio of 2, parent point (10,
    // 20) is pixel (20, 40).
    const QPointF inParent = bar->mapToParent(bar->widgetPointForViewPoint(point)) * picture.devicePixelRatio();
    return picture.pixelColor(int(inParent.x()), int(inParent.y()));
}

TEST_F(TQScaleBarViewTest, DrawsTheBarInItsColourWithTheCaptionBesideIt)
{
    graphView.changeScale(25);
    // A shadow could tint the pixels just past the bar, which are compared exactly with the
    // background below.
    bar->scaleBar()->setUseShadow(false);
    for (const int dock : {int(DockBottomRight), int(DockTop), int(DockRight), int(DockLeft)}) {
        bar->setPositionWithMenuItem(menuItemWithTag(dock));
        const QImage picture = graphView.grab().toImage();
        const QSizeF caption = overlayTextSize(bar->caption(), bar->textAttributes());
        // The expected places are worked out from the widget's current size, length and caption,
        // so the samples follow the layout of each dock.
        const TQScaleBarPlacement placement =
            scaleBarPlacement(dock, bar->size(), bar->scaleBarLength(), bar->scaleBar()->thickness(), caption);
        // The middle of the bar is the settings' white.
        const QColor middle = scaleBarPixel(picture, bar, placement.bar.center());
        // The factory colour has an alpha of 0.95, so over navy the red comes to about 242 and not
        // 255; hence the limit of 230.
        EXPECT_GT(middle.red(), 230) << dock;
        EXPECT_GT(middle.blue(), 230) << dock;
        // Past the bar's far end the view shows through.
        const QPointF past = scaleBarIsVertical(dock)
                                 ? QPointF(placement.bar.center().x(), placement.bar.bottom() + 4)
                                 : QPointF(placement.bar.right() + 4, placement.bar.center().y());
        // Four points past the end still lies within the view's margin of 10. For a vertical bar
        // the far end is bottom(), which is the upper end here since y runs up.
        EXPECT_EQ(scaleBarPixel(picture, bar, past), QColor(0, 0, 128)) << dock;
        // Some white caption pixel lies in the caption's box.
        const QRectF box(placement.captionOrigin, caption);
        int white = 0;
        for (double x = box.left(); x < box.right(); x += 1.0) {
            for (double y = box.top(); y < box.bottom(); y += 1.0) {
                const QColor c = scaleBarPixel(picture, bar, QPointF(x, y));
                // The comparison counts as 0 or 1. The limit of 220 leaves out the blended pixels
                // at the edges of the letters.
                white += c.red() > 220 && c.green() > 220 && c.blue() > 220;
            }
        }
        EXPECT_GT(white, 10) << dock;
        // The caption is on the side the dock asks for.
        if (dock == DockRight) {
            EXPECT_LT(box.right(), placement.bar.left());
        } else if (dock == DockLeft) {
            EXPECT_GT(box.left(), placement.bar.right());
        }
    }
}

TEST_F(TQScaleBarViewTest, DrawsNothingWithoutAStructureOrAScale)
{
    graphView.setVisibleStructures({});
    graphView.changeScale(25);
    QImage picture = graphView.grab().toImage();
    // The default dock lays the bar flat from y = 10 to 20, so this point would be in its middle
    // if it were drawn.
    EXPECT_EQ(scaleBarPixel(picture, bar, QPointF(bar->width() / 2.0, 15)), QColor(0, 0, 128));

    // A view not fitted yet (scale 0), as before its first showing.
    graphView.setVisibleStructures({TQMolecule::create()});
    // The structure is back, so the scale of 0 is the one thing left that keeps the bar from being
    // drawn.
    graphView.changeScale(0);
    picture = graphView.grab().toImage();
    EXPECT_EQ(scaleBarPixel(picture, bar, QPointF(bar->width() / 2.0, 15)), QColor(0, 0, 128));
}

// With neither parent nor graph view set, layout and show() must still return. The bar then stays
// hidden, reports corner 0 and has no current structure.
TEST(TQScaleBarDetachedTest, LaysOutWithoutAParentOrGraphView)
{
    QTemporaryDir folder;
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQScaleBar::factoryDefaults());
    TQScaleBarView bar;
    bar.awakeFromNib();
    bar.reposition();
    bar.show();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.nearestCorner(), 0);
    EXPECT_EQ(bar.curStructure(), nullptr);
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("after.ini")));
}

} // namespace
