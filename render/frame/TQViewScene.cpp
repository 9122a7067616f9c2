/*
 * Builds the managers of a graph view's scene, links them to each other and to the relay that
 * takes queued elements by kind, then passes the engine's requests on to them. createForEngine
 * runs the install steps in a fixed order, which is also the order in which the managers are
 * listed, and hands the finished scene to the engine. The grid is not put on that list and is
 * updated and drawn through its own two calls. The forwarding methods check their manager first,
 * so before it is made they do nothing, or answer false or an empty program name.
 */
#include "render/frame/TQViewScene.h"

#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/scene/TQGraphicsGrid.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/scene/TQGraphicsSurfaceManager.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/scene/TQGraphicsVolumeManager.h"

TQViewScene::TQViewScene(TQGraphicsEngine &engine)
    : TQFrameScene(engine)
{
}

TQViewScene::~TQViewScene() = default;

std::shared_ptr<TQViewScene> TQViewScene::createForEngine(TQGraphicsEngine &engine)
{
    auto scene = std::make_shared<TQViewScene>(engine);
    // The lock is held from the first install to the hand-over, so the managers are made while the
    // engine's context is current and the engine gets the scene only when it is complete. The
    // order of the steps matters: the bonds manager takes its atom cards from the atoms manager,
    // and the lattice plane manager must exist before the volume manager is passed to it.
    engine.getBusyLock();
    scene->installAtomsManager();
    scene->installBondsManager();
    scene->installPolyhedraAndSurfaceManagers();
    scene->createCellPlaneAndGridManagers();
    scene->installVolumeManager();
    engine.setScene(scene);
    engine.releaseBusyLock();
    return scene;
}

std::shared_ptr<TQGraphicsEngine> TQViewScene::createEngineWithGraphView_profile(TQGraphViewInterface *graphView,
                                                                                 int profile)
{
    std::shared_ptr<TQGraphicsEngine> engine = TQGraphicsEngine::createWithGraphView_profile(graphView, profile);
    // The returned pointer can be dropped here, because setScene has already given the scene to
    // the engine, which holds it.
    createForEngine(*engine);
    return engine;
}

TQViewScene *TQViewScene::ofEngine(const TQGraphicsEngine &engine)
{
    // The cast answers null for a scene of another class and also for an engine that has no scene
    // yet, so callers need one null check for both cases.
    return dynamic_cast<TQViewScene *>(engine.scene().get());
}

// ---- Managers -----------------------------------------------------------------------

void TQViewScene::installAtomsManager()
{
    // Without this return a second call would list another atoms manager and replace the one that
    // the bonds manager already reads its cards from.
    if (m_atomsManager)
        return;
    m_atomsManager = TQGraphicsAtomsManager::create();
    sceneManagers().addManager(m_atomsManager);
    setSceneIntake_forKind(m_atomsManager, TQSceneIntake::Kind::Atoms);
    // Together with the matching call in installBondsManager this makes the link in either install
    // order. In createForEngine the bonds manager does not exist yet, so the link is made there
    // and this branch is skipped.
    if (m_bondsManager)
        m_bondsManager->setAtomCardsSource(m_atomsManager);
}

void TQViewScene::installBondsManager()
{
    if (m_bondsManager)
        return;
    m_bondsManager = TQGraphicsBondsManager::create();
    sceneManagers().addManager(m_bondsManager);
    setSceneIntake_forKind(m_bondsManager, TQSceneIntake::Kind::Bonds);
    // Bond ends share the cards the atoms manager took of their atoms.
    m_bondsManager->setAtomCardsSource(m_atomsManager);
}

void TQViewScene::installPolyhedraAndSurfaceManagers()
{
    // Unlike the atom, bond and volume steps, this one does not look for earlier managers, so it
    // must run once for a scene; another run would add a second pair to the list.
    m_polyManager = TQGraphicsPolyhedraManager::create();
    sceneManagers().addManager(m_polyManager);
    setSceneIntake_forKind(m_polyManager, TQSceneIntake::Kind::Polyhedra);

    m_surfaceManager = TQGraphicsSurfaceManager::create();
    sceneManagers().addManager(m_surfaceManager);
    setSceneIntake_forKind(m_surfaceManager, TQSceneIntake::Kind::Surfaces);
}

void TQViewScene::createCellPlaneAndGridManagers()
{
    m_unitCellManager = TQGraphicsUnitCellManager::createWithGraphicsEngine(engine());
    sceneManagers().addManager(m_unitCellManager);
    setSceneIntake_forKind(m_unitCellManager, TQSceneIntake::Kind::UnitCell);
    m_latticePlaneManager = TQGraphicsLatticePlaneManager::create();
    sceneManagers().addManager(m_latticePlaneManager);
    setSceneIntake_forKind(m_latticePlaneManager, TQSceneIntake::Kind::LatticePlanes);
    // The grid has neither a place in the manager list nor an intake kind, since no structure
    // queues elements for it.
    m_gridManager = TQGraphicsGrid::create();
}

void TQViewScene::installVolumeManager()
{
    if (m_volumeManager)
        return;
    m_volumeManager = TQGraphicsVolumeManager::create();
    // The lattice plane manager gets the volume manager only at this point, so
    // createCellPlaneAndGridManagers has to run first; otherwise the link is left out and nothing
    // makes it later.
    if (m_latticePlaneManager)
        m_latticePlaneManager->setVolumeManager(m_volumeManager);
    sceneManagers().addManager(m_volumeManager);
    setSceneIntake_forKind(m_volumeManager, TQSceneIntake::Kind::Volumes);
}

// ---- Picking lists -------------------------------------------------------------------

TQVisibleObjects *TQViewScene::pickingListFor(const TQStructure &structure)
{
    // Null tells the structure that nothing is to be recorded; in that case listFor is not called.
    return recordsPicking() ? m_pickingLists.listFor(structure) : nullptr;
}

// ---- What the passes ask ----------------------------------------------------------------

void TQViewScene::finishBackgroundRecordWrites()
{
    if (m_bondsManager)
        m_bondsManager->finishRecordBuilds();
}

bool TQViewScene::unitCellDrawsOverPicture() const
{
    return m_unitCellManager && m_unitCellManager->drawsOverPicture();
}

void TQViewScene::drawUnitCellFramesOverPicture()
{
    if (m_unitCellManager)
        m_unitCellManager->drawWithGraphicsEngine_overlapCorrection(engine(), false);
}

void TQViewScene::regenerateUnitCellLabels()
{
    if (m_unitCellManager)
        m_unitCellManager->regenerateLabelsWithGraphicsEngine(engine());
}

void TQViewScene::updateGrid_maxDim_usePerspective(double maxDim, bool usePerspective)
{
    if (m_gridManager)
        m_gridManager->updateGridWithGraphicsEngine_maxDim_usePerspective(engine(), maxDim, usePerspective);
}

void TQViewScene::drawGrid_usePerspective(bool usePerspective)
{
    if (m_gridManager)
        m_gridManager->drawGridWithGraphicsEngine_usePerspective(engine(), usePerspective);
}

void TQViewScene::setVolumeViewport(std::array<double, 2> viewport)
{
    if (m_volumeManager)
        m_volumeManager->setViewport(viewport);
}

void TQViewScene::setVolumeViewportScale(std::array<double, 2> scale)
{
    if (m_volumeManager)
        m_volumeManager->setViewportScale(scale);
}

void TQViewScene::clearPreviewDrawLists()
{
    // Atoms, bonds, polyhedra and lattice planes are cleared here. The lists of the other managers
    // stay, and fullTidyPreviewManagers goes further.
    if (m_atomsManager)
        m_atomsManager->clearDrawListsForPreviews();
    if (m_bondsManager)
        m_bondsManager->clearDrawListsForPreviews();
    if (m_polyManager)
        m_polyManager->clearDrawListsForPreviews();
    if (m_latticePlaneManager)
        m_latticePlaneManager->clearDrawListsForPreviews();
}

void TQViewScene::fullTidyPreviewManagers()
{
    // The lighter clearing comes first, then the unit cell buffers and the surface lists. Volumes
    // and the grid are left as they are by both methods.
    clearPreviewDrawLists();
    if (m_unitCellManager)
        m_unitCellManager->clearAllBuffers();
    if (m_surfaceManager)
        m_surfaceManager->clearDrawLists();
}

QString TQViewScene::sphereProgramForStyle(int style) const
{
    return m_atomsManager ? m_atomsManager->shaderForSphereStyle(style) : QString();
}

QString TQViewScene::ellipsoidProgramForStyle(int style) const
{
    return m_atomsManager ? m_atomsManager->shaderForEllipsoidStyle(style) : QString();
}

QString TQViewScene::bondProgramForStyle(int style) const
{
    return m_bondsManager ? m_bondsManager->shaderForBondStyle(style) : QString();
}

QString TQViewScene::wireBondProgramForStyle(int style) const
{
    return m_bondsManager ? m_bondsManager->wireShaderForBondStyle(style) : QString();
}
