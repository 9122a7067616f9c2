#pragma once

#include "handtracking/TQHandPoseObservation.h"

#include <opencv2/core.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

// Reads the wrist and the five finger tips from the outline of one skin
// region. The palm is the widest part of the region (the peak of its distance
// transform); the parts of the outline that reach well beyond the palm are
// fingers, the forearm (the one wide reach) or, where the outline encloses a
// hole, thumb and index meeting in a pinch. Convexity defects (the valleys
// between spread fingers) separate fingers that leave the palm together.
//
// A folded finger leaves no reach; its tip is placed where a folded tip rests
// on the palm, with a confidence just above what a tracker needs (0.3), so
// shapes such as the V sign keep all six joints. A finger running out of the
// frame has no tip in view and is left out. Confidences grow with how much
// the outline looks like a hand: low solidity (spread fingers), deep valleys
// and the number of extended fingers.
//
// Locations are in the pixel grid of the analysed image (x right, y down, a
// pixel's centre at its index plus one half). One object is kept per detector
// and reused for every region, so its buffers are allocated once.
class TQHandSilhouette {
public:
    struct Result {
        TQHandPoseObservation hand; // pixel locations
        double confidence = 0.0;    // 0..1: how much the region looks like a hand
    };

    // `contours[outline]` is the region's outer boundary, `holes` index the
    // boundaries of the holes inside it; `imageSize` is the analysed image's.
    // No result when the region shows no extended finger or no palm.
    std::optional<Result> analyse(const std::vector<std::vector<cv::Point>> &contours, int outline,
                                  const std::vector<int> &holes, cv::Size imageSize);

private:
    // Proportions of a hand, in palm radii (the radius of the largest circle
    // inside the palm) unless stated.
    static constexpr float reachRadius = 1.6f;       // outline beyond this reaches out of the palm
    static constexpr float fingerExtent = 1.85f;     // an extended finger's tip lies at least this far out
    static constexpr float armWidth = 1.2f;          // a reach wider than this at its base is the forearm
    static constexpr float deepDefectDepth = 0.3f;   // a valley between fingers is at least this deep
    static constexpr float defectSearchRadius = 2.5f;
    static constexpr float pinchHoleArea = 0.04f;    // in square palm radii
    static constexpr float pinchHoleDistance = 0.9f; // a pinch's hole lies beyond the palm's middle
    static constexpr float thumbMinimumAngle = 30.0f; // degrees off the hand's axis
    static constexpr float thumbMinimumGap = 20.0f;   // degrees to the next finger
    static constexpr float wristSearch = 1.5f;        // the outline's base lies within this below the palm centre
    static constexpr float wristBelowPalm = 1.1f;     // where the base is hidden by the forearm
    static constexpr float foldedTipAlongAxis = 0.3f;
    // The four fingers' places across the top of the palm, index to little,
    // from the axis towards the little finger's side.
    static constexpr std::array<float, 4> fingerPlaces{-0.75f, -0.25f, 0.25f, 0.75f};

    static float lengthOf(cv::Point2f vector) { return std::hypot(vector.x, vector.y); }
    static cv::Point2f unitOf(cv::Point2f vector)
    {
        const float length = lengthOf(vector);
        return length > 0.0f ? vector / length : cv::Point2f();
    }

    enum class ReachKind { finger, arm, pinch, cut, stub };

    // A stretch of the outline beyond the palm circle.
    struct Reach {
        int first = 0; // outline indices, `last` may exceed the outline's size (wrapped)
        int last = 0;
        cv::Point2f baseMiddle;
        float baseWidth = 0.0f;
        cv::Point2f tip;
        cv::Point2f direction; // along its outline, outwards
        float extent = 0.0f; // the tip's distance from the palm centre, in palm radii
        bool touchesBorder = false;
        ReachKind kind = ReachKind::stub;
        int slot = -1; // the finger it is, 0 thumb .. 4 little
    };

    bool locatePalm(const std::vector<std::vector<cv::Point>> &contours, int outline, const std::vector<int> &holes);
    void findDeepDefects(const std::vector<cv::Point> &outline);
    void findReaches(const std::vector<cv::Point> &outline, cv::Size imageSize);
    void measureReach(const std::vector<cv::Point> &outline, Reach &reach, cv::Size imageSize) const;
    int settleFingertip(const std::vector<cv::Point> &outline, Reach &reach, int tipIndex) const;
    void markPinch(const std::vector<std::vector<cv::Point>> &contours, int outline, const std::vector<int> &holes);
    void classifyReaches();
    bool findHandAxis();
    void findThumbSide();
    bool identifyThumb(float &thumbAngle);
    void alignAxisWithFingers();
    float guessThumbSide(cv::Point2f turned) const;
    void assignFingerSlots();
    cv::Point2f locateWrist() const;
    std::pair<float, float> crossSection(cv::Point2f point) const;
    Result buildResult() const;

    cv::Point2f fingerBaseOnPalm(const Reach &reach) const;
    bool blobContains(cv::Point2f point) const;

    // Per-region state.
    cv::Point2f m_palmCentre;
    float m_palmRadius = 0.0f;
    cv::Point2f m_axis;     // from the wrist towards the fingers
    cv::Point2f m_acrossHand; // from the thumb's side towards the little finger's
    int m_armReach = -1;
    double m_solidity = 0.0;
    float m_meanDefectDepth = 0.0f; // in palm radii
    std::vector<Reach> m_reaches;
    std::vector<int> m_deepDefectPoints; // outline indices of the valleys
    std::vector<int> m_cuts;
    std::vector<float> m_distances;      // of each outline point from the palm centre

    // Reused buffers.
    cv::Mat m_blob; // the region filled, holes cleared, with a margin
    cv::Mat m_distance;
    cv::Point m_blobOrigin; // the image pixel of the blob's (0, 0)
    std::vector<int> m_hullIndices;
    std::vector<cv::Point> m_hullPoints;
    std::vector<cv::Vec4i> m_defects;
};
