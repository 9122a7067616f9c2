#pragma once

#include "handtracking/TQGestureBase.h"

#include <memory>

// Two open hands: moving them apart or together zooms, turning the line
// between the wrists spins the structure about z.
class TQGestureTwoHands : public TQGestureBase
{
public:
    explicit TQGestureTwoHands(TQHandClock clock = {});

    void init();
    void resetGesture() override;
    // Only a pair of positions updates the hands, the first going to hand1.
    void updateHandPositions(const std::vector<TQHandBase> &hands) override;
    // While active: the change in separation (at most 0.1 either way) and in
    // the wrists' angle (none for a jump of more than 45 degrees) since the
    // last frame. The first active frame only takes the hands' starting
    // separation and angle, so a gesture starts without a jump.
    void updateHandGesture() override;
    int classifyGesture() const override;
    // 1 + 2 × the separation change: 0.8 to 1.2.
    double scaleByFactor() const override;
    double rotateByXAmount() const override;
    double rotateByYAmount() const override;
    double rotateByZAmount() const override;
    std::vector<std::shared_ptr<TQTrackedHand>> trackedHands() const override;

    // The distance between the two wrists now.
    double handSeparation() const;
    double storedHandSeparation() const { return m_handSeparation; }
    double handSeparationChange() const { return m_handSeparationChange; }
    double angleBetweenHands() const { return m_angleBetweenHands; }
    double angleBetweenHandsChange() const { return m_angleBetweenHandsChange; }

    std::shared_ptr<TQTrackedHand> hand1() const { return m_hand1; }
    std::shared_ptr<TQTrackedHand> hand2() const { return m_hand2; }

private:
    void clearReadings();

    std::shared_ptr<TQTrackedHand> m_hand1;
    std::shared_ptr<TQTrackedHand> m_hand2;
    double m_handSeparation = 0.0;
    double m_handSeparationChange = 0.0;
    double m_angleBetweenHands = 0.0;
    double m_angleBetweenHandsChange = 0.0;
    bool m_hasStartingReading = false;
};
