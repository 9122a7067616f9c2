// Drawing of the strip: the thumbnails, the current one's shading and
// highlight, and the play or pause control of animated items.
#include "view/TQImageStripView.h"

#include "view/TQGraphView.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Thumbnails at most this small show only the current one's highlight.
constexpr double kImageStripSmallestDecorated = 8.0;
// Upper bound for the radius of the play and pause circle, so large thumbnails are not covered by
// it.
constexpr double kImageStripControlRadiusLimit = 15.0;

} // namespace

// Read from the application palette on each call, so a changed highlight colour shows at the next
// paint.
QColor TQImageStripView::accentColor()
{
    return QApplication::palette().color(QPalette::Highlight);
}

void TQImageStripView::paintEvent(QPaintEvent *event)
{
    if (m_imageArrays.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // This grey is what remains visible in the border, in the gaps and behind an item that has no
    // image yet.
    painter.fillRect(rect(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    // A long file strip mostly lies beyond its parent: only the thumbnails
    // in the area being painted are drawn.
    const QRectF exposed(event->rect());
    for (std::int64_t index = 0; index < std::int64_t(m_imageArrays.size()); ++index) {
        const QRectF thumbnail = widgetRect(rectOfThumbnailWithIndex(index));
        if (thumbnail.intersects(exposed))
            drawItem(painter, index, thumbnail);
    }
}

// Paints in layers: image, shading, highlight, control. Each later layer lies on top, so the order
// keeps the frame above the shading and the control above both. The rectangle is in widget
// coordinates, y down.
void TQImageStripView::drawItem(QPainter &painter, std::int64_t index, const QRectF &rect)
{
    const ImageList &images = m_imageArrays.at(index);
    if (!images.isEmpty())
        painter.drawImage(rect, images.front());
    const bool current = index == m_curIndex;
    if (std::min(rect.width(), rect.height()) <= kImageStripSmallestDecorated) {
        if (current)
            hiliteRect_withColor(painter, rect, accentColor());
        return;
    }
    if (current) {
        drawConcentricShadingInRect_withColor(painter, rect, accentColor());
        hiliteRect_withColor(painter, rect, accentColor());
    }
    // An item with a single image has nothing to play, so it gets no control.
    if (images.size() <= 1)
        return;
    // Only the current item can show pause; the others show a grey play button even while the view
    // is animating.
    if (!current)
        drawPlayButtonInRect_withColor(painter, rect, m_inactivePlayColor);
    else if (m_graphView && m_graphView->isAnimating())
        drawPauseButtonInRect_withColor(painter, rect, accentColor());
    else
        drawPlayButtonInRect_withColor(painter, rect, accentColor());
}

void TQImageStripView::hiliteRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const
{
    // The pen is 4 wide and centred on its path, so 2 of it fall outside. Border 1 gives an inset
    // of 1 and the stroke reaches 1 into the border; border 0 gives 2 and it ends exactly at the
    // thumbnail's edge.
    const double inset = 2.0 - m_borderWidth;
    painter.save();
    painter.setPen(QPen(color, 4.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void TQImageStripView::drawConcentricShadingInRect_withColor(QPainter &painter, const QRectF &rect,
                                                             const QColor &color) const
{
    // Half the diagonal of a square as wide as the thumbnail, so the first ring passes through
    // that square's corners. The rings extend past the rectangle, which is why the clip is set.
    const double radius = rect.width() / std::sqrt(2.0);
    painter.save();
    painter.setClipRect(rect);
    painter.setBrush(Qt::NoBrush);
    QRectF ring(rect.center().x() - radius, rect.center().y() - radius, 2.0 * radius, 2.0 * radius);
    for (int i = 0; i < radius; ++i) {
        QColor shade = color;
        // Opacity falls from 0.8 at the outermost ring towards 0 at the centre: with a width of
        // 100 the radius is 70.7, and ring 35 has about 0.4.
        shade.setAlphaF(float((1.0 - i / radius) * 0.8));
        painter.setPen(QPen(shade, 1.0));
        painter.drawEllipse(ring);
        ring.adjust(1.0, 1.0, -1.0, -1.0);
    }
    painter.restore();
}

// Draws the disc shared by both controls and returns its radius, from which the callers scale
// their symbol. A 60 x 40 thumbnail gives 10; 104 x 78 would give 19.5 and is held to 15.
double TQImageStripView::drawControlCircleInRect_withColor(QPainter &painter, const QRectF &rect,
                                                           const QColor &color) const
{
    const double radius = std::min(std::min(rect.width(), rect.height()) * 0.25, kImageStripControlRadiusLimit);
    painter.save();
    painter.setBrush(color);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawEllipse(rect.center(), radius, radius);
    painter.restore();
    return radius;
}

void TQImageStripView::drawPlayButtonInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const
{
    // This counts the items of the strip, not the images of one item: a strip with a single item
    // shows no control.
    if (m_imageArrays.size() <= 1)
        return;
    const double radius = drawControlCircleInRect_withColor(painter, rect, color);
    const double s = 0.75 * radius;
    // Drawn y down: the triangle points right, so its shape is the same.
    const QPointF c = rect.center();
    QPainterPath triangle;
    // An equilateral triangle whose corners lie at distance s from the centre. For radius 10, s is
    // 7.5: the tip is 7.5 to the right, the other corners 3.75 to the left and about 6.5 above and
    // below.
    triangle.moveTo(c.x() + s, c.y());
    triangle.lineTo(c.x() - 0.5 * s, c.y() - 0.866 * s);
    triangle.lineTo(c.x() - 0.5 * s, c.y() + 0.866 * s);
    triangle.closeSubpath();
    painter.save();
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawPath(triangle);
    painter.restore();
}

void TQImageStripView::drawPauseButtonInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const
{
    if (m_imageArrays.size() <= 1)
        return;
    const double radius = drawControlCircleInRect_withColor(painter, rect, color);
    // Side of the square whose corners lie at three quarters of the radius. The two bars take 0.4
    // of it each and leave 0.2 between them: radius 10 gives a side of 10.6, bars of 4.2 and a gap
    // of 2.1.
    const double f = radius * 0.75 * std::sqrt(2.0);
    const QPointF c = rect.center();
    painter.save();
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawRect(QRectF(c.x() - 0.5 * f, c.y() - 0.5 * f, 0.4 * f, f));
    painter.drawRect(QRectF(c.x() + 0.1 * f, c.y() - 0.5 * f, 0.4 * f, f));
    painter.restore();
}
