/*
 * Turns an item count, an image size and a view size into a strip frame, and turns a strip size
 * back into thumbnail rectangles and hit indices. calculateFrame caps the thumbnail, shrinks it
 * for a fitted strip, then centres the current item as far as the ends allow. The other direction
 * starts from the strip's real size, so the border and spacing chosen by calculateFrame must be
 * handed back in Layout for both to agree. Nothing is stored between calls.
 */
#include "view/TQImageStripGeometry.h"

#include <algorithm>
#include <cmath>

namespace TQImageStripGeometry {

QSizeF thumbnailSize(QSizeF stripSize, const Layout &layout)
{
    // A count of zero is treated as one, which keeps the divisions below defined.
    const double n = double(std::max<std::int64_t>(layout.count, 1));
    const double b = layout.border;
    const double s = layout.spacing;
    if (layout.vertical)
        return {stripSize.width() - 2.0 * b, (stripSize.height() - 2.0 * b - (n - 1.0) * s) / n};
    return {(stripSize.width() - 2.0 * b - (n - 1.0) * s) / n, stripSize.height() - 2.0 * b};
}

QRectF rectOfThumbnail(std::int64_t index, QSizeF stripSize, const Layout &layout)
{
    const QSizeF size = thumbnailSize(stripSize, layout);
    QRectF rect(QPointF(layout.border, layout.border), size);
    // With y upward the last item sits at the bottom border, so item 0 of 3 is moved up by two
    // steps and item 2 by none.
    if (layout.vertical)
        return rect.translated(0.0, (size.height() + layout.spacing) * double(layout.count - 1 - index));
    return rect.translated((size.width() + layout.spacing) * double(index), 0.0);
}

// The strip is cut into count equal shares, ignoring border and spacing, so a point in a gap still
// belongs to a neighbouring thumbnail. In a row of 4 that is 400 wide, x = 250 gives 2; x = 400
// gives 4, which is clamped to 3.
std::int64_t indexAtPoint(QPointF point, QSizeF stripSize, const Layout &layout)
{
    if (layout.count <= 0)
        return -1;
    const double n = double(layout.count);
    double position = 0.0;
    if (layout.vertical)
        position = stripSize.height() > 0.0 ? (1.0 - point.y() / stripSize.height()) * n : 0.0;
    else
        position = stripSize.width() > 0.0 ? point.x() * n / stripSize.width() : 0.0;
    const auto index = std::int64_t(std::trunc(position));
    return std::clamp<std::int64_t>(index, 0, layout.count - 1);
}

namespace {

// Only the height is capped and the width follows in proportion: 200 x 156 with a cap of 78
// becomes 100 x 78.
QSizeF imageStripCappedSize(QSizeF image, double cap)
{
    if (image.height() > cap && image.height() > 0.0)
        return image * (cap / image.height());
    return image;
}

// A fitted strip shares its length among the thumbnails, 4:3 at most.
void imageStripFitThumbnails(const FrameInput &input, Frame &frame)
{
    const double n = double(input.count);
    const double length = (input.vertical ? input.graphSize.height() : input.graphSize.width()) - 2.0 * input.edgeInset;
    // The share left for each thumbnail: 10 items in a length of 500 with border and spacing 1 get
    // (500 - 2 - 9) / 10 = 48.9.
    const double t = (length - 2.0 * frame.border - (n - 1.0) * frame.spacing) / n;
    if (t < kSmallestFittedThumbnail) {
        frame.border = 0.0;
        frame.spacing = 0.0;
        frame.thumbnail = input.vertical ? QSizeF(kSmallestFittedThumbnail, length / n)
                                         : QSizeF(length / n, kSmallestFittedThumbnail);
        return;
    }
    // In a row the share is a width, so the height limit is three quarters of it: 48.9 gives
    // 36.675.
    const double limit = input.vertical ? t : t * 0.75;
    if (frame.thumbnail.height() > limit)
        frame.thumbnail = QSizeF(limit * 4.0 / 3.0, limit);
}

double imageStripRowX(const FrameInput &input, const Frame &frame, double total)
{
    const double boundsWidth = input.graphSize.width();
    if (boundsWidth >= total)
        return (boundsWidth - total) / 2.0;
    const double n = double(input.count);
    const double c = double(input.curIndex);
    const double w = frame.thumbnail.width();
    const double b = frame.border;
    const double half = boundsWidth / 2.0;
    // The x that puts the middle of thumbnail c at the middle of the view. With a view of 400 and
    // ten thumbnails 100 wide, border 1, item 5 gives -356, item 0 is held at 0 and item 9 at 400
    // - 1011 = -611.
    const double centred = half - (c + 0.5) * w - (c + 1.0) * b;
    if (centred > 0.0)
        return 0.0;
    const double rightEnd = half + (n - c - 0.5) * w + (n - c + 1.0) * b;
    if (boundsWidth > rightEnd)
        return boundsWidth - total;
    return centred;
}

double imageStripColumnY(const FrameInput &input, const Frame &frame, double total)
{
    const double boundsHeight = input.graphSize.height();
    if (boundsHeight >= total)
        return (boundsHeight - total) / 2.0;
    const double n = double(input.count);
    const double c = double(input.curIndex);
    const double h = frame.thumbnail.height();
    const double b = frame.border;
    const double half = boundsHeight / 2.0;
    // Item 0 is at the top, so it is the early items that would leave a gap above; the strip's top
    // is then held to the view's top.
    if (boundsHeight > half + (c + 0.5) * h + (c + 1.0) * b)
        return boundsHeight - total;
    return std::min(0.0, half - (n - c - 0.5) * h - (n - c + 1.0) * b);
}

} // namespace

Frame calculateFrame(const FrameInput &input)
{
    Frame frame;
    if (input.count <= 0)
        return frame;
    const double cap = input.slides ? kSlidingThumbnailCap : kFittedThumbnailCap;
    // An image without size (a preview still to come) is laid out as a
    // square thumbnail, so the strip keeps a place to show it in.
    const QSizeF image = input.firstImageSize.isEmpty() ? QSizeF(cap, cap) : input.firstImageSize;
    frame.thumbnail = imageStripCappedSize(image, cap);
    if (!input.slides)
        imageStripFitThumbnails(input, frame);
    const double n = double(input.count);
    const double b = frame.border;
    if (input.vertical) {
        const double total = n * frame.thumbnail.height() + 2.0 * b + (n - 1.0) * frame.spacing;
        frame.rect = QRectF(input.edgeInset, imageStripColumnY(input, frame, total), frame.thumbnail.width() + 2.0 * b,
                            total);
    } else {
        // This equals the column's formula only because border and spacing have the same value
        // here, both 1 or both 0.
        const double total = n * frame.thumbnail.width() + (n + 1.0) * b;
        frame.rect = QRectF(imageStripRowX(input, frame, total), input.edgeInset, total,
                            frame.thumbnail.height() + 2.0 * b);
    }
    return frame;
}

QRectF slidFrame(QRectF frame, double amount, bool vertical, QSizeF parentSize)
{
    if (vertical) {
        if (frame.y() > 0.0)
            return frame;
        // The near end is held first, then the far end. From x or y = -100, length 791 in a view
        // of 400, +150 stops at 0 and -400 stops at -391.
        double y = std::min(frame.y() + amount, 0.0);
        if (parentSize.height() > y + frame.height())
            y = parentSize.height() - frame.height();
        frame.moveTop(y);
        return frame;
    }
    if (frame.x() > 0.0)
        return frame;
    double x = std::min(frame.x() + amount, 0.0);
    if (parentSize.width() > x + frame.width())
        x = parentSize.width() - frame.width();
    frame.moveLeft(x);
    return frame;
}

} // namespace TQImageStripGeometry
