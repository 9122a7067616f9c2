#include "handtracking/TQHandSilhouette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Signed angle in degrees from `axis` to `direction`; positive towards the
// axis turned by +90 degrees.
float fingersAngleFrom(cv::Point2f axis, cv::Point2f direction)
{
    const float cross = axis.x * direction.y - axis.y * direction.x;
    return static_cast<float>(std::atan2(cross, axis.dot(direction)) * 180.0 / M_PI);
}


} // namespace

bool TQHandSilhouette::findHandAxis()
{
    if (m_armReach >= 0) {
        m_axis = unitOf(m_palmCentre - m_reaches[m_armReach].baseMiddle);
        return lengthOf(m_axis) > 0.0f;
    }
    // A first guess: the mean direction of everything that reaches out. The
    // thumb pulls it aside; it is set straight once the thumb is known.
    cv::Point2f sum;
    for (const Reach &reach : m_reaches) {
        if (reach.kind == ReachKind::finger || reach.kind == ReachKind::cut || reach.kind == ReachKind::pinch)
            sum += unitOf(reach.tip - m_palmCentre);
    }
    if (lengthOf(sum) < 1.0e-3f)
        return false;
    m_axis = unitOf(sum);
    return true;
}

void TQHandSilhouette::findThumbSide()
{
    float thumbAngle = 0.0f;
    const bool thumbFound = identifyThumb(thumbAngle);
    if (m_armReach < 0)
        alignAxisWithFingers();
    const cv::Point2f turned(-m_axis.y, m_axis.x); // the axis turned by +90 degrees
    if (!thumbFound)
        thumbAngle = guessThumbSide(turned);
    m_acrossHand = thumbAngle > 0.0f ? -turned : turned;
}

bool TQHandSilhouette::identifyThumb(float &thumbAngle)
{
    for (Reach &reach : m_reaches) {
        if (reach.kind == ReachKind::pinch) {
            reach.slot = 1; // thumb and index together
            thumbAngle = fingersAngleFrom(m_axis, reach.tip - m_palmCentre);
            return true;
        }
    }
    // The thumb is the outermost digit, well off the axis and set apart from
    // its neighbour by a wider gap than the fingers leave.
    struct Digit {
        Reach *reach;
        float angle;
    };
    std::array<Digit, 16> digits{};
    int count = 0;
    for (Reach &reach : m_reaches) {
        if ((reach.kind == ReachKind::finger || reach.kind == ReachKind::cut) && count < 16)
            digits[count++] = Digit{&reach, fingersAngleFrom(m_axis, reach.tip - m_palmCentre)};
    }
    if (count == 0)
        return false;
    std::sort(digits.begin(), digits.begin() + count, [](const Digit &a, const Digit &b) { return a.angle < b.angle; });
    const Digit *thumb = nullptr;
    float widestGap = thumbMinimumGap;
    const auto consider = [&](const Digit &candidate, const Digit *neighbour) {
        const float gap = neighbour != nullptr ? std::abs(candidate.angle - neighbour->angle) : 180.0f;
        if (std::abs(candidate.angle) >= thumbMinimumAngle && gap >= widestGap) {
            widestGap = gap;
            thumb = &candidate;
        }
    };
    consider(digits[0], count > 1 ? &digits[1] : nullptr);
    if (count > 1)
        consider(digits[count - 1], &digits[count - 2]);
    if (thumb == nullptr)
        return false;
    thumb->reach->slot = 0;
    thumbAngle = thumb->angle;
    return true;
}

void TQHandSilhouette::alignAxisWithFingers()
{
    // Without a forearm, the straight fingers give the axis.
    cv::Point2f sum;
    for (const Reach &reach : m_reaches) {
        if (reach.kind == ReachKind::finger && reach.slot != 0)
            sum += reach.direction;
    }
    if (lengthOf(sum) > 1.0e-3f)
        m_axis = unitOf(sum);
}

float TQHandSilhouette::guessThumbSide(cv::Point2f turned) const
{
    // Fingers held out alone are the first ones (index, then middle): they
    // sit on the thumb's side of the palm.
    float offsetSum = 0.0f;
    int fingers = 0;
    for (const Reach &reach : m_reaches) {
        if (reach.kind == ReachKind::finger || reach.kind == ReachKind::cut) {
            offsetSum += (fingerBaseOnPalm(reach) - m_palmCentre).dot(turned) / m_palmRadius;
            ++fingers;
        }
    }
    const float meanOffset = fingers > 0 ? offsetSum / static_cast<float>(fingers) : 0.0f;
    if (std::abs(meanOffset) >= 0.15f)
        return meanOffset;
    // Otherwise a right hand's palm as the camera sees it: the thumb towards
    // the image's left.
    return turned.x >= 0.0f ? -1.0f : 1.0f;
}

cv::Point2f TQHandSilhouette::fingerBaseOnPalm(const Reach &reach) const
{
    // Where the finger's line meets the top of the palm, one palm radius
    // along the axis: splayed fingers cross the palm circle far apart.
    const float along = reach.direction.dot(m_axis);
    if (along <= 0.2f)
        return reach.baseMiddle;
    const float distance = (reach.tip - m_palmCentre).dot(m_axis) - m_palmRadius;
    return reach.tip - (distance / along) * reach.direction;
}

void TQHandSilhouette::assignFingerSlots()
{
    struct Candidate {
        Reach *reach;
        float offset;
    };
    std::array<Candidate, 16> fingers{};
    int count = 0;
    int freeSlots = 0b1111; // index, middle, ring, little
    for (Reach &reach : m_reaches) {
        if (reach.kind == ReachKind::pinch)
            freeSlots &= ~0b0001;
        else if ((reach.kind == ReachKind::finger || reach.kind == ReachKind::cut) && reach.slot != 0 && count < 16)
            fingers[count++] =
                Candidate{&reach, (fingerBaseOnPalm(reach) - m_palmCentre).dot(m_acrossHand) / m_palmRadius};
    }
    // More fingers than places: the shortest ones are the least certain.
    while (count > std::popcount(static_cast<unsigned>(freeSlots))) {
        auto shortest = std::min_element(fingers.begin(), fingers.begin() + count,
                                         [](const Candidate &a, const Candidate &b) {
                                             return a.reach->extent < b.reach->extent;
                                         });
        shortest->reach->kind = ReachKind::stub;
        std::copy(shortest + 1, fingers.begin() + count, shortest);
        --count;
    }
    if (count == 0)
        return;
    std::sort(fingers.begin(), fingers.begin() + count,
              [](const Candidate &a, const Candidate &b) { return a.offset < b.offset; });

    // The places, in order across the palm, that fit the fingers' bases best.
    int bestSlots = 0;
    float bestCost = std::numeric_limits<float>::max();
    for (int choice = 1; choice < 16; ++choice) {
        if ((choice & ~freeSlots) != 0 || std::popcount(static_cast<unsigned>(choice)) != count)
            continue;
        float cost = 0.0f;
        int finger = 0;
        for (int slot = 0; slot < 4; ++slot) {
            if (choice & (1 << slot))
                cost += std::abs(fingers[finger++].offset - fingerPlaces[slot]);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestSlots = choice;
        }
    }
    int finger = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (bestSlots & (1 << slot))
            fingers[finger++].reach->slot = slot + 1;
    }
}
