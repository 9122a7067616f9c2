#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "platform/TQLog.h"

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
    auto engine = TQGraphicsEngine::createWithGraphView_profile(&view, 0);
    for (const char *name : {"transparencyCompositeShader", "transparencyCompositeArrayShader", "aaShader",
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
        engine = TQGraphicsEngine::createWithGraphView_profile(&view, 0);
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
