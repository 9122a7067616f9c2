/*
 * Turns the movement of one wrist between frames into rotation amounts, and a V sign moving
 * sideways into a file step. Positions have to be updated before the gesture in each frame,
 * because the swipe check reads the change held by the tracked hand. The swipe state in turn
 * decides the classification, from which the base class sees that the gesture has ended.
 */
#include "handtracking/TQGestureOneHand.h"

#include <cmath>

namespace {

constexpr double kOneHandSwipeMinimumStep = 0.02;
constexpr double kOneHandMaximumTurnPerFrame = 45.0;
constexpr double kOneHandDegreesPerUnitMoved = 200.0;

} // namespace

// `this->clock()` reads the stored clock; the parameter of the same name has already been moved
// from.
TQGestureOneHand::TQGestureOneHand(TQHandClock clock)
    : TQGestureBase(std::move(clock)), m_hand(std::make_shared<TQTrackedHand>(this->clock()))
{
}

void TQGestureOneHand::init()
{
    TQGestureBase::init();
    m_hand = std::make_shared<TQTrackedHand>(clock());
    m_swipeGesture = noSwipe;
}

void TQGestureOneHand::resetGesture()
{
    TQGestureBase::resetGesture();
    m_swipeGesture = noSwipe;
}

void TQGestureOneHand::updateHandPositions(const std::vector<TQHandBase> &hands)
{
    if (hands.size() == 1)
        m_hand->updateHandPosition(hands.front());
}

void TQGestureOneHand::updateHandGesture()
{
    if (mode() == active)
        checkForSwipeGesture();
}

// The two started states fall through to `nothing`, so the first frame of a possible swipe is not
// classified as a turn.
int TQGestureOneHand::classifyGesture() const
{
    switch (m_swipeGesture) {
    case noSwipe:
        return turn;
    case swipedRightToLeft:
        return nextFile;
    case swipedLeftToRight:
        return previousFile;
    default:
        return nothing;
    }
}

std::vector<std::shared_ptr<TQTrackedHand>> TQGestureOneHand::trackedHands() const
{
    return {m_hand};
}

double TQGestureOneHand::rotateByXAmount() const
{
    // A change of 0.05 in y gives -10 degrees.
    return -kOneHandDegreesPerUnitMoved * translationChange().y();
}

double TQGestureOneHand::rotateByYAmount() const
{
    return kOneHandDegreesPerUnitMoved * translationChange().x();
}

double TQGestureOneHand::rotateByZAmount() const
{
    return -rotationChange();
}

bool TQGestureOneHand::isPossibleSwipeGesture() const
{
    return m_hand->handIsVSign() && std::abs(translationChange().x()) > kOneHandSwipeMinimumStep;
}

bool TQGestureOneHand::isLeftToRightTranslation() const
{
    return translationChange().x() > 0.0;
}

void TQGestureOneHand::checkForSwipeGesture()
{
    // Tested before the switch, so a frame without the V sign, or with a step of 0.02 or less,
    // clears a completed swipe too.
    if (!isPossibleSwipeGesture()) {
        m_swipeGesture = noSwipe;
        return;
    }
    const bool leftToRight = isLeftToRightTranslation();
    switch (m_swipeGesture) {
    case noSwipe:
        m_swipeGesture = leftToRight ? startedLeftToRight : startedRightToLeft;
        break;
    // Steps of +0.03 and +0.04 complete a left-to-right swipe. +0.03 followed by -0.03 falls back
    // to `noSwipe`, and the reversed movement then needs two further frames.
    case startedLeftToRight:
        m_swipeGesture = leftToRight ? swipedLeftToRight : noSwipe;
        break;
    case startedRightToLeft:
        m_swipeGesture = leftToRight ? noSwipe : swipedRightToLeft;
        break;
    default:
        // A completed swipe stays completed until the gesture is reset.
        break;
    }
}

QPointF TQGestureOneHand::translationChange() const
{
    return m_hand->wristTranslationChange();
}

double TQGestureOneHand::rotationChange() const
{
    const double change = m_hand->wristIndexAngleChange();
    // A jump is dropped, not limited: 45 degrees passes, 50 gives 0.
    return std::abs(change) > kOneHandMaximumTurnPerFrame ? 0.0 : change;
}
