/*
 * Draws a circle at a picked atom and answers hit tests against it. An update passes the centre
 * and radius to the atom link together with the point table. Drawing then records the circle's
 * bounding box, which the hit test reads, so an item has to be drawn before it can be hit.
 */
#include "view/TQOverlayViewAtom.h"

#include "foundation/Geometry2D.h"

#include <algorithm>

void TQOverlayViewAtom::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_showCrosshairs = false;
    m_atom.setAtom(nullptr);
    m_radius = 0.0;
    m_label.clear();
    m_pt = QPointF(0.0, 0.0);
}

void TQOverlayViewAtom::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor)
{
    m_atom.followTable(table, factor, m_pt, &m_radius);
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewAtom::atoms() const
{
    if (auto atom = m_atom.atom())
        return {atom};
    return {};
}

bool TQOverlayViewAtom::matchesAtomID(const TQAtom *atom) const
{
    // Without the null check an item that holds no atom would match a null argument.
    return atom != nullptr && m_atom.atom().get() == atom;
}

void TQOverlayViewAtom::draw(QPainter *painter)
{
    const double r = m_radius;
    const double x = m_pt.x();
    const double y = m_pt.y();
    m_xMin = x - r;
    m_xMax = x + r;
    m_yMin = y - r;
    m_yMax = y + r;
    if (m_showCrosshairs) {
        // The margin grows with the circle but is at least 3. For radius 20 it is 5, so the outer
        // circle has radius 25 and the lines reach 30 from the centre.
        const double d = std::max(3.0, r / 4.0);
        drawAtomAtPoint_withRadius_label(painter, m_pt, r + d, QString());
        drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, QPointF(x - r - 2.0 * d, y),
                                                                    QPointF(x + r + 2.0 * d, y), false, false, false);
        drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, QPointF(x, y - r - 2.0 * d),
                                                                    QPointF(x, y + r + 2.0 * d), false, false, false);
    }
    // Drawn last so that the circle's fill and label go over the crosshair lines.
    drawAtomAtPoint_withRadius_label(painter, m_pt, r, m_label);
}

bool TQOverlayViewAtom::containsPoint(QPointF point) const
{
    // The box rejects far points before the distance is computed. The circle test after it is
    // strict, so a point exactly on the rim is outside.
    if (point.x() < m_xMin || point.x() > m_xMax || point.y() < m_yMin || point.y() > m_yMax)
        return false;
    return distance2D(point, m_pt) < m_radius;
}
