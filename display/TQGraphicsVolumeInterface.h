#pragma once

#include "foundation/ValueRecords.h"
#include "display/VoxelRec.h"

#include <functional>
#include <memory>
#include <vector>

class TQPassContext;

// What a volumetric dataset needs of its drawing side. The dataset lives in
// the core library, which has no OpenGL; the renderer's volume class
// implements this interface and the renderer installs a builder for it with
// TQVolumetricDataset::setGraphicsVolumeBuilder. The dataset drives the volume
// through these calls only: build (the builder), then on the main thread
// setCreator, alignVolume and generatePointCloudFromRangeMin_toRangeMax when
// it is completed, and generateSurfaceAtThresholdMin_thresholdMax whenever
// the thresholds ask for a surface.
class TQGraphicsVolumeInterface
{
public:
    virtual ~TQGraphicsVolumeInterface() = default;

    // The engine whose GL names the volume makes and hands back; none until
    // the volume is completed, or once that engine has gone.
    virtual void setCreator(const std::shared_ptr<TQPassContext> &engine) = 0;
    virtual std::shared_ptr<TQPassContext> creator() const = 0;
    // The factor by which the mesh refines the voxel grid (1 when not oversampled).
    virtual int32_t oversampleAmount() const = 0;
    virtual void alignVolume() = 0;
    virtual void generatePointCloudFromRangeMin_toRangeMax(VectorRec plotRangeMin, VectorRec plotRangeMax) = 0;
    virtual void generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin, float thresholdMax) = 0;
};

// Everything a new volume is built from. counts always describes the voxel
// buffer exactly (product of the counts == voxels->size()); a dataset whose
// grid does not match its buffer asks for an empty volume.
struct TQGraphicsVolumeRequest {
    // The dataset's own voxel buffer, shared rather than copied: the volume may
    // keep it for its whole life, even after the dataset replaces its voxels.
    std::shared_ptr<const std::vector<VoxelRec>> voxels;
    IntVectorRec counts;
    // The adjusted data range: the values that map to 0 and 1.
    RangeRec dataRange;
    VectorRec voxelSize;
    // The box the voxel grid covers (the dataset's input box).
    VectorRec inputRangeMin;
    VectorRec inputRangeMax;
    bool periodic = false;
    bool absoluteValues = false;
    bool oversampling = false;
};

// Called on whichever thread decodes, copies or builds a dataset (document
// import runs off the main thread), so a builder makes no GL call: the volume
// meets its engine only in setCreator, on the main thread.
using TQGraphicsVolumeBuilder =
    std::function<std::shared_ptr<TQGraphicsVolumeInterface>(const TQGraphicsVolumeRequest &request)>;
