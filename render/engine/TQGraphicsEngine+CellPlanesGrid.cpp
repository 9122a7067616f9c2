// The view's unit-cell frames, lattice planes and background grid.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/scene/TQGraphicsGrid.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "structure/TQStructure.h"

void TQGraphicsEngine::createCellPlaneAndGridManagers()
{
    m_unitCellManager = TQGraphicsUnitCellManager::createWithGraphicsEngine(*this);
    m_sceneManagers.addManager(m_unitCellManager);
    setSceneIntake_forKind(m_unitCellManager, TQSceneIntake::Kind::UnitCell);
    m_latticePlaneManager = TQGraphicsLatticePlaneManager::create();
    m_sceneManagers.addManager(m_latticePlaneManager);
    setSceneIntake_forKind(m_latticePlaneManager, TQSceneIntake::Kind::LatticePlanes);
    m_gridManager = TQGraphicsGrid::create();
}

void TQGraphicsEngine::drawUnitCellFramesOverPicture()
{
    if (m_unitCellManager)
        m_unitCellManager->drawWithGraphicsEngine_overlapCorrection(*this, false);
}

void TQGraphicsEngine::updateAndDrawGrid()
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    if (!m_gridManager || !plotSpecs)
        return;
    const double maxDim = m_allStructures.empty() ? 0.0 : m_allStructures.front()->maxDim();
    const bool perspective = plotSpecs->usePerspective();
    m_gridManager->updateGridWithGraphicsEngine_maxDim_usePerspective(*this, maxDim, perspective);
    if (plotSpecs->showGrid())
        m_gridManager->drawGridWithGraphicsEngine_usePerspective(*this, perspective);
}
