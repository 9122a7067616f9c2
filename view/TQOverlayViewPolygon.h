/*
 * Declares an overlay mark that holds a link to one atom, a list of corners and a label. After
 * initWithColor_view the atom and the points must both be set before the mark draws or can be hit.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

#include <optional>

// The outline of a picked polyhedron, with its host atom's label at the
// centre. It lasts until the next update after a frame.
class TQOverlayViewPolygon : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    void draw(QPainter *painter) override;
    bool containsPoint(QPointF point) const override;
    bool hasLostAtom() const override { return m_atom.isLost(); }

    bool matchesAtomID(const TQAtom *atom) const;

    std::shared_ptr<TQAtom> atomID() const { return m_atom.atom(); }
    void setAtomID(const std::shared_ptr<TQAtom> &atom) { m_atom.setAtom(atom); }
    const std::optional<QList<QPointF>> &points() const { return m_points; }
    void setPoints(const std::optional<QList<QPointF>> &points) { m_points = points; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    // The four bounds are written by draw and are 0 after initialisation; setPoints leaves them as
    // they were.
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }

private:
    bool hasOutline() const;

    // atoms() is not overridden, so this atom is not reported there, yet losing it still shows in
    // hasLostAtom().
    TQOverlayAtomLink m_atom;
    std::optional<QList<QPointF>> m_points;
    QString m_label;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
};
