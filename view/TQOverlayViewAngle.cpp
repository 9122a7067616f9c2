/*
 * Keeps a freely placed angle on the overlay: three points are scaled about the middle one and
 * drawn as two legs with a labelled arc. No atoms are involved, so the point table goes unread.
 */
#include "view/TQOverlayViewAngle.h"

#include "foundation/Geometry2D.h"

namespace {

// A first leg shorter than this shows only a cross at its start.
constexpr double kAngleShortestFirstLeg = 16.0;

} // namespace

void TQOverlayViewAngle::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_dotted = true;
    m_ptA = m_ptB = m_ptC = QPointF(0.0, 0.0);
}

void TQOverlayViewAngle::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &, double factor)
{
    // The vertex is the fixed point, so scaling changes the legs but not the angle: with the
    // vertex at (10, 0) and factor 2, an end at (30, 0) moves to (50, 0).
    m_ptA = add2D(m_ptB, scale2D(subtract2D(m_ptA, m_ptB), factor));
    m_ptC = add2D(m_ptB, scale2D(subtract2D(m_ptC, m_ptB), factor));
}

void TQOverlayViewAngle::draw(QPainter *painter)
{
    if (distance2D(m_ptA, m_ptB) < kAngleShortestFirstLeg) {
        drawCrossAtPoint(painter, m_ptA);
        return;
    }
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptA, m_ptB, false, false, m_dotted);
    // A third point exactly on the vertex gives no direction for a second leg or an arc.
    if (m_ptC == m_ptB)
        return;
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptB, m_ptC, false, false, m_dotted);
    drawAngleFromPoint_throughPoint_toPoint_withLabel(painter, m_ptA, m_ptB, m_ptC, angleLabel());
}

QString TQOverlayViewAngle::angleLabel() const
{
    return QString::asprintf("%.2f°", angleBetween2D(m_ptA, m_ptB, m_ptC));
}
