#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQSceneManager.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// A scene manager for pass tests: full-window quads at fixed depths, each
// opaque or translucent, drawn with a small program of its own that peels the
// way the real programs do (a translucent fragment no nearer than the previous
// layer's depth in unit 7 is dropped). Records which textures units 6 and 7
// held whenever a pass began drawing it.
class TQPeelTestScene final : public TQSceneManager
{
public:
    struct Quad {
        float ndcDepth; // -1 nearest, 1 farthest
        std::array<float, 4> colour;
        bool translucent;
        // Stereo: +1 drawn only by the eye turned positively, -1 only by the
        // other, 0 by every eye.
        int eye = 0;
    };
    // What the frame's settings and the engine said when an opaque pass began.
    struct FrameSeen {
        double scale;
        bool drawOversized;
        double stereoRotation;
        std::array<GLint, 4> viewport;
    };
    struct UnitsSeen {
        GLuint unit6;
        GLuint unit7;
    };

    TQPeelTestScene();
    ~TQPeelTestScene() override;

    bool isLinked() const;
    void addQuad(Quad quad) { m_quads.push_back(quad); }
    const std::vector<UnitsSeen> &unitsAtOpaquePasses() const { return m_unitsAtOpaquePasses; }
    const std::vector<FrameSeen> &framesAtOpaquePasses() const { return m_framesAtOpaquePasses; }
    // Each opaque pass borrows a texture unit and keeps it, as drawing code
    // that lends units for the frame does.
    void setBorrowsTextureUnit(bool borrows) { m_borrowsTextureUnit = borrows; }
    // Runs at the start of every opaque pass.
    void setOpaquePassObserver(std::function<void()> observer) { m_opaquePassObserver = std::move(observer); }
    int opaquePasses() const { return int(m_unitsAtOpaquePasses.size()); }
    int layersDrawn() const { return m_layersDrawn; }

    // Answers whether a frame that only turns the scene may redraw it.
    void setHasItemsToRedraw(bool has) { m_hasItemsToRedraw = has; }
    bool hasItemsToRedraw() const override { return m_hasItemsToRedraw; }
    // Translucent quads reach the layers; the answer can be forced to yes,
    // as a manager that cannot tell answers.
    bool hasTranslucentContent() const override
    {
        return m_claimsTranslucentContent
               || std::any_of(m_quads.begin(), m_quads.end(), [](const Quad &quad) { return quad.translucent; });
    }
    void setClaimsTranslucentContent(bool claims) { m_claimsTranslucentContent = claims; }
    // Its quads are added by hand, not queued by a structure.
    bool drawsOnlyWhatStructuresQueue() const override { return false; }
    int clears() const { return m_clears; }

    void clearDrawLists() override { ++m_clears; }
    void processDrawListsWithGraphicsEngine(TQPassContext &) override {}
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override;
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    void releaseStructure(const TQStructure &) override {}
    void teardown() override;

private:
    void drawQuads(bool translucent, double stereoRotation);

    std::vector<Quad> m_quads;
    std::vector<UnitsSeen> m_unitsAtOpaquePasses;
    std::vector<FrameSeen> m_framesAtOpaquePasses;
    bool m_borrowsTextureUnit = false;
    bool m_hasItemsToRedraw = false;
    bool m_claimsTranslucentContent = false;
    std::function<void()> m_opaquePassObserver;
    int m_clears = 0;
    int m_layersDrawn = 0;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
};
