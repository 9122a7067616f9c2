#pragma once

#include <QPointF>

#include <array>
#include <optional>

// The joints a hand-pose detector reports for one hand.
enum class TQHandJoint { wrist, thumbTip, indexTip, middleTip, ringTip, littleTip };
inline constexpr int TQHandJointCount = 6;

// One joint as the detector saw it. The location is normalised to the frame,
// 0..1 on both axes, with the origin at the lower-left corner (x to the right,
// y up) and not mirrored: the camera's own view of the scene.
struct TQRecognizedPoint {
    QPointF location;
    float confidence = 0.0f; // 0 (a guess) .. 1 (certain)
};

// One hand found in a frame; a joint the detector could not place is absent.
struct TQHandPoseObservation {
    std::array<std::optional<TQRecognizedPoint>, TQHandJointCount> joints;

    const std::optional<TQRecognizedPoint> &joint(TQHandJoint which) const
    {
        return joints[static_cast<int>(which)];
    }
    std::optional<TQRecognizedPoint> &joint(TQHandJoint which) { return joints[static_cast<int>(which)]; }
};
