#pragma once

#include "view/TQOverlayViewObject.h"

// A free angle between three screen points, with its value at the vertex.
class TQOverlayViewAngle : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    void draw(QPainter *painter) override;
    // The angle at the vertex as its arc's label shows it.
    QString angleLabel() const;

    bool dotted() const { return m_dotted; }
    void setDotted(bool on) { m_dotted = on; }
    QPointF ptA() const { return m_ptA; }
    void setPtA(QPointF point) { m_ptA = point; }
    QPointF ptB() const { return m_ptB; }
    void setPtB(QPointF point) { m_ptB = point; }
    QPointF ptC() const { return m_ptC; }
    void setPtC(QPointF point) { m_ptC = point; }

private:
    bool m_dotted = true;
    QPointF m_ptA;
    QPointF m_ptB;
    QPointF m_ptC;
};
