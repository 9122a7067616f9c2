#pragma once

#include "handtracking/TQHandPoseObservation.h"

#include <QImage>

#include <vector>

// Finds hands in camera frames. One detector is made per tracker and reused
// for every frame, on the tracker's capture thread only.
class TQHandPoseDetector {
public:
    virtual ~TQHandPoseDetector() = default;

    // Fills `hands` with at most `maximumHandCount` hands found in `frame`,
    // most certain first. Returns false when the frame could not be examined
    // at all (a null or unsupported image); "no hand" is a success with an
    // empty list.
    virtual bool detectHands(const QImage &frame, int maximumHandCount,
                             std::vector<TQHandPoseObservation> &hands) = 0;
};
