// A view's engine of one drawing path for pass tests: the shader catalogue
// compiled from the program's own stage files, the busy lock held while the
// test draws, and a check that no GL error is left pending.
#pragma once

#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "display/TQPlotSpecs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class EnginePassTest : public ::testing::TestWithParam<int>
{
protected:
    // Makes the view (of that size and backing scale) and its engine, gives
    // the engine fresh frame settings and takes the busy lock.
    void start(int size, double backingScale)
    {
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        master->engine()->compileShaderPrograms();
        view = std::make_unique<TQTestGraphView>(master->context(), size, size);
        ASSERT_TRUE(view->isReady());
        view->setBackingScaleFactor(backingScale);
        view->createEngine();
        engine = view->graphicsEngine();
        ASSERT_NE(engine, nullptr);
        plotSpecs = TQPlotSpecs::create();
        plotSpecs->setScale(10.0);
        view->setPlotSpecs(plotSpecs);
        engine->setActivePlotSpecs(plotSpecs);
        engine->getBusyLock();
        glBindFramebuffer(GL_FRAMEBUFFER, view->windowFramebuffer());
        glViewport(0, 0, size, size);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        if (!engine)
            return;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        engine->releaseAllTextureUnits();
        engine->releaseBusyLock();
        engine.reset();
        view.reset();
        master.reset();
    }

    // RGBA of a pixel of the framebuffer, counted from the bottom left.
    static std::array<int, 4> pixelOf(GLuint framebuffer, int x, int y)
    {
        std::array<unsigned char, 4> rgba{};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::array<int, 4> windowPixel(int x, int y) const { return pixelOf(view->windowFramebuffer(), x, y); }

    ScopedUserDefaults defaults;
    std::unique_ptr<ScopedMasterEngine> master;
    std::unique_ptr<TQTestGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
};

inline std::string enginePassPathName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == kTQProfile320Core ? "Core320" : "Core410";
}

// Whether two colours agree channel by channel within the tolerance.
inline ::testing::AssertionResult colorNear(std::array<int, 4> actual, std::array<int, 4> expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                                 << actual[3] << ") is not within " << tolerance << " of ("
                                                 << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                                                 << expected[3] << ")";
    return ::testing::AssertionSuccess();
}
