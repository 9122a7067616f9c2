/*
 * Turns a zoom level into ruler divisions and then into tick positions, with no painter involved.
 * rulerDivisionsForScale_width picks a major interval and a minor count from a fixed table. Its
 * result is passed to rulerTicksFromStart_right_scale_divisions_labelFactor, which walks outwards
 * from the zero mark and emits ticks in points. Neither function keeps state, so equal arguments
 * give equal ticks.
 */
#include "view/TQRulerViewTicks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

struct RulerDivisionRow {
    float major;
    std::array<float, 3> minorSteps;
    int minorCount;
};

// Each major interval with its candidate minor steps, in increasing order.
constexpr std::array<RulerDivisionRow, 16> kRulerDivisionTable{{
    {0.1f, {0.01f, 0.02f, 0.05f}, 3},
    {0.2f, {0.05f, 0.1f}, 2},
    {0.5f, {0.1f, 0.25f}, 2},
    {1.0f, {0.1f, 0.2f, 0.5f}, 3},
    {2.0f, {0.25f, 0.5f, 1.0f}, 3},
    {5.0f, {1.0f}, 1},
    {10.0f, {1.0f, 2.0f, 5.0f}, 3},
    {20.0f, {2.0f, 5.0f, 10.0f}, 3},
    {25.0f, {5.0f}, 1},
    {50.0f, {5.0f, 10.0f, 25.0f}, 3},
    {100.0f, {10.0f, 20.0f, 50.0f}, 3},
    {200.0f, {20.0f, 50.0f, 100.0f}, 3},
    {250.0f, {50.0f}, 1},
    {500.0f, {50.0f, 100.0f, 250.0f}, 3},
    {1000.0f, {100.0f, 200.0f, 500.0f}, 3},
    {2000.0f, {200.0f, 500.0f, 1000.0f}, 3},
}};

// The wanted spacing of major ticks in points, divided by the scale to get the wanted interval.
constexpr double kRulerMajorSpacing = 75.0;
constexpr double kRulerMinorSpacingFraction = 0.125;
constexpr double kRulerTicksLabelledScale = 0.02;
// Below this spacing in points the ticks would merge into a band of hundreds
// of thousands of strokes: none are laid out.
constexpr double kRulerNarrowestMajorSpacing = 1.0;

} // namespace

std::optional<TQRulerDivisions> rulerDivisionsForScale_width(double scale, double width)
{
    // The negated comparisons also turn away NaN, which fails every ordered comparison.
    if (!(width > 0.0) || !(float(scale) >= 0.01f))
        return std::nullopt;
    const double wanted = kRulerMajorSpacing / scale;
    const RulerDivisionRow *row = &kRulerDivisionTable.back();
    // The rows rise by major interval, so the first one wide enough is the smallest that fits.
    // Scale 50 wants 75 / 50 = 1.5 and gets the row of 2. A wish beyond 2000 keeps the last row.
    for (const RulerDivisionRow &candidate : kRulerDivisionTable) {
        if (double(candidate.major) >= wanted) {
            row = &candidate;
            break;
        }
    }
    TQRulerDivisions divisions;
    divisions.tickLabelInterval = double(row->major);
    divisions.numMinorTicks = 1;
    // A count below an eighth of the major spacing keeps minor ticks more than 8 points apart. At
    // scale 50 and interval 2 the limit is 100 * 0.125 = 12.5, so 8 divisions pass, 12.5 points
    // each.
    const double limit = std::trunc(scale * double(row->major)) * kRulerMinorSpacingFraction;
    for (int i = 0; i < row->minorCount; ++i) {
        const float count = row->major / row->minorSteps[size_t(i)];
        if (double(count) > double(divisions.numMinorTicks) && double(count) < limit)
            divisions.numMinorTicks = int(count);
    }
    return divisions;
}

std::vector<TQRulerTick> rulerTicksFromStart_right_scale_divisions_labelFactor(double start, double right,
                                                                                double scale,
                                                                                const TQRulerDivisions &divisions,
                                                                                double labelFactor)
{
    std::vector<TQRulerTick> ticks;
    const double interval = divisions.tickLabelInterval;
    const int count = std::max(1, divisions.numMinorTicks);
    // The loop below ends only when x reaches the right edge, so interval and scale must make x
    // grow.
    if (!(interval > 0.0) || !(scale * interval >= kRulerNarrowestMajorSpacing))
        return ticks;
    const char *format = float(interval) < 0.5f ? "%.1f" : "%.0f";
    double position = 0.0;
    for (;;) {
        for (int i = 1; i <= count; ++i) {
            position += interval / count;
            const double dx = scale * position;
            const double x = start + dx;
            if (x >= right)
                return ticks;
            TQRulerTick tick;
            tick.x = x;
            if (i < count) {
                // Only an even count has a tick exactly halfway: with 10 divisions the fifth is
                // half height, with 5 none is.
                tick.heightFraction = count % 2 == 0 && i == count / 2 ? 0.5 : 0.25;
            } else {
                tick.heightFraction = 1.0;
                if (scale > kRulerTicksLabelledScale)
                    tick.label = QString::asprintf(format, position * labelFactor);
            }
            ticks.push_back(tick);
            // The mirrored tick keeps height and label, so distances read the same on both sides.
            if (start > 0.0) {
                tick.x = start - dx;
                ticks.push_back(tick);
            }
        }
    }
}
