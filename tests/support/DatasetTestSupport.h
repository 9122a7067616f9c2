#pragma once

// Helpers shared by the dataset tests: an isolated user-defaults store with
// the dataset's factory values, small grids, and a recording stand-in for the
// renderer's drawing side.

#include "platform/TQUserDefaults.h"
#include "display/TQVolumetricDataset.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Points the standard user defaults at a fresh file with the dataset's
// factory values registered.
class DatasetDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQVolumetricDataset::factoryDefaults());
    }

private:
    QTemporaryDir m_folder;
};

inline VoxelRec voxel(float value, bool visible, bool selected = false)
{
    VoxelRec record;
    record.value = value;
    record.visible = visible ? 1 : 0;
    record.selected = selected ? 1 : 0;
    return record;
}

// A dataset whose voxel grid has the given dimensions and records.
inline std::shared_ptr<TQVolumetricDataset> datasetWithVoxels(IntVectorRec dimensions, std::vector<VoxelRec> voxels)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->setNumVoxels(dimensions);
    dataset->setVoxels(std::move(voxels));
    return dataset;
}

// Records every call the dataset makes on its drawing side.
class RecordingGraphicsVolume : public TQGraphicsVolumeInterface
{
public:
    explicit RecordingGraphicsVolume(TQGraphicsVolumeRequest request) : request(std::move(request)) {}

    void setCreator(const std::shared_ptr<TQPassContext> &engine) override
    {
        calls << QStringLiteral("setCreator");
        creatorEngine = engine;
    }
    std::shared_ptr<TQPassContext> creator() const override { return creatorEngine; }
    // What the renderer's volume would choose: oversampled 4 when asked.
    int32_t oversampleAmount() const override { return request.oversampling ? 4 : 1; }
    void alignVolume() override { calls << QStringLiteral("alignVolume"); }
    void generatePointCloudFromRangeMin_toRangeMax(VectorRec rangeMin, VectorRec rangeMax) override
    {
        calls << QStringLiteral("pointCloud");
        pointCloudMin = rangeMin;
        pointCloudMax = rangeMax;
    }
    void generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin, float thresholdMax) override
    {
        calls << QStringLiteral("surface");
        surfaceMin = thresholdMin;
        surfaceMax = thresholdMax;
    }

    TQGraphicsVolumeRequest request;
    QStringList calls;
    std::shared_ptr<TQPassContext> creatorEngine;
    VectorRec pointCloudMin;
    VectorRec pointCloudMax;
    float surfaceMin = -1.0f;
    float surfaceMax = -1.0f;
};

// Installs a builder of recording volumes for the life of the object and
// keeps the volumes it built.
class RecordingVolumeBuilder
{
public:
    RecordingVolumeBuilder()
    {
        m_previous = TQVolumetricDataset::setGraphicsVolumeBuilder([this](const TQGraphicsVolumeRequest &request) {
            auto volume = std::make_shared<RecordingGraphicsVolume>(request);
            built.push_back(volume);
            return volume;
        });
    }
    ~RecordingVolumeBuilder() { TQVolumetricDataset::setGraphicsVolumeBuilder(m_previous); }
    RecordingVolumeBuilder(const RecordingVolumeBuilder &) = delete;
    RecordingVolumeBuilder &operator=(const RecordingVolumeBuilder &) = delete;

    std::vector<std::shared_ptr<RecordingGraphicsVolume>> built;

private:
    TQGraphicsVolumeBuilder m_previous;
};
