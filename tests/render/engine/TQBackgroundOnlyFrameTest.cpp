// The view's targets sized to what its frames draw. A view with nothing in it
// composites its background (and grid) straight into the window: the picture
// is the one the full frame draws, byte for byte, and the view holds no opaque
// image, depth or output until something shows. A background of one colour is
// held in a single texel, which every pass reads as it would the whole target.
#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "../atoms_bonds/BondedCubicGridFixture.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "render/engine/TQGLNameRegistry.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct BackgroundCase {
    const char *name;
    std::function<void(TQPlotSpecs &)> apply;
};

const std::vector<BackgroundCase> &backgroundCases()
{
    static const std::vector<BackgroundCase> cases = {
        {"plain colour", [](TQPlotSpecs &) {}},
        // Drawn by the background program: its alpha is divided out again.
        {"colour of partial alpha", [](TQPlotSpecs &specs) { specs.setBackColorRec({0.8, 0.35, 0.05, 0.45}); }},
        {"gradient",
         [](TQPlotSpecs &specs) {
             specs.setBackGradient(TQGradient::createWithStartColor_stopColor_scale_angle_style(
                 {0.9, 0.1, 0.2, 1.0}, {0.05, 0.3, 0.85, 0.6}, 1.0, 30.0, 1));
             specs.setUseBackGradient(true);
         }},
        {"grid", [](TQPlotSpecs &specs) { specs.setShowGrid(true); }},
    };
    return cases;
}

class BackgroundOnlyFrame : public ::testing::TestWithParam<int>
{
protected:
    BackgroundOnlyFrame() : master(GetParam()), view(master.context(), 37, 23)
    {
        master.engine()->compileShaderPrograms();
        // Drawn at the window size: a frame drawn at twice it is down-sampled
        // from the output.
        view.setBackingScaleFactor(2.0);
        view.createEngine();
    }

    std::shared_ptr<TQGraphicsEngine> engine() const { return view.graphicsEngine(); }

    std::shared_ptr<TQPlotSpecs> plotSpecsWith(const BackgroundCase &background) const
    {
        auto plotSpecs = TQPlotSpecs::create();
        plotSpecs->setScale(10.0);
        plotSpecs->setBackGradient(nullptr);
        plotSpecs->setBackPictureData(std::nullopt);
        plotSpecs->setShowGrid(false);
        plotSpecs->setBackColorRec({0.1, 0.2, 0.3, 1.0});
        plotSpecs->setUseStereo(false);
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setUsePerspective(false);
        background.apply(*plotSpecs);
        return plotSpecs;
    }

    bool draw(const TQPlotSpecs &plotSpecs, const std::vector<std::shared_ptr<TQStructure>> &structures)
    {
        return engine()->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(plotSpecs, structures, true, true);
    }

    std::vector<unsigned char> windowBytes() const
    {
        std::vector<unsigned char> bytes(std::size_t(view.width() * view.height() * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.windowFramebuffer());
        glReadPixels(0, 0, view.width(), view.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return bytes;
    }

    void scribbleOverTheWindow() const
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, view.windowFramebuffer());
        glClearColor(0.7f, 0.0f, 0.7f, 0.3f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    ScopedUserDefaults defaults;
    ScopedMasterEngine master;
    TQTestGraphView view;
};

// An empty structure sends the frame the full way (opaque pass, peel check,
// composite into the output, copy to the window) without drawing anything.
TEST_P(BackgroundOnlyFrame, ThePictureIsTheFullFramesByteForByte)
{
    TQGLErrorWatch watch;
    auto empty = TQStructure::create();
    empty->setVisible(true);
    empty->setMaxDim(20.0);
    for (const BackgroundCase &background : backgroundCases()) {
        const std::shared_ptr<TQPlotSpecs> plotSpecs = plotSpecsWith(background);
        scribbleOverTheWindow();
        ASSERT_TRUE(draw(*plotSpecs, {})) << background.name;
        const std::vector<unsigned char> backgroundOnly = windowBytes();
        scribbleOverTheWindow();
        ASSERT_TRUE(draw(*plotSpecs, {empty})) << background.name;
        EXPECT_EQ(windowBytes(), backgroundOnly) << background.name;
    }
}

TEST_P(BackgroundOnlyFrame, TheViewMakesItsPictureTargetsOnlyWhenSomethingShows)
{
    TQGLErrorWatch watch;
    const ScreenBuffers &buffers = engine()->displayBuffers();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = plotSpecsWith(backgroundCases().front());
    const std::size_t texturesOfTheEmptyView = engine()->glNames().texturesInUse().size();
    ASSERT_TRUE(draw(*plotSpecs, {}));
    ASSERT_TRUE(draw(*plotSpecs, {}));
    EXPECT_EQ(buffers.IntermediateFramebuffer, 0u);
    EXPECT_EQ(buffers.IntermediateDepthRenderbuffer, 0u);
    EXPECT_EQ(buffers.OutputFramebuffer, 0u);
    EXPECT_EQ(engine()->glNames().texturesInUse().size(), texturesOfTheEmptyView);

    auto shown = TQStructure::create();
    shown->setVisible(true);
    shown->setMaxDim(20.0);
    ASSERT_TRUE(draw(*plotSpecs, {shown}));
    EXPECT_NE(buffers.IntermediateFramebuffer, 0u);
    EXPECT_NE(buffers.IntermediateDepthRenderbuffer, 0u);
    EXPECT_NE(buffers.OutputFramebuffer, 0u);
    EXPECT_EQ(engine()->glNames().texturesInUse().size(), texturesOfTheEmptyView + 3);

    // Made once, they follow the view's size.
    engine()->setViewportWidth_height(29, 19);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, buffers.OutputBuffer);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 29);
}

// Faded atoms read the background behind each fragment: from the single
// texel of a one-colour background they get what the full target (made for
// the grid) holds wherever no grid line runs.
class OneTexelBackground : public ::testing::TestWithParam<int>
{
};

TEST_P(OneTexelBackground, FadesAtomsAndBondsLikeTheWholeTarget)
{
    using namespace cell_planes_grid_test;
    Scene scene(GetParam(), 64, 48);
    scene.plotSpecs->setBackColorRec({0.2, 0.5, 0.8, 1.0});
    // Faded towards the back of the crystal, never to nothing.
    scene.plotSpecs->setDepthOpacityLower(0.3);
    scene.plotSpecs->setDepthOpacityUpper(1.0);
    scene.plotSpecs->setUseDepthFading(true);
    scene.plotSpecs->setScale(4.0);
    auto crystal = cubicCrystal(scene.plotSpecs, 30.0, 70.0, 10.0);
    crystal->setModelType(kBallAndStickModel);
    crystal->setBsSphereRadiusFrac(0.3);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(0.1);
    fillBondedCubicGrid(*crystal, 4);
    crystal->setAtomZMax(10.0);
    const ScreenBuffers &buffers = scene.engine()->displayBuffers();
    TQGLErrorWatch watch;
    const auto frame = [&scene, &crystal](bool grid, bool withCrystal) {
        scene.plotSpecs->setShowGrid(grid);
        scene.structures.clear();
        if (withCrystal)
            scene.structures.push_back(crystal);
        // The first frame of the crystal builds its records, the second draws them.
        EXPECT_TRUE(scene.drawFrame());
        EXPECT_TRUE(scene.drawFrame());
        return scene.windowPixels();
    };

    const std::vector<Rgba> fromOneTexel = frame(false, true);
    EXPECT_EQ(buffers.backgroundSize, (std::array<std::uint32_t, 2>{1, 1}));
    const std::vector<Rgba> fromTheTarget = frame(true, true);
    EXPECT_EQ(buffers.backgroundSize, buffers.size);
    const std::vector<Rgba> gridAlone = frame(true, false);
    const std::vector<Rgba> background = frame(false, false);
    EXPECT_EQ(buffers.backgroundSize, (std::array<std::uint32_t, 2>{1, 1}));

    int compared = 0;
    int crystalPixels = 0;
    for (std::size_t pixel = 0; pixel < background.size(); ++pixel) {
        if (gridAlone[pixel] != background[pixel])
            continue;
        ++compared;
        crystalPixels += fromOneTexel[pixel] != background[pixel] ? 1 : 0;
        EXPECT_EQ(fromOneTexel[pixel], fromTheTarget[pixel]) << "pixel " << pixel;
    }
    EXPECT_GT(compared, int(background.size()) / 2);
    EXPECT_GT(crystalPixels, int(background.size()) / 10) << "the crystal shows";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, BackgroundOnlyFrame, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

INSTANTIATE_TEST_SUITE_P(BothPaths, OneTexelBackground, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

} // namespace
