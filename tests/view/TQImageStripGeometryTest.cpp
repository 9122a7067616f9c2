// The image strip's arithmetic: fitted and sliding thumbnail sizes, the
// frame's place over its view, slides held at the ends, and hit testing.
#include "view/TQImageStripGeometry.h"

#include <gtest/gtest.h>

namespace image_strip_geometry_test {

using namespace TQImageStripGeometry;

// Checks the strip's layout functions against sizes worked out by hand, with no widget or window
// involved. The first two tests describe a strip through stripInput and read the Frame that
// calculateFrame returns; the others pass a strip size and a Layout, or a rectangle, straight to
// the smaller functions. With borders on, n thumbnails take n widths, n - 1 gaps and two outer
// borders. The tests share no state, so their order does not matter.
FrameInput stripInput(std::int64_t count, QSizeF image, bool slides, double inset, std::int64_t current,
                      QSizeF graph, bool vertical = false)
{
    FrameInput input;
    input.count = count;
    input.firstImageSize = image;
    input.slides = slides;
    input.vertical = vertical;
    input.edgeInset = inset;
    input.curIndex = current;
    input.graphSize = graph;
    return input;
}

TEST(ImageStripGeometry, FittedStripsShareTheViewAndFallBackToBandsWithoutBorders)
{
    struct Case {
        std::int64_t count;
        double width, height, border;
    };
    // A 600-point view with 30-point insets: 540 points for the thumbnails.
    const double t40 = (540.0 - 2.0 - 39.0) / 40.0;
    // At 60 files, borders would leave (540 - 2 - 59) / 60, just under 8 points each, so the strip
    // drops them and gives 540 / 60 = 9. Its expected height is 10, not the 6.75 that 4:3 would
    // give. Two files need only about 184 points, so the height limit of 68 decides their size.
    const Case cases[] = {
        {40, t40 * 4.0 / 3.0 * 0.75, t40 * 0.75, 1.0},
        {60, 9.0, 10.0, 0.0},
        {2, 68.0 * 4.0 / 3.0, 68.0, 1.0}, // room enough: the capped preview, 4:3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const Frame frame = calculateFrame(stripInput(c.count, QSizeF(400, 300), false, 30.0, 0, QSizeF(600, 400)));
        EXPECT_NEAR(frame.thumbnail.width(), c.width, 1e-9);
        EXPECT_NEAR(frame.thumbnail.height(), c.height, 1e-9);
        EXPECT_EQ(frame.border, c.border);
        EXPECT_EQ(frame.spacing, c.border);
        EXPECT_EQ(frame.rect.y(), 30.0);
    }
}

TEST(ImageStripGeometry, ASlidingStripCentresTheCurrentFileOrKeepsToAnEnd)
{
    const QSizeF view(600, 400);
    const double width = 78.0;
    // 30 files of 78 points with 29 gaps and two borders make 2371, far wider than the 600-point
    // view, so the strip has to slide.
    const double total = 30 * width + 31 * 1.0;
    struct Case {
        std::int64_t current;
        double x;
    };
    // Centring file 15 puts 15.5 widths and 16 one-point lines left of the view's middle: 300 -
    // 1209 - 16 = -925. The same sum gives 260 for file 0 and -2031 for file 29, which would bare
    // an end of the strip, so they are held at 0 and 600 - 2371 = -1771.
    const Case cases[] = {
        {0, 0.0},
        {15, 300.0 - 15.5 * width - 16.0},
        {29, 600.0 - total},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        const Frame frame = calculateFrame(stripInput(30, QSizeF(100, 100), true, 0.0, c.current, view));
        EXPECT_DOUBLE_EQ(frame.thumbnail.width(), width);
        EXPECT_DOUBLE_EQ(frame.thumbnail.height(), width);
        EXPECT_DOUBLE_EQ(frame.rect.width(), total);
        EXPECT_NEAR(frame.rect.x(), c.x, 1e-9);
    }
    // Three files fit: centred.
    const Frame few = calculateFrame(stripInput(3, QSizeF(100, 100), true, 0.0, 2, view));
    // The whole strip is centred here, not the current file: 238 points wide, it starts at 181
    // although file 2 is current.
    EXPECT_DOUBLE_EQ(few.rect.x(), (600.0 - (3 * width + 4.0)) / 2.0);
    EXPECT_TRUE(calculateFrame(stripInput(0, QSizeF(100, 100), true, 0.0, 0, view)).rect.isEmpty());
    // Placeholders without a size still take a thumbnail's room.
    const Frame waiting = calculateFrame(stripInput(3, QSizeF(), true, 0.0, 0, view));
    // A default QSizeF is invalid (-1 by -1), so no proportions can come from it; a square of 78
    // is expected, plus a border above and below.
    EXPECT_DOUBLE_EQ(waiting.thumbnail.height(), width);
    EXPECT_DOUBLE_EQ(waiting.rect.height(), width + 2.0);
}

TEST(ImageStripGeometry, AColumnListsItsFirstItemAtTheTop)
{
    const Layout layout{4, 1.0, 1.0, true};
    const QSizeF strip(50, 4 * 20 + 2 + 3);
    EXPECT_DOUBLE_EQ(thumbnailSize(strip, layout).height(), 20.0);
    // Rectangles count y upwards, so the first item has the largest y: three steps of 20 + 1 above
    // the bottom border, 64. The last one sits on the border at 1.
    EXPECT_DOUBLE_EQ(rectOfThumbnail(0, strip, layout).y(), 1.0 + 3 * 21.0);
    EXPECT_DOUBLE_EQ(rectOfThumbnail(3, strip, layout).y(), 1.0);
    EXPECT_EQ(indexAtPoint(QPointF(10, strip.height() - 2), strip, layout), 0);
    EXPECT_EQ(indexAtPoint(QPointF(10, 2), strip, layout), 3);
}

TEST(ImageStripGeometry, PointsMapToThumbnailsClampedToTheList)
{
    const Layout row{5, 1.0, 1.0, false};
    const QSizeF strip(500, 60);
    struct Case {
        double x;
        std::int64_t index;
    };
    // Each file owns a fifth of the strip, gaps included. Thumbnail 0 ends at 99.8 and thumbnail 1
    // starts at 100.8, so 99.9 and 100 both lie in the gap yet go to different files.
    for (const Case &c : {Case{0, 0}, Case{99.9, 0}, Case{100, 1}, Case{499, 4}, Case{520, 4}, Case{-5, 0}})
        EXPECT_EQ(indexAtPoint(QPointF(c.x, 30), strip, row), c.index) << c.x;
    // With no files there is nothing to clamp to, so the answer is -1 and callers must expect it.
    EXPECT_EQ(indexAtPoint(QPointF(10, 10), strip, Layout{0, 1.0, 1.0, false}), -1);
    EXPECT_DOUBLE_EQ(rectOfThumbnail(2, strip, row).x(), 1.0 + 2 * (thumbnailSize(strip, row).width() + 1.0));
}

TEST(ImageStripGeometry, SlidingStopsAtEitherEnd)
{
    const QSizeF parent(600, 400);
    const QRectF strip(-100, 0, 1000, 80);
    // -100 + 250 would start the strip at 150 and leave a bare stretch before it, so it stops at
    // 0. The next case stops at 600 - 1000 = -400 instead of -600.
    EXPECT_EQ(slidFrame(strip, 250, false, parent).x(), 0.0) << "dragged right beyond its start";
    EXPECT_EQ(slidFrame(strip, -500, false, parent).x(), -400.0) << "its right end meets the parent's";
    EXPECT_EQ(slidFrame(strip, -50, false, parent).x(), -150.0);
    const QRectF fitting(20, 0, 300, 80);
    EXPECT_EQ(slidFrame(fitting, -50, false, parent), fitting) << "a strip that fits does not move";
}

} // namespace image_strip_geometry_test
