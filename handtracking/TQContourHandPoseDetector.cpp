/*
 * Turns a camera frame into hand observations whose joints lie in the frame's unit square. The
 * stages pass their results on in member buffers: the YCrCb image feeds the skin mask, the mask
 * its contours, and the contours the candidates that the silhouette reader judges. A stage
 * therefore needs the earlier ones to have run on the same frame, and `detectHands` keeps that
 * order.
 */
#include "handtracking/TQContourHandPoseDetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// How the frame's bytes lie in memory, for the conversion to YCrCb.
struct DetectorPixelLayout {
    int type = -1;
    int toYCrCb = -1;
};

// A `type` of -1 means the format cannot be read in place; `loadWorkingImage` then converts the
// frame first.
DetectorPixelLayout detectorLayoutOf(QImage::Format format)
{
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: // 0xAARRGGBB words
        // On a little-endian machine such a word lies in memory as B, G, R, A, hence the BGR
        // conversion.
        if (littleEndian)
            return {CV_8UC4, cv::COLOR_BGR2YCrCb};
        return {};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return {CV_8UC4, cv::COLOR_RGB2YCrCb};
    case QImage::Format_RGB888:
        return {CV_8UC3, cv::COLOR_RGB2YCrCb};
    case QImage::Format_BGR888:
        return {CV_8UC3, cv::COLOR_BGR2YCrCb};
    default:
        return {};
    }
}

} // namespace

bool TQContourHandPoseDetector::detectHands(const QImage &frame, int maximumHandCount,
                                            std::vector<TQHandPoseObservation> &hands)
{
    hands.clear();
    if (frame.isNull() || !loadWorkingImage(frame))
        return false;
    // Asking for no hands is a success once the frame has loaded. The test also keeps a negative
    // count from becoming a huge `size_t` further down.
    if (maximumHandCount <= 0)
        return true;
    segmentSkin();
    collectCandidates();

    m_found.clear();
    // A face or a fist may be among the largest regions: a few more than the
    // hands asked for are read.
    const size_t examined = std::min(m_candidates.size(), static_cast<size_t>(maximumHandCount) + 2);
    for (size_t index = 0; index < examined; ++index) {
        const int outline = m_candidates[index].second;
        m_holes.clear();
        // In OpenCV's hierarchy entry, [2] is the first child and [0] the next sibling, with -1
        // ending the chain, so this walks the holes of one outline.
        for (int hole = m_hierarchy[outline][2]; hole >= 0; hole = m_hierarchy[hole][0])
            m_holes.push_back(hole);
        if (auto found = m_silhouette.analyse(m_contours, outline, m_holes, m_ycrcb.size()))
            m_found.push_back(*found);
    }
    // Candidates arrive largest first, and the stable sort keeps that order between equal
    // confidences.
    std::stable_sort(m_found.begin(), m_found.end(),
                     [](const auto &a, const auto &b) { return a.confidence > b.confidence; });
    for (size_t index = 0; index < m_found.size() && index < static_cast<size_t>(maximumHandCount); ++index)
        hands.push_back(normalised(m_found[index].hand));
    return true;
}

bool TQContourHandPoseDetector::loadWorkingImage(const QImage &frame)
{
    const QImage *source = &frame;
    DetectorPixelLayout layout = detectorLayoutOf(frame.format());
    if (layout.type < 0) {
        // Kept in a member because `pixels` below only wraps this memory and does not copy it.
        m_converted = frame.convertToFormat(QImage::Format_RGBX8888);
        if (m_converted.isNull())
            return false;
        source = &m_converted;
        layout = detectorLayoutOf(m_converted.format());
    }
    const cv::Mat pixels(source->height(), source->width(), layout.type, const_cast<uchar *>(source->constBits()),
                         static_cast<size_t>(source->bytesPerLine()));
    // Whole reductions only, so a pixel of the working image covers a whole
    // block of the frame.
    const int reduction = std::max(1, (source->width() + workingWidth / 2) / workingWidth);
    // A 1280 x 720 frame gives (1280 + 160) / 320 = 4 and so 320 x 180; widths below 480 stay
    // unreduced. The lower bound of 1 keeps a very flat frame from losing its height.
    const cv::Size reduced(std::max(1, source->width() / reduction), std::max(1, source->height() / reduction));
    if (reduction > 1) {
        cv::resize(pixels, m_working, reduced, 0.0, 0.0, cv::INTER_AREA);
        cv::cvtColor(m_working, m_ycrcb, layout.toYCrCb);
    } else {
        cv::cvtColor(pixels, m_ycrcb, layout.toYCrCb);
    }
    return true;
}

TQHandPoseObservation TQContourHandPoseDetector::normalised(const TQHandPoseObservation &pixels) const
{
    // Pixel centres, to the frame's unit square with its origin at the
    // lower-left corner.
    const double width = m_ycrcb.cols;
    const double height = m_ycrcb.rows;
    TQHandPoseObservation hand;
    for (int joint = 0; joint < TQHandJointCount; ++joint) {
        if (!pixels.joints[joint])
            continue;
        const QPointF at = pixels.joints[joint]->location;
        // Image rows run downwards, so y is flipped: in a 320 x 240 image, pixel (0, 0) becomes
        // about (0.0016, 0.9979).
        const QPointF location(std::clamp((at.x() + 0.5) / width, 0.0, 1.0),
                               std::clamp(1.0 - (at.y() + 0.5) / height, 0.0, 1.0));
        hand.joints[joint] = TQRecognizedPoint{location, pixels.joints[joint]->confidence};
    }
    return hand;
}
