/*
 * Declares the overlay item for a measured distance. Links say which atoms it belongs to, while
 * points, radii and labels say what is drawn. Callers supply the texts, including the distance,
 * and updates let the links adjust points and radii together.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

// The distance between two atoms: circles round both, a line with arrowheads
// between them and the distance beside it.
class TQOverlayViewBondDistance : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    QList<std::shared_ptr<TQAtom>> atoms() const override;
    void draw(QPainter *painter) override;
    // Either end being lost makes the whole measurement count as lost.
    bool hasLostAtom() const override { return m_objectA.isLost() || m_objectB.isLost(); }

    // The order of the arguments does not matter, so a pair picked the other way round is found
    // too.
    bool containsAtomID_andAtomID(const TQAtom *p, const TQAtom *q) const;

    bool useDots() const { return m_useDots; }
    void setUseDots(bool on) { m_useDots = on; }
    std::shared_ptr<TQAtom> objectA() const { return m_objectA.atom(); }
    void setObjectA(const std::shared_ptr<TQAtom> &atom) { m_objectA.setAtom(atom); }
    std::shared_ptr<TQAtom> objectB() const { return m_objectB.atom(); }
    void setObjectB(const std::shared_ptr<TQAtom> &atom) { m_objectB.setAtom(atom); }
    double radiusA() const { return m_radiusA; }
    void setRadiusA(double radius) { m_radiusA = radius; }
    double radiusB() const { return m_radiusB; }
    void setRadiusB(double radius) { m_radiusB = radius; }
    QString labelA() const { return m_labelA; }
    void setLabelA(const QString &label) { m_labelA = label; }
    QString labelB() const { return m_labelB; }
    void setLabelB(const QString &label) { m_labelB = label; }
    QString labelAB() const { return m_labelAB; }
    void setLabelAB(const QString &label) { m_labelAB = label; }
    QPointF ptA() const { return m_ptA; }
    void setPtA(QPointF point) { m_ptA = point; }
    QPointF ptB() const { return m_ptB; }
    void setPtB(QPointF point) { m_ptB = point; }

private:
    bool m_useDots = true;
    // A must be set for anything to be drawn, and B for the line and the distance.
    TQOverlayAtomLink m_objectA;
    TQOverlayAtomLink m_objectB;
    // A zero radius does not hide the atom's label here, since the circle primitive is called
    // whatever the radius.
    double m_radiusA = 0.0;
    double m_radiusB = 0.0;
    QString m_labelA;
    QString m_labelB;
    // Besides being drawn, its width is compared with the distance between the points to decide
    // whether the atom labels fit.
    QString m_labelAB;
    QPointF m_ptA;
    QPointF m_ptB;
};
