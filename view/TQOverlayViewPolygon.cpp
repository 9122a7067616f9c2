/*
 * Paints a picked polyhedron's outline and answers hit tests against it. draw also measures the
 * bounding box that containsPoint uses as a quick first test, so hits are judged by the box of the
 * last drawing. An update discards the outline instead of moving it.
 */
#include "view/TQOverlayViewPolygon.h"

#include "foundation/Geometry2D.h"

#include <QPainter>

#include <algorithm>

void TQOverlayViewPolygon::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_atom.setAtom(nullptr);
    m_points.reset();
    m_label.clear();
    m_xMin = m_xMax = m_yMin = m_yMax = 0.0;
}

void TQOverlayViewPolygon::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &, double)
{
    // The outline's corners are not atoms the view follows: it goes at once.
    m_atom.drop();
    // Without points hasOutline() is false, so draw and containsPoint do nothing until new points
    // are set.
    m_points.reset();
}

bool TQOverlayViewPolygon::matchesAtomID(const TQAtom *atom) const
{
    // The null test keeps a polygon without an atom from matching a null argument.
    return atom != nullptr && m_atom.atom().get() == atom;
}

bool TQOverlayViewPolygon::hasOutline() const
{
    return m_atom.isSet() && m_points && !m_points->isEmpty();
}

void TQOverlayViewPolygon::draw(QPainter *painter)
{
    if (!hasOutline())
        return;
    // Bounds start far outside any screen point, so the first corner replaces all four.
    m_xMin = m_yMin = 9.99e99;
    m_xMax = m_yMax = -9.99e99;
    QPointF sum(0.0, 0.0);
    for (const QPointF &point : *m_points) {
        m_xMin = std::min(m_xMin, point.x());
        m_xMax = std::max(m_xMax, point.x());
        m_yMin = std::min(m_yMin, point.y());
        m_yMax = std::max(m_yMax, point.y());
        sum = add2D(sum, point);
    }
    QPainterPath outline(m_points->first());
    for (qsizetype i = 1; i < m_points->size(); ++i)
        outline.lineTo(m_points->at(i));
    outline.closeSubpath();
    painter->fillPath(outline, backColor());
    painter->strokePath(outline, QPen(backColor(), 4.0));
    painter->strokePath(outline, QPen(foreColor(), 1.0));
    if (m_label.isEmpty())
        return;
    // The label sits at the mean of the corners: (0,0), (6,0) and (0,3) give (2,1). hasOutline()
    // has ruled out an empty list, so the division is by at least 1.
    const QPointF centre = scale2D(sum, 1.0 / double(m_points->size()));
    const QSizeF size = overlayTextSize(m_label, foregroundTextAttributes());
    drawLabelAtOrigin(painter, m_label, QPointF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0));
}

bool TQOverlayViewPolygon::containsPoint(QPointF point) const
{
    if (!hasOutline())
        return false;
    if (point.x() < m_xMin || point.x() > m_xMax || point.y() < m_yMin || point.y() > m_yMax)
        return false;
    return pointInPolygon(m_points->constData(), int(m_points->size()), point);
}
