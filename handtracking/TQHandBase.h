#pragma once

#include <QPointF>

// One hand in one camera frame: the wrist and the five finger tips, in
// normalised image coordinates (0..1, y up, x mirrored so the picture reads
// like a mirror). Tells the hand's shape (open, pinching, V sign) and whether
// another reading is the same hand.
class TQHandBase
{
public:
    TQHandBase() = default;

    void init() { resetHand(); }
    // All six points at (0, 0).
    void resetHand();
    // Takes the six points of `hand`.
    void setHand(const TQHandBase &hand);

    // Pinching: the index tip touches the thumb tip.
    bool handIsClosed() const;
    bool handIsOpen() const { return !handIsClosed(); }
    // The index and middle tips lie far from the thumb compared with the ring
    // and little tips.
    bool handIsVSign() const;
    // The wrists lie within 0.1 of each other on both axes.
    bool isSameHand(const TQHandBase &other) const;
    // Closer than 0.06.
    static bool point_touchesPoint(QPointF first, QPointF second);

    static double distanceFrom_to(QPointF from, QPointF to);
    static double distanceSquaredFrom_to(QPointF from, QPointF to);

    QPointF wristBase() const { return m_wristBase; }
    void setWristBase(QPointF point) { m_wristBase = point; }
    QPointF thumbTip() const { return m_thumbTip; }
    void setThumbTip(QPointF point) { m_thumbTip = point; }
    QPointF indexFingerTip() const { return m_indexFingerTip; }
    void setIndexFingerTip(QPointF point) { m_indexFingerTip = point; }
    QPointF middleFingerTip() const { return m_middleFingerTip; }
    void setMiddleFingerTip(QPointF point) { m_middleFingerTip = point; }
    QPointF ringFingerTip() const { return m_ringFingerTip; }
    void setRingFingerTip(QPointF point) { m_ringFingerTip = point; }
    QPointF littleFingerTip() const { return m_littleFingerTip; }
    void setLittleFingerTip(QPointF point) { m_littleFingerTip = point; }

private:
    QPointF m_wristBase;
    QPointF m_thumbTip;
    QPointF m_indexFingerTip;
    QPointF m_middleFingerTip;
    QPointF m_ringFingerTip;
    QPointF m_littleFingerTip;
};
