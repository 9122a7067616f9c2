/*
 * Keeps the slider's values and derives from them the geometry that painting and mouse handling
 * share. Values and track rectangle feed m_scale, the pixels per value unit, from which thumb
 * positions follow. The track rectangle must be worked out before the scale, which depends on its
 * width. The value setters restore the order of the thumbs but neither repaint nor emit an action.
 */
#include "library/TQRangeSlider.h"

#include <algorithm>

TQRangeSlider::TQRangeSlider(QWidget *parent)
    : QWidget(parent)
{
    setDefaults();
}

// Can be called again to reset the control, which also enables it and ends a drag in progress.
void TQRangeSlider::setDefaults()
{
    m_min = 0.0;
    m_max = 1.0;
    m_minThumbValue = 0.25;
    m_maxThumbValue = 0.75;
    m_showTrack = true;
    m_pointsUp = true;
    m_locked = false;
    m_rescaleTrackImage = true;
    m_showSaturation = false;
    m_numTickMarks = 6;
    m_trackColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f);
    m_trackRangeColor = QColor::fromRgbF(1.0f, 0.25f, 0.25f, 1.0f);
    // With a null image the selection is drawn in m_trackRangeColor.
    m_trackRangeImage = QImage();
    m_minThumbColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
    m_maxThumbColor = m_minThumbColor;
    m_strokeColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f);
    m_minThumbDown = false;
    m_maxThumbDown = false;
    setEnabled(true);
    setMouseTracking(true);
    calculateTrackRect();
    calculateScale();
}

// ---- Values ---------------------------------------------------------------------------

// The thumbs are kept in [min, max], the minimum thumb at or below the
// maximum one; a value set past the other thumb takes that thumb with it.
void TQRangeSlider::clampThumbs()
{
    // A range turned inside out while it is being set is left alone until it is whole.
    if (m_max < m_min)
        return;
    // std::clamp needs its lower bound not above the upper one, which the check above ensures.
    m_minThumbValue = std::clamp(m_minThumbValue, m_min, m_max);
    m_maxThumbValue = std::clamp(m_maxThumbValue, m_min, m_max);
}

// Moving the range from 0..1 to 5..10 passes through 5..1, where the thumbs are left alone and the
// scale is 0. After setMax(10), thumbs at 0.25 and 0.75 both end at 5.
void TQRangeSlider::setMin(double min)
{
    m_min = min;
    clampThumbs();
    calculateScale();
}

void TQRangeSlider::setMax(double max)
{
    m_max = max;
    clampThumbs();
    calculateScale();
}

void TQRangeSlider::setMinThumbValue(double value)
{
    m_minThumbValue = value;
    // With the maximum thumb at 0.75, setting 0.9 moves both to 0.9.
    if (m_maxThumbValue < value)
        m_maxThumbValue = value;
    clampThumbs();
}

void TQRangeSlider::setMaxThumbValue(double value)
{
    m_maxThumbValue = value;
    if (m_minThumbValue > value)
        m_minThumbValue = value;
    clampThumbs();
}

// ---- Geometry ----------------------------------------------------------------------------

void TQRangeSlider::calculateTrackRect()
{
    const double boundsHeight = height();
    // A strip 3 high, centred vertically and inset by 1 at each side: a control of 200 by 20 gives
    // x 1, y 8.5, width 198.
    m_trackRect = QRectF(1.0, boundsHeight / 2.0 - 1.5, width() - 2.0, 3.0);
}

void TQRangeSlider::calculateScale()
{
    // The 12 leaves 6 at each end, half a thumb's width, so a thumb at either limit stays within
    // the track. An unusable range gives 0, which dragging and scrolling refuse.
    m_scale = hasUsableRange() ? (m_trackRect.width() - 12.0) / (m_max - m_min) : 0.0;
}

double TQRangeSlider::xForValue(double value) const
{
    return m_trackRect.x() + 6.0 + (value - m_min) * m_scale;
}

// A pentagon 12 wide and 12 high with clipped corners and a tip 1 wide. The same outline serves
// for drawing and for hit testing.
QPainterPath TQRangeSlider::thumbPathAtX(double value) const
{
    const double cx = xForValue(value);
    const double s = m_pointsUp ? 1.0 : -1.0;
    // The y of the tip, 6 beyond the track, while the flat side lies 3 beyond the other edge. For
    // a track at y 8.5 it is 17.5 pointing up and 2.5 pointing down; s mirrors the rest.
    const double t = m_pointsUp ? m_trackRect.y() - 3.0 + 12.0 : m_trackRect.y() + m_trackRect.height() + 3.0 - 12.0;
    QPainterPath path(QPointF(cx - 0.5, t));
    path.lineTo(cx - 6.0, t - 6.0 * s);
    path.lineTo(cx - 6.0, t - 11.0 * s);
    path.lineTo(cx - 5.0, t - 12.0 * s);
    path.lineTo(cx + 5.0, t - 12.0 * s);
    path.lineTo(cx + 6.0, t - 11.0 * s);
    path.lineTo(cx + 6.0, t - 6.0 * s);
    path.lineTo(cx + 0.5, t);
    path.closeSubpath();
    return path;
}

std::optional<QColor> TQRangeSlider::colorForThumbAtX(double value) const
{
    // No image means no colour, and the caller falls back to the thumb's own.
    if (m_trackRangeImage.isNull())
        return std::nullopt;
    const int lastColumn = m_trackRangeImage.width() - 1;
    int column = 0;
    if (m_rescaleTrackImage) {
        // A rescaled image runs from thumb to thumb, so they sit on its first and last columns.
        // The exact comparison works for the thumb's own stored value; when both thumbs are equal,
        // the last column is taken.
        column = value == m_maxThumbValue ? lastColumn : 0;
    } else if (hasUsableRange()) {
        // Otherwise the image spans the whole range: 0.75 in 0..1 on an image 256 wide gives
        // column 191.
        column = int((value - m_min) / (m_max - m_min) * lastColumn);
    }
    return m_trackRangeImage.pixelColor(std::clamp(column, 0, lastColumn), 0);
}

// Undoes the flip of the painter: in a control 20 high, y 4 from the top becomes 16.
QPointF TQRangeSlider::upwardPoint(const QPointF &widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

void TQRangeSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    calculateTrackRect();
    calculateScale();
}
