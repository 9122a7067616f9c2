/*
 * Follows one hand by comparing each new position with the one stored before it.
 * updateHandPosition takes the first sighting as the starting point; later sightings yield a wrist
 * movement and a turn in degrees. Time comes from the injected clock alone, so the lost-tracking
 * test follows that clock's pace. Losing tracking resets nothing by itself: until resetHand is
 * called, the next sighting is measured against the last one, however old.
 */
#include "handtracking/TQTrackedHand.h"

#include <cmath>

namespace {

constexpr double kTrackedHandLostAfterSeconds = 0.5;
constexpr double kTrackedHandNeverSeen = 1e99;
constexpr double kTrackedHandDegreesPerRadian = 57.2957795131;
// Closer to an axis than this, a direction counts as lying on it.
constexpr double kTrackedHandAxisTolerance = 0.001;

} // namespace

TQTrackedHand::TQTrackedHand(TQHandClock clock) : m_clock(clock ? std::move(clock) : TQHandSteadyClock()) {}

void TQTrackedHand::resetHand()
{
    TQHandBase::resetHand();
    m_firstObservedTimestamp.reset();
    m_lastObservedTimestamp.reset();
    m_numObservedFrames = 0;
    m_wristIndexAngle = 0.0;
    m_wristIndexAngleChange = 0.0;
    m_wristTranslation = QPointF();
    m_wristTranslationChange = QPointF();
}

double TQTrackedHand::now() const
{
    return m_clock();
}

bool TQTrackedHand::handHasLostTracking() const
{
    // A hand never seen counts as lost because its time is 1e99. At exactly 0.5 s the hand is
    // still tracked.
    return timeSinceLastObserved() > kTrackedHandLostAfterSeconds;
}

bool TQTrackedHand::handIsReadyForGestures() const
{
    // The first frame has nothing to be compared with, so movement and turn mean something only
    // from the second on.
    return m_numObservedFrames > 1;
}

double TQTrackedHand::timeSinceFirstObserved() const
{
    return m_firstObservedTimestamp ? now() - *m_firstObservedTimestamp : kTrackedHandNeverSeen;
}

double TQTrackedHand::timeSinceLastObserved() const
{
    return m_lastObservedTimestamp ? now() - *m_lastObservedTimestamp : kTrackedHandNeverSeen;
}

void TQTrackedHand::updateHandPosition(const TQHandBase &hand)
{
    if (m_numObservedFrames == 0)
        updateWithNewObservedHand(hand);
    else
        updateAlreadyObservedHand(hand);
}

void TQTrackedHand::updateWithNewObservedHand(const TQHandBase &hand)
{
    m_wristIndexAngleChange = 0.0;
    m_wristTranslation = QPointF();
    m_wristTranslationChange = QPointF();
    m_wristIndexAngle = wristIndexAngleForHandPosition(hand);
    setHand(hand);
    // The clock is read once so that both times are equal.
    const double seen = now();
    m_firstObservedTimestamp = seen;
    m_lastObservedTimestamp = seen;
    m_numObservedFrames = 1;
}

void TQTrackedHand::updateAlreadyObservedHand(const TQHandBase &hand)
{
    // The translation needs the wrist of the previous frame, so it must be worked out before
    // setHand stores the new position.
    updateTranslation(hand);
    updateWristIndexAngle(hand);
    setHand(hand);
    m_lastObservedTimestamp = now();
    ++m_numObservedFrames;
}

void TQTrackedHand::updateTranslation(const TQHandBase &hand)
{
    m_wristTranslationChange = hand.wristBase() - wristBase();
    // The sum equals the present wrist position minus the first: steps of +0.1 and -0.03 in x give
    // 0.07.
    m_wristTranslation += m_wristTranslationChange;
}

void TQTrackedHand::updateWristIndexAngle(const TQHandBase &hand)
{
    const double angle = wristIndexAngleForHandPosition(hand);
    // The raw difference can pass half a turn: from 10 to 350 degrees it is 340, which becomes
    // -20. Exactly 180 or -180 is left alone.
    double change = angle - m_wristIndexAngle;
    // The shorter way round: 350 to 10 degrees is a turn of +20.
    if (change > 180.0)
        change -= 360.0;
    else if (change < -180.0)
        change += 360.0;
    m_wristIndexAngleChange = change;
    m_wristIndexAngle = angle;
}

double TQTrackedHand::wristIndexAngleForHandPosition(const TQHandBase &hand)
{
    return angleBetweenPoint1_andPoint2(hand.wristBase(), hand.indexFingerTip());
}

double TQTrackedHand::angleBetweenPoint1_andPoint2(QPointF first, QPointF second)
{
    // With y pointing up, an offset of (1, 1) gives 45 degrees, (1, -1) gives 135, (-1, -1) gives
    // 225 and (-1, 1) gives 315. The tolerance tests also keep the divisors away from zero.
    const double dx = second.x() - first.x();
    const double dy = second.y() - first.y();
    const double K = kTrackedHandDegreesPerRadian;
    // Each quadrant owns the axis it turns away from (+x belongs to the upper
    // right, -y to the lower right, -x to the lower left), so a direction along
    // an axis gets that axis's angle.
    if (dx > 0.0 && dy >= 0.0)
        return dy < kTrackedHandAxisTolerance ? 90.0 : std::atan(dx / dy) * K;
    if (dx >= 0.0 && dy < 0.0)
        return dx < kTrackedHandAxisTolerance ? 180.0 : std::atan(std::abs(dy) / dx) * K + 90.0;
    if (dx < 0.0 && dy <= 0.0)
        return std::abs(dy) < kTrackedHandAxisTolerance ? 270.0 : std::atan(std::abs(dx / dy)) * K + 180.0;
    // Two equal points end up here as well and give 0.
    return std::abs(dx) < kTrackedHandAxisTolerance ? 0.0 : std::atan(dy / std::abs(dx)) * K + 270.0;
}
