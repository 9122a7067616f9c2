/*
 * Declares the overlay item for an angle over three atoms, with B as the vertex. Each atom has a
 * link, a radius, a label and a screen point, and each leg has its own dotted flag and label. The
 * item computes none of the texts: callers set them, and drawing places them by the points.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

// A measured angle A-B-C: the two legs, the arc at the vertex B with the
// angle's value, and optional circles round the three atoms.
class TQOverlayViewBondAngle : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    QList<std::shared_ptr<TQAtom>> atoms() const override;
    void draw(QPainter *painter) override;
    // True as soon as one of the three links is lost, since the angle needs all its atoms.
    bool hasLostAtom() const override;

    bool dotAB() const { return m_dotAB; }
    void setDotAB(bool on) { m_dotAB = on; }
    bool dotBC() const { return m_dotBC; }
    void setDotBC(bool on) { m_dotBC = on; }
    std::shared_ptr<TQAtom> objectA() const { return m_objectA.atom(); }
    // Replaces the link's atom only. The point, radius and label of this end keep their values and
    // have to be set to suit the new atom.
    void setObjectA(const std::shared_ptr<TQAtom> &atom) { m_objectA.setAtom(atom); }
    std::shared_ptr<TQAtom> objectB() const { return m_objectB.atom(); }
    void setObjectB(const std::shared_ptr<TQAtom> &atom) { m_objectB.setAtom(atom); }
    std::shared_ptr<TQAtom> objectC() const { return m_objectC.atom(); }
    void setObjectC(const std::shared_ptr<TQAtom> &atom) { m_objectC.setAtom(atom); }
    double radiusA() const { return m_radiusA; }
    void setRadiusA(double radius) { m_radiusA = radius; }
    double radiusB() const { return m_radiusB; }
    void setRadiusB(double radius) { m_radiusB = radius; }
    double radiusC() const { return m_radiusC; }
    void setRadiusC(double radius) { m_radiusC = radius; }
    QString labelA() const { return m_labelA; }
    void setLabelA(const QString &label) { m_labelA = label; }
    QString labelB() const { return m_labelB; }
    void setLabelB(const QString &label) { m_labelB = label; }
    QString labelC() const { return m_labelC; }
    void setLabelC(const QString &label) { m_labelC = label; }
    QString labelAB() const { return m_labelAB; }
    void setLabelAB(const QString &label) { m_labelAB = label; }
    QString labelBC() const { return m_labelBC; }
    void setLabelBC(const QString &label) { m_labelBC = label; }
    QString labelABC() const { return m_labelABC; }
    void setLabelABC(const QString &label) { m_labelABC = label; }
    QPointF ptA() const { return m_ptA; }
    void setPtA(QPointF point) { m_ptA = point; }
    QPointF ptB() const { return m_ptB; }
    void setPtB(QPointF point) { m_ptB = point; }
    QPointF ptC() const { return m_ptC; }
    void setPtC(QPointF point) { m_ptC = point; }

private:
    // Independent flags, so one leg can be dotted while the other is solid.
    bool m_dotAB = true;
    bool m_dotBC = true;
    // Whether these are set decides how much draw() shows, with A needed for anything at all and B
    // needed for C.
    TQOverlayAtomLink m_objectA;
    TQOverlayAtomLink m_objectB;
    TQOverlayAtomLink m_objectC;
    // Zero, the starting value, means no circle for that atom.
    double m_radiusA = 0.0;
    double m_radiusB = 0.0;
    double m_radiusC = 0.0;
    // The three atom labels are drawn as part of the circles, so one with a zero radius stays
    // hidden.
    QString m_labelA;
    QString m_labelB;
    QString m_labelC;
    // Leg labels, set beside their lines. They are skipped when the two ends all but coincide.
    QString m_labelAB;
    QString m_labelBC;
    // The angle's text as given by the caller; it does not follow the points when they move.
    QString m_labelABC;
    QPointF m_ptA;
    QPointF m_ptB;
    QPointF m_ptC;
};
