// The bond outline preview drawn with the program's own outline stages, as
// the catalogue builds them for each drawing path.
#include "PrefabGLTestSupport.h"

#include "render/engine/TQGraphicsCylinder.h"

namespace {

class BondOutlineProgram : public CatalogueProgramTest
{
protected:
    void SetUp() override
    {
        setUpProgram(QStringLiteral("bondOutlinePreviewShader"), {"vert", "geom", "frag"});
        if (HasFatalFailure())
            return;
        cylinder = TQGraphicsCylinder::create();
        program = engine->setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
        ASSERT_NE(program, 0u);
    }
    void TearDown() override
    {
        cylinder.reset();
        CatalogueProgramTest::TearDown();
    }

    void drawOutline(float screenScale)
    {
        glUniform2f(glGetUniformLocation(program, "screenSize"), kSize * screenScale, kSize * screenScale);
        clearToWhite();
        cylinder->drawBondOutlinesWithShader_style_verticalOffset(program, 9, 0.0f);
    }

    std::shared_ptr<TQGraphicsCylinder> cylinder;
    GLuint program = 0;
};

TEST_P(BondOutlineProgram, DrawsTheSideLinesAndEndRingsInBlack)
{
    drawOutline(1.0f);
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

TEST_P(BondOutlineProgram, LinesKeepTheirWidthInPixelsOfTheScreenGiven)
{
    drawOutline(1.0f);
    const int atScreenSize = blackPixels();
    // A screen twice as large in the program's eyes makes every line half as wide here.
    drawOutline(2.0f);
    EXPECT_GT(atScreenSize, blackPixels() * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, BondOutlineProgram, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         profileName);

} // namespace
