/*
 * Draws a line between two atoms with optional arrowheads and a label. Updates pass each end to
 * its atom link with the point table, and drawing works from the two resulting points alone. The
 * arrowheads are left off when the line is too short for them.
 */
#include "view/TQOverlayViewBond.h"

#include "foundation/Geometry2D.h"

namespace {

// Below these lengths the bond's arrowheads are left off.
constexpr double kBondShortestWithTwoArrows = 64.0;
constexpr double kBondShortestWithOneArrow = 32.0;

} // namespace

void TQOverlayViewBond::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_showFromArrow = true;
    m_showToArrow = true;
    m_useDots = true;
    m_objectA.setAtom(nullptr);
    m_objectB.setAtom(nullptr);
    m_label.clear();
    m_ptA = m_ptB = QPointF(0.0, 0.0);
}

void TQOverlayViewBond::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double)
{
    // Bonds keep their width whatever the zoom: the factor is not used.
    m_objectA.followTable(table, 1.0, m_ptA);
    // The constant factor 1.0 stands in for the zoom factor, and no radius is passed because a
    // bond draws no circles.
    m_objectB.followTable(table, 1.0, m_ptB);
    // Nothing more happens if B's link reports wasGiven() or its point is at the origin. Otherwise
    // both ends collapse to the origin, which makes the length zero so that neither arrowheads nor
    // label are drawn, and A's link is dropped.
    if (m_objectB.wasGiven() || m_ptB == QPointF(0.0, 0.0))
        return;
    m_ptA = m_ptB = QPointF(0.0, 0.0);
    m_objectA.drop();
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewBond::atoms() const
{
    QList<std::shared_ptr<TQAtom>> found;
    for (const auto &atom : {m_objectA.atom(), m_objectB.atom()}) {
        if (atom)
            found.append(atom);
    }
    return found;
}

bool TQOverlayViewBond::containsAtomID_andAtomID(const TQAtom *p, const TQAtom *q) const
{
    const TQAtom *a = m_objectA.atom().get();
    const TQAtom *b = m_objectB.atom().get();
    // Compares object identity in both orders. An end whose link yields null pairs with a null
    // argument.
    return (p == a && q == b) || (p == b && q == a);
}

void TQOverlayViewBond::draw(QPainter *painter)
{
    drawBond(painter);
    drawLabel(painter);
}

void TQOverlayViewBond::drawBond(QPainter *painter) const
{
    const double length = distance2D(m_ptA, m_ptB);
    bool fromArrow = m_showFromArrow;
    bool toArrow = m_showToArrow;
    // A line of length 50 loses both arrowheads if two are wanted, but keeps a single one, since
    // 50 is under 64 and not under 32. These limits are stricter than those of the line primitive,
    // so they decide first.
    if (fromArrow && toArrow) {
        if (length < kBondShortestWithTwoArrows)
            fromArrow = toArrow = false;
    } else if (length < kBondShortestWithOneArrow) {
        fromArrow = toArrow = false;
    }
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, m_ptA, m_ptB, fromArrow, toArrow, m_useDots);
}

void TQOverlayViewBond::drawLabel(QPainter *painter) const
{
    // Without a frame the label is set beside the line instead of on it; an empty label draws
    // nothing.
    drawText_betweenPoint1_andPoint2_withOutline_frame(painter, m_label, m_ptA, m_ptB, true, false);
}
