#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQRenderCommandQueue.h"

#include "display/TQPlotSpecs.h"

namespace {

constexpr GLenum kBackgroundUnit = GL_TEXTURE6;
constexpr GLenum kPreviousLayerDepthUnit = GL_TEXTURE7;

void bindTextureToUnit(GLenum unit, GLuint texture)
{
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

void copyDepth(GLuint from, GLuint to, const ScreenBuffers &buffers)
{
    const auto width = GLint(buffers.size[0]);
    const auto height = GLint(buffers.size[1]);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// Whether a peel layer kept any sample. Every layer draws the same elements,
// and each one drops what lies no farther than the layer before it (the depth
// in unit 7, compared "<=" by every peeling program) or behind the opaque
// surface. A layer that kept nothing leaves the opaque depth as the next
// floor, so the next layer can keep nothing either: the peel stops there and
// the layers after it count as empty (alpha 0, which the composite passes
// through unchanged). Without counting, every layer is taken as reached.
class PeelLayerQuery
{
public:
    explicit PeelLayerQuery(bool counts)
    {
        if (counts)
            glGenQueries(1, &m_query);
    }
    ~PeelLayerQuery()
    {
        if (m_query != 0)
            glDeleteQueries(1, &m_query);
    }
    PeelLayerQuery(const PeelLayerQuery &) = delete;
    PeelLayerQuery &operator=(const PeelLayerQuery &) = delete;

    void begin()
    {
        if (m_query != 0)
            glBeginQuery(GL_SAMPLES_PASSED, m_query);
    }
    bool end()
    {
        if (m_query == 0)
            return true;
        glEndQuery(GL_SAMPLES_PASSED);
        // The result is read, and the query deleted, only once the GL has done
        // every command issued so far. The software renderer can put the end
        // of a query into a scene after the one whose completion its result
        // waits for (when the first has no room left, as with targets of
        // twice a full screen); that later scene would still write the count
        // into the query after it was read and deleted, i.e. into freed heap.
        glFinish();
        GLuint samples = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &samples);
        return samples > 0;
    }

private:
    GLuint m_query = 0;
};

} // namespace

void TQGraphicsEngine::bindEyeTextureUnits(const ScreenBuffers &buffers)
{
    bindTextureToUnit(kBackgroundUnit, buffers.BackgroundTexture);
    bindTextureToUnit(kPreviousLayerDepthUnit, buffers.ABufferMinDepthTexture[0]);
}

void TQGraphicsEngine::drawOpaqueObjectsWithScreenBuffers(ScreenBuffers buffers)
{
    if (ScreenBuffers *own = ownSetReadyToDraw(buffers); own != &buffers) {
        m_screenTargets.prepareDepthTarget(own);
        buffers = *own;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.IntermediateFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (const auto plotSpecs = activePlotSpecs())
        plotSpecs->setTransparent(false);
    TQGLChecks::checkGLError();

    sceneManagers().drawOpaqueWithGraphicsEngine(*this);
    m_crystalAxesDrawing->drawAxesOnTop(false);
    if (!m_allStructures.empty())
        m_renderCommandQueue->drawExtraElementsWithStructure_transparent(m_allStructures.front(), false);
    glDisable(GL_CULL_FACE);
}

void TQGraphicsEngine::beginOpaque(ScreenBuffers buffers)
{
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers.IntermediateFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
}

void TQGraphicsEngine::drawTransparentObjectsWithScreenBuffers(ScreenBuffers buffers)
{
    if (const auto plotSpecs = activePlotSpecs())
        plotSpecs->setTransparent(true);
    m_peeledLayers = 0;
    m_peelLayersDrawn = 0;
    if (m_skipsEmptyPeelLayers && !frameHasTranslucentContent()) {
        // Every layer would come out empty: the composite reads none of them.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_CULL_FACE);
        return;
    }
    // A set makes its peel targets at its first peel; the copy this pass was
    // handed may predate them.
    ScreenBuffers *own = ownSetReadyToDraw(buffers);
    m_screenTargets.preparePeelTargets(own);
    buffers = *own;
    if (own == &m_displayBuffers)
        m_displayPeeledInFrame = true;
    beginTransparency(buffers);
    TQGLChecks::checkGLError();
    bindTextureToUnit(kBackgroundUnit, buffers.BackgroundTexture);
    PeelLayerQuery query(m_skipsEmptyPeelLayers);
    for (int layer = 0; layer < m_ABufferLayers; ++layer) {
        beginTransparentFrame_layer(buffers, layer);
        TQGLChecks::checkGLError();
        m_peelLayersDrawn = layer + 1;
        query.begin();
        drawTransparentLayer(layer);
        if (!query.end()) {
            // Its depth would only be the floor of a layer that is not peeled.
            bindTextureToUnit(kPreviousLayerDepthUnit, 0);
            break;
        }
        finishTransparentFrame_layer(buffers, layer);
        m_peeledLayers = layer + 1;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_CULL_FACE);
}

bool TQGraphicsEngine::frameHasTranslucentContent() const
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    // Depth fading turns far elements of every kind translucent.
    if (!plotSpecs || plotSpecs->useDepthFading())
        return true;
    return m_renderCommandQueue->hasTranslucentCommands() || m_scene->sceneManagers().hasTranslucentContent();
}

void TQGraphicsEngine::drawTransparentLayer(int layer)
{
    sceneManagers().drawTransparentLayer_withGraphicsEngine(layer, *this);
    if (!m_allStructures.empty())
        m_renderCommandQueue->drawExtraElementsWithStructure_transparent(m_allStructures.front(), true);
}

void TQGraphicsEngine::beginTransparency(ScreenBuffers buffers)
{
    // Before layer 0 the previous layer lies at depth 0 everywhere: nothing
    // is peeled yet. The clear depth stays 0 until the composite.
    glClearDepth(0.0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.ABufferMinDepthFBO[0]);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    copyDepth(buffers.IntermediateFramebuffer, buffers.ABufferMinDepthFBO[1], buffers);
}

void TQGraphicsEngine::beginTransparentFrame_layer(ScreenBuffers buffers, int layer)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.ABufferFramebuffer);
    if (buffers.holdsLayersInOneArray())
        glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers.ABufferTexture, 0, layer);
    else
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               buffers.ABufferTextures[std::size_t(layer)], 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    TQGLChecks::checkGLError();
    // Whatever lies behind the opaque surface stays hidden in every layer.
    copyDepth(buffers.ABufferMinDepthFBO[1], buffers.ABufferFramebuffer, buffers);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.ABufferFramebuffer);
    TQGLChecks::checkGLError();
    const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearBufferfv(GL_COLOR, 0, transparent);
    TQGLChecks::checkGLError();
    bindTextureToUnit(kPreviousLayerDepthUnit, buffers.ABufferMinDepthTexture[0]);
    glEnable(GL_DEPTH_TEST);
}

void TQGraphicsEngine::finishTransparentFrame_layer(ScreenBuffers buffers, int /*layer*/)
{
    bindTextureToUnit(kPreviousLayerDepthUnit, 0);
    // The depth this layer kept becomes the floor of the next one.
    copyDepth(buffers.ABufferDepthFramebuffer, buffers.ABufferMinDepthFBO[0], buffers);
}
