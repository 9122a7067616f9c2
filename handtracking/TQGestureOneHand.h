#pragma once

#include "handtracking/TQGestureBase.h"

#include <QPointF>

#include <cstdint>
#include <memory>

// One open hand: moving it turns the structure about x and y, turning it
// spins about z. Two frames running of a V sign moving sideways are a swipe:
// right to left steps to the next file, left to right to the previous one.
class TQGestureOneHand : public TQGestureBase
{
public:
    // The swipe states: 1 and 3 are the first frame of a swipe (left to right,
    // right to left), 4 and 2 the completed ones.
    enum SwipeState : std::int32_t { noSwipe = 0, startedLeftToRight = 1, swipedRightToLeft = 2,
                                     startedRightToLeft = 3, swipedLeftToRight = 4 };

    explicit TQGestureOneHand(TQHandClock clock = {});

    void init();
    void resetGesture() override;
    // Only a single hand position updates the hand.
    void updateHandPositions(const std::vector<TQHandBase> &hands) override;
    void updateHandGesture() override;
    int classifyGesture() const override;
    std::vector<std::shared_ptr<TQTrackedHand>> trackedHands() const override;
    double rotateByXAmount() const override;
    double rotateByYAmount() const override;
    double rotateByZAmount() const override;

    // A V sign moving sideways by more than 0.02 in the last frame.
    bool isPossibleSwipeGesture() const;
    bool isLeftToRightTranslation() const;
    void checkForSwipeGesture();
    QPointF translationChange() const;
    // The hand's turn in the last frame; 0 for a jump of more than 45 degrees.
    double rotationChange() const;

    std::shared_ptr<TQTrackedHand> hand() const { return m_hand; }
    std::int32_t swipeGesture() const { return m_swipeGesture; }

private:
    std::shared_ptr<TQTrackedHand> m_hand;
    std::int32_t m_swipeGesture = noSwipe;
};
