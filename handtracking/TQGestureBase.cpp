/*
 * Holds the mode and the neutral defaults of a recogniser, and decides when a gesture may start
 * and when it is over. Both decisions go through the virtual `trackedHands`, and the end also
 * through `classifyGesture`, so derived recognisers steer them by overriding those. They only
 * report; the mode changes through `setMode`, `init` and `resetGesture`.
 */
#include "handtracking/TQGestureBase.h"

#include "handtracking/TQGestureOneHand.h"
#include "handtracking/TQGestureTwoHands.h"

TQGestureBase::TQGestureBase(TQHandClock clock) : m_clock(clock ? std::move(clock) : TQHandSteadyClock()) {}

void TQGestureBase::resetGesture()
{
    for (const std::shared_ptr<TQTrackedHand> &hand : trackedHands())
        hand->resetHand();
    m_mode = none;
}

void TQGestureBase::updateHandPositions(const std::vector<TQHandBase> &) {}

void TQGestureBase::updateHandGesture() {}

int TQGestureBase::classifyGesture() const
{
    return nothing;
}

bool TQGestureBase::hasSufficientFrames() const
{
    switch (m_mode) {
    case active:
        return true;
    // Without tracked hands the loop finds no objection and the answer is true.
    case acquiring:
        for (const std::shared_ptr<TQTrackedHand> &hand : trackedHands()) {
            if (!hand->handIsReadyForGestures())
                return false;
        }
        return true;
    default:
        return false;
    }
}

bool TQGestureBase::gestureHasEnded() const
{
    if (m_mode == none)
        return false;
    // A completed file step ends the gesture whatever state the hands are in.
    const int classification = classifyGesture();
    if (classification == previousFile || classification == nextFile)
        return true;
    for (const std::shared_ptr<TQTrackedHand> &hand : trackedHands()) {
        if (hand->handHasLostTracking() || hand->handIsClosed())
            return true;
        // While still acquiring, a hand that is not ready yet must not end the gesture.
        if (m_mode == active && !hand->handIsReadyForGestures())
            return true;
    }
    return false;
}

double TQGestureBase::rotateByXAmount() const
{
    return 0.0;
}

double TQGestureBase::rotateByYAmount() const
{
    return 0.0;
}

double TQGestureBase::rotateByZAmount() const
{
    return 0.0;
}

double TQGestureBase::scaleByFactor() const
{
    return 1.0;
}

std::vector<std::shared_ptr<TQTrackedHand>> TQGestureBase::trackedHands() const
{
    return {};
}

GestureSnapshotRec TQGestureBase::snapshot() const
{
    // The values follow the field order of `GestureSnapshotRec`; reordering its doubles would
    // silently swap the axes.
    return {classifyGesture(), rotateByXAmount(), rotateByYAmount(), rotateByZAmount(), scaleByFactor()};
}

std::shared_ptr<TQGestureBase> TQGestureBase::oneHandGesture(TQHandClock clock)
{
    return std::make_shared<TQGestureOneHand>(std::move(clock));
}

std::shared_ptr<TQGestureBase> TQGestureBase::twoHandGesture(TQHandClock clock)
{
    return std::make_shared<TQGestureTwoHands>(std::move(clock));
}
