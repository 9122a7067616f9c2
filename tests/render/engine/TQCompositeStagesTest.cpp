#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "platform/TQLog.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

namespace {

class CompositeStages : public ::testing::TestWithParam<int>
{
};

// The composite, down-sampling and texture-to-screen programs compile and link
// from the program's own stage files under each path's prelude.
TEST_P(CompositeStages, LinkUnderThePreludeOfEachPath)
{
    ScopedMasterEngine master{GetParam()};
    ASSERT_NE(master.engine(), nullptr);
    QStringList log;
    const TQLog::Sink previous = TQLog::setProcessLogSink([&log](const QString &line) { log.append(line); });
    master.engine()->compileShaderPrograms();
    TQTestGraphView view{master.context(), 8, 8};
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
    for (const char *name : {"transparencyCompositeShader", "transparencyCompositeArrayShader",
                             "transparencyCompositeOpaqueShader", "transparencyCompositeBackgroundShader", "aaShader",
                             "textureToScreenShader"}) {
        EXPECT_NE(engine->setActiveShaderProgram(QString::fromLatin1(name)), 0u) << name;
        for (const QString &line : log)
            EXPECT_FALSE(line.contains(QLatin1String(name))) << line.toStdString();
    }
    TQLog::setProcessLogSink(previous);
    engine.reset();
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CompositeStages, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

} // namespace

namespace {

std::array<int, 4> framebufferPixel(GLuint framebuffer, int x, int y)
{
    std::array<unsigned char, 4> rgba{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void fillRectangle(GLuint framebuffer, int x, int y, int width, int height, std::array<float, 4> colour)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

class ScreenCopies : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(master.engine(), nullptr);
        master.engine()->compileShaderPrograms();
        ASSERT_TRUE(view.isReady());
        view.setBackingScaleFactor(1.0);
        engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
        engine->getBusyLock();
    }
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        engine->releaseBusyLock();
        engine.reset();
    }

    ScopedMasterEngine master{GetParam()};
    TQTestGraphView view{master.context(), 8, 8};
    std::shared_ptr<TQGraphicsEngine> engine;
};

// Each window pixel of the down-sample is the mean of the four output pixels
// it covers; the output itself stays as it was.
TEST_P(ScreenCopies, TheDownSampleAveragesEachTwoByTwoBlock)
{
    engine->releaseBusyLock();
    engine->setViewportWidth_height(8, 4);
    engine->getBusyLock();
    ASSERT_TRUE(engine->canDrawOversized());
    // The output is made by the first pass that draws into the set.
    engine->drawOpaqueObjectsWithScreenBuffers(engine->displayBuffers());
    ScreenBuffers buffers = engine->displayBuffers();
    ASSERT_EQ(buffers.size, (std::array<std::uint32_t, 2>{16, 8}));
    for (int column = 0; column < 16; ++column)
        fillRectangle(buffers.OutputFramebuffer, column, 0, 1, 8,
                      column % 2 == 0 ? std::array<float, 4>{1, 1, 1, 1} : std::array<float, 4>{0, 0, 0, 1});
    glViewport(0, 0, 8, 4);
    engine->drawResizedScreen(&buffers);
    for (int x = 0; x < 8; ++x) {
        const std::array<int, 4> pixel = framebufferPixel(buffers.AAFramebuffer, x, 2);
        EXPECT_NEAR(pixel[0], 128, 1) << x;
        EXPECT_EQ(pixel[3], 255);
    }
    EXPECT_EQ(framebufferPixel(buffers.OutputFramebuffer, 2, 3), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(framebufferPixel(buffers.OutputFramebuffer, 3, 3), (std::array<int, 4>{0, 0, 0, 255}));
}

// The style previews draw into a corner of their set and then scale that
// corner up over the whole picture.
TEST_P(ScreenCopies, TextureToScreenScalesTheCornerUpOverTheOutput)
{
    ScreenBuffers previews = engine->previewBuffers();
    fillRectangle(previews.OutputFramebuffer, 0, 0, 1024, 1024, {0, 0, 1, 1});
    fillRectangle(previews.OutputFramebuffer, 0, 0, 256, 256, {1, 0, 0, 1});
    glViewport(0, 0, 1024, 1024);
    // As the previews ask: up to the last drawn texel, so nothing beyond it blends in.
    const float corner = (256.0f - 1.0f) / 1024.0f;
    engine->drawTextureToScreen_withTexCoords_viewport(&previews, {corner, corner}, {1024.0, 1024.0});
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{512, 512}, std::pair{1000, 20}, std::pair{1023, 1023}})
        EXPECT_EQ(framebufferPixel(previews.OutputFramebuffer, x, y), (std::array<int, 4>{255, 0, 0, 255}))
            << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ScreenCopies, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

} // namespace

namespace {

std::vector<unsigned char> compositeShortcutPixels(GLuint framebuffer, int width, int height)
{
    std::vector<unsigned char> bytes(std::size_t(width * height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return bytes;
}

// Columns of colours with partial alpha, so every step of the arithmetic
// (premultiplying, the "over", dividing out the alpha) shows in the bytes.
void paintCompositeShortcutPattern(GLuint framebuffer, int width, int height, float phase)
{
    for (int column = 0; column < width; ++column) {
        const float step = float(column) / float(width);
        fillRectangle(framebuffer, column, 0, 1, height / 2,
                      {step, 1.0f - step, std::fmod(step + phase, 1.0f), std::fmod(0.37f * column + phase, 1.0f)});
        fillRectangle(framebuffer, column, height / 2, 1, height - height / 2,
                      {phase, step * 0.5f, 0.9f - step * 0.5f, column % 3 == 0 ? 1.0f : 0.0f});
    }
}

struct CompositeShortcutCase {
    int profile;
    int width;
    int height;
    double backingScale;
};

class CompositeShortcuts : public ::testing::TestWithParam<CompositeShortcutCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(master.engine(), nullptr);
        master.engine()->compileShaderPrograms();
        ASSERT_TRUE(view.isReady());
        view.setBackingScaleFactor(GetParam().backingScale);
        engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
        engine->setViewportWidth_height(GetParam().width, GetParam().height);
        engine->getBusyLock();
    }
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        engine->releaseBusyLock();
        engine.reset();
    }

    ScopedMasterEngine master{GetParam().profile};
    TQTestGraphView view{master.context(), GetParam().width, GetParam().height};
    std::shared_ptr<TQGraphicsEngine> engine;
};

// A frame that peeled nothing composites with the program that reads no
// layer; its output matches, byte for byte, the general program's over
// layers that hold nothing (an empty layer leaves the picture as it was).
// The previews' background is transparent; a frame over an opaque background
// is compared with its fully peeled twin in the frame tests.
TEST_P(CompositeShortcuts, TheCompositeWithoutLayersMatchesTheCompositeOverEmptyLayers)
{
    // The style previews' set holds its peel targets, empty, from the start.
    const ScreenBuffers buffers = engine->previewBuffers();
    ASSERT_TRUE(buffers.holdsPeelTargets());
    const int width = int(buffers.size[0]);
    const int height = int(buffers.size[1]);
    paintCompositeShortcutPattern(buffers.IntermediateFramebuffer, width, height, 0.25f);
    paintCompositeShortcutPattern(buffers.BackgroundFramebuffer, width, height, 0.6f);
    glViewport(0, 0, width, height);

    engine->drawComposite_layers(buffers, 0);
    const std::vector<unsigned char> withoutLayers = compositeShortcutPixels(buffers.OutputFramebuffer, width, height);
    for (int layers : {1, ScreenBuffers::kPeelLayers}) {
        engine->drawComposite_layers(buffers, layers);
        EXPECT_EQ(compositeShortcutPixels(buffers.OutputFramebuffer, width, height), withoutLayers) << layers;
    }
}

// The down-sample written straight into the window gives the window the bytes
// that the anti-aliasing target and a copy from it would.
TEST_P(CompositeShortcuts, TheDownSampleIntoTheWindowMatchesTheCopyOfTheAntiAliasingTarget)
{
    ASSERT_TRUE(engine->canDrawOversized());
    ScreenBuffers buffers = engine->displayBuffers();
    paintCompositeShortcutPattern(buffers.OutputFramebuffer, int(buffers.size[0]), int(buffers.size[1]), 0.4f);
    const int width = engine->viewportWidth();
    const int height = engine->viewportHeight();
    glViewport(0, 0, width, height);

    engine->drawResizedScreen(&buffers);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.AAFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view.windowFramebuffer());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    const std::vector<unsigned char> copied = compositeShortcutPixels(view.windowFramebuffer(), width, height);
    fillRectangle(view.windowFramebuffer(), 0, 0, width, height, {0, 0, 0, 0});

    engine->drawResizedScreen_intoFramebuffer(&buffers, view.windowFramebuffer());
    EXPECT_EQ(compositeShortcutPixels(view.windowFramebuffer(), width, height), copied);
}

std::string compositeShortcutCaseName(const CompositeShortcutCase &c)
{
    return std::string(c.profile == kTQProfile320Core ? "Path32_" : "Path41_") + std::to_string(c.width) + "x" +
           std::to_string(c.height) + "_scale" + std::to_string(int(c.backingScale * 100));
}

INSTANTIATE_TEST_SUITE_P(
    BothPaths, CompositeShortcuts,
    ::testing::Values(CompositeShortcutCase{kTQProfile320Core, 24, 16, 1.0},
                      CompositeShortcutCase{kTQProfile320Core, 23, 17, 1.0},
                      CompositeShortcutCase{kTQProfile320Core, 1, 1, 1.0},
                      CompositeShortcutCase{kTQProfile410Core, 24, 16, 1.0},
                      CompositeShortcutCase{kTQProfile410Core, 23, 17, 1.0},
                      CompositeShortcutCase{kTQProfile410Core, 1, 1, 1.0}),
    [](const auto &info) { return compositeShortcutCaseName(info.param); });

} // namespace
