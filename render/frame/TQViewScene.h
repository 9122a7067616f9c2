#pragma once

#include "render/engine/TQFrameScene.h"
#include "structure/TQPickingLists.h"

#include <memory>
#include <span>

class TQGraphViewInterface;
class TQGraphicsAtomsManager;
class TQGraphicsBondsManager;
class TQGraphicsGrid;
class TQGraphicsLatticePlaneManager;
class TQGraphicsPolyhedraManager;
class TQGraphicsSurfaceManager;
class TQGraphicsUnitCellManager;
class TQGraphicsVolumeManager;

// The scene of one graph view: the eight managers of what structures show
// (atoms, bonds, polyhedra, surfaces, unit cell, lattice planes, volumes and
// the background grid), listed in frame order, fed by the draw-sink relay of
// TQFrameScene and drawn by the view's engine, which holds the scene it is
// given. The scene also keeps what its frames drew of each structure, for
// the view's picking.
class TQViewScene final : public TQFrameScene
{
public:
    explicit TQViewScene(TQGraphicsEngine &engine);
    ~TQViewScene() override;

    // Makes the managers under the engine's busy lock (the engine's context is
    // current) and hands the scene to the engine, which draws it from then on.
    static std::shared_ptr<TQViewScene> createForEngine(TQGraphicsEngine &engine);
    // A graph view's engine with its scene.
    static std::shared_ptr<TQGraphicsEngine> createEngineWithGraphView_profile(TQGraphViewInterface *graphView,
                                                                               int profile);
    // The view scene the engine draws; null when it draws another kind.
    static TQViewScene *ofEngine(const TQGraphicsEngine &engine);

    std::shared_ptr<TQGraphicsAtomsManager> atomsManager() const { return m_atomsManager; }
    std::shared_ptr<TQGraphicsBondsManager> bondsManager() const { return m_bondsManager; }
    std::shared_ptr<TQGraphicsPolyhedraManager> polyhedraManager() const { return m_polyManager; }
    std::shared_ptr<TQGraphicsSurfaceManager> surfaceManager() const { return m_surfaceManager; }
    std::shared_ptr<TQGraphicsUnitCellManager> unitCellManager() const { return m_unitCellManager; }
    std::shared_ptr<TQGraphicsLatticePlaneManager> latticePlaneManager() const { return m_latticePlaneManager; }
    std::shared_ptr<TQGraphicsGrid> gridManager() const { return m_gridManager; }
    const std::shared_ptr<TQGraphicsVolumeManager> &volumeManager() const { return m_volumeManager; }

    // ---- Picking lists -------------------------------------------------------
    //
    // While picking is recorded (TQFrameScene::recordsPicking) a structure
    // queuing into the scene fills its own list here.
    TQVisibleObjects *pickingListFor(const TQStructure &structure) override;
    // What the scene's frames last drew of the structure; null when the
    // scene keeps no list of it.
    TQVisibleObjects *pickingListOf(const TQStructure &structure) { return m_pickingLists.listOf(structure); }
    const TQVisibleObjects *pickingListOf(const TQStructure &structure) const
    {
        return m_pickingLists.listOf(structure);
    }
    // The structures that left the view take their lists with them.
    void keepPickingListsOnlyOf(std::span<const std::shared_ptr<TQStructure>> structures)
    {
        m_pickingLists.keepOnlyListsOf(structures);
    }

    void finishBackgroundRecordWrites() override;
    bool unitCellDrawsOverPicture() const override;
    void drawUnitCellFramesOverPicture() override;
    void regenerateUnitCellLabels() override;
    void updateGrid_maxDim_usePerspective(double maxDim, bool usePerspective) override;
    void drawGrid_usePerspective(bool usePerspective) override;
    void setVolumeViewport(std::array<double, 2> viewport) override;
    void setVolumeViewportScale(std::array<double, 2> scale) override;
    void clearPreviewDrawLists() override;
    void fullTidyPreviewManagers() override;
    QString sphereProgramForStyle(int style) const override;
    QString ellipsoidProgramForStyle(int style) const override;
    QString bondProgramForStyle(int style) const override;
    QString wireBondProgramForStyle(int style) const override;

private:
    // The atoms manager is listed first among the scene managers, so atoms
    // draw before bonds, polyhedra and the rest; it takes the atom kind of
    // queued element (atoms, ellipsoids, labels, vectors and elbow joints).
    void installAtomsManager();
    // The bonds manager follows it, so bonds draw after atoms and their
    // capture follows the atoms'; it takes solid, wire and dotted bonds and
    // their labels.
    void installBondsManager();
    void installPolyhedraAndSurfaceManagers();
    // The unit-cell and lattice-plane managers (listed as scene managers and
    // as the intake of their kinds) and the grid.
    void createCellPlaneAndGridManagers();
    // The volume renderer, fed by the relay's volume intake.
    void installVolumeManager();

    std::shared_ptr<TQGraphicsAtomsManager> m_atomsManager;
    std::shared_ptr<TQGraphicsBondsManager> m_bondsManager;
    std::shared_ptr<TQGraphicsPolyhedraManager> m_polyManager;
    std::shared_ptr<TQGraphicsUnitCellManager> m_unitCellManager;
    std::shared_ptr<TQGraphicsGrid> m_gridManager;
    std::shared_ptr<TQGraphicsLatticePlaneManager> m_latticePlaneManager;
    std::shared_ptr<TQGraphicsVolumeManager> m_volumeManager;
    std::shared_ptr<TQGraphicsSurfaceManager> m_surfaceManager;
    TQPickingLists m_pickingLists;
};
