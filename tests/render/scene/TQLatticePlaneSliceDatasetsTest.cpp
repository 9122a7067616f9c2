// Which datasets a structure's lattice planes show as volume slices.
#include "../TQRenderTestSupport.h"

#include "display/TQVolumetricDataset.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "structure/TQCrystal.h"

#include <gtest/gtest.h>

namespace {

// The dataset gets no voxels or input data: the cases below differ only in display mode,
// visibility and threshold range.
std::shared_ptr<TQVolumetricDataset> projectedDataset(int mode, bool visible, double low, double high)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->setDisplayMode(mode);
    dataset->setVisible(visible);
    dataset->setThreshold(RangeRec{low, high});
    return dataset;
}

TEST(LatticePlaneSliceDatasets, ProjectedVisibleDatasetsSplitByTheirThresholdRange)
{
    ScopedUserDefaults defaults;
    auto volumes = TQGraphicsVolumeManager::create();
    auto crystal = TQCrystal::create();
    std::vector<std::shared_ptr<TQVolumetricDataset>> slices;
    std::vector<std::shared_ptr<TQVolumetricDataset>> flat;
    // Nothing has been drawn for the crystal yet, so there is nothing to report; a null volume
    // manager must give the same false answer.
    EXPECT_FALSE(TQGraphicsLatticePlaneManager::sliceDatasets_forStructure_slices_flat(volumes.get(), *crystal,
                                                                                        &slices, &flat));
    EXPECT_FALSE(
        TQGraphicsLatticePlaneManager::sliceDatasets_forStructure_slices_flat(nullptr, *crystal, &slices, &flat));

    // The two differ only in threshold width: 0.2 to 0.8 is a range and belongs in slices, while
    // 0.5 to 0.5 is a single value and belongs in flat.
    const auto sliced = projectedDataset(3, true, 0.2, 0.8);
    const auto level = projectedDataset(3, true, 0.5, 0.5);
    // The hidden dataset and the one in mode 4 go in first and must turn up in neither list.
    volumes->drawVolumetricDataset_forStructure(projectedDataset(3, false, 0.2, 0.8), *crystal);
    volumes->drawVolumetricDataset_forStructure(projectedDataset(4, true, 0.2, 0.8), *crystal);
    volumes->drawVolumetricDataset_forStructure(sliced, *crystal);
    volumes->drawVolumetricDataset_forStructure(level, *crystal);
    ASSERT_TRUE(TQGraphicsLatticePlaneManager::sliceDatasets_forStructure_slices_flat(volumes.get(), *crystal,
                                                                                       &slices, &flat));
    EXPECT_EQ(slices, std::vector<std::shared_ptr<TQVolumetricDataset>>{sliced});
    EXPECT_EQ(flat, std::vector<std::shared_ptr<TQVolumetricDataset>>{level});

    // The slice program has room for four volumes.
    for (int i = 0; i < 5; ++i)
        volumes->drawVolumetricDataset_forStructure(projectedDataset(3, true, 0.1, 0.9), *crystal);
    // Cleared so that the size below counts this call alone. The five new datasets and the earlier
    // sliced one make six candidates for four places.
    slices.clear();
    flat.clear();
    TQGraphicsLatticePlaneManager::sliceDatasets_forStructure_slices_flat(volumes.get(), *crystal, &slices, &flat);
    EXPECT_EQ(int(slices.size()), TQGraphicsLatticePlaneManager::kMaximumSliceVolumes);
    // When there are too many, the earliest drawn dataset keeps its place at the front.
    EXPECT_EQ(slices.front(), sliced);
}

} // namespace
