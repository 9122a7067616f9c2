#pragma once

#include "handtracking/GestureSnapshotRec.h"
#include "handtracking/TQHandBase.h"
#include "handtracking/TQHandClock.h"
#include "handtracking/TQTrackedHand.h"

#include <cstdint>
#include <memory>
#include <vector>

// A gesture recogniser. This base stands for "no gesture": its updates do
// nothing, it classifies as nothing and moves nothing. The one-hand and
// two-hand recognisers follow their hands from frame to frame.
class TQGestureBase
{
public:
    enum Mode : std::int32_t { none = 0, acquiring = 1, active = 2 };
    enum Classification : int { nothing = 0, turn = 1, previousFile = 2, nextFile = 3, zoomAndSpin = 4 };

    explicit TQGestureBase(TQHandClock clock = {});
    virtual ~TQGestureBase() = default;
    TQGestureBase(const TQGestureBase &) = delete;
    TQGestureBase &operator=(const TQGestureBase &) = delete;

    void init() { m_mode = none; }
    virtual void resetGesture();
    virtual void updateHandPositions(const std::vector<TQHandBase> &hands);
    virtual void updateHandGesture();
    virtual int classifyGesture() const;
    // Acquiring hands become active once every one was seen in two frames.
    bool hasSufficientFrames() const;
    // A file step was completed, or a hand was lost, pinches or (while
    // active) is not ready.
    bool gestureHasEnded() const;
    virtual double rotateByXAmount() const;
    virtual double rotateByYAmount() const;
    virtual double rotateByZAmount() const;
    virtual double scaleByFactor() const;
    virtual std::vector<std::shared_ptr<TQTrackedHand>> trackedHands() const;

    // The classification and amounts as they are now.
    GestureSnapshotRec snapshot() const;

    static std::shared_ptr<TQGestureBase> oneHandGesture(TQHandClock clock = {});
    static std::shared_ptr<TQGestureBase> twoHandGesture(TQHandClock clock = {});

    std::int32_t mode() const { return m_mode; }
    void setMode(std::int32_t mode) { m_mode = mode; }

protected:
    const TQHandClock &clock() const { return m_clock; }

private:
    TQHandClock m_clock;
    std::int32_t m_mode = none;
};
