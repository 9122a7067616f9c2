/*
 * Draws an angle measured over three atoms as two legs, an arc and optional atom circles. Updates
 * pass each point and radius to its atom's link; drawing then shows as much as has been picked so
 * far, in the order A, B, C.
 */
#include "view/TQOverlayViewBondAngle.h"

void TQOverlayViewBondAngle::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_dotAB = m_dotBC = true;
    // The list holds addresses because elements of an initializer list are const copies; resetting
    // those would leave the members untouched.
    for (TQOverlayAtomLink *link : {&m_objectA, &m_objectB, &m_objectC})
        link->setAtom(nullptr);
    m_radiusA = m_radiusB = m_radiusC = 0.0;
    for (QString *label : {&m_labelA, &m_labelB, &m_labelC, &m_labelAB, &m_labelBC, &m_labelABC})
        label->clear();
    m_ptA = m_ptB = m_ptC = QPointF(0.0, 0.0);
}

void TQOverlayViewBondAngle::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor)
{
    // Each radius goes along with its point, so a link can adjust both for the same factor.
    m_objectA.followTable(table, factor, m_ptA, &m_radiusA);
    m_objectB.followTable(table, factor, m_ptB, &m_radiusB);
    m_objectC.followTable(table, factor, m_ptC, &m_radiusC);
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewBondAngle::atoms() const
{
    QList<std::shared_ptr<TQAtom>> found;
    for (const auto &atom : {m_objectA.atom(), m_objectB.atom(), m_objectC.atom()}) {
        if (atom)
            found.append(atom);
    }
    return found;
}

bool TQOverlayViewBondAngle::hasLostAtom() const
{
    return m_objectA.isLost() || m_objectB.isLost() || m_objectC.isLost();
}

void TQOverlayViewBondAngle::draw(QPainter *painter)
{
    // The tests are nested, so a later atom shows only if the earlier ones are set: A alone gives
    // at most a circle, A and B add the first leg, and C completes the angle. C without B draws
    // nothing of its own.
    if (!m_objectA.isSet())
        return;
    if (m_objectB.isSet()) {
        drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptA, m_ptB, false, false, m_dotAB);
        drawText_betweenPoint1_andPoint2_withOutline_frame(painter, m_labelAB, m_ptA, m_ptB, true, false);
        if (m_objectC.isSet()) {
            drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptB, m_ptC, false, false, m_dotBC);
            drawText_betweenPoint1_andPoint2_withOutline_frame(painter, m_labelBC, m_ptB, m_ptC, true, false);
            // A radius of zero suppresses the atom's label as well as its circle.
            if (m_radiusC > 0.0)
                drawAtomAtPoint_withRadius_label(painter, m_ptC, m_radiusC, m_labelC);
            drawAngleFromPoint_throughPoint_toPoint_withLabel(painter, m_ptA, m_ptB, m_ptC, m_labelABC);
        }
        // B's circle comes after both legs and the arc, so that its fill covers the line ends
        // meeting at the vertex. A's circle follows the first leg for the same reason.
        if (m_radiusB > 0.0)
            drawAtomAtPoint_withRadius_label(painter, m_ptB, m_radiusB, m_labelB);
    }
    if (m_radiusA > 0.0)
        drawAtomAtPoint_withRadius_label(painter, m_ptA, m_radiusA, m_labelA);
}
