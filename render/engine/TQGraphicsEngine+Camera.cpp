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
    for (const std::shared_ptr<TQStructure> &structure : structures)
        if (structure)
            largest = std::max(largest, structure->maxDim());
    return largest;
}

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

// The settings of the view's projection at a viewport size.
TQProjectionSettings cameraViewSettings(const TQGraphicsEngine &engine, const TQPlotSpecs &plotSpecs,
                                        const std::vector<std::shared_ptr<TQStructure>> &structures, int width,
                                        int height)
{
    TQProjectionSettings settings = cameraSettingsFromPlotSpecs(plotSpecs);
    settings.width = width;
    settings.height = height;
    settings.largestPlotSize = largestPlotSizeOfStructures(structures);
    settings.tileCounts = engine.projectionMatrixScale();
    settings.tileOffset = engine.projectionMatrixOffset();
    settings.backingScaleFactor = engine.backingScaleFactor();
    settings.oversize = engine.drawOversized() ? double(float(engine.oversizeAmount())) : 1.0;
    return settings;
}

} // namespace

void TQGraphicsEngine::setViewForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs)
        return;
    const TQProjection projection =
        projectionForSettings(cameraViewSettings(*this, *plotSpecs, structures, m_viewportWidth, m_viewportHeight));
    m_aspectRatio = projection.aspectRatio;
    plotSpecs->setViewport(QSizeF(projection.halfWidth, projection.halfHeight));
    plotSpecs->setProjectionMatrix(projection.matrix);
    // While an export draws, the programs place what they draw with the
    // overall projection: it is the tile's, for the eye being drawn.
    if (m_isExportingGraphics)
        std::copy(std::begin(projection.matrix.m), std::end(projection.matrix.m), m_overallProjectionMatrix.begin());
}

std::optional<GLMatrix4>
TQGraphicsEngine::singleEyeProjectionForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures) const
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs || plotSpecs->useStereo())
        return std::nullopt;
    return projectionForSettings(cameraViewSettings(*this, *plotSpecs, structures, m_viewportWidth, m_viewportHeight))
        .matrix;
}

void TQGraphicsEngine::setOverallProjectionForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs)
        return;
    TQProjectionSettings settings = cameraSettingsFromPlotSpecs(*plotSpecs);
    settings.width = m_imageWidth;
    settings.height = m_imageHeight;
    settings.largestPlotSize = largestPlotSizeOfStructures(structures);
    settings.tileCounts = m_projectionMatrixScale;
    settings.tileOffset = m_projectionMatrixOffset;
    settings.backingScaleFactor = backingScaleFactor();

    const TQProjection projection = projectionForSettings(settings);
    m_aspectRatio = projection.aspectRatio;
    std::copy(std::begin(projection.matrix.m), std::end(projection.matrix.m), m_overallProjectionMatrix.begin());
}
