// The track, the selection, the tick marks and the thumbs.
#include "library/TQRangeSlider.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Each colour channel is scaled by 1 - fraction and alpha is kept: a fraction of 0.15 turns a
// channel of 0.8 into 0.68.
QColor rangeSliderBlendTowardsBlack(const QColor &color, double fraction)
{
    return QColor::fromRgbF(float(color.redF() * (1.0 - fraction)), float(color.greenF() * (1.0 - fraction)),
                            float(color.blueF() * (1.0 - fraction)), color.alphaF());
}

QPainterPath rangeSliderRoundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The flat cap ends the line exactly at y0 and y1; a square cap would run past the track by half
// the pen width.
void rangeSliderVerticalLine(QPainter &painter, double x, double y0, double y1, const QColor &color, double width)
{
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, y0), QPointF(x, y1));
}

} // namespace

void TQRangeSlider::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The geometry is worked out with y upward from the bottom.
    painter.translate(0.0, height());
    // Together with the shift by the height this puts y = 0 on the bottom edge, matching
    // upwardPoint(), so thumbs are hit where they are drawn.
    painter.scale(1.0, -1.0);
    // Must come before the drawing, which takes its horizontal positions from m_scale.
    calculateScale();
    drawTrackInRect(painter, m_trackRect);
    drawMinThumb(painter);
    drawMaxThumb(painter);
}

// The rectangle is passed in so that innerTrackImage() can draw the same track at another origin.
// Only x and y may differ from m_trackRect: m_scale is worked out from that rectangle's width.
void TQRangeSlider::drawTrackInRect(QPainter &painter, const QRectF &rect)
{
    if (!m_showTrack)
        return;
    painter.fillPath(rangeSliderRoundedRect(rect, rect.height() / 2.0), m_trackColor);
    // A disabled control shows the bare track and its tick marks, without a selection.
    if (isEnabled()) {
        // The values start 6 in from the track's end, as in xForValue(). With a range of 0 to 1, a
        // track at x = 1 and 198 wide, the scale is 186; thumbs at 0.25 and 0.75 give a selection
        // from 53.5 that is 93 wide.
        const QRectF selection(rect.x() + 6.0 + (m_minThumbValue - m_min) * m_scale, rect.y(),
                               deltaRange() * m_scale, rect.height());
        if (!m_trackRangeImage.isNull())
            drawSelectionWithImage(painter, rect, selection);
        else
            drawSelectionWithColor(painter, rect, selection);
    }
    drawTickMarks(painter, rect);
}

// Paints the two stretches outside the selection first and the image last, so the image covers
// their overlap at the seams.
void TQRangeSlider::drawSelectionWithImage(QPainter &painter, const QRectF &rect, const QRectF &selection)
{
    const double h = rect.height();
    // Alpha is forced to 1, so the stretches outside hide the track already painted below even
    // when the track colour is translucent.
    const QColor base = QColor::fromRgbF(m_trackColor.redF(), m_trackColor.greenF(), m_trackColor.blueF(), 1.0f);
    auto outsideColor = [&](double value, const QColor &thumbColor) {
        // Without saturation both outer stretches look like plain track; with it each takes the
        // image colour at its neighbouring thumb.
        if (!m_showSaturation)
            return base;
        return colorForThumbAtX(value).value_or(thumbColor);
    };

    if (m_minThumbValue > m_min) {
        QPainterPath left = rangeSliderRoundedRect(QRectF(rect.x(), rect.y(), 12.0, h), h / 2.0);
        QPainterPath body;
        // The body starts in the middle of the 12 wide cap, so the outer end stays rounded, and it
        // reaches 0.5 into the selection to leave no gap. Uniting both shapes fills them in one
        // go.
        body.addRect(QRectF(rect.x() + 6.0, rect.y(), (m_minThumbValue - m_min) * m_scale + 0.5, h));
        painter.fillPath(left.united(body), outsideColor(m_minThumbValue, m_minThumbColor));
    }
    if (m_maxThumbValue < m_max) {
        // The mirror of the left side: with the maximum thumb at 0.75 and a scale of 186, e is 47
        // and the body ends 6 before the right end.
        const double e = (m_max - m_maxThumbValue) * m_scale + 0.5;
        QPainterPath right = rangeSliderRoundedRect(QRectF(rect.right() - 12.0, rect.y(), 12.0, h), h / 2.0);
        QPainterPath body;
        body.addRect(QRectF(rect.right() - 6.0 - e, rect.y(), e, h));
        painter.fillPath(right.united(body), outsideColor(m_maxThumbValue, m_maxThumbColor));
    }

    // Equal thumbs leave a selection of no width, in which an image would not show; a line one
    // unit wide marks the place instead.
    if (m_minThumbValue != m_maxThumbValue) {
        if (m_rescaleTrackImage) {
            // The whole image is squeezed between the thumbs.
            painter.drawImage(selection, m_trackRangeImage);
        } else {
            // Here the image spans the full value range and the clip uncovers the selected part.
            // The clip must be undone, or it would also cut off the tick marks and thumbs.
            painter.save();
            painter.setClipRect(selection);
            painter.drawImage(rect.adjusted(6.0, 0.0, -6.0, 0.0), m_trackRangeImage);
            painter.restore();
        }
    } else {
        const QColor thumb = colorForThumbAtX(m_minThumbValue).value_or(m_minThumbColor);
        rangeSliderVerticalLine(painter, selection.x(), rect.y(), rect.y() + h, thumb, 1.0);
    }
}

void TQRangeSlider::drawSelectionWithColor(QPainter &painter, const QRectF &rect, const QRectF &selection)
{
    painter.fillRect(selection, m_trackRangeColor);
    rangeSliderVerticalLine(painter, selection.left(), rect.y(), rect.y() + rect.height(), m_minThumbColor, 2.0);
    rangeSliderVerticalLine(painter, selection.right(), rect.y(), rect.y() + rect.height(), m_maxThumbColor, 1.0);
}

void TQRangeSlider::drawTickMarks(QPainter &painter, const QRectF &rect)
{
    const int count = m_numTickMarks;
    // One mark has no spacing: count - 1 would be a division by zero below.
    if (count < 2)
        return;
    // The marks lie on the side the thumbs point to, from 4 to 8 beyond the track.
    const double from = m_pointsUp ? rect.y() + rect.height() + 4.0 : rect.y() - 4.0;
    const double to = m_pointsUp ? rect.y() + rect.height() + 8.0 : rect.y() - 8.0;
    for (int i = 0; i < count; ++i) {
        // The first and last marks fall on the minimum and maximum values. Six marks over 186
        // units are 37.2 apart.
        const double x = rect.x() + 6.0 + i * (rect.width() - 12.0) / (count - 1);
        rangeSliderVerticalLine(painter, x, from, to, m_trackColor, 1.0);
    }
}

void TQRangeSlider::drawMinThumb(QPainter &painter)
{
    drawThumbAtX_withColor_hilite(painter, m_minThumbValue, m_minThumbColor, m_minThumbDown);
}

void TQRangeSlider::drawMaxThumb(QPainter &painter)
{
    drawThumbAtX_withColor_hilite(painter, m_maxThumbValue, m_maxThumbColor, m_maxThumbDown);
}

void TQRangeSlider::drawThumbAtX_withColor_hilite(QPainter &painter, double value, const QColor &color, bool hilite)
{
    // When enabled, a colour read from the track image wins over the thumb's own; when disabled,
    // both give way to a fixed grey.
    QColor fill = isEnabled() ? colorForThumbAtX(value).value_or(color) : QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f);
    if (hilite)
        fill = rangeSliderBlendTowardsBlack(fill, 0.15);
    const QPainterPath outline = thumbPathAtX(value);
    if (isEnabled()) {
        // The shadow: half a point down (y runs upward here), half transparent.
        painter.fillPath(outline.translated(0.0, -0.5), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f));
    }
    painter.fillPath(outline, fill);
    painter.setPen(QPen(m_strokeColor, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

// Renders the track without its ends: for a width of 198 the image is 184 wide and the track
// starts at -7, so 7 units are cut off on each side. The tick marks fall above or below the image
// and are clipped. The scale is used as last calculated.
QImage TQRangeSlider::innerTrackImage()
{
    // At least one pixel each way, since a painter cannot work on an empty image.
    const QSize size(std::max(1, int(m_trackRect.width() - 14.0)), std::max(1, int(m_trackRect.height())));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the track does not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(0.0, size.height());
    painter.scale(1.0, -1.0);
    drawTrackInRect(painter, QRectF(-7.0, 0.0, m_trackRect.width(), m_trackRect.height()));
    return image;
}
