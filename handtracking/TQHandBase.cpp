/*
 * Judges a hand's shape and identity purely by comparing distances between its stored points. The
 * shape tests work on squared distances, so their thresholds are squared too and no root is
 * needed.
 */
#include "handtracking/TQHandBase.h"

#include <cmath>

namespace {

constexpr double kHandTouchDistanceSquared = 0.06 * 0.06;
constexpr double kHandSameHandWristDistance = 0.1;
constexpr double kHandVSignSpreadRatio = 5.0;

} // namespace

void TQHandBase::resetHand()
{
    *this = TQHandBase();
}

void TQHandBase::setHand(const TQHandBase &hand)
{
    m_wristBase = hand.m_wristBase;
    m_thumbTip = hand.m_thumbTip;
    m_indexFingerTip = hand.m_indexFingerTip;
    m_middleFingerTip = hand.m_middleFingerTip;
    m_ringFingerTip = hand.m_ringFingerTip;
    m_littleFingerTip = hand.m_littleFingerTip;
}

// After `resetHand` all points coincide, so an empty hand counts as closed.
bool TQHandBase::handIsClosed() const
{
    return point_touchesPoint(m_indexFingerTip, m_thumbTip);
}

bool TQHandBase::handIsVSign() const
{
    const double raised = distanceSquaredFrom_to(m_thumbTip, m_indexFingerTip) +
                          distanceSquaredFrom_to(m_thumbTip, m_middleFingerTip);
    const double folded = distanceSquaredFrom_to(m_thumbTip, m_ringFingerTip) +
                          distanceSquaredFrom_to(m_thumbTip, m_littleFingerTip);
    // The ratio applies to squares, so it means about 2.2 times the distance. With index and
    // middle 0.3 from the thumb and the others 0.1, 0.18 exceeds 5 x 0.02; with the others at
    // 0.15, 0.18 does not exceed 0.225.
    return raised > kHandVSignSpreadRatio * folded;
}

bool TQHandBase::isSameHand(const TQHandBase &other) const
{
    // A box, not a circle: wrists 0.09 apart on both axes match although their distance is about
    // 0.127.
    return std::abs(m_wristBase.x() - other.m_wristBase.x()) < kHandSameHandWristDistance &&
           std::abs(m_wristBase.y() - other.m_wristBase.y()) < kHandSameHandWristDistance;
}

bool TQHandBase::point_touchesPoint(QPointF first, QPointF second)
{
    return distanceSquaredFrom_to(first, second) < kHandTouchDistanceSquared;
}

double TQHandBase::distanceFrom_to(QPointF from, QPointF to)
{
    return std::sqrt(distanceSquaredFrom_to(from, to));
}

double TQHandBase::distanceSquaredFrom_to(QPointF from, QPointF to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    return dx * dx + dy * dy;
}
