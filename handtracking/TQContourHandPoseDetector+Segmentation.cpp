#include "handtracking/TQContourHandPoseDetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Skin in YCrCb, light to dark: the chroma of skin varies little with its
// tone, while luminance varies a lot. Very dark pixels carry no reliable
// chroma and are left out.
const cv::Scalar segmentationSkinLowest(20, 133, 77);
const cv::Scalar segmentationSkinHighest(255, 180, 135);

// The narrowed range keeps at least this much chroma either side of the
// largest region's mean, and at most its spread times the factor.
constexpr double segmentationMinimumHalfWidth = 12.0;
constexpr double segmentationSpreadFactor = 2.5;

// Regions smaller than this share of the frame are not examined.
constexpr double segmentationMinimumAreaShare = 0.003;
constexpr double segmentationMinimumArea = 120.0;

} // namespace

void TQContourHandPoseDetector::segmentSkin()
{
    if (m_openKernel.empty()) {
        m_openKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
        m_closeKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    }
    thresholdSkin(segmentationSkinLowest, segmentationSkinHighest);
    findRegions();
    // Skin-coloured things beside the hand (wood, a beige wall) are told
    // apart by the hand's own chroma, read from the largest region.
    cv::Scalar lowest = segmentationSkinLowest;
    cv::Scalar highest = segmentationSkinHighest;
    if (narrowToLargestRegion(lowest, highest)) {
        thresholdSkin(lowest, highest);
        findRegions();
    }
}

void TQContourHandPoseDetector::thresholdSkin(const cv::Scalar &lowest, const cv::Scalar &highest)
{
    cv::inRange(m_ycrcb, lowest, highest, m_skin);
    cv::morphologyEx(m_skin, m_skin, cv::MORPH_OPEN, m_openKernel);
    cv::morphologyEx(m_skin, m_skin, cv::MORPH_CLOSE, m_closeKernel);
}

void TQContourHandPoseDetector::findRegions()
{
    cv::findContours(m_skin, m_contours, m_hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
}

bool TQContourHandPoseDetector::narrowToLargestRegion(cv::Scalar &lowest, cv::Scalar &highest)
{
    int largest = -1;
    double largestArea = segmentationMinimumArea;
    for (size_t index = 0; index < m_contours.size(); ++index) {
        if (m_hierarchy[index][3] >= 0)
            continue;
        const double area = cv::contourArea(m_contours[index]);
        if (area > largestArea) {
            largestArea = area;
            largest = static_cast<int>(index);
        }
    }
    if (largest < 0)
        return false;
    m_region.create(m_skin.size(), CV_8UC1);
    m_region.setTo(0);
    cv::drawContours(m_region, m_contours, largest, cv::Scalar(255), cv::FILLED);
    cv::bitwise_and(m_region, m_skin, m_region);
    cv::Scalar mean, spread;
    cv::meanStdDev(m_ycrcb, mean, spread, m_region);
    for (int channel = 1; channel <= 2; ++channel) {
        const double halfWidth = std::max(segmentationMinimumHalfWidth, segmentationSpreadFactor * spread[channel]);
        lowest[channel] = std::max(lowest[channel], mean[channel] - halfWidth);
        highest[channel] = std::min(highest[channel], mean[channel] + halfWidth);
    }
    return true;
}

void TQContourHandPoseDetector::collectCandidates()
{
    const double minimumArea =
        std::max(segmentationMinimumArea, segmentationMinimumAreaShare * m_skin.cols * m_skin.rows);
    m_candidates.clear();
    for (size_t index = 0; index < m_contours.size(); ++index) {
        if (m_hierarchy[index][3] >= 0)
            continue;
        const double area = cv::contourArea(m_contours[index]);
        if (area >= minimumArea)
            m_candidates.emplace_back(area, static_cast<int>(index));
    }
    std::sort(m_candidates.begin(), m_candidates.end(), std::greater<>());
}
