#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "render/engine/TQDrawingPath.h"
#include "TQPeelTestScene.h"

#include "display/TQPlotSpecs.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

enum class LayerForm { ArrayTexture, SeparateTextures };

struct PeelCase {
    int profile;
    LayerForm form;
};

Rgba toBytes(const std::array<float, 4> &colour)
{
    return {int(std::lround(colour[0] * 255)), int(std::lround(colour[1] * 255)), int(std::lround(colour[2] * 255)),
            int(std::lround(colour[3] * 255))};
}

Rgba readAttached(int x, int y)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The colour one peel layer holds at a pixel, whichever form the set uses.
Rgba layerPixel(const ScreenBuffers &buffers, int layer, int x, int y)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (buffers.ABufferTexture != 0)
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers.ABufferTexture, 0, layer);
    else
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               buffers.ABufferTextures[std::size_t(layer)], 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const Rgba pixel = readAttached(x, y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

Rgba texturePixel(GLuint texture, int x, int y)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const Rgba pixel = readAttached(x, y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

// The calls that end, read and delete a peel layer's samples query, and
// those that finish the GL, in the order the engine makes them; each is passed
// on to the GL. Installed over the entry points once they are resolved (after
// a first call of each), put back when it goes. One at a time.
class PeelQueryCallLog
{
public:
    enum class Call { EndQuery, Finish, ReadResult, DeleteQuery };

    PeelQueryCallLog()
    {
        s_current = this;
        m_endQuery = epoxy_glEndQuery;
        m_finish = epoxy_glFinish;
        m_readResult = epoxy_glGetQueryObjectuiv;
        m_deleteQueries = epoxy_glDeleteQueries;
        epoxy_glEndQuery = [](GLenum target) {
            s_current->m_calls.push_back(Call::EndQuery);
            s_current->m_endQuery(target);
        };
        epoxy_glFinish = [] {
            s_current->m_calls.push_back(Call::Finish);
            s_current->m_finish();
        };
        epoxy_glGetQueryObjectuiv = [](GLuint id, GLenum name, GLuint *value) {
            s_current->m_calls.push_back(Call::ReadResult);
            s_current->m_readResult(id, name, value);
        };
        epoxy_glDeleteQueries = [](GLsizei count, const GLuint *ids) {
            s_current->m_calls.push_back(Call::DeleteQuery);
            s_current->m_deleteQueries(count, ids);
        };
    }
    ~PeelQueryCallLog()
    {
        epoxy_glEndQuery = m_endQuery;
        epoxy_glFinish = m_finish;
        epoxy_glGetQueryObjectuiv = m_readResult;
        epoxy_glDeleteQueries = m_deleteQueries;
        s_current = nullptr;
    }
    PeelQueryCallLog(const PeelQueryCallLog &) = delete;
    PeelQueryCallLog &operator=(const PeelQueryCallLog &) = delete;

    const std::vector<Call> &calls() const { return m_calls; }

private:
    static inline PeelQueryCallLog *s_current = nullptr;
    std::vector<Call> m_calls;
    decltype(epoxy_glEndQuery) m_endQuery = nullptr;
    decltype(epoxy_glFinish) m_finish = nullptr;
    decltype(epoxy_glGetQueryObjectuiv) m_readResult = nullptr;
    decltype(epoxy_glDeleteQueries) m_deleteQueries = nullptr;
};

// A view on a high-density screen (never oversized) whose width puts the peel
// layers in the asked form.
class DepthPeeling : public ::testing::TestWithParam<PeelCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view.isReady());
        view.setBackingScaleFactor(2.0);
        makeEngineWithScene();
    }
    void makeEngineWithScene()
    {
        scene.reset();
        engine.reset();
        engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
        const int width = GetParam().form == LayerForm::ArrayTexture ? 16 : TQDrawingPath::maximum3DTextureSize();
        engine->setViewportWidth_height(unsigned(width), 4);
        ASSERT_EQ(engine->useArrayTextures(), GetParam().form == LayerForm::ArrayTexture);
        scene = std::make_shared<TQPeelTestScene>();
        ASSERT_TRUE(scene->isLinked());
        engine->sceneManagers().addManager(scene);
        engine->setActivePlotSpecs(TQPlotSpecs::create());
    }
    void TearDown() override
    {
        scene.reset();
        engine.reset();
    }

    void runOpaqueAndTransparentPasses()
    {
        engine->getBusyLock();
        // A frame covers its targets; these passes run without one.
        glViewport(0, 0, GLsizei(engine->displayBuffers().size[0]), GLsizei(engine->displayBuffers().size[1]));
        engine->drawOpaqueObjectsWithScreenBuffers(engine->displayBuffers());
        engine->drawTransparentObjectsWithScreenBuffers(engine->displayBuffers());
        engine->releaseBusyLock();
    }

    ScopedMasterEngine master{GetParam().profile};
    TQTestGraphView view{master.context(), 8, 8};
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<TQPeelTestScene> scene;
};

const std::array<float, 4> kOpaqueGrey = {0.5f, 0.5f, 0.5f, 1.0f};
const std::array<float, 4> kNearRed = {1.0f, 0.0f, 0.0f, 0.4f};
const std::array<float, 4> kMiddleGreen = {0.0f, 1.0f, 0.0f, 0.6f};
const std::array<float, 4> kFarBlue = {0.0f, 0.0f, 1.0f, 0.8f};
const std::array<float, 4> kHiddenYellow = {1.0f, 1.0f, 0.0f, 0.5f};

TEST_P(DepthPeeling, TranslucentSurfacesLandInLayersNearestFirstAndNothingBehindTheOpaqueOne)
{
    TQGLErrorWatch watch;
    // Queued out of depth order: the layers sort them.
    scene->addQuad({0.8f, kHiddenYellow, true});
    scene->addQuad({0.0f, kMiddleGreen, true});
    scene->addQuad({0.5f, kOpaqueGrey, false});
    scene->addQuad({-0.6f, kNearRed, true});
    scene->addQuad({0.3f, kFarBlue, true});

    engine->setSkipsEmptyPeelLayers(false);
    runOpaqueAndTransparentPasses();

    const ScreenBuffers &buffers = engine->displayBuffers();
    EXPECT_EQ(scene->layersDrawn(), ScreenBuffers::kPeelLayers);
    const int x = int(buffers.size[0]) - 1;
    for (const auto &[px, py] : {std::pair{0, 0}, std::pair{x, 3}}) {
        EXPECT_EQ(texturePixel(buffers.IntermediateBuffer, px, py), toBytes(kOpaqueGrey));
        EXPECT_EQ(layerPixel(buffers, 0, px, py), toBytes(kNearRed));
        EXPECT_EQ(layerPixel(buffers, 1, px, py), toBytes(kMiddleGreen));
        EXPECT_EQ(layerPixel(buffers, 2, px, py), toBytes(kFarBlue));
        for (int layer = 3; layer < ScreenBuffers::kPeelLayers; ++layer)
            EXPECT_EQ(layerPixel(buffers, layer, px, py), (Rgba{0, 0, 0, 0})) << "layer " << layer;
    }
    EXPECT_TRUE(engine->activePlotSpecs()->transparent()) << "the frame's settings say which pass draws";
}

TEST_P(DepthPeeling, AnOpaqueSceneStillRunsEveryLayerAndLeavesThemEmpty)
{
    TQGLErrorWatch watch;
    scene->addQuad({0.5f, kOpaqueGrey, false});
    engine->setSkipsEmptyPeelLayers(false);
    runOpaqueAndTransparentPasses();
    EXPECT_EQ(scene->layersDrawn(), ScreenBuffers::kPeelLayers);
    for (int layer = 0; layer < ScreenBuffers::kPeelLayers; ++layer)
        EXPECT_EQ(layerPixel(engine->displayBuffers(), layer, 1, 1), (Rgba{0, 0, 0, 0})) << "layer " << layer;
}

// The peel stops after the first layer nothing reached: the layers before it
// hold what the full peel puts there, and only they count for the composite.
// The scene claims translucent content throughout, as a manager that cannot
// tell does, so the layers' own count is what ends the peel.
TEST_P(DepthPeeling, ThePeelStopsAtTheFirstLayerNothingReaches)
{
    struct StopCase {
        const char *name;
        std::vector<TQPeelTestScene::Quad> quads;
        int filledLayers;
    };
    const StopCase cases[] = {
        {"opaque only", {{0.5f, kOpaqueGrey, false}}, 0},
        {"everything translucent behind the opaque surface",
         {{0.5f, kOpaqueGrey, false}, {0.8f, kHiddenYellow, true}},
         0},
        {"three surfaces in front",
         {{0.8f, kHiddenYellow, true}, {0.0f, kMiddleGreen, true}, {0.5f, kOpaqueGrey, false}, {-0.6f, kNearRed, true},
          {0.3f, kFarBlue, true}},
         3},
        {"two surfaces at one depth share a layer", {{0.0f, kMiddleGreen, true}, {0.0f, kNearRed, true}}, 1},
    };
    const std::array<float, 4> expectedFirst[] = {kNearRed, kMiddleGreen, kFarBlue};
    for (const StopCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        makeEngineWithScene();
        TQGLErrorWatch watch;
        for (const TQPeelTestScene::Quad &quad : entry.quads)
            scene->addQuad(quad);
        scene->setClaimsTranslucentContent(true);
        runOpaqueAndTransparentPasses();
        EXPECT_EQ(engine->peeledLayers(), entry.filledLayers);
        EXPECT_EQ(scene->layersDrawn(), entry.filledLayers + 1) << "one empty layer ends the peel";
        EXPECT_EQ(engine->peelLayersDrawn(), entry.filledLayers + 1);
        EXPECT_EQ(layerPixel(engine->displayBuffers(), entry.filledLayers, 1, 1), (Rgba{0, 0, 0, 0}));
        if (entry.filledLayers == 3) {
            for (int layer = 0; layer < 3; ++layer)
                EXPECT_EQ(layerPixel(engine->displayBuffers(), layer, 1, 1), toBytes(expectedFirst[layer]));
        }
    }
}

// A layer's count is read, and its query deleted, only once the GL has done
// every command issued before: the software renderer may put a query's end
// into a later scene than the one its result waits for (a scene that ran out
// of room, as with the targets of a full-screen window drawn at twice its
// size), and that scene writes the count into the query when it runs, freed
// or not.
TEST_P(DepthPeeling, ALayersCountIsReadAndItsQueryDeletedOnlyAfterTheGLHasFinished)
{
    TQGLErrorWatch watch;
    scene->addQuad({0.0f, kMiddleGreen, true});
    scene->addQuad({-0.6f, kNearRed, true});
    scene->setClaimsTranslucentContent(true);
    // The first pass and finish resolve the entry points the log stands in for.
    runOpaqueAndTransparentPasses();
    glFinish();

    using Call = PeelQueryCallLog::Call;
    std::vector<Call> calls;
    {
        const PeelQueryCallLog log;
        runOpaqueAndTransparentPasses();
        calls = log.calls();
    }
    EXPECT_EQ(engine->peeledLayers(), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::EndQuery), 3) << "two layers filled, the third empty";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::DeleteQuery), 1);
    bool unfinishedSinceEnd = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        switch (calls[i]) {
        case Call::EndQuery: unfinishedSinceEnd = true; break;
        case Call::Finish: unfinishedSinceEnd = false; break;
        case Call::ReadResult:
        case Call::DeleteQuery:
            EXPECT_FALSE(unfinishedSinceEnd) << "call " << i << " reads or deletes a query the GL may still write";
            break;
        }
    }
}

// A frame whose managers all hold nothing translucent sets up no layer: the
// transparent pass draws nothing.
TEST_P(DepthPeeling, NothingTranslucentSkipsThePeelOutright)
{
    makeEngineWithScene();
    TQGLErrorWatch watch;
    scene->addQuad({0.5f, kOpaqueGrey, false});
    runOpaqueAndTransparentPasses();
    EXPECT_EQ(scene->layersDrawn(), 0);
    EXPECT_EQ(engine->peelLayersDrawn(), 0);
    EXPECT_EQ(engine->peeledLayers(), 0);

    scene->addQuad({0.8f, kHiddenYellow, true});
    runOpaqueAndTransparentPasses();
    EXPECT_EQ(scene->layersDrawn(), 1) << "translucent content behind the opaque surface is peeled and found empty";
    EXPECT_EQ(engine->peeledLayers(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPathsBothForms, DepthPeeling,
                         ::testing::Values(PeelCase{kTQProfile320Core, LayerForm::ArrayTexture},
                                           PeelCase{kTQProfile320Core, LayerForm::SeparateTextures},
                                           PeelCase{kTQProfile410Core, LayerForm::ArrayTexture},
                                           PeelCase{kTQProfile410Core, LayerForm::SeparateTextures}),
                         [](const auto &info) {
                             return std::string(info.param.profile == kTQProfile320Core ? "Path32" : "Path41") +
                                    (info.param.form == LayerForm::ArrayTexture ? "ArrayLayers" : "SeparateLayers");
                         });

} // namespace
