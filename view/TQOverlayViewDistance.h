#pragma once

#include "view/TQOverlayViewObject.h"

// A free ruler between two screen points: two arrows pointing at the ends and
// the length between them, framed in a gap of the line when it fits.
class TQOverlayViewDistance : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    void draw(QPainter *painter) override;

    bool dotted() const { return m_dotted; }
    void setDotted(bool on) { m_dotted = on; }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QPointF ptA() const { return m_ptA; }
    void setPtA(QPointF point) { m_ptA = point; }
    QPointF ptB() const { return m_ptB; }
    void setPtB(QPointF point) { m_ptB = point; }

private:
    bool m_dotted = true;
    QString m_label;
    QPointF m_ptA;
    QPointF m_ptB;
};
