/*
 * Tests how a volumetric dataset changes its voxels: it either cuts a new grid out of periodic
 * input or rewrites the visible marks of the voxels it already has. Small helpers make datasets
 * whose values and positions can be worked out by hand; the tests apply an edit and read the
 * voxels back. A recording builder takes the place of the drawing side, so its list of builds
 * shows whether an edit asked for a new one and with what request. Edits that find nothing to do
 * must leave both the voxels and that list alone.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/MatrixMath.h"
#include "model/TQLatticePlane.h"
#include "platform/TQConcurrent.h"
#include "tests/support/DatasetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Lists the visible marks in storage order, where x varies slowest and z fastest, so that one
// comparison covers every voxel.
std::vector<int> visibilityOf(const TQVolumetricDataset &dataset)
{
    std::vector<int> visible;
    for (const VoxelRec &record : dataset.voxels())
        visible.push_back(record.visible);
    return visible;
}

// A 4x4x4 input grid over the whole cell (periodic, voxel size 0.25) whose
// value at (i, j, k) is its number k + 4 * (j + 4 * i).
std::shared_ptr<TQVolumetricDataset> numberedCell()
{
    std::vector<double> input(64);
    // With the index itself as the value, a swapped or badly wrapped axis gives another number:
    // (3, 0, 1) holds 49 but (1, 0, 3) holds 19.
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = double(n);
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->initWithInputData_numInputData_dataRange(std::move(input), intVectorRecMake(4, 4, 4),
                                                      rangeRecMake(0, 63));
    return dataset;
}

// Three voxels along x over the box (0..1, 0..0.5, 0..0.5): not periodic, so
// they stand at x = 0, 0.5 and 1 (the box over the count less one).
std::shared_ptr<TQVolumetricDataset> voxelRow(std::vector<VoxelRec> voxels)
{
    auto dataset = datasetWithVoxels(intVectorRecMake(3, 1, 1), std::move(voxels));
    dataset->setNumInputData(intVectorRecMake(3, 1, 1));
    dataset->setInputData({1.0, 2.0, 3.0});
    dataset->setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    dataset->setInputPlotRangeMax(vectorRecMake(1, 0.5, 0.5));
    return dataset;
}

TEST(TQVolumetricDatasetVoxelEdits, APeriodicDatasetGetsTheGridPointsOfItsPlotRange)
{
    RecordingVolumeBuilder builder;
    const auto dataset = numberedCell();
    ASSERT_TRUE(dataset->isPeriodic());
    // x: -0.25..0.5 holds the indices -1..2 (the first wrapping to 3); y:
    // 0..0.25 holds 0..1; z: 0.1..0.5 starts at the first point above 0.1.
    dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(-0.25, 0, 0.1), vectorRecMake(0.5, 0.25, 0.5));
    EXPECT_EQ(dataset->numVoxels().x, 4);
    EXPECT_EQ(dataset->numVoxels().y, 2);
    EXPECT_EQ(dataset->numVoxels().z, 2);
    ASSERT_EQ(dataset->voxels().size(), 16u);
    // The strides are the new counts, 2 on y and 2 on z, not the 4 of the input.
    const auto at = [&](int i, int j, int k) { return dataset->voxels()[size_t(k + 2 * (j + 2 * i))]; };
    // The new point (0, 0, 0) is input point (-1, 0, 1). Index -1 wraps to 3, so its value is 1 +
    // 4 * 12 = 49.
    EXPECT_EQ(at(0, 0, 0).value, float(1 + 4 * (0 + 4 * 3)));
    EXPECT_EQ(at(1, 1, 1).value, float(2 + 4 * (1 + 4 * 0)));
    // The new x index 3 is input index 2 and the new z index 1 is input index 2, so the value is 2
    // + 4 * 8 = 34.
    EXPECT_EQ(at(3, 0, 1).value, float(2 + 4 * (0 + 4 * 2)));
    for (const VoxelRec &record : dataset->voxels()) {
        EXPECT_EQ(record.visible, 1);
        EXPECT_EQ(record.selected, 0);
    }
    EXPECT_EQ(dataset->plotRangeMin().x, -0.25);
    EXPECT_EQ(dataset->plotRangeMax().z, 0.5);
    ASSERT_EQ(builder.built.size(), 1u);
    // The same address, not just equal contents: the request refers to the dataset's own voxel
    // storage.
    EXPECT_EQ(builder.built[0]->request.voxels->data(), dataset->voxels().data());
    EXPECT_TRUE(dataset->needsCompleting());

    // The same grid whatever the number of threads that fill it.
    const std::vector<VoxelRec> manyThreads(dataset->voxels().begin(), dataset->voxels().end());
    // The thread limit is static and outlives this test, so the old value is put back before the
    // results are compared.
    const int saved = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(1);
    dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(-0.25, 0, 0.1), vectorRecMake(0.5, 0.25, 0.5));
    TQConcurrent::setMaximumThreadCount(saved);
    for (size_t n = 0; n < manyThreads.size(); ++n)
        EXPECT_EQ(dataset->voxels()[n].value, manyThreads[n].value);
}

TEST(TQVolumetricDatasetVoxelEdits, APlotRangeWithoutGridPointsOrADatasetWithoutInputChangesNoVoxels)
{
    RecordingVolumeBuilder builder;
    const auto dataset = numberedCell();
    // The points 0 and 0.25 on each axis give 2 * 2 * 2 = 8 voxels, the state that the refused
    // ranges below must leave in place.
    dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(0, 0, 0), vectorRecMake(0.25, 0.25, 0.25));
    ASSERT_EQ(dataset->voxels().size(), 8u);
    const std::size_t builds = builder.built.size();
    // Between two grid points on x, or reaching past 32-bit indices: no grid.
    for (const VectorRec &max : {vectorRecMake(0.1, 1, 1), vectorRecMake(1e12, 1, 1)}) {
        // In steps of 0.25 the range 0.05..0.1 is 0.2..0.4 and holds no whole index, while 1e12 is
        // index 4e12, far past the 32-bit limit of about 2.1e9. The y and z ranges do hold points,
        // so x alone decides.
        dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(0.05, 0, 0), max);
        EXPECT_EQ(dataset->voxels().size(), 8u);
        EXPECT_EQ(builder.built.size(), builds);
    }

    auto empty = std::make_shared<TQVolumetricDataset>();
    empty->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(0, 0, 0), vectorRecMake(1, 1, 1));
    EXPECT_EQ(empty->plotRangeMax().x, 0.0) << "nothing at all without input";
    EXPECT_EQ(builder.built.size(), builds);
}

TEST(TQVolumetricDatasetVoxelEdits, ADatasetThatIsNotPeriodicShowsTheVoxelsInsideTheRangeWhereTheyAreDrawn)
{
    RecordingVolumeBuilder builder;
    const auto dataset = voxelRow({voxel(1, true, true), voxel(2, false, true), voxel(3, false)});
    // Only the last voxel, drawn at x = 1, lies in 0.9..1.
    dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(0.9, -1, -1), vectorRecMake(1, 1, 1));
    // The last voxel was hidden before, so the range turns voxels on as well as off. The first two
    // were selected and lose that mark when they are hidden.
    EXPECT_THAT(visibilityOf(*dataset), ElementsAre(0, 0, 1));
    EXPECT_FALSE(dataset->hasSelectedVoxels());
    // Voxels outside the range are hidden, not removed, which is why the next call can show the
    // first two again.
    EXPECT_EQ(dataset->numVoxels().x, 3);
    // Bounds included on both ends.
    dataset->createVoxelsFromRangeMin_toRangeMax(vectorRecMake(0, 0, 0), vectorRecMake(0.5, 0, 0));
    EXPECT_THAT(visibilityOf(*dataset), ElementsAre(1, 1, 0));
    EXPECT_EQ(builder.built.size(), 2u);
}

TEST(TQVolumetricDatasetVoxelEdits, VisibilityEditsEndWithANewDrawingSide)
{
    struct Case {
        const char *name;
        void (*edit)(TQVolumetricDataset &);
        std::vector<int> visible;
        std::vector<int> selected;
    };
    // Voxels: shown+selected, hidden+selected, shown, hidden.
    const Case cases[] = {
        {"hide selected", [](TQVolumetricDataset &d) { d.hideSelectedVoxels(); }, {0, 0, 1, 0}, {0, 0, 0, 0}},
        {"hide unselected", [](TQVolumetricDataset &d) { d.hideUnselectedVoxels(); }, {1, 0, 0, 0}, {1, 1, 0, 0}},
        // View x = 0, 2, 4, 6 (orientation 2*I); shown exactly from 2 to 4,
        // hidden voxels included, bounds included.
        {"around a point",
         [](TQVolumetricDataset &d) {
             // Unlike the two hiding edits, this one sets the mark both ways: the hidden second
             // voxel appears, the shown first one goes, and the selection stays as it was.
             d.showVoxelsAroundPoint_from_to_orientationMatrix(vectorRecMake(0, 0, 0), 2.0, 4.0,
                                                               MatrixRec(2, 0, 0, 0, 2, 0, 0, 0, 2));
         },
         {0, 1, 1, 0},
         {1, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the dataset are new for each case, so the single build counted below
        // comes from this edit alone.
        RecordingVolumeBuilder builder;
        auto dataset = datasetWithVoxels(intVectorRecMake(4, 1, 1), {voxel(1, true, true), voxel(1, false, true),
                                                                      voxel(1, true), voxel(1, false)});
        dataset->setNumInputData(intVectorRecMake(4, 1, 1));
        dataset->setInputPlotRangeMax(vectorRecMake(3, 1, 1)); // voxels at x = 0, 1, 2, 3
        c.edit(*dataset);
        EXPECT_EQ(visibilityOf(*dataset), c.visible);
        std::vector<int> selected;
        for (const VoxelRec &record : dataset->voxels())
            selected.push_back(record.selected);
        // Hiding the selected voxels also clears their selection. Hiding the others keeps it, even
        // on the selected voxel that was hidden from the start.
        EXPECT_EQ(selected, c.selected);
        ASSERT_EQ(builder.built.size(), 1u);
        EXPECT_TRUE(dataset->needsCompleting());
    }
}

// Makes a plane through a point. The identity metric and orientation leave its normal along the
// indices, so negated indices give the same plane facing the other way.
std::shared_ptr<TQLatticePlane> planeThrough(VectorRec indices, VectorRec point)
{
    auto plane = std::make_shared<TQLatticePlane>();
    plane->setIndices(indices);
    plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(
        matrixIdentity(), matrixIdentity(), vectorRecMake(0, 0, 0), vectorRecMake(1, 1, 1));
    plane->setOrthoPointOnPlane(point);
    return plane;
}

TEST(TQVolumetricDatasetVoxelEdits, TheVoxelsBetweenTwoPlanesStayShown)
{
    // Voxels at z = 0, 1/3, 2/3, 1; planes (001) at z = 0.2 and 0.8.
    auto column = [] {
        auto dataset = datasetWithVoxels(intVectorRecMake(1, 1, 4),
                                         {voxel(1, true), voxel(1, true), voxel(1, false), voxel(1, true)});
        dataset->setNumInputData(intVectorRecMake(1, 1, 4));
        dataset->setInputPlotRangeMax(vectorRecMake(0.5, 0.5, 1));
        return dataset;
    };
    const auto low = planeThrough(vectorRecMake(0, 0, 1), vectorRecMake(0, 0, 0.2));
    const auto high = planeThrough(vectorRecMake(0, 0, 1), vectorRecMake(0, 0, 0.8));
    const auto highReversed = planeThrough(vectorRecMake(0, 0, -1), vectorRecMake(0, 0, 0.8));
    // Checks the setup: the two high planes see the point z = 1 from opposite sides. Otherwise the
    // loop below could run the same case twice.
    ASSERT_GT(high->signedDistanceToPoint(vectorRecMake(0, 0, 1)), 0.0);
    ASSERT_LT(highReversed->signedDistanceToPoint(vectorRecMake(0, 0, 1)), 0.0);

    RecordingVolumeBuilder builder;
    // Parallel normals (angle 0) and opposite ones (180) select the same
    // slab; a hidden voxel inside it stays hidden.
    for (const auto &other : {high, highReversed}) {
        // The edit hides voxels in place, so each pair of planes needs a fresh column.
        const auto dataset = column();
        dataset->showVoxelsBetweenLatticePlane_andLatticePlane_orientationMatrix(low, other, matrixIdentity());
        // Both 1/3 and 2/3 lie between 0.2 and 0.8, but the voxel at 2/3 was hidden and the edit
        // does not show it.
        EXPECT_THAT(visibilityOf(*dataset), ElementsAre(0, 1, 0, 0));
    }
    EXPECT_EQ(builder.built.size(), 2u);

    // Perpendicular planes, or a missing one: nothing, not even a rebuild.
    const auto side = planeThrough(vectorRecMake(1, 0, 0), vectorRecMake(0.5, 0, 0));
    const auto dataset = column();
    dataset->showVoxelsBetweenLatticePlane_andLatticePlane_orientationMatrix(low, side, matrixIdentity());
    dataset->showVoxelsBetweenLatticePlane_andLatticePlane_orientationMatrix(low, nullptr, matrixIdentity());
    // Both refused calls worked on this one dataset, so the untouched starting marks speak for
    // both.
    EXPECT_THAT(visibilityOf(*dataset), ElementsAre(1, 1, 0, 1));
    EXPECT_EQ(builder.built.size(), 2u);
}

TEST(TQVolumetricDatasetVoxelEdits, OversamplingIsSwitchedThroughTheDrawingSide)
{
    RecordingVolumeBuilder builder;
    const auto dataset = voxelRow({voxel(1, true), voxel(2, true), voxel(3, true)});
    EXPECT_EQ(dataset->oversamplingAmount(), 0) << "no drawing side";
    dataset->setDisplayMode(DatasetDisplayModePointCloudGradient);
    dataset->setInputDataRange(rangeRecMake(0, 4));
    dataset->setThreshold(rangeRecMake(0.25, 0.5));
    dataset->createGraphicsSurface();
    EXPECT_EQ(dataset->oversamplingAmount(), 4);

    // Never completed: the new side waits for the frame to complete it.
    dataset->enableOversampling(false);
    // One build comes from createGraphicsSurface and one from the switch, which takes a new
    // drawing side instead of altering the first.
    ASSERT_EQ(builder.built.size(), 2u);
    EXPECT_FALSE(builder.built[1]->request.oversampling);
    EXPECT_TRUE(builder.built[1]->calls.isEmpty());
    EXPECT_TRUE(dataset->needsCompleting());
    // The amount has three cases here: 0 without a drawing side, 1 with a side that does not
    // oversample and 4 with one that does.
    EXPECT_EQ(dataset->oversamplingAmount(), 1);

    // Two-valued data is never oversampled, even when asked.
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->enableOversampling(true);
    EXPECT_FALSE(builder.built[2]->request.oversampling);
}

} // namespace
