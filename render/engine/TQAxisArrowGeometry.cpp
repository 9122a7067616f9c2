/*
 * Sizes the arrow of the axes triad and builds its mesh as plain numbers. The sizes feed the
 * vertices, while the index list is the same for every arrow. The two lists agree only through the
 * vertex order: three rings of 16, then three centre points, so a change to one needs the same
 * change in the other.
 */
#include "render/engine/TQAxisArrowGeometry.h"

#include <cmath>

TQAxisArrowDimensions TQAxisArrowGeometry::dimensions(double shaftLengthFactor, double widthFactor, bool showCones)
{
    TQAxisArrowDimensions arrow;
    arrow.shaftLength = float(shaftLengthFactor * 38.0);
    arrow.shaftRadius = float(widthFactor);
    arrow.coneHeight = float(kBaseConeHeight);
    arrow.coneRadius = float(5.0 * widthFactor);

    // Five times the width is below the width only for a negative factor, so other widths take the
    // second branch.
    if (arrow.coneRadius < arrow.shaftRadius) {
        arrow.coneRadius = arrow.shaftRadius;
    } else {
        arrow.coneHeight = float(widthFactor * kBaseConeHeight);
        // What the cone gains the shaft loses: at width 2 and length 1 the cone is 30.776 and the
        // shaft 22.612, still 53.388 together. At width 4 the shaft would fall below zero and is
        // held there, so the arrow is then longer than that.
        arrow.shaftLength = float(double(arrow.shaftLength) - (widthFactor - 1.0) * kBaseConeHeight);
        if (arrow.shaftLength < 0.0f)
            arrow.shaftLength = 0.0f;
    }

    if (!showCones) {
        // Half the base cone height is added whatever the width. The cone's ring and tip fall onto
        // the shaft's end, so the same index list still fits.
        arrow.shaftLength = float(double(arrow.shaftLength) + kBaseConeHeight * 0.5);
        arrow.coneRadius = arrow.shaftRadius;
        arrow.coneHeight = 0.0f;
    }
    return arrow;
}

std::vector<float> TQAxisArrowGeometry::vertices(const TQAxisArrowDimensions &arrow)
{
    // One sixteenth of a full turn in radians; the first vertex of each ring lies on +y.
    constexpr double kStep = 0.39269908169872414;
    std::vector<float> sines(kSides), cosines(kSides);
    double angle = 0.0;
    for (int k = 0; k < kSides; ++k) {
        sines[k] = std::sin(float(angle));
        cosines[k] = std::cos(float(angle));
        angle += kStep;
    }

    std::vector<float> result;
    result.reserve(kVertexCount * 3);
    const auto ring = [&](float radius, float z) {
        for (int k = 0; k < kSides; ++k)
            result.insert(result.end(), {sines[k] * radius, cosines[k] * radius, z});
    };
    ring(arrow.shaftRadius, 0.0f);
    ring(arrow.shaftRadius, arrow.shaftLength);
    ring(arrow.coneRadius, arrow.shaftLength);
    result.insert(result.end(), {0.0f, 0.0f, 0.0f});
    result.insert(result.end(), {0.0f, 0.0f, arrow.shaftLength});
    result.insert(result.end(), {0.0f, 0.0f, arrow.shaftLength + arrow.coneHeight});
    return result;
}

std::vector<std::uint32_t> TQAxisArrowGeometry::indices()
{
    constexpr std::uint32_t kBaseRing = 0;
    constexpr std::uint32_t kTopRing = 16;
    constexpr std::uint32_t kConeRing = 32;
    constexpr std::uint32_t kFoot = 48;
    constexpr std::uint32_t kShaftTop = 49;
    constexpr std::uint32_t kTip = 50;

    std::vector<std::uint32_t> result;
    result.reserve(kIndexCount);
    const auto fan = [&](std::uint32_t centre, std::uint32_t ring) {
        // The remainder closes the circle: the last triangle joins vertex 15 of the ring to vertex
        // 0.
        for (std::uint32_t k = 0; k < kSides; ++k)
            result.insert(result.end(), {centre, ring + k, ring + (k + 1) % kSides});
    };
    fan(kFoot, kBaseRing);
    fan(kShaftTop, kConeRing);
    fan(kTip, kConeRing);
    // This stops one side short, because kTopRing + k + 1 at k = 15 would be 32, the first vertex
    // of the cone's ring. The two triangles after the loop close that side, and bring the count to
    // 144 + 90 + 6 = 240.
    for (std::uint32_t k = 0; k + 1 < kSides; ++k) {
        result.insert(result.end(), {kBaseRing + k, kTopRing + k, kTopRing + k + 1});
        result.insert(result.end(), {kBaseRing + k, kTopRing + k + 1, kBaseRing + k + 1});
    }
    result.insert(result.end(), {15, 16, 0});
    result.insert(result.end(), {15, 31, 16});
    return result;
}
