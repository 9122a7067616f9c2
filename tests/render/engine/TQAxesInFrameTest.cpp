// The axes triad in whole frames of a view, in both drawing paths: corner
// axes on top of the finished picture, centre axes inside the scene.
#include "EnginePassTestSupport.h"

#include "../TQGLErrorWatch.h"

#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "structure/TQMolecule.h"

namespace {

constexpr int kFrameViewSize = 400;

class AxesInFrame : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(kFrameViewSize, 2.0);
        engine->releaseBusyLock();
        previousGraphics = TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());

        plotSpecs->setBackColorRec(ColorRec(0.0, 0.0, 0.0, 1.0));
        plotSpecs->setUseBackGradient(false);
        plotSpecs->setBackPictureData(std::nullopt);
        plotSpecs->setShowGrid(false);
        plotSpecs->setUseStereo(false);
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setUsePerspective(false);
        plotSpecs->setScale(20.0);
        plotSpecs->setViewDistance(10.0);
        plotSpecs->setUseAmbientLighting(true);
        plotSpecs->setAmbientIntensity(1.0);
        for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light)
            plotSpecs->setUseSpotlight(light, false);

        structure = TQMolecule::create();
        structure->setVisible(true);
        structure->setOriMat(matrixIdentity());
        structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
        structure->setPlotSpecs(plotSpecs);
        axes = TQCrystalAxes::create();
        axes->setShow(true);
        axes->setShowCones(true);
        axes->setShowLabels(true);
        axes->setFitSnugly(false);
        axes->setInsetAmount(0.0);
        axes->setPosition(TQCrystalAxes::BottomRight);
        axes->setShaftLengthFactor(1.0);
        axes->setWidthFactor(1.0);
        axes->setFontName(QStringLiteral("Verdana"));
        axes->setFontSize(14.0);
        axes->setXColorRec(ColorRec(1, 0, 0, 1));
        axes->setYColorRec(ColorRec(0, 1, 0, 1));
        axes->setZColorRec(ColorRec(0, 0, 1, 1));
        axes->setReflectivityRec(ReflectivityRec{1.0, 0.0, 0.0, 1});
        structure->setAxes(axes);
    }

    void TearDown() override
    {
        TQModelGraphics::install(previousGraphics);
        engine->getBusyLock();
        EnginePassTest::TearDown();
    }

    void drawFrame()
    {
        ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure}, true,
                                                                                       true));
    }

    bool letterNear(int x, int y, int half) const
    {
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const std::array<int, 4> pixel = view->windowPixel(x + dx, y + dy);
                if (pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160)
                    return true;
            }
        return false;
    }

    std::shared_ptr<TQModelGraphics> previousGraphics;
    std::shared_ptr<TQMolecule> structure;
    std::shared_ptr<TQCrystalAxes> axes;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, AxesInFrame, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

// Backing scale 2: the origin stands 2 x 78.888 pixels in from the bottom
// right corner, at (242, 158); the arrows are 2 x 53.388 pixels long and the
// letters stand 2 x 65.388 pixels out.
TEST_P(AxesInFrame, CornerAxesAndTheirLettersStandOnTopOfTheFrame)
{
    TQGLErrorWatch watch;
    drawFrame();
    EXPECT_TRUE(colorNear(view->windowPixel(300, 158), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(colorNear(view->windowPixel(242, 215), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(colorNear(view->windowPixel(242, 158), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(letterNear(373, 158, 12));
    EXPECT_TRUE(letterNear(242, 289, 12));
    EXPECT_EQ(view->windowPixel(100, 300), (std::array<int, 4>{0, 0, 0, 255}));
}

// With several structures only the primary selection's axes are drawn.
TEST_P(AxesInFrame, AmongSeveralStructuresOnlyThePrimarySelectionShowsAxes)
{
    TQGLErrorWatch watch;
    auto other = TQMolecule::create();
    other->setVisible(true);
    other->setOriMat(matrixIdentity());
    other->setPlotSpecs(plotSpecs);
    other->setAxes(axes);
    structure->setIsPrimarySelection(false);
    other->setIsPrimarySelection(false);
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure, other},
                                                                                   true, true));
    EXPECT_EQ(view->windowPixel(300, 158), (std::array<int, 4>{0, 0, 0, 255}));

    other->setIsPrimarySelection(true);
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure, other},
                                                                                   true, true));
    EXPECT_TRUE(colorNear(view->windowPixel(300, 158), {255, 0, 0, 255}, 2));
}

TEST_P(AxesInFrame, HiddenAxesAreNotDrawn)
{
    TQGLErrorWatch watch;
    axes->setShow(false);
    drawFrame();
    EXPECT_EQ(view->windowPixel(300, 158), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(letterNear(373, 158, 12));
}

// Inside the scene the arrows stand at the structure's centre, two pixels per
// point here (2 / scale angstroms per point at 20 pixels per angstrom).
TEST_P(AxesInFrame, CentreAxesStandAtTheCentreOfTheScene)
{
    TQGLErrorWatch watch;
    axes->setPosition(TQCrystalAxes::Centre);
    axes->setShowLabels(false);
    drawFrame();
    EXPECT_TRUE(colorNear(view->windowPixel(200, 200), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(colorNear(view->windowPixel(260, 199), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(colorNear(view->windowPixel(199, 260), {0, 255, 0, 255}, 2));
    EXPECT_EQ(view->windowPixel(330, 199), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
