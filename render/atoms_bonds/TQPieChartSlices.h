#pragma once

#include "foundation/ValueRecords.h"

#include <array>
#include <vector>

// The eight slices of a pie-chart atom, one per colour buffer: red, green,
// blue of an occupant's element and w, the cumulative occupancy at which its
// slice ends. Worked out without a context.
struct TQPieChartSlices {
    static constexpr int kSliceCount = 8;
    using Slice = std::array<float, 4>;

    struct Occupant {
        ColorRec color;
        double occupancy = 0.0;
    };

    std::array<Slice, kSliceCount> slices{};

    // Occupants in list order. The eighth slice always ends at 1.0; with more
    // than eight occupants it turns grey and the rest are left out.
    static TQPieChartSlices forOccupants(const std::vector<Occupant> &occupants);
};
