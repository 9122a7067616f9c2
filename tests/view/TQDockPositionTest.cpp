// The geometry of docked views: places, nearest places, keeping inside the
// parent, and the change between upward frames and widget geometry.
#include "view/DockPosition.h"

#include <gtest/gtest.h>

namespace {

TEST(TQDockPositionTest, OriginsOfTheEightPlacesAndOfAnyOtherValue)
{
    const QSizeF parent(600, 400);
    const QSizeF size(100, 50);
    struct Case {
        int dock;
        QPointF origin;
    };
    const Case cases[] = {
        {1, {14, 336}}, {2, {250, 336}}, {3, {486, 336}}, {4, {14, 175}}, {5, {486, 175}},
        {6, {14, 14}},  {7, {250, 14}},  {8, {486, 14}},  {0, {486, 336}}, {9, {486, 336}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dockedOriginForSize(c.dock, size, parent, 14), c.origin) << c.dock;
}

TEST(TQDockPositionTest, AnchoredFramesKeepTheDocksCornerOrEdge)
{
    const QRectF frame(100, 100, 80, 60);
    const QSizeF size(40, 20);
    EXPECT_EQ(frameAnchoredAtDock(1, frame, size), QRectF(100, 140, 40, 20));
    EXPECT_EQ(frameAnchoredAtDock(2, frame, size), QRectF(120, 140, 40, 20));
    EXPECT_EQ(frameAnchoredAtDock(5, frame, size), QRectF(140, 120, 40, 20));
    EXPECT_EQ(frameAnchoredAtDock(7, frame, size), QRectF(120, 100, 40, 20));
    EXPECT_EQ(frameAnchoredAtDock(8, frame, size), QRectF(140, 100, 40, 20));
    EXPECT_EQ(frameAnchoredAtDock(42, frame, size), frameAnchoredAtDock(3, frame, size));
}

TEST(TQDockPositionTest, NearestPlaceOfFramesAboutTheParent)
{
    const QSizeF parent(800, 600);
    struct Case {
        QRectF frame;
        double tolerance;
        int dock;
    };
    const Case cases[] = {
        {{10, 540, 50, 50}, 50, 1},  {{380, 540, 50, 50}, 50, 2}, {{740, 540, 50, 50}, 50, 3},
        {{10, 280, 50, 50}, 50, 4},  {{740, 280, 50, 50}, 50, 5}, {{10, 10, 50, 50}, 50, 6},
        {{380, 10, 50, 50}, 50, 7},  {{740, 10, 50, 50}, 50, 8},
        // 45 points off the centre line: centred for the legend, not for the bar.
        {{420, 10, 50, 50}, 50, 7},  {{420, 10, 50, 50}, 25, 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nearestDockPosition(c.frame, parent, c.tolerance), c.dock) << c.frame.x() << "," << c.frame.y();
}

TEST(TQDockPositionTest, FramesAreBroughtBackInsideTheParent)
{
    const QSizeF parent(300, 200);
    EXPECT_EQ(framePushedInside(QRectF(-20, 190, 50, 40), parent), QRectF(0, 160, 50, 40));
    EXPECT_EQ(framePushedInside(QRectF(280, -5, 50, 40), parent), QRectF(250, 0, 50, 40));
    EXPECT_EQ(frameFittedInside(QRectF(-20, 190, 50, 40), parent), QRectF(0, 160, 50, 40));
    // Wider than the parent: pushing keeps the left edge, fitting the right.
    EXPECT_EQ(framePushedInside(QRectF(-20, 0, 400, 40), parent).x(), 0);
    EXPECT_EQ(frameFittedInside(QRectF(-20, 0, 400, 40), parent).x(), -100);
}

TEST(TQDockPositionTest, UpwardFramesAndWidgetGeometryAgree)
{
    // 20 points above the bottom of a 300-point-high parent is 230 from its top.
    EXPECT_EQ(geometryForUpwardFrame(QRectF(10, 20, 100, 50), 300), QRect(10, 230, 100, 50));
    EXPECT_EQ(upwardFrameForGeometry(QRect(10, 230, 100, 50), 300), QRectF(10, 20, 100, 50));
    // Fractional edges round to the nearest pixel.
    EXPECT_EQ(geometryForUpwardFrame(QRectF(10.4, 20.6, 100.2, 50), 300), QRect(10, 229, 101, 50));
}

} // namespace
