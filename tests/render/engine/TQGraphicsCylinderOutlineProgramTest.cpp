// The bond outline preview drawn with the program's own outline stages, as
// the catalogue builds them for each drawing path.
#include "PrefabGLTestSupport.h"

#include "render/engine/TQGraphicsCylinder.h"

namespace {

constexpr int kOutlineSize = 65;

class BondOutlineProgram : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The 4.1 master runs its transform-feedback self-test with this stage.
        folder.copyRealStage(QStringLiteral("atomTFShader.vert"));
        for (const char *stage : {"bondOutlinePreviewShader.vert", "bondOutlinePreviewShader.geom",
                                  "bondOutlinePreviewShader.frag"})
            folder.copyRealStage(QString::fromLatin1(stage));
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        master->engine()->compileShaderSource(QStringLiteral("bondOutlinePreviewShader"));
        view = std::make_unique<TestGraphView>(master->context());
        engine = TQGraphicsEngine::createWithGraphView_profile(view.get(), GetParam());
        ASSERT_NE(engine, nullptr);
        engine->getBusyLock();
        framebuffer = std::make_unique<TestFramebuffer>(kOutlineSize);
        ASSERT_TRUE(framebuffer->isComplete());
        cylinder = TQGraphicsCylinder::create();
    }

    void TearDown() override
    {
        if (!engine)
            return;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        cylinder.reset();
        framebuffer.reset();
        glBindVertexArray(0);
        engine->releaseBusyLock();
        engine.reset();
    }

    bool isBlack(float x, float y) const
    {
        const auto pixel = pixelInFramebuffer(kOutlineSize, x, y);
        return pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8;
    }

    ScopedShaderFolder folder;
    std::unique_ptr<ScopedMasterEngine> master;
    std::unique_ptr<TestGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::unique_ptr<TestFramebuffer> framebuffer;
    std::shared_ptr<TQGraphicsCylinder> cylinder;
};

TEST_P(BondOutlineProgram, DrawsTheSideLinesAndEndRingsInBlackAtTheirWidths)
{
    const GLuint program = engine->setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
    ASSERT_NE(program, 0u);
    glUniform2f(glGetUniformLocation(program, "screenSize"), float(kOutlineSize), float(kOutlineSize));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    cylinder->drawBondOutlinesWithShader_style_verticalOffset(program, 9, 0.0f);

    // The silhouette of radius 0.75 lies along y = +-0.75, the bond's axis
    // between; the rings stand at the two ends.
    EXPECT_TRUE(isBlack(0.0f, 0.75f));
    EXPECT_TRUE(isBlack(0.0f, -0.75f));
    EXPECT_FALSE(isBlack(0.0f, 0.4f));
    EXPECT_FALSE(isBlack(0.0f, 0.0f));
    const float ringX = -0.5f * 0.9393727f * 1.75f + 0.5f * 0.3428978f * 0.75f;
    bool ringFound = false;
    for (float dx = -0.06f; dx <= 0.06f; dx += 0.015f)
        ringFound = ringFound || isBlack(ringX + dx, 0.0f);
    EXPECT_TRUE(ringFound) << "a ring crosses the axis near x = " << ringX;
    EXPECT_FALSE(isBlack(0.95f, 0.95f));
}

TEST_P(BondOutlineProgram, WiderLinesCoverMorePixels)
{
    const GLuint program = engine->setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
    ASSERT_NE(program, 0u);
    auto blackPixels = [&](float screenScale) {
        glUniform2f(glGetUniformLocation(program, "screenSize"), kOutlineSize * screenScale, kOutlineSize * screenScale);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        cylinder->drawBondOutlinesWithShader_style_verticalOffset(program, 9, 0.0f);
        std::vector<unsigned char> rgba(size_t(4 * kOutlineSize * kOutlineSize));
        glReadPixels(0, 0, kOutlineSize, kOutlineSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        for (size_t pixel = 0; pixel < rgba.size(); pixel += 4)
            count += rgba[pixel] < 8 ? 1 : 0;
        return count;
    };
    // A screen twice as large in the program's eyes makes every line half as wide here.
    EXPECT_GT(blackPixels(1.0f), blackPixels(2.0f) * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, BondOutlineProgram, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

} // namespace
