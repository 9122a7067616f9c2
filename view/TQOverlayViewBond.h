/*
 * Declares the overlay item that joins two atoms. It holds a link and a point for each end: the
 * links answer questions about atoms, while the points are what gets drawn. Setting an atom leaves
 * its point as it was until an update or a point setter changes it.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

// A line between two atoms with arrowheads at its ends and its length along it.
class TQOverlayViewBond : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    QList<std::shared_ptr<TQAtom>> atoms() const override;
    void draw(QPainter *painter) override;
    // One lost end is enough, as the line needs both.
    bool hasLostAtom() const override { return m_objectA.isLost() || m_objectB.isLost(); }

    // Whether the item joins the two atoms, in either order.
    bool containsAtomID_andAtomID(const TQAtom *p, const TQAtom *q) const;
    // The line with the arrowheads that fit; the label.
    void drawBond(QPainter *painter) const;
    // Callable apart from drawBond(); draw() runs it second, so the label goes over the line.
    void drawLabel(QPainter *painter) const;

    bool showFromArrow() const { return m_showFromArrow; }
    void setShowFromArrow(bool on) { m_showFromArrow = on; }
    bool showToArrow() const { return m_showToArrow; }
    void setShowToArrow(bool on) { m_showToArrow = on; }
    bool useDots() const { return m_useDots; }
    void setUseDots(bool on) { m_useDots = on; }
    std::shared_ptr<TQAtom> objectA() const { return m_objectA.atom(); }
    void setObjectA(const std::shared_ptr<TQAtom> &atom) { m_objectA.setAtom(atom); }
    std::shared_ptr<TQAtom> objectB() const { return m_objectB.atom(); }
    void setObjectB(const std::shared_ptr<TQAtom> &atom) { m_objectB.setAtom(atom); }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QPointF ptA() const { return m_ptA; }
    void setPtA(QPointF point) { m_ptA = point; }
    QPointF ptB() const { return m_ptB; }
    void setPtB(QPointF point) { m_ptB = point; }

private:
    // These are wishes: drawBond() leaves arrowheads off a short line without changing the flags,
    // so they come back once the line is long enough.
    bool m_showFromArrow = true;
    bool m_showToArrow = true;
    bool m_useDots = true;
    TQOverlayAtomLink m_objectA;
    TQOverlayAtomLink m_objectB;
    // Text supplied by the caller. Nothing here derives it from the points, so it must be set
    // again when the measured value changes.
    QString m_label;
    QPointF m_ptA;
    QPointF m_ptB;
};
