// The unit-cell frames over the picture and the background grid: passes the
// engine runs with the managers of its scene.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQBackgroundPass.h"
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

void TQGraphicsEngine::drawGridWithScreenBuffers(ScreenBuffers buffers)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The grid is drawn over the background: the next frame fills it again.
    if (const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs(); plotSpecs && plotSpecs->showGrid())
        m_backgroundPass->forgetKeptFill();
    updateAndDrawGrid();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
