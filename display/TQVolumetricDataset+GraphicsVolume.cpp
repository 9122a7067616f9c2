/*
 * Builds and completes the drawing side of a dataset without depending on a particular renderer. A
 * process-wide builder, guarded by a lock, turns a request holding the voxels and ranges into a
 * graphics volume. Creation happens first and needs no engine; completeVolume later attaches the
 * engine, generates the point cloud and then the surface. m_needsCompleting links the two steps,
 * so that the second runs once per created volume.
 */
#include "display/TQVolumetricDataset.h"

#include <mutex>

namespace {

// Installed once by the renderer at start-up and read by whichever thread
// decodes, copies or builds a dataset.
std::mutex &builderLock()
{
    static std::mutex lock;
    return lock;
}

TQGraphicsVolumeBuilder &installedBuilder()
{
    static TQGraphicsVolumeBuilder builder;
    return builder;
}

// Returns a copy, so the lock is free again before the builder runs and a slow build does not
// block other threads.
TQGraphicsVolumeBuilder currentBuilder()
{
    std::lock_guard<std::mutex> guard(builderLock());
    return installedBuilder();
}

} // namespace

TQGraphicsVolumeBuilder TQVolumetricDataset::setGraphicsVolumeBuilder(TQGraphicsVolumeBuilder builder)
{
    std::lock_guard<std::mutex> guard(builderLock());
    // After the swap the parameter holds the former builder, which the caller can keep and install
    // again later.
    std::swap(installedBuilder(), builder);
    return builder;
}

void TQVolumetricDataset::createGraphicsSurface()
{
    createGraphicsSurfaceWithOversampling(true);
}

void TQVolumetricDataset::createGraphicsSurfaceWithOversampling(bool oversampling)
{
    // The old drawing side goes whatever happens: it was built from voxels
    // that may since have changed.
    m_graphicsVolume.reset();
    m_needsCompleting = false;

    const TQGraphicsVolumeBuilder builder = currentBuilder();
    if (!builder)
        return; // no renderer in this program (tools, headless tests): nothing is drawn

    TQGraphicsVolumeRequest request;
    if (voxelGridCount() > 0) {
        request.voxels = m_voxels;
        request.counts = m_numVoxels;
    } else {
        // The builder gets an empty list rather than a null pointer when the dataset has no
        // voxels.
        request.voxels = std::make_shared<const std::vector<VoxelRec>>();
    }
    request.dataRange = adjustedInputDataRange();
    request.voxelSize = voxelSize();
    request.inputRangeMin = m_inputPlotRangeMin;
    request.inputRangeMax = m_inputPlotRangeMax;
    request.periodic = isPeriodic();
    request.absoluteValues = m_showAbsoluteValues;
    request.oversampling = oversampling && m_voxelType != VoxelDataTypeBinary;

    m_graphicsVolume = builder(request);
    // A builder may return null; then there is nothing to complete.
    m_needsCompleting = m_graphicsVolume != nullptr;
}

void TQVolumetricDataset::completeVolume(const std::shared_ptr<TQPassContext> &engine)
{
    if (!m_needsCompleting)
        return;
    m_needsCompleting = false;
    if (!m_graphicsVolume)
        return;
    prepareVolumeWithEngine(engine);
    thresholdChanged();
}

void TQVolumetricDataset::prepareVolumeWithEngine(const std::shared_ptr<TQPassContext> &engine)
{
    // Needs a non-null m_graphicsVolume, which completeVolume checks before calling.
    m_graphicsVolume->setCreator(engine);
    m_graphicsVolume->alignVolume();
    m_graphicsVolume->generatePointCloudFromRangeMin_toRangeMax(m_plotRangeMin, m_plotRangeMax);
}

void TQVolumetricDataset::thresholdChanged()
{
    const RangeRec values = thresholdValues();
    // Narrowed to float before the comparison below, so thresholds that differ only beyond float
    // precision count as one plane.
    const float thresholdMin = float(values.min);
    const float thresholdMax = float(values.max);
    const bool isosurface =
        m_displayMode == DatasetDisplayModeIsosurfaceGradient || m_displayMode == DatasetDisplayModeIsosurfaceColour;
    const bool planeSlice = m_displayMode == DatasetDisplayModeLatticePlaneProjection && thresholdMin == thresholdMax;
    if ((isosurface || planeSlice) && m_graphicsVolume)
        m_graphicsVolume->generateSurfaceAtThresholdMin_thresholdMax(thresholdMin, thresholdMax);
}
