/*
 * Turns the plot's camera settings, a pixel size and the largest structure into a projection. One
 * method measures the viewport and stores matrix and half extents in the plot specs; the other
 * measures the whole image and stores the matrix in the engine. Both write the same aspect ratio,
 * so the later call decides it. Without active plot specs neither changes anything.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQProjection.h"
#include "structure/TQStructure.h"

#include <QSizeF>

#include <algorithm>

namespace {

// 0 for an empty list.
double largestPlotSizeOfStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    double largest = 0.0;
    // Null entries are skipped: sizes 12.5, null and 30.0 give 30.0.
    for (const std::shared_ptr<TQStructure> &structure : structures)
        if (structure)
            largest = std::max(largest, structure->maxDim());
    return largest;
}

// Copies only what the plot specs know; pixel size, structure size, tile and backing scale are
// left for the caller to fill in.
TQProjectionSettings cameraSettingsFromPlotSpecs(const TQPlotSpecs &plotSpecs)
{
    TQProjectionSettings settings;
    settings.scale = plotSpecs.scale();
    settings.usePerspective = plotSpecs.usePerspective();
    settings.viewDistance = plotSpecs.viewDistance();
    settings.useStereo = plotSpecs.useStereo();
    settings.stereoMode = plotSpecs.stereoMode();
    settings.stereoSeparation = plotSpecs.stereoSeparation();
    settings.stereoStandout = plotSpecs.stereoStandout();
    settings.stereoRotation = plotSpecs.stereoRotation();
    return settings;
}

} // namespace

void TQGraphicsEngine::setViewForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs)
        return;
    TQProjectionSettings settings = cameraSettingsFromPlotSpecs(*plotSpecs);
    settings.width = m_viewportWidth;
    settings.height = m_viewportHeight;
    settings.largestPlotSize = largestPlotSizeOfStructures(structures);
    settings.tileCounts = m_exportTile.projectionScale;
    settings.tileOffset = m_exportTile.projectionOffset;
    settings.backingScaleFactor = backingScaleFactor();
    // The amount is rounded to single precision on the way, so 1.1 arrives as about 1.10000002.
    settings.oversize = m_drawOversized ? double(float(m_oversizeAmount)) : 1.0;

    const TQProjection projection = projectionForSettings(settings);
    m_aspectRatio = projection.aspectRatio;
    // Half extents from the projection are stored here, not the pixel size.
    plotSpecs->setViewport(QSizeF(projection.halfWidth, projection.halfHeight));
    plotSpecs->setProjectionMatrix(projection.matrix);
    // While an export draws, the programs place what they draw with the
    // overall projection: it is the tile's, for the eye being drawn.
    if (m_exportTile.exporting)
        std::copy(std::begin(projection.matrix.m), std::end(projection.matrix.m), m_overallProjectionMatrix.begin());
}

void TQGraphicsEngine::setOverallProjectionForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs)
        return;
    TQProjectionSettings settings = cameraSettingsFromPlotSpecs(*plotSpecs);
    // The full image size is used here in place of the viewport's, and the oversize keeps its
    // default.
    settings.width = m_imageWidth;
    settings.height = m_imageHeight;
    settings.largestPlotSize = largestPlotSizeOfStructures(structures);
    settings.tileCounts = m_exportTile.projectionScale;
    settings.tileOffset = m_exportTile.projectionOffset;
    settings.backingScaleFactor = backingScaleFactor();

    const TQProjection projection = projectionForSettings(settings);
    m_aspectRatio = projection.aspectRatio;
    std::copy(std::begin(projection.matrix.m), std::end(projection.matrix.m), m_overallProjectionMatrix.begin());
}
