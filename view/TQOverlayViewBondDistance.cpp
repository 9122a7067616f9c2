/*
 * Draws the distance between two atoms as two labelled circles, an arrowed line and a text beside
 * it. Updates pass both ends to their atom links with the table and factor, and drawing uses the
 * resulting points. With only the first atom set, its circle appears alone.
 */
#include "view/TQOverlayViewBondDistance.h"

#include "foundation/Geometry2D.h"

void TQOverlayViewBondDistance::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_useDots = true;
    m_objectA.setAtom(nullptr);
    m_objectB.setAtom(nullptr);
    m_radiusA = m_radiusB = 0.0;
    m_labelA.clear();
    m_labelB.clear();
    m_labelAB.clear();
    m_ptA = m_ptB = QPointF(0.0, 0.0);
}

void TQOverlayViewBondDistance::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor)
{
    m_objectA.followTable(table, factor, m_ptA, &m_radiusA);
    m_objectB.followTable(table, factor, m_ptB, &m_radiusB);
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewBondDistance::atoms() const
{
    QList<std::shared_ptr<TQAtom>> found;
    for (const auto &atom : {m_objectA.atom(), m_objectB.atom()}) {
        if (atom)
            found.append(atom);
    }
    return found;
}

bool TQOverlayViewBondDistance::containsAtomID_andAtomID(const TQAtom *p, const TQAtom *q) const
{
    const TQAtom *a = m_objectA.atom().get();
    const TQAtom *b = m_objectB.atom().get();
    // Matches the pair in either order by object identity.
    return (p == a && q == b) || (p == b && q == a);
}

void TQOverlayViewBondDistance::draw(QPainter *painter)
{
    if (!m_objectA.isSet())
        return;
    // A distance wider than the line hides the atoms' labels.
    const bool crowded = !m_labelAB.isEmpty()
                         && overlayTextSize(m_labelAB, foregroundTextAttributes()).width() > distance2D(m_ptA, m_ptB);
    drawAtomAtPoint_withRadius_label(painter, m_ptA, m_radiusA, crowded ? QString() : m_labelA);
    if (!m_objectB.isSet())
        return;
    drawAtomAtPoint_withRadius_label(painter, m_ptB, m_radiusB, crowded ? QString() : m_labelB);
    // The line follows the circles, so their fills do not hide it. It runs from centre to centre,
    // and the line primitive drops both arrowheads below a length of 44.
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptA, m_ptB, true, true, m_useDots);
    drawText_betweenPoint1_andPoint2_withOutline_frame(painter, m_labelAB, m_ptA, m_ptB, true, false);
}
