/*
 * Draws a free ruler whose two points scale about their midpoint. The label's size decides the
 * layout: a label that fits is framed in a gap of the line, and one that does not is set beside it
 * while the arrows point inwards from outside.
 */
#include "view/TQOverlayViewDistance.h"

#include "foundation/Geometry2D.h"

void TQOverlayViewDistance::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_dotted = true;
    m_label.clear();
    m_ptA = m_ptB = QPointF(0.0, 0.0);
}

void TQOverlayViewDistance::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &, double factor)
{
    // Both ends move alike: points at 0 and 10 with factor 2 have their middle at 5 and become -5
    // and 15. The middle has to be taken before either point is overwritten.
    const QPointF middle = scale2D(add2D(m_ptA, m_ptB), 0.5);
    const QPointF half = scale2D(subtract2D(m_ptA, m_ptB), factor / 2.0);
    m_ptA = add2D(middle, half);
    m_ptB = subtract2D(middle, half);
}

void TQOverlayViewDistance::draw(QPainter *painter)
{
    const double length = distance2D(m_ptA, m_ptB);
    double gap = 0.0;
    if (!m_label.isEmpty()) {
        const QSizeF size = overlayTextSize(m_label, foregroundTextAttributes());
        // Width plus height is the width of the frame that the text primitive draws, so the gap
        // matches the frame.
        gap = size.width() + size.height();
        const bool fitsInGap = gap <= length;
        drawText_betweenPoint1_andPoint2_withOutline_frame(painter, m_label, m_ptA, m_ptB, !fitsInGap, fitsInGap);
    }
    const QPointF halfGap = scale2D(normalize2D(subtract2D(m_ptB, m_ptA)), gap / 2.0);
    const QPointF middle = scale2D(add2D(m_ptA, m_ptB), 0.5);
    // With room for the label the arrows stop short of it; otherwise they come
    // from outside the segment.
    const bool roomForLabel = length > gap;
    // With a gap of 60, points at 0 and 200 give line ends at 70 and 130. Points at 0 and 40 have
    // no room, so the ends lie outside at -30 and 70. When the gap equals the length, the label is
    // still framed but the lines go outside.
    const QPointF endA = roomForLabel ? subtract2D(middle, halfGap) : subtract2D(m_ptA, halfGap);
    const QPointF endB = roomForLabel ? add2D(middle, halfGap) : add2D(m_ptB, halfGap);
    // The single arrowhead sits at the first point passed, which is the measured end in both
    // layouts.
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptA, endA, true, false, m_dotted);
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptB, endB, true, false, m_dotted);
}
