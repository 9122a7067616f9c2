/*
 * Pins down the arithmetic that ties grid numbers, positions and values together in a volumetric
 * dataset. Two grids are involved: the input grid holds raw values, and its counts and range fix
 * the step and origin; the voxel grid holds records with visible and selected flags. Numbers run
 * with z fastest unless a call says otherwise, so number = k + nz·(j + ny·i). Counts and buffers
 * are set separately, and several tests make them disagree on purpose, expecting the result of an
 * empty grid.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/MatrixMath.h"
#include "model/TQLatticePlane.h"
#include "tests/support/DatasetTestSupport.h"
#include "tests/support/RecordMatchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(TQVolumetricDatasetGrid, PeriodicGridStepsOverTheCountAndStartsAtThePlotRange)
{
    TQVolumetricDataset dataset;
    // Ten samples over the full cell 0 to 1 are periodic: the sample at 1 would repeat the one at
    // 0, so there are ten steps of 0.1.
    dataset.setNumInputData(intVectorRecMake(10, 10, 10));
    dataset.setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    dataset.setInputPlotRangeMax(vectorRecMake(1, 1, 1));
    dataset.setPlotRangeMin(vectorRecMake(-0.5, 0.25, 1));
    EXPECT_TRUE(dataset.isPeriodic());
    EXPECT_THAT(dataset.voxelSize(), VectorNear(vectorRecMake(0.1, 0.1, 0.1), 1e-15));
    EXPECT_THAT(dataset.voxelOrigin(), VectorEq(vectorRecMake(-0.5, 0.25, 1)));

    // The same ten samples from 0 to 0.9 include both ends, so nine steps share the range and the
    // step is again 0.1. The origin now comes from the input range and no longer from the plot
    // range.
    dataset.setInputPlotRangeMax(vectorRecMake(0.9, 0.9, 0.9));
    EXPECT_FALSE(dataset.isPeriodic());
    EXPECT_THAT(dataset.voxelSize(), VectorNear(vectorRecMake(0.1, 0.1, 0.1), 1e-15));
    EXPECT_THAT(dataset.voxelOrigin(), VectorEq(vectorRecMake(0, 0, 0)));

    // An axis without a step has size 0 rather than a division by zero.
    dataset.setNumInputData(intVectorRecMake(1, 10, 0));
    EXPECT_THAT(dataset.voxelSize(), VectorNear(vectorRecMake(0, 0.1, 0), 1e-15));
}

TEST(TQVolumetricDatasetGrid, VoxelNumberOfAPoint)
{
    struct Case {
        const char *name;
        VectorRec point;
        IntVectorRec counts;
        VectorRec rangeMin, rangeMax;
        int32_t number;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A range of 0 to 1 is a cell and wraps; the other ranges are boxes and clamp. In the box 0 to
    // 2 the corner 2 would give index 4 and is held at 3, so the number is 3 + 4·(3 + 4·3) = 63.
    // An axis without width gives index 0. NaN gives 0 in both, but infinity gives 0 in a cell,
    // where it has no wrapped position, and the nearest end in a box: -inf gives 0 and inf gives
    // 3.
    const Case cases[] = {
        // Wraps to (0, 0, 0.75): indices (0, 0, 3).
        {"wrapped into the cell", {1.0, 0.0, -0.25}, {4, 4, 4}, {0, 0, 0}, {1, 1, 1}, 3},
        // Clamps to indices (3, 0, 2): 2 + 4 * (0 + 4 * 3).
        {"clamped into the box", {5, -1, 1}, {4, 4, 4}, {0, 0, 0}, {2, 2, 2}, 50},
        {"upper corner of the box", {2, 2, 2}, {4, 4, 4}, {0, 0, 0}, {2, 2, 2}, 63},
        {"flat box", {0.5, 0.5, 0.5}, {4, 4, 4}, {0.5, 0, 0}, {0.5, 1, 1}, 2 + 4 * 2},
        {"not a number in the cell", {nan, 0.5, inf}, {4, 4, 4}, {0, 0, 0}, {1, 1, 1}, 4 * 2},
        {"not a number in a box", {nan, -inf, inf}, {4, 4, 4}, {0, 0, 0}, {2, 2, 2}, 3},
        {"empty grid", {0.5, 0.5, 0.5}, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQVolumetricDataset::voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(
                      c.point, c.counts, c.rangeMin, c.rangeMax),
                  c.number);
    }
}

TEST(TQVolumetricDatasetGrid, IndicesAndPointOfAVoxelNumber)
{
    // Three different roles for the counts 2, 2 and 3 show which axis is divided first. With z
    // fastest, 6 = 0 + 3·(0 + 2·1) is (1, 0, 0) and 11 = 2 + 3·(1 + 2·1) is (1, 1, 2).
    const IntVectorRec counts(2, 2, 3);
    EXPECT_THAT(TQVolumetricDataset::indicesForVoxelNumber_numVoxels(6, counts), IntVectorEq(intVectorRecMake(1, 0, 0)));
    EXPECT_THAT(TQVolumetricDataset::indicesForVoxelNumber_numVoxels(11, counts), IntVectorEq(intVectorRecMake(1, 1, 2)));
    // x fastest: 11 = i + 2 * (j + 2 * k) with (1, 1, 2).
    EXPECT_THAT(TQVolumetricDataset::indicesForVoxelNumber_numVoxels_zFastest(11, counts, false),
                IntVectorEq(intVectorRecMake(1, 1, 2)));
    // 5 = 1 + 2·(0 + 2·1), so i = 1, j = 0 and k = 1.
    EXPECT_THAT(TQVolumetricDataset::indicesForVoxelNumber_numVoxels_zFastest(5, counts, false),
                IntVectorEq(intVectorRecMake(1, 0, 1)));
    // A zero count gives all zero indices, where dividing by it would be undefined.
    EXPECT_THAT(TQVolumetricDataset::indicesForVoxelNumber_numVoxels(5, intVectorRecMake(0, 2, 3)),
                IntVectorEq(intVectorRecMake(0, 0, 0)));

    // The point is min + index / count · (max - min), so the last index stays short of the
    // maximum. For voxel 11 in the next check this gives 1 + 1/2·1, 1 + 1/2·2 and 1 + 2/3·3.
    EXPECT_THAT(TQVolumetricDataset::pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(
                    6, counts, vectorRecMake(0, 0, 0), vectorRecMake(1, 1, 1)),
                VectorEq(vectorRecMake(0.5, 0, 0)));
    EXPECT_THAT(TQVolumetricDataset::pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(
                    11, counts, vectorRecMake(1, 1, 1), vectorRecMake(2, 3, 4)),
                VectorEq(vectorRecMake(1.5, 2, 3)));

    TQVolumetricDataset dataset;
    // No voxels are set: these index helpers depend on the counts alone.
    dataset.setNumVoxels(counts);
    EXPECT_EQ(dataset.voxelNumberForIndices(1, 1, 2), 11);
    EXPECT_TRUE(dataset.indicesAreValid(1, 1, 2));
    // Valid indices run from 0 up to, but not including, the count, so 2 is already outside on x.
    EXPECT_FALSE(dataset.indicesAreValid(2, 0, 0));
    EXPECT_FALSE(dataset.indicesAreValid(0, 0, -1));
}

TEST(TQVolumetricDatasetGrid, InputValueAtAPoint)
{
    // Each value is 10 plus its number, so a result shows directly which element was read. The
    // point (0.75, 0.25, 0.6) has indices (1, 0, 1), number 5 and value 15.
    auto dataset = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        {10, 11, 12, 13, 14, 15, 16, 17}, intVectorRecMake(2, 2, 2), rangeRecMake(10, 17));
    dataset->setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    dataset->setInputPlotRangeMax(vectorRecMake(1, 1, 1));
    EXPECT_EQ(dataset->inputValueAtPoint(vectorRecMake(0.75, 0.25, 0.6)), 15.0);
    // The point wraps to (0.75, 0.25, 0.1), which has indices (1, 0, 0), number 4 and value 14.
    EXPECT_EQ(dataset->inputValueAtPoint(vectorRecMake(-0.25, 1.25, 0.1)), 14.0);

    // A grid that does not match its buffer reads as empty.
    dataset->setNumInputData(intVectorRecMake(4, 4, 4));
    EXPECT_EQ(dataset->inputValueAtPoint(vectorRecMake(0.9, 0.9, 0.9)), 0.0);
}

TEST(TQVolumetricDatasetGrid, AbsoluteRangesAndThresholdValues)
{
    struct Case {
        double a, b, min, max;
    };
    // A negative first argument gives a lower bound of 0, even for -5 to -1, where no magnitude is
    // below 1. Otherwise the first argument is kept. The upper bound is the larger magnitude of
    // the two.
    for (const Case &c : {Case{-3, 2, 0, 3}, Case{1, 4, 1, 4}, Case{-5, -1, 0, 5}, Case{4, -6, 4, 6}}) {
        const RangeRec range = TQVolumetricDataset::absoluteRangeWithInputRange(c.a, c.b);
        EXPECT_EQ(range.min, c.min) << c.a << ", " << c.b;
        EXPECT_EQ(range.max, c.max) << c.a << ", " << c.b;
    }

    TQVolumetricDataset dataset;
    dataset.setInputDataRange(rangeRecMake(-2, 6));
    dataset.setThreshold(rangeRecMake(0.5, 1.0));
    // The raw value is min + fraction · width: -2 + 0.5·8 = 2. With absolute values the range
    // becomes 0 to 6, so the same stored fraction gives 3 below.
    EXPECT_EQ(dataset.minInputRaw(), 2.0);
    dataset.setShowAbsoluteValues(true);
    EXPECT_EQ(dataset.adjustedInputDataRange().min, 0.0);
    EXPECT_EQ(dataset.adjustedInputDataRange().max, 6.0);
    EXPECT_EQ(dataset.minInputRaw(), 3.0);
    EXPECT_EQ(dataset.maxInputRaw(), 6.0);
    EXPECT_EQ(dataset.minRawValue(), 0.0);
    EXPECT_EQ(dataset.maxRawValue(), 6.0);

    // The setter goes the other way and stores a fraction: 1.5 / 6 = 0.25, and for the maximum 4.5
    // / 6 = 0.75.
    dataset.setMinInputRaw(1.5);
    EXPECT_EQ(dataset.minInput(), 0.25);
    dataset.setMaxInputRaw(4.5);
    EXPECT_EQ(dataset.maxInput(), 0.75);
    // setMinInput() takes the fraction itself and writes the same threshold that the raw setter
    // does.
    dataset.setMinInput(0.1);
    EXPECT_EQ(dataset.threshold().min, 0.1);

    // A range without width gives fraction 0 instead of dividing by zero.
    dataset.setInputDataRange(rangeRecMake(2, 2));
    dataset.setMaxInputRaw(5);
    EXPECT_EQ(dataset.maxInput(), 0.0);
}

// A 3 x 1 x 2 grid over the box (0,0,0)..(1,1,1) with input counts 3 x 1 x 2
// that is not periodic: voxel (i, 0, k) stands at (i/2, 0, k).
std::shared_ptr<TQVolumetricDataset> extentDataset(std::vector<VoxelRec> voxels)
{
    auto dataset = datasetWithVoxels(intVectorRecMake(3, 1, 2), std::move(voxels));
    dataset->setNumInputData(intVectorRecMake(3, 1, 2));
    dataset->setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    // This range is not periodic, so the steps are 1 / (3 - 1) = 0.5 on x and 1.5 / (2 - 1) = 1.5
    // on z. With a single sample, y has step 0.
    dataset->setInputPlotRangeMax(vectorRecMake(1, 1, 1.5));
    return dataset;
}

TEST(TQVolumetricDatasetGrid, ExtentQueriesSeeOnlyVisibleVoxels)
{
    // Visible: (0,0,0) at (0,0,0); (1,0,1) at (0.5,0,1.5); (2,0,0) at (1,0,0).
    const auto dataset = extentDataset({voxel(1, true), voxel(1, false), voxel(1, false), voxel(1, true),
                                        voxel(1, true), voxel(1, false)});
    // The matrix doubles x and turns z around, so results in view space cannot be confused with
    // cell positions.
    const MatrixRec scale(2, 0, 0, 0, 1, 0, 0, 0, -1);

    // The count starts at a value no count can have, which shows that the call wrote it.
    int64_t count = -1;
    // The view points are (0, 0, 0), (1, 0, -1.5) and (2, 0, 0). Their mean is x = 3/3 = 1 and z =
    // -1.5/3 = -0.5.
    EXPECT_THAT(dataset->centreOfGravityForOrientationMatrix_count(scale, count),
                VectorNear(vectorRecMake(1, 0, -0.5), 1e-15));
    EXPECT_EQ(count, 3);

    // From (1, 0, -0.5) the farthest view point is (1, 0, -1.5) or (0 or 2, 0, 0).
    EXPECT_DOUBLE_EQ(dataset->maxDistanceFromPoint_orientationMatrix(vectorRecMake(1, 0, -0.5), scale),
                     std::sqrt(1.25));

    RangeRec x, y, z;
    // The ranges are filled through references and hold view coordinates. Since z is turned
    // around, the voxel at 1.5 supplies the minimum and the one at 0 the maximum.
    ASSERT_TRUE(dataset->foundVisibleVoxelsInXRange_yRange_zRange_orientationMatrix(x, y, z, scale));
    EXPECT_EQ(x.min, 0.0);
    EXPECT_EQ(x.max, 2.0);
    EXPECT_EQ(z.min, -1.5);
    EXPECT_EQ(z.max, 0.0);
    EXPECT_EQ(y.min, 0.0);
    EXPECT_EQ(y.max, 0.0);
}

TEST(TQVolumetricDatasetGrid, ExtentQueriesWithoutVisibleVoxels)
{
    // These voxels are selected but hidden, which separates the extent queries from the selection
    // query further down.
    const auto hidden = extentDataset(std::vector<VoxelRec>(6, voxel(1, false, true)));
    // Dimensions that do not match the buffer, and a zero dimension.
    const auto mismatched = datasetWithVoxels(intVectorRecMake(4, 4, 4), {voxel(1, true, true)});
    const auto flat = datasetWithVoxels(intVectorRecMake(0, 4, 4), {voxel(1, true, true)});
    const MatrixRec identity = matrixIdentity();
    for (const auto &dataset : {hidden, mismatched, flat}) {
        // Without a visible voxel the count keeps what the caller put there, while the three
        // ranges below are overwritten with 0 to 0. A caller must therefore initialise the count
        // itself.
        int64_t count = 17;
        EXPECT_THAT(dataset->centreOfGravityForOrientationMatrix_count(identity, count),
                    VectorEq(vectorRecMake(0, 0, 0)));
        EXPECT_EQ(count, 17);
        EXPECT_EQ(dataset->maxDistanceFromPoint_orientationMatrix(vectorRecMake(5, 5, 5), identity), 0.0);
        RangeRec x = rangeRecMake(3, 4), y = rangeRecMake(3, 4), z = rangeRecMake(3, 4);
        EXPECT_FALSE(dataset->foundVisibleVoxelsInXRange_yRange_zRange_orientationMatrix(x, y, z, identity));
        for (const RangeRec &range : {x, y, z}) {
            EXPECT_EQ(range.min, 0.0);
            EXPECT_EQ(range.max, 0.0);
        }
    }
    // Hidden voxels count as selected here, but a grid that does not match its buffer reports no
    // selection, even though its one voxel is flagged.
    EXPECT_TRUE(hidden->hasSelectedVoxels());
    EXPECT_FALSE(mismatched->hasSelectedVoxels());
    EXPECT_FALSE(flat->hasSelectedVoxels());
}

// Lists the flags in buffer order, so position n in an expectation is voxel number n.
std::vector<int> selectionOf(const TQVolumetricDataset &dataset)
{
    std::vector<int> selected;
    for (const VoxelRec &record : dataset.voxels())
        selected.push_back(record.selected);
    return selected;
}

TEST(TQVolumetricDatasetGrid, SelectionEdits)
{
    const auto dataset = extentDataset({voxel(1, true, true), voxel(1, false), voxel(1, true, true),
                                        voxel(1, true), voxel(1, false), voxel(1, false)});
    // Inverting covers hidden voxels too: numbers 1, 4 and 5 are hidden and end up selected.
    dataset->invertSelection();
    EXPECT_THAT(selectionOf(*dataset), ElementsAre(0, 1, 0, 1, 1, 1));
    dataset->deselectAllVoxels();
    EXPECT_FALSE(dataset->hasSelectedVoxels());
}

TEST(TQVolumetricDatasetGrid, SelectionAboveALatticePlaneEndsWithTheSmallerSide)
{
    // The (001) plane through the middle of the unit cell.
    auto plane = std::make_shared<TQLatticePlane>();
    plane->setIndices(vectorRecMake(0, 0, 1));
    plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(
        matrixIdentity(), matrixIdentity(), vectorRecMake(0, 0, 0), vectorRecMake(1, 1, 1));
    // The plane is moved to height 0.5 once its indices have been applied.
    plane->setOrthoPointOnPlane(vectorRecMake(0.5, 0.5, 0.5));
    // The test first makes sure that positive distance means larger z; otherwise the expected
    // selections below would be the wrong way round.
    ASSERT_GT(plane->signedDistanceToPoint(vectorRecMake(0.5, 0.5, 0.9)), 0.0);
    ASSERT_LT(plane->signedDistanceToPoint(vectorRecMake(0.5, 0.5, 0.1)), 0.0);

    // Voxels at z = 0, 1/3, 2/3 and 1.
    auto column = [](std::vector<VoxelRec> voxels) {
        auto dataset = datasetWithVoxels(intVectorRecMake(1, 1, 4), std::move(voxels));
        dataset->setNumInputData(intVectorRecMake(1, 1, 4));
        // The range stops at 0.5 on x and y, so it is not a full cell and z steps by 1 / (4 - 1).
        // A periodic grid would step by 1/4 and put the voxels elsewhere.
        dataset->setInputPlotRangeMax(vectorRecMake(0.5, 0.5, 1));
        return dataset;
    };
    // Voxel 0 starts out selected to show that a visible voxel below the plane is cleared. Two
    // voxels lie on each side, and a tie does not turn the selection over.
    const auto balanced = column({voxel(1, true, true), voxel(1, true), voxel(1, true), voxel(1, true)});
    balanced->selectVoxelsAbovePlane_orientationMatrix(plane, matrixIdentity());
    EXPECT_THAT(selectionOf(*balanced), ElementsAre(0, 0, 1, 1));

    // One visible voxel below, two above: the selection turns over, hidden
    // voxels included.
    const auto topHeavy = column({voxel(1, false), voxel(1, true, true), voxel(1, true), voxel(1, true)});
    // Only visible voxels are counted, one below against two above. The first step selects 2 and
    // 3, and turning over then flips all four, which is how hidden voxel 0 gets selected.
    topHeavy->selectVoxelsAbovePlane_orientationMatrix(plane, matrixIdentity());
    EXPECT_THAT(selectionOf(*topHeavy), ElementsAre(1, 1, 0, 0));

    // The orientation places the voxels before they are compared.
    const auto flipped = column({voxel(1, true), voxel(1, true), voxel(1, true), voxel(1, false, true)});
    flipped->selectVoxelsAbovePlane_orientationMatrix(plane, MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, -1));
    // Every view z is at or below 0: none above, so nothing turns over.
    EXPECT_THAT(selectionOf(*flipped), ElementsAre(0, 0, 0, 1));

    // A null plane leaves the selection as it was.
    flipped->selectVoxelsAbovePlane_orientationMatrix(nullptr, matrixIdentity());
    EXPECT_THAT(selectionOf(*flipped), ElementsAre(0, 0, 0, 1));
}

TEST(TQVolumetricDatasetGrid, ResamplingIsLinearAndWrapsAtTheAxisEnd)
{
    auto dataset = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        {0, 1, 2, 3}, intVectorRecMake(1, 1, 4), rangeRecMake(0, 3));
    // New index t reads old position t/2; the last one lies between 3 and the
    // wrapped first value 0.
    EXPECT_THAT(*dataset->resampleInputWithDimensions(1, 1, 8),
                ElementsAreArray({0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 1.5}));
    // Shrinking reads positions 0 and 2 directly; the values between them are skipped, not
    // averaged in.
    EXPECT_THAT(*dataset->resampleInputWithDimensions(1, 1, 2), ElementsAreArray({0.0, 2.0}));
    // Unchanged dimensions copy the values.
    EXPECT_EQ(*dataset->resampleInputWithDimensions(1, 1, 4), dataset->inputData());

    // Separable passes over x, then z: (2, 1, 2) values [[0, 10], [20, 30]]
    // doubled on both axes.
    auto square = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        {0, 10, 20, 30}, intVectorRecMake(2, 1, 2), rangeRecMake(0, 30));
    // The result is z fastest like the input, so every four values form one row of constant i.
    const std::optional<std::vector<double>> doubled = square->resampleInputWithDimensions(4, 1, 4);
    ASSERT_TRUE(doubled.has_value());
    ASSERT_EQ(doubled->size(), 16u);
    // Row i = 1 lies halfway between rows 0 and 1: (10, 20), resampled along z
    // to 10, 15, 20 and, wrapping, 15.
    EXPECT_THAT(std::vector<double>(doubled->begin() + 4, doubled->begin() + 8),
                ElementsAreArray({10.0, 15.0, 20.0, 15.0}));
    // Row i = 3 lies halfway between row 1 and the wrapped row 0: (10, 20) again.
    EXPECT_THAT(std::vector<double>(doubled->begin() + 12, doubled->end()),
                ElementsAreArray({10.0, 15.0, 20.0, 15.0}));
    // Row i = 2 falls exactly on old row 1, (20, 30), so only the z pass interpolates: 20, 25, 30
    // and, wrapping, 25.
    EXPECT_THAT(std::vector<double>(doubled->begin() + 8, doubled->begin() + 12),
                ElementsAreArray({20.0, 25.0, 30.0, 25.0}));

    // Dimensions of zero or less give an empty optional rather than an empty grid.
    EXPECT_FALSE(dataset->resampleInputWithDimensions(0, 1, 4).has_value());
    EXPECT_FALSE(dataset->resampleInputWithDimensions(1, -1, 4).has_value());
    // The grid after the x pass would be 10^5 x 10^4 x 4 points.
    auto wide = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        std::vector<double>(10000 * 4), intVectorRecMake(1, 10000, 4), rangeRecMake(0, 0));
    // The final grid would have just 400000 points, but the x pass comes first and would need
    // 4·10^9. The limit has to apply to the grids in between as well. The input matches its
    // counts, so size is the only ground for refusal.
    EXPECT_FALSE(wide->resampleInputWithDimensions(100000, 1, 4).has_value());
    // Without a consistent input grid there is nothing to resample.
    dataset->setNumInputData(intVectorRecMake(2, 2, 2));
    // The counts ask for 8 values while the buffer holds 4.
    EXPECT_FALSE(dataset->resampleInputWithDimensions(1, 1, 8).has_value());
}

TEST(TQVolumetricDatasetGrid, VoxelTypeFollowsTwoValuedInput)
{
    auto binary = TQVolumetricDataset::createWithInputData_numInputData_dataRange({0, 1, 1, 0},
                                                                                  intVectorRecMake(1, 2, 2), {});
    // The type is taken from the values themselves, which are all 0 or 1.
    binary->verifyVoxelType();
    EXPECT_EQ(binary->voxelType(), VoxelDataTypeBinary);

    // A single 0.5 is enough to keep the data from being two-valued.
    auto general = TQVolumetricDataset::createWithInputData_numInputData_dataRange({0, 1, 0.5, 0},
                                                                                   intVectorRecMake(1, 2, 2), {});
    general->verifyVoxelType();
    EXPECT_EQ(general->voxelType(), VoxelDataTypeDouble);

    // Without any values there is nothing that contradicts two-valued data, yet the type must stay
    // double.
    auto empty = TQVolumetricDataset::create();
    empty->verifyVoxelType();
    EXPECT_EQ(empty->voxelType(), VoxelDataTypeDouble);
}

} // namespace
