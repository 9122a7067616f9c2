/*
 * Splits a region's outline into reaches, the stretches beyond a circle round the palm, and
 * decides what sort each one is. The palm centre, the palm radius and m_distances must already be
 * set for the same outline. Valleys are found first, because the walk round the outline splits its
 * runs at them; the pieces are then measured, a ring round a hole is marked as a pinch, and the
 * rest are sorted by width, border contact and extent. Reach indices are unwrapped, so each lookup
 * takes them modulo the outline's size.
 */
#include "handtracking/TQHandSilhouette.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The line a finger's outline runs along, pointing out towards its tip: both
// its sides follow it, however unevenly the reach was cut at its base.
cv::Point2f reachPrincipalAxis(const std::vector<cv::Point> &outline, int first, int last, cv::Point2f tip)
{
    const int count = static_cast<int>(outline.size());
    cv::Point2f mean;
    for (int index = first; index <= last; ++index)
        mean += cv::Point2f(outline[index % count]);
    mean /= static_cast<float>(last - first + 1);
    float xx = 0.0f, xy = 0.0f, yy = 0.0f;
    for (int index = first; index <= last; ++index) {
        const cv::Point2f offset = cv::Point2f(outline[index % count]) - mean;
        xx += offset.x * offset.x;
        xy += offset.x * offset.y;
        yy += offset.y * offset.y;
    }
    // Gives the direction of greatest spread: points along y = x have xx = yy and xy > 0, so atan2
    // returns 90 degrees and the axis lies at 45. Such an axis has no sense of its own, so the
    // tip's side decides the sign.
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);
    const cv::Point2f axis(std::cos(angle), std::sin(angle));
    return (tip - mean).dot(axis) < 0.0f ? -axis : axis;
}

} // namespace

// The results are reset before the early return, so a hull of too few points leaves no valleys and
// a mean depth of zero, not the previous region's values.
void TQHandSilhouette::findDeepDefects(const std::vector<cv::Point> &outline)
{
    m_deepDefectPoints.clear();
    m_meanDefectDepth = 0.0f;
    cv::convexHull(outline, m_hullIndices, false, false);
    m_hullPoints.clear();
    for (const int index : m_hullIndices)
        m_hullPoints.push_back(outline[index]);
    const double hullArea = cv::contourArea(m_hullPoints);
    // Spread fingers lower this ratio. A hull without area counts as fully solid, which avoids a
    // division by zero.
    m_solidity = hullArea > 0.0 ? cv::contourArea(outline) / hullArea : 1.0;
    if (m_hullIndices.size() < 4)
        return;
    try {
        cv::convexityDefects(outline, m_hullIndices, m_defects);
    } catch (const cv::Exception &) {
        // A self-touching outline can give hull indices out of order; the
        // fingers are then found without the valleys.
        m_defects.clear();
    }
    float depthSum = 0.0f;
    for (const cv::Vec4i &defect : m_defects) {
        // OpenCV gives the depth in 1/256 pixel, so 2560 means 10 pixels; with a palm radius of
        // 20, valleys under 6 are dropped. Element 2 is the outline index of the valley's deepest
        // point, so it also indexes m_distances.
        const float depth = static_cast<float>(defect[3]) / 256.0f;
        if (depth < deepDefectDepth * m_palmRadius || m_distances[defect[2]] > defectSearchRadius * m_palmRadius)
            continue;
        m_deepDefectPoints.push_back(defect[2]);
        depthSum += depth / m_palmRadius;
    }
    if (!m_deepDefectPoints.empty())
        m_meanDefectDepth = depthSum / static_cast<float>(m_deepDefectPoints.size());
}

void TQHandSilhouette::findReaches(const std::vector<cv::Point> &outline, cv::Size imageSize)
{
    m_reaches.clear();
    const int count = static_cast<int>(outline.size());
    const float threshold = reachRadius * m_palmRadius;
    const auto start = std::find_if(m_distances.begin(), m_distances.end(),
                                    [threshold](float distance) { return distance <= threshold; });
    if (start == m_distances.end())
        return;
    const int first = static_cast<int>(start - m_distances.begin());

    // The stretches beyond the palm circle, walked once round from a point
    // inside it, so none is cut in two where the outline's indices wrap.
    int runStart = -1;
    // The last step lands on the starting point again, which is inside the circle, so a run still
    // open there gets closed.
    for (int step = 1; step <= count; ++step) {
        const int unwrapped = first + step;
        const bool beyond = m_distances[unwrapped % count] > threshold;
        if (beyond && runStart < 0) {
            runStart = unwrapped;
        } else if (!beyond && runStart >= 0) {
            // Split at every valley inside: fingers that leave the palm together.
            int pieceStart = runStart;
            m_cuts.clear();
            for (const int valley : m_deepDefectPoints) {
                // Puts the valley on the walk's own scale: with 100 points and first = 90, valley
                // 5 becomes 90 + 15 = 105. Valleys on a run's end points are ignored, as they
                // would cut off a piece of a single point.
                const int valleyUnwrapped = first + (valley - first + count) % count;
                if (valleyUnwrapped > runStart && valleyUnwrapped < unwrapped - 1)
                    m_cuts.push_back(valleyUnwrapped);
            }
            std::sort(m_cuts.begin(), m_cuts.end());
            m_cuts.push_back(unwrapped - 1);
            for (const int cut : m_cuts) {
                Reach reach;
                reach.first = pieceStart;
                reach.last = cut;
                measureReach(outline, reach, imageSize);
                m_reaches.push_back(reach);
                // Neighbouring pieces share the valley point: a run 10..40 cut at 25 becomes
                // 10..25 and 25..40.
                pieceStart = cut;
            }
            runStart = -1;
        }
    }
}

// Fills in the geometry and leaves kind and slot alone. The extent comes last because settling
// moves the tip.
void TQHandSilhouette::measureReach(const std::vector<cv::Point> &outline, Reach &reach, cv::Size imageSize) const
{
    const int count = static_cast<int>(outline.size());
    const cv::Point2f firstPoint(outline[reach.first % count]);
    const cv::Point2f lastPoint(outline[reach.last % count]);
    reach.baseMiddle = 0.5f * (firstPoint + lastPoint);
    reach.baseWidth = lengthOf(lastPoint - firstPoint);
    float farthest = -1.0f;
    int tipIndex = reach.first;
    for (int index = reach.first; index <= reach.last; ++index) {
        const cv::Point &point = outline[index % count];
        reach.touchesBorder = reach.touchesBorder || point.x <= 0 || point.y <= 0 || point.x >= imageSize.width - 1
                              || point.y >= imageSize.height - 1;
        const float distance = lengthOf(cv::Point2f(point) - reach.baseMiddle);
        if (distance > farthest) {
            farthest = distance;
            tipIndex = index;
        }
    }
    reach.tip = cv::Point2f(outline[tipIndex % count]);
    reach.direction = reachPrincipalAxis(outline, reach.first, reach.last, reach.tip);

    // A reach cut at a valley on one side only has its base middle off the
    // finger's line, which moves the farthest point round the fingertip; the
    // finger's own sides near the tip give the line to settle it on.
    for (int pass = 0; pass < 2; ++pass)
        tipIndex = settleFingertip(outline, reach, tipIndex);
    reach.extent = lengthOf(reach.tip - m_palmCentre) / m_palmRadius;
}

// Follows the outline about half a palm radius to either side of the tip, but not past the reach's
// ends, and takes the line from the middle of those two points to the tip as outwards. It moves
// reach.tip and returns the matching unwrapped index, where the next pass starts.
int TQHandSilhouette::settleFingertip(const std::vector<cv::Point> &outline, Reach &reach, int tipIndex) const
{
    const int count = static_cast<int>(outline.size());
    const float back = 0.5f * m_palmRadius;
    int before = tipIndex;
    while (before > reach.first && lengthOf(cv::Point2f(outline[before % count]) - reach.tip) < back)
        --before;
    int after = tipIndex;
    while (after < reach.last && lengthOf(cv::Point2f(outline[after % count]) - reach.tip) < back)
        ++after;
    const cv::Point2f sidesMiddle = 0.5f * (cv::Point2f(outline[before % count]) + cv::Point2f(outline[after % count]));
    const cv::Point2f along = unitOf(reach.tip - sidesMiddle);
    float outermost = -1.0e9f;
    for (int index = before; index <= after; ++index)
        outermost = std::max(outermost, (cv::Point2f(outline[index % count]) - sidesMiddle).dot(along));
    // A fingertip's round end is a flat run of pixels at the top: its middle.
    cv::Point2f sum;
    float indexSum = 0.0f;
    int tied = 0;
    for (int index = before; index <= after; ++index) {
        const cv::Point2f point(outline[index % count]);
        // The outermost point passes its own test, so at least one point is counted and the
        // divisions below never meet zero.
        if ((point - sidesMiddle).dot(along) >= outermost - 0.75f) {
            sum += point;
            indexSum += static_cast<float>(index);
            ++tied;
        }
    }
    reach.tip = sum / static_cast<float>(tied);
    // The mean needs unwrapped indices: with 100 points, 98 to 101 average 99.5 and round to 100,
    // while 98, 99, 0 and 1 would average 49.5, far from the tip.
    return static_cast<int>(std::lround(indexSum / static_cast<float>(tied)));
}

// Marks at most one reach and has to run before classifyReaches, which skips a pinch; otherwise a
// ring with a wide base could be taken for the forearm.
void TQHandSilhouette::markPinch(const std::vector<std::vector<cv::Point>> &contours, int outline,
                                 const std::vector<int> &holes)
{
    // Thumb and index meeting close a ring: the largest hole beyond the
    // palm's middle, and the reach that runs round it.
    double largestArea = pinchHoleArea * m_palmRadius * m_palmRadius;
    cv::Point2f holeCentre;
    int ringHole = -1;
    bool found = false;
    for (const int hole : holes) {
        const cv::Moments moments = cv::moments(contours[hole]);
        const double area = std::abs(moments.m00);
        // The limit starts above zero, so a hole without area is dropped before its moments are
        // divided. With a palm radius of 50 it starts at about 100 square pixels, and each
        // accepted hole raises it.
        if (area < largestArea)
            continue;
        const cv::Point2f centre(static_cast<float>(moments.m10 / moments.m00),
                                 static_cast<float>(moments.m01 / moments.m00));
        if (lengthOf(centre - m_palmCentre) < pinchHoleDistance * m_palmRadius)
            continue;
        largestArea = area;
        holeCentre = centre;
        ringHole = hole;
        found = true;
    }
    if (!found)
        return;

    const cv::Point2f towardsHole = unitOf(holeCentre - m_palmCentre);
    Reach *ring = nullptr;
    // A cosine of 0.7 is about 45 degrees: a reach pointing farther aside than that does not
    // belong to the hole.
    float bestAlignment = 0.7f;
    for (Reach &reach : m_reaches) {
        const float alignment = unitOf(reach.tip - m_palmCentre).dot(towardsHole);
        if (alignment > bestAlignment && reach.extent >= reachRadius) {
            bestAlignment = alignment;
            ring = &reach;
        }
    }
    if (ring == nullptr)
        return;
    ring->kind = ReachKind::pinch;
    // The tips meet inside the ring's wall on its far side: halfway between
    // the outline's farthest point and the hole's.
    const std::vector<cv::Point> &points = contours[outline];
    const int count = static_cast<int>(points.size());
    float farthest = -1.0e9f;
    cv::Point2f outer;
    for (int index = ring->first; index <= ring->last; ++index) {
        const cv::Point2f point(points[index % count]);
        const float along = (point - m_palmCentre).dot(towardsHole);
        if (along > farthest) {
            farthest = along;
            outer = point;
        }
    }
    float holeFarthest = -1.0e9f;
    cv::Point2f inner = holeCentre;
    for (const cv::Point &holePoint : contours[ringHole]) {
        const float along = (cv::Point2f(holePoint) - m_palmCentre).dot(towardsHole);
        if (along > holeFarthest) {
            holeFarthest = along;
            inner = cv::Point2f(holePoint);
        }
    }
    // A wall from 90 to 100 pixels out puts the tip at 95 in the hole's direction. The extent is
    // worked out again because it belonged to the old tip.
    ring->tip = 0.5f * (outer + inner);
    ring->extent = lengthOf(ring->tip - m_palmCentre) / m_palmRadius;
}

// At most one reach becomes the forearm. With a palm radius of 50 the limit is 60: bases of 70, 90
// and 80 end as stub, arm and stub, the first being demoted when the second turns up. m_armReach
// is a position in m_reaches, so the list must keep its order afterwards.
void TQHandSilhouette::classifyReaches()
{
    m_armReach = -1;
    float widest = armWidth * m_palmRadius;
    for (size_t index = 0; index < m_reaches.size(); ++index) {
        Reach &reach = m_reaches[index];
        if (reach.kind == ReachKind::pinch)
            continue;
        if (reach.baseWidth > widest) {
            if (m_armReach >= 0)
                m_reaches[m_armReach].kind = ReachKind::stub;
            widest = reach.baseWidth;
            m_armReach = static_cast<int>(index);
            reach.kind = ReachKind::arm;
        } else if (reach.baseWidth > armWidth * m_palmRadius) {
            reach.kind = ReachKind::stub;
        } else if (reach.touchesBorder) {
            // Tested before the extent, since a finger that leaves the frame may show only a short
            // part of itself.
            reach.kind = ReachKind::cut;
        } else if (reach.extent >= fingerExtent) {
            reach.kind = ReachKind::finger;
        } else {
            reach.kind = ReachKind::stub;
        }
    }
}
