#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManagerList.h"
#include "structure/TQStructureDrawSink.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class TQGraphicsEngine;

// What one engine's frame walks: the scene managers in frame order and the
// relay that hands each element a structure queues to the manager of its
// kind. The engine keeps the context, the programs and the pass sequence and
// draws the scene it is given; a scene of its own kind (the graph view's, a
// preview's) fills the lists and answers the few questions the passes ask of
// particular managers. This base holds no managers: a frame of it draws the
// background, the grid-less composite and the overlays only.
//
// A structure draws into the scene as its TQStructureDrawSink. Every call
// runs on the GUI thread inside the engine's frame.
class TQFrameScene : public TQStructureDrawSink
{
public:
    // The engine outlives the scene it draws: it holds the scene.
    explicit TQFrameScene(TQGraphicsEngine &engine);
    ~TQFrameScene() override;
    TQFrameScene(const TQFrameScene &) = delete;
    TQFrameScene &operator=(const TQFrameScene &) = delete;

    TQGraphicsEngine &engine() const { return m_engine; }

    // The scene managers in frame order; every pass walks them.
    TQSceneManagerList &sceneManagers() { return m_sceneManagers; }
    const TQSceneManagerList &sceneManagers() const { return m_sceneManagers; }

    // The manager that takes a kind of element; null (the kind takes nothing)
    // until its manager exists.
    void setSceneIntake_forKind(std::shared_ptr<TQSceneIntake> intake, TQSceneIntake::Kind kind);
    std::shared_ptr<TQSceneIntake> sceneIntakeForKind(TQSceneIntake::Kind kind) const;

    // --- Draw-sink relay ----------------------------------------------------------

    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    void drawAtomLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    void drawAtomVector_forStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure) override;
    void drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                    const std::shared_ptr<TQBond> &bond, TQStructure &structure) override;
    void drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override;
    void drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                TQStructure &structure) override;
    void drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                TQStructure &structure) override;
    void drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override;
    void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron, TQStructure &structure) override;
    void drawUnitCellForStructure(TQStructure &structure) override;
    void drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane, TQStructure &structure) override;
    void drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                            TQStructure &structure) override;
    void drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &points,
                                        TQStructure &structure);
    // On (the default) a scene that keeps picking lists hands them to the
    // structures queuing into it; a thumbnail drawn with the view's scene
    // turns it off for its own queuing.
    bool recordsPicking() const { return m_recordsPicking; }
    void setRecordsPicking(bool records) { m_recordsPicking = records; }
    // The engine maps its depth-fading profile onto the structure.
    void generateOrthoDepthProfileForStructure(TQStructure &structure) override;
    // The dataset's drawing side is completed with the engine.
    void completeVolumeOfDataset(TQVolumetricDataset &dataset) override;
    // Atoms are found again by the atoms manager's change detection.
    void updateAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure);
    void clearLabelsForStructure(TQStructure &structure);
    // Also forgets the structure's atom labels.
    void clearAtomsForStructure(TQStructure &structure);
    // Also forgets the structure's bond labels.
    void clearBondsForStructure(TQStructure &structure);
    void clearVectorsForStructure(TQStructure &structure);
    void clearPolyhedraForStructure(TQStructure &structure);
    void clearLatticePlanesForStructure(TQStructure &structure);
    void clearSurfacesForStructure(TQStructure &structure);
    void clearUnitCellForStructure(TQStructure &structure);

    // --- What the passes ask of particular managers -----------------------------------
    //
    // A scene without the manager in question answers nothing and draws nothing.

    // Waits for record writes still running on worker threads: they write into
    // stores that the engine's tear-down deletes.
    virtual void finishBackgroundRecordWrites() {}
    // After compositing, over the picture: the cell frames without overlap
    // correction, when the scene's cell manager draws them there.
    virtual bool unitCellDrawsOverPicture() const { return false; }
    virtual void drawUnitCellFramesOverPicture() {}
    // The cell frames' corner letters, at the engine's label scale.
    virtual void regenerateUnitCellLabels() {}
    // The grid rebuilt for the frame's scale and projection, and drawn when shown.
    virtual void updateGrid_maxDim_usePerspective(double /*maxDim*/, bool /*usePerspective*/) {}
    virtual void drawGrid_usePerspective(bool /*usePerspective*/) {}
    // The volume renderer's viewport (pixels) and its magnification.
    virtual void setVolumeViewport(std::array<double, 2> /*viewport*/) {}
    virtual void setVolumeViewportScale(std::array<double, 2> /*scale*/) {}
    // The atoms', bonds', polyhedra's and lattice planes' preview draw lists.
    virtual void clearPreviewDrawLists() {}
    // The same, the cell frames' buffers and the surfaces' lists.
    virtual void fullTidyPreviewManagers() { clearPreviewDrawLists(); }
    // The programs the managers draw a style with; empty without the manager.
    virtual QString sphereProgramForStyle(int /*style*/) const { return QString(); }
    virtual QString ellipsoidProgramForStyle(int /*style*/) const { return QString(); }
    virtual QString bondProgramForStyle(int /*style*/) const { return QString(); }
    virtual QString wireBondProgramForStyle(int /*style*/) const { return QString(); }

private:
    template <typename Forward>
    void forwardTo(TQSceneIntake::Kind kind, Forward forward) const;

    TQGraphicsEngine &m_engine;
    TQSceneManagerList m_sceneManagers;
    bool m_recordsPicking = true;
    std::array<std::shared_ptr<TQSceneIntake>, TQSceneIntake::kKinds> m_sceneIntakes{};
};
