/*
 * Runs the whole analysis of one region, from its contours to joint locations with confidences.
 * The region is first drawn into a small mask, whose distance transform gives the palm centre and
 * radius that the later stages measure against. The reaches are then found, sorted and given
 * finger slots, and the result is built from them, with folded tips and the wrist placed from the
 * palm's frame. The stages share member state and each relies on the ones before it, so their
 * order matters.
 */
#include "handtracking/TQHandSilhouette.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

float silhouetteClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// Gives up when the outline has fewer than 16 points, the palm is too small, no finger or pinch is
// found, or the reaches give no axis. A finger cut off by the frame is not enough by itself.
// findThumbSide has to precede assignFingerSlots, which orders the fingers along the m_acrossHand
// it sets.
std::optional<TQHandSilhouette::Result> TQHandSilhouette::analyse(const std::vector<std::vector<cv::Point>> &contours,
                                                                  int outline, const std::vector<int> &holes,
                                                                  cv::Size imageSize)
{
    const std::vector<cv::Point> &points = contours[outline];
    if (points.size() < 16 || !locatePalm(contours, outline, holes))
        return std::nullopt;

    m_distances.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_distances[i] = lengthOf(cv::Point2f(points[i]) - m_palmCentre);

    findDeepDefects(points);
    findReaches(points, imageSize);
    markPinch(contours, outline, holes);
    classifyReaches();
    const bool anyDigit = std::any_of(m_reaches.begin(), m_reaches.end(), [](const Reach &reach) {
        return reach.kind == ReachKind::finger || reach.kind == ReachKind::pinch;
    });
    if (!anyDigit || !findHandAxis())
        return std::nullopt;
    findThumbSide();
    assignFingerSlots();
    return buildResult();
}

bool TQHandSilhouette::locatePalm(const std::vector<std::vector<cv::Point>> &contours, int outline,
                                  const std::vector<int> &holes)
{
    // The empty margin gives the distance transform background on every side, even where the
    // region fills its bounding box or touches the image's edge. The blob's origin can therefore
    // be negative.
    constexpr int margin = 2;
    const cv::Rect box = cv::boundingRect(contours[outline]);
    m_blobOrigin = box.tl() - cv::Point(margin, margin);
    m_blob.create(box.height + 2 * margin, box.width + 2 * margin, CV_8UC1);
    m_blob.setTo(0);
    const cv::Point offset = -m_blobOrigin;
    cv::drawContours(m_blob, contours, outline, cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), 0, offset);
    for (const int hole : holes)
        cv::drawContours(m_blob, contours, hole, cv::Scalar(0), cv::FILLED, cv::LINE_8, cv::noArray(), 0, offset);

    cv::distanceTransform(m_blob, m_distance, cv::DIST_L2, cv::DIST_MASK_5);
    double deepest = 0.0;
    cv::Point deepestAt;
    cv::minMaxLoc(m_distance, nullptr, &deepest, nullptr, &deepestAt);
    // This also keeps the palm radius at 2.5 pixels or more, so later stages can divide by it.
    if (deepest < 2.5)
        return false;

    // The middle of the ridge of near-deepest points: a palm longer than it is
    // wide has a line of them, not one.
    const float ridge = static_cast<float>(0.9 * deepest);
    double sumX = 0.0, sumY = 0.0;
    int count = 0;
    for (int y = 0; y < m_distance.rows; ++y) {
        const float *row = m_distance.ptr<float>(y);
        for (int x = 0; x < m_distance.cols; ++x) {
            if (row[x] >= ridge) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    cv::Point2f centre(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
    const cv::Point centrePixel(cvRound(centre.x), cvRound(centre.y));
    // With a deepest value of 20 the ridge takes in pixels from 18 up, and their mean must itself
    // reach 16. The mean of a bent ridge can fall in a narrow part or outside the region; the
    // deepest pixel cannot.
    if (m_distance.at<float>(centrePixel) < 0.8f * deepest) // the ridge is bent or split
        centre = cv::Point2f(deepestAt);
    m_palmCentre = centre + cv::Point2f(m_blobOrigin);
    m_palmRadius = static_cast<float>(deepest);
    return true;
}

// Takes image coordinates and shifts them into the blob. Points off the blob count as outside, as
// do cleared holes, so callers may step past the region's edge.
bool TQHandSilhouette::blobContains(cv::Point2f point) const
{
    const cv::Point pixel(cvRound(point.x) - m_blobOrigin.x, cvRound(point.y) - m_blobOrigin.y);
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < m_blob.cols && pixel.y < m_blob.rows
           && m_blob.at<unsigned char>(pixel) != 0;
}

// Walks out in half-pixel steps while the next one is still inside, so a hole ends the walk as the
// outer edge does. The first value is towards the thumb, the second towards the little finger.
std::pair<float, float> TQHandSilhouette::crossSection(cv::Point2f point) const
{
    // How far the region reaches either side of `point`, across the hand.
    const float limit = 3.0f * m_palmRadius;
    float towardsThumb = 0.0f;
    while (towardsThumb < limit && blobContains(point - (towardsThumb + 0.5f) * m_acrossHand))
        towardsThumb += 0.5f;
    float towardsLittle = 0.0f;
    while (towardsLittle < limit && blobContains(point + (towardsLittle + 0.5f) * m_acrossHand))
        towardsLittle += 0.5f;
    return {towardsThumb, towardsLittle};
}

cv::Point2f TQHandSilhouette::locateWrist() const
{
    // Where the outline's base is in view, the wrist is on it, in the middle
    // of the palm's base. Where the forearm goes on, the wrist is where the
    // region is narrowest between palm and forearm.
    const float limit = wristSearch * m_palmRadius;
    // Stays negative when the walk never leaves the region within the limit, which selects the
    // forearm case below.
    float base = -1.0f;
    for (float step = 0.0f; step <= limit; step += 0.5f) {
        if (!blobContains(m_palmCentre - step * m_axis)) {
            base = std::max(0.0f, step - 0.5f);
            break;
        }
    }
    if (base >= 0.0f) {
        // Centred on the palm just above its base, where a slightly slanted
        // axis has not yet drifted along the base.
        const float above = std::min(base, 0.2f * m_palmRadius);
        const auto [thumbSide, littleSide] = crossSection(m_palmCentre - (base - above) * m_axis);
        // Half the difference centres the point: 10 pixels to the thumb's side and 14 to the other
        // move it 2 towards the little finger.
        return m_palmCentre - base * m_axis + 0.5f * (littleSide - thumbSide) * m_acrossHand;
    }
    // The first place along the forearm that is about as narrow as its
    // narrowest: a forearm of even width meets the palm there.
    const float from = 0.6f * m_palmRadius;
    const float to = 1.8f * m_palmRadius;
    float narrowest = std::numeric_limits<float>::max();
    for (float step = from; step <= to && blobContains(m_palmCentre - step * m_axis); step += 0.5f) {
        const auto [thumbSide, littleSide] = crossSection(m_palmCentre - step * m_axis);
        narrowest = std::min(narrowest, thumbSide + littleSide);
    }
    cv::Point2f wrist = m_palmCentre - wristBelowPalm * m_palmRadius * m_axis;
    // Repeats the steps of the first pass, so the narrowest place itself still qualifies. With a
    // palm radius of 50 the slack is 4 pixels: widths of 70, 63 and 60 stop at 63.
    for (float step = from; step <= to && blobContains(m_palmCentre - step * m_axis); step += 0.5f) {
        const cv::Point2f onAxis = m_palmCentre - step * m_axis;
        const auto [thumbSide, littleSide] = crossSection(onAxis);
        if (thumbSide + littleSide <= narrowest + 0.08f * m_palmRadius) {
            wrist = onAxis + 0.5f * (littleSide - thumbSide) * m_acrossHand;
            break;
        }
    }
    return wrist;
}

TQHandSilhouette::Result TQHandSilhouette::buildResult() const
{
    int extended = 0;
    bool pinched = false;
    for (const Reach &reach : m_reaches) {
        extended += reach.kind == ReachKind::finger ? 1 : 0;
        pinched = pinched || reach.kind == ReachKind::pinch;
    }
    const float solidityTerm = silhouetteClamp01(static_cast<float>((0.95 - m_solidity) / 0.25));
    const float fingerTerm = silhouetteClamp01(static_cast<float>(extended + (pinched ? 2 : 0)) / 5.0f);
    const float defectTerm = silhouetteClamp01(m_meanDefectDepth / 0.8f);
    // Ranges from 0.35 to 1. A solidity of 0.75, five fingers and a mean depth of 0.4 give terms
    // of 0.8, 1 and 0.5, and so a score of about 0.85.
    const float handScore = 0.35f + 0.65f * (0.4f * solidityTerm + 0.3f * fingerTerm + 0.3f * defectTerm);

    Result result;
    result.confidence = handScore;
    const float estimated = 0.3f + 0.2f * handScore; // placed from the palm, not seen
    std::array<bool, 5> placed{};
    for (const Reach &reach : m_reaches) {
        if (reach.slot < 0)
            continue;
        // Marking the slot as placed without setting a joint keeps the loop below from filling in
        // a folded tip for it.
        if (reach.kind == ReachKind::cut) { // its tip is outside the frame: not placed
            placed[reach.slot] = true;
            continue;
        }
        if (reach.kind == ReachKind::pinch) {
            const TQRecognizedPoint meeting{QPointF(reach.tip.x, reach.tip.y), 0.5f + 0.4f * handScore};
            result.hand.joint(TQHandJoint::thumbTip) = meeting;
            result.hand.joint(TQHandJoint::indexTip) = meeting;
            placed[0] = placed[1] = true;
            continue;
        }
        // A tip 2.0 radii out gives 0.5, and from 2.4 on the term is 1. Confidences here stay
        // above 0.5, the most an estimated tip can get.
        const float lengthTerm = std::clamp((reach.extent - reachRadius) / 0.8f, 0.3f, 1.0f);
        result.hand.joints[1 + reach.slot] =
            TQRecognizedPoint{QPointF(reach.tip.x, reach.tip.y), 0.5f + 0.45f * handScore * lengthTerm};
        placed[reach.slot] = true;
    }
    for (int slot = 0; slot < 5; ++slot) {
        if (placed[slot])
            continue;
        // A folded thumb lies across the palm, towards the little finger. With a palm radius of
        // 50, a folded index tip lies 15 pixels along the axis and 30 to the thumb's side.
        const cv::Point2f folded = slot == 0
            ? m_palmCentre + 0.1f * m_palmRadius * m_axis + 0.2f * m_palmRadius * m_acrossHand
            : m_palmCentre + foldedTipAlongAxis * m_palmRadius * m_axis
                  + 0.8f * fingerPlaces[slot - 1] * m_palmRadius * m_acrossHand;
        result.hand.joints[1 + slot] = TQRecognizedPoint{QPointF(folded.x, folded.y), estimated};
    }
    const cv::Point2f wrist = locateWrist();
    // A wrist judged from the narrowing of a forearm is less certain than one on a visible base: a
    // score of 0.85 gives about 0.75 against 0.84.
    const float wristConfidence = m_armReach >= 0 ? 0.45f + 0.35f * handScore : 0.5f + 0.4f * handScore;
    result.hand.joint(TQHandJoint::wrist) = TQRecognizedPoint{QPointF(wrist.x, wrist.y), wristConfidence};
    return result;
}
