/*
 * Checks what a dataset asks for when it builds its graphics volume, and what it does to that
 * volume afterwards. The builder is a hook on the dataset class rather than an argument, and the
 * RecordingVolumeBuilder in a test collects each volume in built, with its request and the calls
 * made on it. Work comes in two steps: createGraphicsSurface() builds the volume and marks it as
 * unfinished, then completeVolume() makes the remaining calls once. Nothing is drawn, so the
 * expectations rest on recorded data.
 */
#include "display/TQVolumetricDataset.h"

#include "tests/support/DatasetTestSupport.h"
#include "tests/support/RecordMatchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// The plot range (-1 to 2) differs from the input range (0 to 1), and the voxel counts differ from
// the input counts, so a request that mixes them up shows. The voxel values equal their positions
// in the buffer.
std::shared_ptr<TQVolumetricDataset> datasetForDrawing()
{
    auto dataset = datasetWithVoxels(intVectorRecMake(2, 1, 2),
                                     {voxel(0, true), voxel(1, true), voxel(2, false), voxel(3, true)});
    dataset->setNumInputData(intVectorRecMake(4, 4, 4));
    dataset->setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    dataset->setInputPlotRangeMax(vectorRecMake(1, 1, 1));
    dataset->setInputDataRange(rangeRecMake(-4, 2));
    dataset->setShowAbsoluteValues(true);
    dataset->setVoxelType(VoxelDataTypeDouble);
    dataset->setPlotRangeMin(vectorRecMake(-1, -1, -1));
    dataset->setPlotRangeMax(vectorRecMake(2, 2, 2));
    return dataset;
}

TEST(TQVolumetricDatasetGraphicsVolume, BuildHandsTheVolumeTheDatasetsOwnGrid)
{
    // The builder must exist before the dataset builds anything, or the build would not be
    // recorded.
    RecordingVolumeBuilder builder;
    const auto dataset = datasetForDrawing();
    dataset->createGraphicsSurface();

    ASSERT_EQ(builder.built.size(), 1u);
    const TQGraphicsVolumeRequest &request = builder.built[0]->request;
    EXPECT_EQ(request.voxels->data(), dataset->voxels().data()); // the buffer itself, not a copy
    EXPECT_THAT(request.counts, IntVectorEq(intVectorRecMake(2, 1, 2)));
    EXPECT_EQ(request.dataRange.min, 0.0); // the absolute form of (-4, 2)
    EXPECT_EQ(request.dataRange.max, 4.0);
    // The input range is a full cell, so the step is 1 / 4, the range over the count, and not 1 /
    // 3.
    EXPECT_THAT(request.voxelSize, VectorEq(vectorRecMake(0.25, 0.25, 0.25)));
    EXPECT_THAT(request.inputRangeMin, VectorEq(vectorRecMake(0, 0, 0)));
    EXPECT_THAT(request.inputRangeMax, VectorEq(vectorRecMake(1, 1, 1)));
    EXPECT_TRUE(request.periodic);
    EXPECT_TRUE(request.absoluteValues);
    EXPECT_TRUE(request.oversampling);
    EXPECT_EQ(dataset->graphicsVolume(), builder.built[0]);
    EXPECT_TRUE(dataset->needsCompleting());

    // Building again makes a second volume, and the dataset then refers to that one.
    dataset->createGraphicsSurfaceWithOversampling(false);
    EXPECT_FALSE(builder.built[1]->request.oversampling);
    EXPECT_EQ(dataset->graphicsVolume(), builder.built[1]);
}

TEST(TQVolumetricDatasetGraphicsVolume, TwoValuedDataIsNeverOversampled)
{
    RecordingVolumeBuilder builder;
    const auto dataset = datasetForDrawing();
    // The binary type overrides the argument as well: asking for oversampling with true still
    // requests none.
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->createGraphicsSurface();
    dataset->createGraphicsSurfaceWithOversampling(true);
    ASSERT_EQ(builder.built.size(), 2u);
    EXPECT_FALSE(builder.built[0]->request.oversampling);
    EXPECT_FALSE(builder.built[1]->request.oversampling);
}

TEST(TQVolumetricDatasetGraphicsVolume, AGridThatDoesNotMatchItsBufferBuildsAnEmptyVolume)
{
    RecordingVolumeBuilder builder;
    const auto dataset = datasetForDrawing();
    // The counts now promise 1000000 voxels while the buffer holds 4. The builder is still called,
    // but with an empty buffer and zero counts, so a volume cannot read past the end.
    dataset->setNumVoxels(intVectorRecMake(100, 100, 100));
    dataset->createGraphicsSurface();
    ASSERT_EQ(builder.built.size(), 1u);
    EXPECT_TRUE(builder.built[0]->request.voxels->empty());
    EXPECT_THAT(builder.built[0]->request.counts, IntVectorEq(intVectorRecMake(0, 0, 0)));
}

TEST(TQVolumetricDatasetGraphicsVolume, ReplacedVoxelsStayAliveForTheVolumeBuiltFromThem)
{
    RecordingVolumeBuilder builder;
    const auto dataset = datasetForDrawing();
    dataset->createGraphicsSurface();
    // The request shares ownership of the buffer it was built from, so setVoxels() has to put a
    // new buffer in place and not overwrite the old one. Voxel 3 therefore still reads 3 and not
    // 9.
    dataset->setVoxels({voxel(9, true), voxel(9, true), voxel(9, true), voxel(9, true)});
    const auto &oldVoxels = *builder.built[0]->request.voxels;
    ASSERT_EQ(oldVoxels.size(), 4u);
    EXPECT_EQ(oldVoxels[3].value, 3.0f);
}

TEST(TQVolumetricDatasetGraphicsVolume, CompletionRunsOncePerBuildInOrder)
{
    RecordingVolumeBuilder builder;
    const auto dataset = datasetForDrawing();
    dataset->setDisplayMode(DatasetDisplayModeIsosurfaceGradient);
    // Thresholds are fractions of the data range: over (0, 4), 0.25 gives 1 and 0.5 gives 2.
    dataset->setThreshold(rangeRecMake(0.25, 0.5));
    dataset->createGraphicsSurface();
    const auto volume = builder.built[0];

    dataset->completeVolume(nullptr);
    EXPECT_FALSE(dataset->needsCompleting());
    // The second call must add nothing; ElementsAre compares the entire call list, so a repeated
    // step would fail it.
    dataset->completeVolume(nullptr);
    EXPECT_THAT(volume->calls, ElementsAre("setCreator", "alignVolume", "pointCloud", "surface"));
    EXPECT_THAT(volume->pointCloudMin, VectorEq(vectorRecMake(-1, -1, -1)));
    EXPECT_THAT(volume->pointCloudMax, VectorEq(vectorRecMake(2, 2, 2)));
    // Threshold values over the absolute range (0, 4).
    EXPECT_EQ(volume->surfaceMin, 1.0f);
    EXPECT_EQ(volume->surfaceMax, 2.0f);

    // A new build needs completing again, and its four calls go to the new volume, which has its
    // own list.
    dataset->createGraphicsSurface();
    EXPECT_TRUE(dataset->needsCompleting());
    dataset->completeVolume(nullptr);
    EXPECT_EQ(builder.built[1]->calls.size(), 4);
}

TEST(TQVolumetricDatasetGraphicsVolume, ThresholdsAskForASurfaceOnlyWhereTheModeShowsOne)
{
    struct Case {
        int mode;
        double min, max;
        bool surface;
    };
    // Mode 3 appears twice because it depends on the thresholds: it asks for a surface when they
    // are equal, but not for 0.4 to 0.6.
    const Case cases[] = {
        {0, 0.5, 0.5, false}, {1, 0.2, 0.8, false}, {2, 0.5, 0.5, false}, {3, 0.4, 0.6, false},
        {3, 0.5, 0.5, true},  {4, 0.2, 0.8, true},  {5, 0.0, 1.0, true},  {6, 0.2, 0.8, false},
    };
    RecordingVolumeBuilder builder;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.min << ".." << c.max);
        const auto dataset = datasetForDrawing();
        dataset->setDisplayMode(c.mode);
        dataset->setThreshold(rangeRecMake(c.min, c.max));
        dataset->createGraphicsSurface();
        // The builder is shared by all cases, so the newest volume is the last one.
        const auto volume = builder.built.back();
        dataset->thresholdChanged();
        EXPECT_EQ(volume->calls.contains(QStringLiteral("surface")), c.surface);
    }
}

TEST(TQVolumetricDatasetGraphicsVolume, WithoutARendererThereIsNothingToComplete)
{
    // The hook is static and outlives this test, so the previous builder is kept and put back at
    // the end. The checks in between are EXPECTs, which do not return early; a failing ASSERT
    // would skip the restoring line.
    const TQGraphicsVolumeBuilder previous = TQVolumetricDataset::setGraphicsVolumeBuilder({});
    const auto dataset = datasetForDrawing();
    dataset->setDisplayMode(DatasetDisplayModeIsosurfaceColour);
    dataset->createGraphicsSurface();
    EXPECT_FALSE(dataset->needsCompleting());
    EXPECT_EQ(dataset->graphicsVolume(), nullptr);
    // With no volume built, both calls have to cope with a null graphicsVolume().
    dataset->completeVolume(nullptr);
    dataset->thresholdChanged();
    TQVolumetricDataset::setGraphicsVolumeBuilder(previous);
}

} // namespace
