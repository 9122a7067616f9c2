#pragma once

#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

class TQGraphicsLatticePlaneBuffers;
class TQGraphicsLatticePlaneCard;
class TQGraphicsVolumeManager;
class TQVolumetricDataset;
struct TQLatticePlaneGeometry;

// Draws the lattice planes of the crystals of a view in the transparent
// layers: per structure its filled polygons, then their outlines. The
// polygons are lit, in the planes' colours and opacities, or, where the
// structure shows datasets projected onto its planes, coloured by those
// volumes where the planes cut them (volume slices). Each structure's queued cards are compared
// with those its buffers were built from; only a structure whose cards
// changed is rebuilt. Vertices stay in cell fractions, so turning the view
// rebuilds nothing.
class TQGraphicsLatticePlaneManager : public TQSceneManager, public TQSceneIntake
{
public:
    using StructureKey = const TQStructure *;
    using CardList = std::vector<std::shared_ptr<TQGraphicsLatticePlaneCard>>;
    // The cards a structure queued, with the structure itself (weakly).
    struct QueuedPlanes {
        std::weak_ptr<TQStructure> structure;
        CardList cards;
    };

    TQGraphicsLatticePlaneManager() = default;
    ~TQGraphicsLatticePlaneManager() override = default;
    void init();
    static std::shared_ptr<TQGraphicsLatticePlaneManager> create();

    // ---- Intake ------------------------------------------------------------------
    void drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane, TQStructure &structure) override;
    void clearDrawLists() override;
    void clearPlanesForStructure(TQStructure &structure) override;
    void clearDrawListsForPreviews();
    bool hasItemsToRedraw() const override { return !m_planesToDraw.empty(); }
    // Planes are drawn in the layers only.
    bool hasTranslucentContent() const override;

    // ---- Process -------------------------------------------------------------------
    void processLists();
    void processPlaneLists();
    // Builds and uploads one structure's polygons. A plane without a positive,
    // finite spacing, and a polygon with a coordinate that is not finite, are
    // left out and logged.
    void processPlanes_withBuffers(const CardList &cards, TQGraphicsLatticePlaneBuffers &buffers);
    // The polygons of the cards for the structure, GL-free.
    static TQLatticePlaneGeometry geometryForCards_inStructure(const CardList &cards, TQStructure &structure);
    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override;

    // ---- Passes --------------------------------------------------------------------
    // The planes draw only in the transparent layers.
    void drawOpaqueWithGraphicsEngine(TQPassContext &) override {}
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    // The view's volume renderer, whose datasets the planes slice.
    void setVolumeManager(std::weak_ptr<const TQGraphicsVolumeManager> volumes) { m_volumeManager = std::move(volumes); }
    void drawLatticePlanesWithGraphicsEngine_volumeManager(TQPassContext &engine,
                                                          const TQGraphicsVolumeManager *volumeManager);
    // Lit planes (GL_TRIANGLE_FAN) or their outlines (any other mode).
    void drawPlanesWithGraphicsEngine_mode_buffers(TQPassContext &engine, GLenum mode,
                                                   const TQGraphicsLatticePlaneBuffers &buffers);
    // The polygons coloured by up to four volumes (the slice program draws
    // nothing where no volume is given).
    void drawPlanesWithGraphicsEngine_mode_volumes_buffers(
        TQPassContext &engine, GLenum mode, const std::vector<std::shared_ptr<TQVolumetricDataset>> &volumes,
        const TQGraphicsLatticePlaneBuffers &buffers);
    // The projected datasets of a structure with a threshold range (at most
    // four, those the slice program has room for) into slices, those with
    // equal thresholds into flat; false when the structure projects none.
    static bool sliceDatasets_forStructure_slices_flat(const TQGraphicsVolumeManager *volumeManager,
                                                       const TQStructure &structure,
                                                       std::vector<std::shared_ptr<TQVolumetricDataset>> *slices,
                                                       std::vector<std::shared_ptr<TQVolumetricDataset>> *flat);
    static constexpr int kMaximumSliceVolumes = 4;

    // ---- Release ---------------------------------------------------------------------
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override;

    static void checkGLError();

    const std::map<StructureKey, QueuedPlanes> &planesToDraw() const { return m_planesToDraw; }
    const std::map<StructureKey, QueuedPlanes> &currentPlanes() const { return m_currentPlanes; }
    const std::map<StructureKey, std::shared_ptr<TQGraphicsLatticePlaneBuffers>> &buffersByStructure() const
    {
        return m_buffersByStructure;
    }
    const std::vector<std::shared_ptr<TQGraphicsLatticePlaneBuffers>> &allBuffers() const { return m_allBuffers; }
    void setAllBuffers(std::vector<std::shared_ptr<TQGraphicsLatticePlaneBuffers>> buffers)
    {
        m_allBuffers = std::move(buffers);
    }
    // How many structure geometries have been uploaded since creation.
    int geometryUploads() const { return m_geometryUploads; }

private:
    static bool sameCards(const CardList &a, const CardList &b);
    void forgetStructure(StructureKey key);

    std::map<StructureKey, QueuedPlanes> m_planesToDraw;
    std::map<StructureKey, QueuedPlanes> m_currentPlanes;
    std::map<StructureKey, std::shared_ptr<TQGraphicsLatticePlaneBuffers>> m_buffersByStructure;
    std::vector<std::shared_ptr<TQGraphicsLatticePlaneBuffers>> m_allBuffers;
    std::weak_ptr<const TQGraphicsVolumeManager> m_volumeManager;
    int m_geometryUploads = 0;
};
