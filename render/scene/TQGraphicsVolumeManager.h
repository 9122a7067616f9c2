#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class TQPassContext;
class TQPlotSpecs;
class TQStructure;
class TQVolumetricDataset;

// Draws the volumetric datasets the structures queue, through each dataset's
// GPU volume: point clouds (display modes 1 and 2), isosurfaces (4 and 5) and
// iso-lines on the lattice planes of a crystal (3 with one threshold value).
// Owns no GL names; all geometry lives in the volumes. One per engine.
//
// The lattice-plane renderer reads the queued datasets of a structure
// (datasetsForStructure) for its volume slices.
class TQGraphicsVolumeManager : public TQSceneManager, public TQSceneIntake
{
public:
    using DatasetList = std::vector<std::shared_ptr<TQVolumetricDataset>>;

    TQGraphicsVolumeManager() = default;
    // Empty lists, viewport (0, 0), viewport scale (1, 1).
    void init();
    static std::shared_ptr<TQGraphicsVolumeManager> create();

    // --- Intake --------------------------------------------------------------

    // Appends the dataset to the structure's list: no check for duplicates,
    // visibility or mode.
    void drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                            TQStructure &structure) override;
    // The structure's queued datasets in queuing order; null when none were queued.
    const DatasetList *datasetsForStructure(const TQStructure &structure) const;
    void clearDrawLists() override;
    bool hasItemsToRedraw() const override { return !m_datasetsByStructure.empty(); }
    // Which display modes reach the layers is the volumes' own affair: any
    // queued dataset counts.
    bool hasTranslucentContent() const override { return !m_datasetsByStructure.empty(); }

    // --- Frame -----------------------------------------------------------------

    void processDrawListsWithGraphicsEngine(TQPassContext &) override {}
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override { drawWithGraphicsEngine(engine); }
    void drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine) override
    {
        drawWithGraphicsEngine(engine);
    }
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override { clearDrawLists(); }

    // Draws the listed datasets that belong to the current pass (the frame
    // settings' transparent flag tells which).
    void drawWithGraphicsEngine(TQPassContext &engine);
    // Whether a dataset of the mode is drawn in the pass.
    static bool drawsMode_inTransparentPass_depthFading_molecule_opacity_singleThreshold(
        int mode, bool transparent, bool depthFading, bool molecule, double opacity, bool singleThreshold);
    // 1 / ((M/2 + V) * 2) in single precision, M the largest maxDim of the
    // structures with a list, V the view distance.
    float depthScaleForViewDistance(double viewDistance) const;
    static void checkGLError();

    std::array<double, 2> viewport() const { return m_viewport; }
    void setViewport(std::array<double, 2> size) { m_viewport = size; }
    std::array<double, 2> viewportScale() const { return m_viewportScale; }
    void setViewportScale(std::array<double, 2> scale) { m_viewportScale = scale; }
    // (scale width / viewport width, scale height / viewport height).
    std::array<float, 2> pixelSize() const;

private:
    struct DrawContext;
    void drawDataset(const DrawContext &context, TQStructure &structure, TQVolumetricDataset &dataset);
    void drawPointCloud(const DrawContext &context, TQStructure &structure, TQVolumetricDataset &dataset);
    void drawIsosurface(const DrawContext &context, TQStructure &structure, TQVolumetricDataset &dataset);
    void drawIsolines(const DrawContext &context, TQStructure &structure, TQVolumetricDataset &dataset);

    std::map<std::weak_ptr<const TQStructure>, DatasetList, std::owner_less<>> m_datasetsByStructure;
    std::array<double, 2> m_viewport{0.0, 0.0};
    std::array<double, 2> m_viewportScale{1.0, 1.0};
};
