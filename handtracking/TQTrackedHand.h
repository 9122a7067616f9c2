#pragma once

#include "handtracking/TQHandBase.h"
#include "handtracking/TQHandClock.h"

#include <QPointF>

#include <cstdint>
#include <optional>

// One hand followed across frames: when it was first and last seen, in how
// many frames, and how its wrist moved and its wrist-to-index direction turned
// since the frame before.
class TQTrackedHand : public TQHandBase
{
public:
    // Times come from `clock` (the steady clock when none is given).
    explicit TQTrackedHand(TQHandClock clock = {});

    void init() { resetHand(); }
    // The base reset; no dates, no frames, no angle and no movement.
    void resetHand();

    // More than 0.5 s since the hand was last seen (or never seen).
    bool handHasLostTracking() const;
    bool handHasTracking() const { return !handHasLostTracking(); }
    // Seen in more than one frame.
    bool handIsReadyForGestures() const;
    // Seconds; 1e99 when the hand has not been seen.
    double timeSinceFirstObserved() const;
    double timeSinceLastObserved() const;

    // The hand seen in a new frame: the first sighting starts the tracking,
    // a later one adds the movement since the last.
    void updateHandPosition(const TQHandBase &hand);
    void updateWithNewObservedHand(const TQHandBase &hand);
    void updateAlreadyObservedHand(const TQHandBase &hand);
    void updateTranslation(const TQHandBase &hand);
    void updateWristIndexAngle(const TQHandBase &hand);

    static double wristIndexAngleForHandPosition(const TQHandBase &hand);
    // The direction from the first point to the second in degrees, clockwise
    // from straight up: 0 up, 90 towards +x, 180 down, 270 towards -x.
    static double angleBetweenPoint1_andPoint2(QPointF first, QPointF second);

    std::optional<double> firstObservedTimestamp() const { return m_firstObservedTimestamp; }
    std::optional<double> lastObservedTimestamp() const { return m_lastObservedTimestamp; }
    std::uint64_t numObservedFrames() const { return m_numObservedFrames; }
    double wristIndexAngle() const { return m_wristIndexAngle; }
    double wristIndexAngleChange() const { return m_wristIndexAngleChange; }
    // (dx, dy) of the wrist: summed since first seen, and in the last frame.
    QPointF wristTranslation() const { return m_wristTranslation; }
    QPointF wristTranslationChange() const { return m_wristTranslationChange; }

private:
    double now() const;

    TQHandClock m_clock;
    std::optional<double> m_firstObservedTimestamp;
    std::optional<double> m_lastObservedTimestamp;
    std::uint64_t m_numObservedFrames = 0;
    double m_wristIndexAngle = 0.0;
    double m_wristIndexAngleChange = 0.0;
    QPointF m_wristTranslation;
    QPointF m_wristTranslationChange;
};
