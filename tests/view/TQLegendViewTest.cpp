// The legend box: its size and visible rows, its docks, snapping while
// dragged, its colours following the highlight, and what it draws, read back
// from the widget over a stand-in 3-D view.
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"
#include "tests/view/TQLegendTestSupport.h"
#include "tests/view/TQOverlayFakeParentView.h"
#include "view/DockPosition.h"
#include "view/TQLegendView.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void expectLegendColor(const QColor &color, const QColor &opaque, double alpha)
{
    EXPECT_EQ(color.rgb() & 0xffffff, opaque.rgb() & 0xffffff);
    // Alpha is held in steps, so 0.75 comes back slightly off and needs the tolerance, while the
    // colour bytes are compared exactly.
    EXPECT_NEAR(color.alphaF(), alpha, 1e-3);
}

class TQLegendViewTest : public TQLegendTestEnvironment
{
protected:
    void SetUp() override
    {
        TQLegendTestEnvironment::SetUp();
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        // Registered before the legend is made, since it takes its first dock, frame and
        // background from these values.
        defaults.registerDefaults({{QStringLiteral("LegendDockChoice"), 3},
                                   {QStringLiteral("LegendShowFrame"), false},
                                   {QStringLiteral("LegendShowBackground"), false}});
        parent.resize(800, 600);
        parent.setBackground(QColor(128, 128, 128));
        legend = new TQLegendView(&parent);
        legend->awakeFromNib();
        legend->setParentView(&parent);
        parent.show();
        // The tests read geometry and pixels, so the window has to be up first. If this fails,
        // googletest skips the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    void TearDown() override
    {
        // The parent owns the legend through Qt and outlives this call. Deleting the legend first
        // takes it off the parent's list of children, so it is not deleted a second time.
        delete legend;
        TQLegendTestEnvironment::TearDown();
    }

    // Rows C1, C2, ... in red, as many as asked.
    void giveRows(int count)
    {
        TQLegendView::Rows rows;
        for (int i = 0; i < count; ++i)
            rows.append(rowFor(QStringLiteral("C%1").arg(i + 1), Qt::red));
        legend->setLegendRows(rows);
        // Setting the rows is followed by a new layout, as size and place depend on the number of
        // rows and on the dock.
        legend->reposition();
    }

    QAction *menuItem(const QString &selector) const
    {
        // Looks an action up by its selector, because the text of some items changes with the
        // legend's state. Gives null if no action has the selector.
        for (QAction *action : legend->actions()) {
            if (action->property("selector").toString() == selector)
                return action;
        }
        return nullptr;
    }

    // Grabs the parent and not the legend, so that the view behind the legend's see-through parts
    // is in the picture.
    QImage picture() { return parent.grab().toImage(); }
    // The picture's colour at a point of the legend's own (y up) frame.
    QColor pixel(const QImage &image, QPointF point) const
    {
        // Goes from the y-up frame to the widget, then to the parent, then to image pixels, which
        // are more than the points on a screen with a higher pixel ratio.
        const QPointF inParent =
            legend->mapToParent(legend->widgetPointForViewPoint(point)) * image.devicePixelRatio();
        return image.pixelColor(int(inParent.x()), int(inParent.y()));
    }

    // Moves the pointer while the button is held, from the global position
    // to the global position, in steps.
    void dragPointer(QPointF from, QPointF to, int steps)
    {
        // Starts at 1 because the press has already happened at the first position; the last step
        // lands exactly on the end.
        for (int i = 1; i <= steps; ++i) {
            const QPointF global = from + (to - from) * (double(i) / steps);
            // The local position is worked out anew at each step, since the legend moves under the
            // pointer. In a move event the held button belongs in the set of buttons, and the
            // button that caused the event is none.
            QMouseEvent move(QEvent::MouseMove, legend->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(legend, &move);
        }
    }

    TQOverlayFakeParentView parent;
    TQLegendView *legend = nullptr;
};

TEST_F(TQLegendViewTest, StartsFromTheDefaultsWithWhiteTextOnABlackHalo)
{
    EXPECT_EQ(legend->dockChoice(), 3);
    EXPECT_FALSE(legend->showFrame());
    EXPECT_FALSE(legend->fillBackground());
    EXPECT_FALSE(legend->useHorizontalLayout());
    EXPECT_TRUE(legend->setupDone());
    EXPECT_EQ(legend->foreColor(), QColor(Qt::white));
    expectLegendColor(legend->backColor(), QColor(Qt::black), 0.75);
    EXPECT_EQ(legend->numRows(), 0);
    EXPECT_FALSE(legend->hasRowCounts());
}

TEST_F(TQLegendViewTest, TwentyRowsInA600PointViewShowTwelveAndTheOverflowDots)
{
    giveRows(20);
    int shown = 0;
    const QSizeF size = legend->calculateSizeAndVisibleRows(&shown);
    EXPECT_EQ(shown, 12);
    // By the 34 * rows + 14 of the shorter legends, twelve rows would make 422; with the overflow
    // dots the box is 5 points taller.
    EXPECT_DOUBLE_EQ(size.height(), 427);
    EXPECT_EQ(legend->height(), 427);
    // Docked top-right, 14 points in from the edges.
    EXPECT_EQ(legend->geometry().right() + 1, 800 - 14);
    EXPECT_EQ(legend->y(), 14);

    const QImage image = picture();
    // Twelve discs down the left, the twelfth at 8 + 34 * 11 below the top.
    for (int row = 0; row < 12; ++row) {
        // Measured from the bottom, the first disc's centre is at 427 - 24 = 403 and the twelfth's
        // at 403 - 374 = 29.
        const QColor disc = pixel(image, QPointF(24, size.height() - 24 - 34 * row));
        EXPECT_GT(disc.red(), 200) << row;
        EXPECT_LT(disc.green(), 60) << row;
    }
    // Five grey dots across the bottom margin, 4.5 points apart.
    for (int dot = -2; dot <= 2; ++dot) {
        // The dots lie from 9 points left of the middle to 9 points right of it. Blue close to red
        // shows that they are grey and not the red of a disc.
        const QColor grey = pixel(image, QPointF(legend->width() / 2.0 + 4.5 * dot, 6.5));
        EXPECT_NEAR(grey.red(), 160, 40) << dot;
        EXPECT_NEAR(grey.blue(), grey.red(), 10) << dot;
    }
}

TEST_F(TQLegendViewTest, DocksAtEachOfEightPlacesWithRowsSideBySideAtTopAndBottom)
{
    giveRows(3);
    const char *selectors[] = {"repositionTopLeft", "repositionTop",        "repositionTopRight",
                               "repositionLeft",    "repositionRight",      "repositionBottomLeft",
                               "repositionBottom",  "repositionBottomRight"};
    QSignalSpy docks(legend, &TQLegendView::dockChoiceChanged);
    for (int dock = 1; dock <= 8; ++dock) {
        // The selectors stand in the order of the dock numbers 1 to 8, so dock 1 is at index 0.
        menuItem(QString::fromLatin1(selectors[dock - 1]))->trigger();
        ASSERT_EQ(legend->dockChoice(), dock);
        EXPECT_EQ(legend->useHorizontalLayout(), dock == 2 || dock == 7) << dock;
        const QRectF frame = legend->upwardFrame();
        const QPointF expected = dockedOriginForSize(dock, frame.size(), QSizeF(800, 600), 14);
        // Widgets sit at whole points while the computed origin may fall between them, as when a
        // dock centres the legend, so a difference of up to one point is accepted.
        EXPECT_NEAR(frame.x(), expected.x(), 1.0) << dock;
        EXPECT_NEAR(frame.y(), expected.y(), 1.0) << dock;
        // Side by side the rows take the height of one, 34 + 14 = 48; stacked, three take 116.
        EXPECT_EQ(frame.height(), dock == 2 || dock == 7 ? 48 : 34 * 3 + 14) << dock;
        EXPECT_EQ(legend->nearestCorner(), dock);
    }
    EXPECT_EQ(docks.count(), 8); // to 1, 2, then 3 again, and on
}

TEST_F(TQLegendViewTest, DraggedFromTopRightToTheBottomMiddleItSnapsToTheBottomEdge)
{
    giveRows(3);
    QSignalSpy docks(legend, &TQLegendView::dockChoiceChanged);
    const QPoint grip(legend->width() / 2, legend->height() / 2);
    // Taken before the press, because the same grip maps to another global point once the legend
    // has moved.
    const QPointF start = legend->mapToGlobal(QPointF(grip));
    QTest::mousePress(legend, Qt::LeftButton, Qt::NoModifier, grip);
    ASSERT_TRUE(legend->isDragging());
    // To 20 points from the bottom, 30 points right of the centre line.
    const QPointF end = parent.mapToGlobal(QPointF(430, 580));
    // Small steps let the legend see the positions along the way. The dock is checked before the
    // release, so the snap has to come during the drag.
    dragPointer(start, end, 40);
    EXPECT_EQ(legend->dockChoice(), 7);
    EXPECT_TRUE(legend->useHorizontalLayout());
    // The way down may pass other docks, so the number of changes is not fixed.
    EXPECT_GE(docks.count(), 1);
    QTest::mouseRelease(legend, Qt::LeftButton, Qt::NoModifier, legend->mapFromGlobal(end).toPoint());
    EXPECT_FALSE(legend->isDragging());
    const QRectF frame = legend->upwardFrame();
    EXPECT_EQ(frame.y(), 14);
    // Centred on the view's 400 and not under the pointer, which let go at 430.
    EXPECT_NEAR(frame.center().x(), 400, 1.0);
    EXPECT_EQ(frame.height(), 48);
}

TEST_F(TQLegendViewTest, DraggingKeepsTheLegendInsideItsParent)
{
    giveRows(3);
    const QPoint grip(legend->width() / 2, legend->height() / 2);
    const QPointF start = legend->mapToGlobal(QPointF(grip));
    QTest::mousePress(legend, Qt::LeftButton, Qt::NoModifier, grip);
    // Global y grows downward, so this pulls up and to the right, past both edges of the parent.
    dragPointer(start, start + QPointF(300, -300), 3);
    // While dragged, the legend may touch the parent's edges; the 14-point margin comes back on
    // release, as y() shows below.
    EXPECT_EQ(legend->geometry().right() + 1, 800);
    EXPECT_EQ(legend->y(), 0);
    QTest::mouseRelease(legend, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(legend->dockChoice(), 3);
    EXPECT_EQ(legend->y(), 14);
    // A double click starts no drag.
    QTest::mouseDClick(legend, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_FALSE(legend->isDragging());
}

// Counts the pixels of the label's box (in points) near the colour.
int legendPixelsNear(const QImage &image, const QRect &box, const QColor &color)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels(int(box.left() * ratio), int(box.top() * ratio), int(box.width() * ratio),
                       int(box.height() * ratio));
    int count = 0;
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a pixel whose red, green and blue are each less than 30 away from the
            // colour; alpha is not looked at.
            count += std::abs(c.red() - color.red()) < 30 && std::abs(c.green() - color.green()) < 30 &&
                     std::abs(c.blue() - color.blue()) < 30;
        }
    }
    return count;
}

TEST_F(TQLegendViewTest, TextFollowsTheHighlightColourOverAHaloOfTheOtherShade)
{
    giveRows(1);
    // Starting 44 points in leaves out the preview, whose disc reaches from its centre at 24 to
    // 35, so a match must come from the label.
    const QRect labelBox = legend->geometry().adjusted(44, 8, -4, -8);
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("GraphViewHiliteColorChanged"), &parent,
                            {{QStringLiteral("hiliteColor"), QColor(Qt::black)}});
    EXPECT_EQ(legend->foreColor(), QColor(Qt::black));
    expectLegendColor(legend->backColor(), QColor(Qt::white), 0.75);
    EXPECT_EQ(legend->foregroundTextAttributes().foregroundColor, QColor(Qt::black));
    expectLegendColor(legend->backgroundTextAttributes().strokeColor, QColor(Qt::white), 0.75);
    QImage image = picture();
    EXPECT_GT(legendPixelsNear(image, labelBox, QColor(0, 0, 0)), 5);
    EXPECT_GT(legendPixelsNear(image, labelBox, QColor(223, 223, 223)), 5); // white at 0.75 over grey

    center.postNotification(QStringLiteral("GraphViewHiliteColorChanged"), &parent,
                            {{QStringLiteral("hiliteColor"), QColor(Qt::white)}});
    expectLegendColor(legend->backColor(), QColor(Qt::black), 0.75);
    image = picture();
    EXPECT_GT(legendPixelsNear(image, labelBox, QColor(255, 255, 255)), 5);
    // The halo is black at 0.75 over grey 128, so a quarter of the grey is left: 32.
    EXPECT_GT(legendPixelsNear(image, labelBox, QColor(32, 32, 32)), 5);
    // The halo's 32 lies just outside the 30 allowed around black, so the count would rise only
    // for solid black, such as text left in the earlier colour.
    EXPECT_EQ(legendPixelsNear(image, labelBox, QColor(0, 0, 0)), 0);

    // No colour, or the same colour, changes nothing.
    legend->applyHiliteColor(QColor());
    // Red is 0.0005 short of white, close enough to be taken as the same colour.
    legend->applyHiliteColor(QColor::fromRgbF(0.9995, 1, 1));
    EXPECT_EQ(legend->foreColor(), QColor(Qt::white));
}

TEST_F(TQLegendViewTest, FrameAndBackgroundAreDrawnOnlyWhenAskedAndTheMenuSaysSo)
{
    giveRows(2);
    QAction *frameItem = menuItem(QStringLiteral("toggleFrame"));
    QAction *backgroundItem = menuItem(QStringLiteral("toggleBackground"));
    // The texts are brought up to date by validation, so it is called by hand here, and again
    // after the items are triggered.
    legend->validateMenuItem(frameItem);
    legend->validateMenuItem(backgroundItem);
    EXPECT_EQ(frameItem->text(), QStringLiteral("Show Frame"));
    EXPECT_EQ(backgroundItem->text(), QStringLiteral("Show Background"));
    // Between the discs and the labels, above the first row: the view shows.
    const QPointF inside(42, legend->height() - 5);
    const QPointF onFrame(3, legend->height() / 2.0);
    QImage image = picture();
    EXPECT_EQ(pixel(image, inside), QColor(128, 128, 128));
    EXPECT_EQ(pixel(image, onFrame), QColor(128, 128, 128));

    frameItem->trigger();
    backgroundItem->trigger();
    legend->validateMenuItem(frameItem);
    legend->validateMenuItem(backgroundItem);
    EXPECT_EQ(frameItem->text(), QStringLiteral("Hide Frame"));
    EXPECT_EQ(backgroundItem->text(), QStringLiteral("Hide Background"));
    image = picture();
    // Black at 0.75 over grey inside; the frame's white line on its black one.
    EXPECT_NEAR(pixel(image, inside).red(), 32, 6);
    EXPECT_NEAR(pixel(image, QPointF(0, legend->height() / 2.0)).red(), 32, 8);
    EXPECT_GT(pixel(image, QPointF(2, legend->height() / 2.0)).red(), 100);
}

TEST_F(TQLegendViewTest, PreviewsArePicturesOrDiscsOfTheRowsColour)
{
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(Qt::green);
    // The row's colour is red and its picture green, so a green pixel shows that the picture wins
    // over the disc.
    auto pictured = rowFor("Cl - Na", Qt::red);
    pictured->setPreviewImage(green);
    auto empty = rowFor("O - Si", Qt::red);
    // A null picture is still a picture: the row gets no disc either, and the grey of the view
    // shows through.
    empty->setPreviewImage(QImage());
    auto disc = rowFor("Fe", Qt::blue);
    legend->setLegendRows({pictured, empty, disc});
    legend->reposition();
    const QImage image = picture();
    const double top = legend->height();
    EXPECT_EQ(pixel(image, QPointF(24, top - 24)), QColor(Qt::green));
    EXPECT_EQ(pixel(image, QPointF(24, top - 24 - 34)), QColor(128, 128, 128));
    EXPECT_EQ(pixel(image, QPointF(24, top - 24 - 68)), QColor(Qt::blue));
    // Black rim, white ring, colour: radius 11, 10, 9.
    EXPECT_LT(pixel(image, QPointF(24 + 10, top - 24 - 68)).red(), 60);
    EXPECT_GT(pixel(image, QPointF(24 + 9, top - 24 - 68)).green(), 140);
}

TEST_F(TQLegendViewTest, ShowHideAndToggleKeepItsStateAndDock)
{
    giveRows(2);
    legend->repositionBottomLeft();
    const QRect docked = legend->geometry();
    EXPECT_TRUE(legend->isVisible());
    legend->show(); // already in its parent: nothing changes
    EXPECT_EQ(legend->geometry(), docked);
    menuItem(QStringLiteral("hideLegend"))->trigger();
    EXPECT_FALSE(legend->isVisible());
    legend->toggleVisibility();
    EXPECT_TRUE(legend->isVisible());
    legend->toggleVisibility();
    legend->toggleVisibility();
    EXPECT_EQ(legend->geometry(), docked);
    EXPECT_EQ(legend->numRows(), 2);
    // The parent grows: the legend stays at its dock.
    parent.resize(900, 700);
    // The test does not call reposition() here, so the legend itself has to follow the parent's
    // change of size.
    EXPECT_EQ(legend->y(), 700 - 14 - legend->height());
}

TEST_F(TQLegendViewTest, DockSetForADocumentBringsItsOwnLayout)
{
    giveRows(2);
    legend->repositionBottom();
    ASSERT_TRUE(legend->useHorizontalLayout());
    // The viewer docks every document's legend top-right.
    legend->setDockChoice(3);
    // The new dock brings its layout along: the rows stack again, 34 * 2 + 14 = 82, although the
    // bottom dock had them side by side.
    legend->reposition();
    EXPECT_FALSE(legend->useHorizontalLayout());
    EXPECT_EQ(legend->height(), 34 * 2 + 14);
}

TEST_F(TQLegendViewTest, DocksWithinItsParentWhereverTheParentSitsInItsWindow)
{
    QWidget window;
    window.resize(1000, 800);
    parent.setParent(&window);
    parent.setGeometry(60, 40, 800, 600);
    window.show();
    giveRows(2);
    legend->repositionBottomLeft();
    // pos() is relative to the parent, so the parent's own offset of 60, 40 in the window must not
    // show up in it.
    EXPECT_EQ(legend->pos(), QPoint(14, 600 - 14 - legend->height()));
    EXPECT_EQ(legend->nearestCorner(), 6);
    legend->repositionTopRight();
    EXPECT_EQ(legend->pos(), QPoint(800 - 14 - legend->width(), 14));
    EXPECT_EQ(legend->nearestCorner(), 3);
    // The parent is a member of the fixture, not made with new. Left inside, it would be deleted
    // by the window as a child when the window goes at the end of the test.
    parent.setParent(nullptr);
}

TEST(TQLegendDetachedTest, RebuildsAndPlacesBeforeItIsShown)
{
    TQLegendView legend;
    legend.awakeFromNib();
    EXPECT_FALSE(legend.setupDone());
    legend.setLegendRows({TQAtomRow::create()});
    legend.reposition();
    int shown = -1;
    EXPECT_EQ(legend.calculateSizeAndVisibleRows(&shown), QSizeF(0, 0));
    // 0 lies outside the docks 1 to 8 and stands for no place while there is no parent view.
    EXPECT_EQ(legend.nearestCorner(), 0);
    legend.show(); // no parent view yet
    EXPECT_FALSE(legend.isVisible());
    QWidget later;
    later.resize(400, 300);
    legend.setParentView(&later);
    legend.show();
    // The legend counts as visible although the test does not show the widget it sits in.
    EXPECT_TRUE(legend.isVisible());
    EXPECT_TRUE(legend.setupDone());
    EXPECT_EQ(legend.geometry().right() + 1, 400 - 14);
    // The later widget is destroyed before the legend, in reverse order of declaration, and would
    // delete it as a child although it is a local object. Taking the legend out first prevents
    // that.
    legend.setParent(nullptr);
}

} // namespace
