#pragma once

#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class TQCrystal;
class TQGraphicsUnitCellBuffers;
class TQGraphicsUnitCellCard;

// Draws the unit-cell frame of each crystal of a view: the edges of the block
// of cells that covers the displayed range, its six outer faces and the corner
// labels O, A, B, C. One card per crystal is compared with the card its
// buffers were built from; only a crystal whose card changed is rebuilt.
//
// A frame with overlap correction is drawn inside the scene (opaque pass, or
// the peel layers under depth fading); one without is drawn over the finished
// picture after compositing (the engine calls the draw with the flag off).
class TQGraphicsUnitCellManager : public TQGraphicsObject, public TQSceneManager, public TQSceneIntake
{
public:
    using StructureKey = const TQStructure *;

    TQGraphicsUnitCellManager() = default;
    ~TQGraphicsUnitCellManager() override;

    // The engine becomes the creator; builds the label picture and points.
    void initWithGraphicsEngine(TQPassContext &engine);
    static std::shared_ptr<TQGraphicsUnitCellManager> createWithGraphicsEngine(TQPassContext &engine);

    // ---- Intake ------------------------------------------------------------------
    // Queues a card of the crystal, replacing one queued earlier in the frame;
    // a structure that is not a crystal is ignored.
    void drawCellFrameForStructure(TQStructure &structure) override;
    void clearDrawLists() override;
    void clearUnitCellForStructure(TQStructure &structure) override;
    void clearAllBuffers();
    bool hasItemsToRedraw() const override { return !m_unitCellFramesToDraw.empty(); }
    // Filled faces and labels of a shown cell are drawn in the layers (its
    // lines only with depth fading).
    bool hasTranslucentContent() const override;

    // ---- Process -------------------------------------------------------------------
    void processLists();
    void processUnitCellLists();
    // Builds and uploads one crystal's geometry. A block without cells, or a
    // cell or range that is not finite or has no volume, leaves total 0; the
    // latter two are logged.
    void processUnitCellFrame_withBuffers(const std::shared_ptr<TQCrystal> &crystal,
                                          TQGraphicsUnitCellBuffers &buffers);
    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override;

    // ---- Labels ----------------------------------------------------------------------
    void generateLabelsWithGraphicsEngine(TQPassContext &engine);
    void generateVertexData();
    void regenerateLabelsWithGraphicsEngine(TQPassContext &engine);

    // ---- Passes ------------------------------------------------------------------------
    void drawWithGraphicsEngine_overlapCorrection(TQPassContext &engine, bool overlapCorrection);
    void drawUnitCellFramesWithGraphicsEngine_overlapCorrection(TQPassContext &engine, bool overlapCorrection);
    void drawUnitCellFacesWithGraphicsEngine_overlapCorrection(TQPassContext &engine, bool overlapCorrection);
    void drawUnitCellLabelsWithGraphicsEngine_overlapCorrection(TQPassContext &engine, bool overlapCorrection);
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override;
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    // Whether the call without overlap correction (over the composited
    // picture) can draw anything: a shown cell of a visible crystal that does
    // without the correction.
    bool drawsOverPicture() const;

    // ---- Release ---------------------------------------------------------------------
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override;

    static void checkGLError();

    // ---- State -----------------------------------------------------------------------
    const std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellCard>> &unitCellFramesToDraw() const
    {
        return m_unitCellFramesToDraw;
    }
    const std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellCard>> &currentCellFrames() const
    {
        return m_currentCellFrames;
    }
    const std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellBuffers>> &buffersByStructure() const
    {
        return m_buffersByStructure;
    }
    const std::vector<std::shared_ptr<TQGraphicsUnitCellBuffers>> &allBuffers() const { return m_allBuffers; }
    GLuint labelTexture() const { return m_labelTexture; }
    GLuint labelTexCoords() const { return m_labelTexCoords; }
    GLuint labelVertexArray() const { return m_labelVertexArray; }
    GLuint labelVertexBuffer() const { return m_labelVertexBuffer; }
    // How many crystal geometries have been uploaded since creation.
    int geometryUploads() const { return m_geometryUploads; }

private:
    void releaseLabelNames();
    void forgetStructure(StructureKey key);

    std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellCard>> m_unitCellFramesToDraw;
    std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellCard>> m_currentCellFrames;
    std::map<StructureKey, std::shared_ptr<TQGraphicsUnitCellBuffers>> m_buffersByStructure;
    std::vector<std::shared_ptr<TQGraphicsUnitCellBuffers>> m_allBuffers;
    GLuint m_labelTexture = 0;
    GLuint m_labelTexCoords = 0;
    GLuint m_labelVertexArray = 0;
    GLuint m_labelVertexBuffer = 0;
    std::array<double, 2> m_labelTextureScale{1.0, 1.0};
    int m_geometryUploads = 0;
};
