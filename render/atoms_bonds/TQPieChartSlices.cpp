/*
 * Turns occupants into cumulative slice ends: occupancies 0.5 and 0.3 give ends 0.5 and 0.8, and
 * the slots after them stay all zero.
 */
#include "render/atoms_bonds/TQPieChartSlices.h"

#include <algorithm>

TQPieChartSlices TQPieChartSlices::forOccupants(const std::vector<Occupant> &occupants)
{
    TQPieChartSlices pie;
    const auto count = std::min<std::size_t>(occupants.size(), kSliceCount);
    float runningSum = 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        const Occupant &occupant = occupants[j];
        const bool last = j + 1 == kSliceCount;
        const float end = last ? 1.0f : runningSum + float(occupant.occupancy);
        pie.slices[j] = {float(occupant.color.red), float(occupant.color.green), float(occupant.color.blue), end};
        runningSum += float(occupant.occupancy);
    }
    // Overwrites the eighth occupant's colour as well, so nine occupants leave just the first
    // seven with their own.
    if (occupants.size() > std::size_t(kSliceCount))
        pie.slices[kSliceCount - 1] = {0.5f, 0.5f, 0.5f, 1.0f};
    return pie;
}
