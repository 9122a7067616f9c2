/*
 * Creates the polyhedra and surface managers and registers each twice: with the scene managers,
 * and as the intake for its own kind of scene content, polyhedra first.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/scene/TQGraphicsSurfaceManager.h"

void TQGraphicsEngine::installPolyhedraAndSurfaceManagers()
{
    m_polyManager = TQGraphicsPolyhedraManager::create();
    m_sceneManagers.addManager(m_polyManager);
    setSceneIntake_forKind(m_polyManager, TQSceneIntake::Kind::Polyhedra);

    m_surfaceManager = TQGraphicsSurfaceManager::create();
    m_sceneManagers.addManager(m_surfaceManager);
    setSceneIntake_forKind(m_surfaceManager, TQSceneIntake::Kind::Surfaces);
}
