/*
 * Declares the overlay item for one picked atom. Callers set the atom, centre, radius and label;
 * updates let the atom link adjust the centre and radius, and drawing turns them into a circle and
 * a bounding box for hit tests.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

// A circle round a picked atom, with its label, optionally with crosshairs.
class TQOverlayViewAtom : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    QList<std::shared_ptr<TQAtom>> atoms() const override;
    void draw(QPainter *painter) override;
    bool containsPoint(QPointF point) const override;
    bool hasLostAtom() const override { return m_atom.isLost(); }

    bool matchesAtomID(const TQAtom *atom) const;

    // Hands out shared ownership, so the atom stays alive for as long as the caller keeps the
    // result.
    std::shared_ptr<TQAtom> atomID() const { return m_atom.atom(); }
    void setAtomID(const std::shared_ptr<TQAtom> &atom) { m_atom.setAtom(atom); }
    bool showCrosshairs() const { return m_showCrosshairs; }
    void setShowCrosshairs(bool on) { m_showCrosshairs = on; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QPointF pt() const { return m_pt; }
    void setPt(QPointF point) { m_pt = point; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }

private:
    // Source of the answers to atoms(), matchesAtomID() and hasLostAtom(); setting it moves
    // neither the centre nor the radius.
    TQOverlayAtomLink m_atom;
    bool m_showCrosshairs = false;
    double m_radius = 0.0;
    QString m_label;
    QPointF m_pt;
    // The box has no setters: draw() writes it from the centre and radius, and until the first
    // draw it is the single point (0, 0).
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
};
