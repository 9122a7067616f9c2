/*
 * Turns the positions of two wrists into a zoom factor and a spin about z. Each active update
 * measures separation and angle, keeps their difference from the previous active reading for the
 * amount methods, and then stores the new reading. Positions must be updated before the gesture,
 * or the differences describe the frame before.
 */
#include "handtracking/TQGestureTwoHands.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoHandsMaximumSeparationStep = 0.1;
constexpr double kTwoHandsMaximumTurnPerFrame = 45.0;

} // namespace

TQGestureTwoHands::TQGestureTwoHands(TQHandClock clock)
    : TQGestureBase(std::move(clock)),
      m_hand1(std::make_shared<TQTrackedHand>(this->clock())),
      m_hand2(std::make_shared<TQTrackedHand>(this->clock()))
{
}

void TQGestureTwoHands::init()
{
    TQGestureBase::init();
    m_hand1 = std::make_shared<TQTrackedHand>(clock());
    m_hand2 = std::make_shared<TQTrackedHand>(clock());
    clearReadings();
}

void TQGestureTwoHands::resetGesture()
{
    TQGestureBase::resetGesture();
    clearReadings();
}

void TQGestureTwoHands::clearReadings()
{
    m_handSeparation = 0.0;
    m_handSeparationChange = 0.0;
    m_angleBetweenHands = 0.0;
    m_angleBetweenHandsChange = 0.0;
    // The flag, not the zeros, marks the readings as absent. Without it, hands starting 0.4 apart
    // would be measured against 0 and zoom at once by the full 1.2.
    m_hasStartingReading = false;
}

void TQGestureTwoHands::updateHandPositions(const std::vector<TQHandBase> &hands)
{
    if (hands.size() != 2)
        return;
    m_hand1->updateHandPosition(hands[0]);
    m_hand2->updateHandPosition(hands[1]);
}

void TQGestureTwoHands::updateHandGesture()
{
    if (mode() != active)
        return;
    const double separation = handSeparation();
    const double angle = TQTrackedHand::angleBetweenPoint1_andPoint2(m_hand1->wristBase(), m_hand2->wristBase());
    if (!m_hasStartingReading) {
        m_handSeparationChange = 0.0;
        m_angleBetweenHandsChange = 0.0;
        m_hasStartingReading = true;
    } else {
        // Going from 0.30 to 0.45 is limited to a change of 0.1, a scale of 1.2.
        m_handSeparationChange = std::clamp(separation - m_handSeparation, -kTwoHandsMaximumSeparationStep,
                                            kTwoHandsMaximumSeparationStep);
        const double turn = angle - m_angleBetweenHands;
        // Unlike the separation, a large turn is discarded: 10 to 70 degrees gives 0, not 45.
        m_angleBetweenHandsChange = std::abs(turn) > kTwoHandsMaximumTurnPerFrame ? 0.0 : turn;
    }
    // Stored as measured, not as limited, so movement beyond the limit is lost and not carried
    // into the next frame.
    m_handSeparation = separation;
    m_angleBetweenHands = angle;
}

int TQGestureTwoHands::classifyGesture() const
{
    return zoomAndSpin;
}

double TQGestureTwoHands::scaleByFactor() const
{
    return 1.0 + 2.0 * m_handSeparationChange;
}

double TQGestureTwoHands::rotateByXAmount() const
{
    return 0.0;
}

double TQGestureTwoHands::rotateByYAmount() const
{
    return 0.0;
}

double TQGestureTwoHands::rotateByZAmount() const
{
    // The sign is reversed: an angle growing by 5 degrees gives -5.
    return -m_angleBetweenHandsChange;
}

std::vector<std::shared_ptr<TQTrackedHand>> TQGestureTwoHands::trackedHands() const
{
    return {m_hand1, m_hand2};
}

double TQGestureTwoHands::handSeparation() const
{
    return TQHandBase::distanceFrom_to(m_hand1->wristBase(), m_hand2->wristBase());
}
