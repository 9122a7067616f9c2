#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQBusyLock.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool framebufferIsComplete(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The texture a framebuffer draws its depth into; 0 for none.
GLuint depthTextureOf(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    GLint name = 0;
    if (type == GL_TEXTURE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return GLuint(name);
}

GLint textureWidth(GLenum target, GLuint texture)
{
    GLint width = 0;
    glBindTexture(target, texture);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(target, 0);
    return width;
}

// A view on a high-density screen: never oversized, so buffer = window size.
class ScreenBuffers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view.isReady());
        view.setBackingScaleFactor(2.0);
        engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
    }
    void TearDown() override { engine.reset(); }

    // Without scene settings the transparent pass takes the frame as
    // translucent, so it peels (and makes the display's peel targets).
    void peelTheDisplayOnce() { engine->drawTransparentObjectsWithScreenBuffers(engine->displayBuffers()); }

    // The master records the largest 3D texture, which decides the layer form.
    ScopedMasterEngine master{kTQProfile320Core};
    TQTestGraphView view{master.context(), 8, 8};
    std::shared_ptr<TQGraphicsEngine> engine;
};

TEST_F(ScreenBuffers, TheDisplaySetWaitsForTheFirstViewportSize)
{
    EXPECT_FALSE(engine->displayBuffers().Ready);
    const auto texturesBefore = engine->glNames().texturesInUse();
    engine->setViewportWidth_height(0, 100);
    engine->setViewportWidth_height(100, 0);
    EXPECT_FALSE(engine->displayBuffers().Ready);
    EXPECT_EQ(engine->glNames().texturesInUse(), texturesBefore);
}

// The peel targets wait for the first frame that peels: an opaque scene
// never holds them.
TEST_F(ScreenBuffers, AViewportSizeAllocatesTheDisplayTargetsAndThePeelItsOwn)
{
    TQGLErrorWatch watch;
    engine->setViewportWidth_height(64, 48);
    const ::ScreenBuffers &set = engine->displayBuffers();
    EXPECT_TRUE(set.Ready);
    EXPECT_FALSE(set.holdsPeelTargets());
    EXPECT_EQ(set.ABufferTexture, 0u);
    EXPECT_EQ(set.ABufferTextures[0], 0u);
    EXPECT_EQ(set.ABufferMinDepthTexture, (std::array<std::uint32_t, 2>{0, 0}));
    EXPECT_EQ(set.ABufferDepthTexture, 0u);
    EXPECT_TRUE(framebufferIsComplete(set.BackgroundFramebuffer));
    // The opaque image and the output wait for a frame that draws more than
    // the background: a view with nothing in it never holds them.
    EXPECT_EQ(set.IntermediateFramebuffer, 0u);
    EXPECT_EQ(set.OutputFramebuffer, 0u);
    // Drawn at the window size, nothing is down-sampled.
    EXPECT_FALSE(engine->canDrawOversized());
    EXPECT_EQ(set.AAFramebuffer, 0u);
    EXPECT_EQ(set.AABuffer, 0u);

    peelTheDisplayOnce();
    EXPECT_TRUE(set.holdsPeelTargets());
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, set.ABufferMinDepthTexture[1]), 64);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    EXPECT_EQ(set.size, (std::array<std::uint32_t, 2>{64, 48}));
    EXPECT_EQ(engine->viewportWidth(), 64);
    EXPECT_EQ(engine->viewportHeight(), 48);
    EXPECT_EQ(engine->viewport(), (std::array<double, 2>{64.0, 48.0}));
    EXPECT_FLOAT_EQ(engine->aspectRatio(), 64.0f / 48.0f);
    for (GLuint framebuffer : {set.ABufferFramebuffer, set.ABufferDepthFramebuffer, set.ABufferMinDepthFBO[0],
                               set.ABufferMinDepthFBO[1], set.IntermediateFramebuffer, set.BackgroundFramebuffer,
                               set.OutputFramebuffer}) {
        EXPECT_TRUE(contains(engine->glNames().framebuffersInUse(), framebuffer));
        EXPECT_TRUE(framebufferIsComplete(framebuffer)) << framebuffer;
    }
    // The output draws over the composite with the opaque image's depth.
    EXPECT_NE(set.IntermediateDepthRenderbuffer, 0u);
    EXPECT_EQ(depthTextureOf(set.IntermediateFramebuffer), set.IntermediateDepthRenderbuffer);
    EXPECT_EQ(depthTextureOf(set.OutputFramebuffer), set.IntermediateDepthRenderbuffer);
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, set.OutputBuffer), 64);
}

// The output holds no depth of its own: it draws over the composite with the
// opaque image's, made by the first opaque pass (a document's first frame
// comes after its import) and following the viewport from then on.
TEST_F(ScreenBuffers, TheOutputDrawsWithTheOpaqueImagesDepthMadeByTheFirstOpaquePass)
{
    master.engine()->compileShaderPrograms();
    TQGLErrorWatch watch;
    engine->setViewportWidth_height(40, 30);
    EXPECT_EQ(engine->displayBuffers().IntermediateDepthRenderbuffer, 0u);
    engine->getBusyLock();
    engine->drawOpaqueObjectsWithScreenBuffers(engine->displayBuffers());
    engine->releaseBusyLock();
    const GLuint depth = engine->displayBuffers().IntermediateDepthRenderbuffer;
    ASSERT_NE(depth, 0u);
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), depth));
    for (const int width : {40, 56}) {
        engine->setViewportWidth_height(unsigned(width), 30);
        EXPECT_EQ(engine->displayBuffers().IntermediateDepthRenderbuffer, depth);
        EXPECT_EQ(textureWidth(GL_TEXTURE_2D, depth), width);
        EXPECT_EQ(depthTextureOf(engine->displayBuffers().IntermediateFramebuffer), depth);
        EXPECT_EQ(depthTextureOf(engine->displayBuffers().OutputFramebuffer), depth);
        EXPECT_TRUE(framebufferIsComplete(engine->displayBuffers().OutputFramebuffer));
    }
}

TEST_F(ScreenBuffers, AnUnchangedSizeAllocatesNothing)
{
    engine->setViewportWidth_height(32, 32);
    peelTheDisplayOnce();
    const auto minDepth = engine->displayBuffers().ABufferMinDepthTexture;
    const std::size_t registered = engine->glNames().texturesInUse().size();
    engine->setViewportWidth_height(32, 32);
    peelTheDisplayOnce();
    EXPECT_EQ(engine->displayBuffers().ABufferMinDepthTexture, minDepth);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), registered);
}

// Once made, the peel targets follow the viewport, so a translucent scene
// does not make them again in each frame after a resize; a set that never
// peeled makes none at any size.
TEST_F(ScreenBuffers, PeelTargetsFollowTheSizeOnlyOnceMade)
{
    TQGLErrorWatch watch;
    engine->setViewportWidth_height(32, 32);
    const std::size_t opaqueTextures = engine->glNames().texturesInUse().size();
    engine->setViewportWidth_height(48, 40);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), opaqueTextures);
    EXPECT_FALSE(engine->displayBuffers().holdsPeelTargets());
    EXPECT_EQ(engine->displayBuffers().size, (std::array<std::uint32_t, 2>{48, 40}));

    peelTheDisplayOnce();
    const ::ScreenBuffers peeled = engine->displayBuffers();
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, peeled.ABufferMinDepthTexture[0]), 48);
    engine->setViewportWidth_height(56, 40);
    const ::ScreenBuffers resized = engine->displayBuffers();
    EXPECT_EQ(resized.ABufferFramebuffer, peeled.ABufferFramebuffer);
    EXPECT_EQ(resized.ABufferTexture, peeled.ABufferTexture);
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, resized.ABufferDepthTexture), 56);
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, resized.ABufferMinDepthTexture[1]), 56);
    EXPECT_TRUE(framebufferIsComplete(resized.ABufferFramebuffer));
}

// The minimum-depth pair is made anew at every allocation; the names deleted
// then must not stay registered, or teardown deletes them a second time.
TEST_F(ScreenBuffers, ReplacedMinimumDepthTexturesLeaveTheRegistry)
{
    engine->setViewportWidth_height(32, 32);
    peelTheDisplayOnce();
    const std::size_t registered = engine->glNames().texturesInUse().size();
    engine->setViewportWidth_height(40, 32);
    engine->setViewportWidth_height(48, 32);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), registered);
    std::vector<GLuint> names = engine->glNames().texturesInUse();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name is registered twice";
    for (GLuint texture : engine->displayBuffers().ABufferMinDepthTexture)
        EXPECT_TRUE(contains(engine->glNames().texturesInUse(), texture));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The peel layers switch between one array texture and nine textures as the
// targets cross the largest 3D texture size; the names of the form given up
// are deleted and forgotten.
TEST_F(ScreenBuffers, SwitchingTheLayerFormDeletesAndForgetsTheOtherForm)
{
    TQGLErrorWatch watch;
    const int limit = TQDrawingPath::maximum3DTextureSize();
    ASSERT_GT(limit, 64);

    engine->setViewportWidth_height(64, 8);
    peelTheDisplayOnce();
    ASSERT_TRUE(engine->useArrayTextures());
    const GLuint arrayTexture = engine->displayBuffers().ABufferTexture;
    EXPECT_NE(arrayTexture, 0u);
    EXPECT_EQ(engine->displayBuffers().ABufferTextures[0], 0u);
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D_ARRAY, arrayTexture), 64);
    EXPECT_TRUE(framebufferIsComplete(engine->displayBuffers().ABufferFramebuffer));

    engine->setViewportWidth_height(unsigned(limit), 8);
    ASSERT_FALSE(engine->useArrayTextures());
    const ::ScreenBuffers separate = engine->displayBuffers();
    EXPECT_EQ(separate.ABufferTexture, 0u);
    EXPECT_FALSE(contains(engine->glNames().texturesInUse(), arrayTexture));
    for (int layer = 0; layer < ::ScreenBuffers::kPeelLayers; ++layer)
        EXPECT_TRUE(contains(engine->glNames().texturesInUse(), separate.ABufferTextures[std::size_t(layer)]));
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, separate.ABufferTextures[8]), limit);
    EXPECT_TRUE(framebufferIsComplete(separate.ABufferFramebuffer));

    engine->setViewportWidth_height(64, 8);
    ASSERT_TRUE(engine->useArrayTextures());
    for (int layer = 0; layer < ::ScreenBuffers::kPeelLayers; ++layer)
        EXPECT_FALSE(contains(engine->glNames().texturesInUse(), separate.ABufferTextures[std::size_t(layer)]));
    EXPECT_EQ(engine->displayBuffers().ABufferTextures[0], 0u);
    EXPECT_NE(engine->displayBuffers().ABufferTexture, 0u);
}

TEST_F(ScreenBuffers, ALowDensityScreenDrawsAtTwiceTheWindowSize)
{
    view.setBackingScaleFactor(1.0);
    engine->setViewportWidth_height(50, 30);
    // The memory estimate of so small a window is 0 MB: oversized whatever is reported.
    EXPECT_TRUE(engine->canDrawOversized());
    EXPECT_EQ(engine->bufferWidth(), 100);
    EXPECT_EQ(engine->bufferHeight(), 60);
    EXPECT_EQ(engine->displayBuffers().size, (std::array<std::uint32_t, 2>{100, 60}));
    master.engine()->compileShaderPrograms();
    engine->getBusyLock();
    engine->drawOpaqueObjectsWithScreenBuffers(engine->displayBuffers());
    engine->releaseBusyLock();
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, engine->displayBuffers().OutputBuffer), 100);
    EXPECT_EQ(engine->viewportWidth(), 50);
    // Frames down-sample into the window: the anti-aliasing target waits for
    // a down-sample asked for it, and is made at the window size.
    EXPECT_EQ(engine->displayBuffers().AAFramebuffer, 0u);
    ::ScreenBuffers copy = engine->displayBuffers();
    engine->getBusyLock();
    engine->drawResizedScreen(&copy);
    engine->releaseBusyLock();
    EXPECT_EQ(copy.AABuffer, engine->displayBuffers().AABuffer);
    EXPECT_EQ(textureWidth(GL_TEXTURE_2D, engine->displayBuffers().AABuffer), 50);
    EXPECT_TRUE(framebufferIsComplete(engine->displayBuffers().AAFramebuffer));
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), engine->displayBuffers().AABuffer));

    // A new size gives it back; the next down-sample makes it at that size.
    const GLuint made = engine->displayBuffers().AABuffer;
    engine->setViewportWidth_height(40, 30);
    EXPECT_EQ(engine->displayBuffers().AABuffer, 0u);
    EXPECT_FALSE(contains(engine->glNames().texturesInUse(), made));
    EXPECT_FALSE(contains(engine->glNames().framebuffersInUse(), copy.AAFramebuffer));
}

TEST_F(ScreenBuffers, APerViewEngineSizesItsPreviewSetsAtTheirFirstUse)
{
    const std::size_t texturesBefore = engine->glNames().texturesInUse().size();
    const ::ScreenBuffers thumbnails = engine->structurePreviewBuffers();
    EXPECT_TRUE(thumbnails.Ready);
    EXPECT_TRUE(thumbnails.isPreview);
    EXPECT_FALSE(thumbnails.transparentBackground);
    EXPECT_EQ(thumbnails.size, (std::array<std::uint32_t, 2>{640, 480}));
    EXPECT_NE(depthTextureOf(thumbnails.IntermediateFramebuffer), 0u);
    EXPECT_EQ(depthTextureOf(thumbnails.OutputFramebuffer), 0u);
    EXPECT_TRUE(framebufferIsComplete(thumbnails.OutputFramebuffer));

    const ::ScreenBuffers styles = engine->previewBuffers();
    EXPECT_TRUE(styles.Ready);
    EXPECT_TRUE(styles.isPreview);
    EXPECT_TRUE(styles.transparentBackground);
    EXPECT_EQ(styles.size, (std::array<std::uint32_t, 2>{1024, 1024}));
    EXPECT_TRUE(framebufferIsComplete(styles.IntermediateFramebuffer));
    EXPECT_TRUE(framebufferIsComplete(styles.BackgroundFramebuffer));
    EXPECT_GT(engine->glNames().texturesInUse().size(), texturesBefore);

    const std::size_t texturesAfter = engine->glNames().texturesInUse().size();
    EXPECT_EQ(engine->previewBuffers().OutputBuffer, styles.OutputBuffer);
    EXPECT_EQ(engine->structurePreviewBuffers().OutputBuffer, thumbnails.OutputBuffer);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), texturesAfter);
}

} // namespace

namespace {

TEST_F(ScreenBuffers, SideBySideStereoGivesEachEyeHalfTheWidth)
{
    engine->setViewportWidth_height(1001, 20);
    auto plotSpecs = TQPlotSpecs::create();
    engine->setActivePlotSpecs(plotSpecs);
    EXPECT_EQ(engine->viewportWidth(), 1001);
    plotSpecs->setUseStereo(true);
    plotSpecs->setStereoMode(2);
    EXPECT_EQ(engine->viewportWidth(), 500);
    EXPECT_EQ(engine->imageWidth(), 500);
    EXPECT_EQ(engine->viewportHeight(), 20);
    plotSpecs->setStereoMode(1);
    EXPECT_EQ(engine->viewportWidth(), 1001);
}

} // namespace
