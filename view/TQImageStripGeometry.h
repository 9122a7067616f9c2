#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

// The arithmetic of an image strip, free of widgets: thumbnail sizes and
// rectangles inside the strip, the thumbnail under a point, and the strip's
// frame over its 3-D view. Rectangles and points here have y growing upward
// (a column lists item 0 at the top); the strip converts once where it draws.
namespace TQImageStripGeometry {

// Sliding strips keep their thumbnails at most this high; fitted ones lower.
inline constexpr double kSlidingThumbnailCap = 78.0;
inline constexpr double kFittedThumbnailCap = 68.0;
// Thumbnails of a fitted strip never get thinner than this.
inline constexpr double kSmallestFittedThumbnail = 10.0;

struct Layout {
    std::int64_t count = 0;
    double border = 1.0;
    double spacing = 1.0;
    bool vertical = false;
};

QSizeF thumbnailSize(QSizeF stripSize, const Layout &layout);
QRectF rectOfThumbnail(std::int64_t index, QSizeF stripSize, const Layout &layout);
// The thumbnail under the point, clamped to the list; -1 for an empty strip.
std::int64_t indexAtPoint(QPointF point, QSizeF stripSize, const Layout &layout);

struct FrameInput {
    std::int64_t count = 0;
    QSizeF firstImageSize;
    bool slides = false;
    bool vertical = false;
    double edgeInset = 0.0;
    std::int64_t curIndex = 0;
    // The 3-D view's frame size (its bounds have the same size).
    QSizeF graphSize;
};

struct Frame {
    QRectF rect;
    double border = 1.0;
    double spacing = 1.0;
    QSizeF thumbnail;
};

// The strip's frame in its 3-D view's coordinates (y up), with the border
// and spacing it is drawn with.
Frame calculateFrame(const FrameInput &input);

// A sliding strip moved by the amount along its axis, held so that it never
// leaves a gap at either end (a row that fits the view does not move).
QRectF slidFrame(QRectF frame, double amount, bool vertical, QSizeF parentSize);

} // namespace TQImageStripGeometry
