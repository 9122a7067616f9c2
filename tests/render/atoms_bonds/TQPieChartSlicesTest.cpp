// The eight colour-buffer entries of a pie-chart atom, without a context.
#include "render/atoms_bonds/TQPieChartSlices.h"

#include <gtest/gtest.h>

namespace {

using Slice = TQPieChartSlices::Slice;

const ColorRec kFe(0.9, 0.4, 0.1, 1.0);
const ColorRec kNi(0.3, 0.8, 0.3, 1.0);

// Components 0 to 2 are the colour and 3 is where the slice ends, as a fraction of the turn. The
// ends are running float sums, so the comparison allows for rounding.
void expectSlice(const Slice &slice, const Slice &expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(slice[i], expected[i]) << "component " << i;
}

TEST(PieChartSlices, EachSliceEndsAtTheRunningOccupancy)
{
    const auto pie = TQPieChartSlices::forOccupants({{kFe, 0.5}, {kNi, 0.3}, {kFe, 0.2}});
    expectSlice(pie.slices[0], {0.9f, 0.4f, 0.1f, 0.5f});
    expectSlice(pie.slices[1], {0.3f, 0.8f, 0.3f, 0.8f});
    expectSlice(pie.slices[2], {0.9f, 0.4f, 0.1f, 1.0f});
    for (int j = 3; j < 8; ++j)
        expectSlice(pie.slices[j], {0, 0, 0, 0});
}

TEST(PieChartSlices, AVacancyLeavesItsLastSliceShortOfOne)
{
    // 0.6 + 0.3 ends at 0.9, and the remaining tenth belongs to no slice.
    const auto pie = TQPieChartSlices::forOccupants({{kFe, 0.6}, {kNi, 0.3}});
    EXPECT_FLOAT_EQ(pie.slices[1][3], 0.9f);
}

TEST(PieChartSlices, TheEighthSliceEndsTheTurnAndTurnsGreyBeyondEightOccupants)
{
    // Eight times 0.1 is only 0.8, yet the last entry ends at 1.0; the seventh keeps its true sum
    // of 0.7.
    std::vector<TQPieChartSlices::Occupant> eight(8, {kNi, 0.1});
    const auto full = TQPieChartSlices::forOccupants(eight);
    expectSlice(full.slices[7], {0.3f, 0.8f, 0.3f, 1.0f});
    EXPECT_FLOAT_EQ(full.slices[6][3], 0.7f);

    // The eighth entry stands for occupants eight to ten together, so it takes a neutral grey
    // instead of their shared colour.
    std::vector<TQPieChartSlices::Occupant> ten(10, {kFe, 0.1});
    const auto crowded = TQPieChartSlices::forOccupants(ten);
    expectSlice(crowded.slices[7], {0.5f, 0.5f, 0.5f, 1.0f});
    expectSlice(crowded.slices[6], {0.9f, 0.4f, 0.1f, 0.7f});
}

} // namespace
