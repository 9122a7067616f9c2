#pragma once

#include "handtracking/TQHandPoseDetector.h"
#include "handtracking/TQHandSilhouette.h"

#include <opencv2/core.hpp>

#include <QImage>

#include <vector>

// Finds hands by their skin colour and their outline. A frame is reduced to
// about 320 pixels across, its skin found in the chroma plane of YCrCb (a
// range wide enough for light and dark skin, narrowed to the chroma of the
// largest skin region of the frame), cleaned by an opening and a closing, and
// the largest skin regions are read as hands by `TQHandSilhouette`. All
// buffers are kept from frame to frame.
class TQContourHandPoseDetector : public TQHandPoseDetector {
public:
    bool detectHands(const QImage &frame, int maximumHandCount, std::vector<TQHandPoseObservation> &hands) override;

    // The width frames are reduced to before they are examined.
    static constexpr int workingWidth = 320;

private:
    bool loadWorkingImage(const QImage &frame);
    void segmentSkin();
    void thresholdSkin(const cv::Scalar &lowest, const cv::Scalar &highest);
    bool narrowToLargestRegion(cv::Scalar &lowest, cv::Scalar &highest);
    void findRegions();
    void collectCandidates();
    TQHandPoseObservation normalised(const TQHandPoseObservation &pixels) const;

    QImage m_converted; // frames of formats OpenCV cannot read directly
    cv::Mat m_working;  // the reduced frame, when the frame is reduced
    cv::Mat m_ycrcb;
    cv::Mat m_skin;
    cv::Mat m_region;
    cv::Mat m_openKernel;
    cv::Mat m_closeKernel;
    std::vector<std::vector<cv::Point>> m_contours;
    std::vector<cv::Vec4i> m_hierarchy;
    std::vector<std::pair<double, int>> m_candidates; // area, outline index
    std::vector<int> m_holes;
    std::vector<TQHandSilhouette::Result> m_found;
    TQHandSilhouette m_silhouette;
};
