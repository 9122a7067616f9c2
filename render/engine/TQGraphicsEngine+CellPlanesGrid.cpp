// The unit-cell frames over the picture and the background grid: passes the
// engine runs with the managers of its scene.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQFrameScene.h"
#include "structure/TQStructure.h"

void TQGraphicsEngine::drawUnitCellFramesOverPicture()
{
    m_scene->drawUnitCellFramesOverPicture();
}

void TQGraphicsEngine::updateAndDrawGrid()
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!plotSpecs)
        return;
    const double maxDim = m_allStructures.empty() ? 0.0 : m_allStructures.front()->maxDim();
    const bool perspective = plotSpecs->usePerspective();
    m_scene->updateGrid_maxDim_usePerspective(maxDim, perspective);
    if (plotSpecs->showGrid())
        m_scene->drawGrid_usePerspective(perspective);
}
