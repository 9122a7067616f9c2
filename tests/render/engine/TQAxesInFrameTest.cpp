// The axes triad in whole frames of a view, in both drawing paths: corner
// axes on top of the finished picture, centre axes inside the scene.
#include "EnginePassTestSupport.h"

#include "../TQGLErrorWatch.h"

#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "structure/TQMolecule.h"

#include <cmath>
#include <vector>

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

namespace {

std::vector<unsigned char> axesWindowBytes(const TQTestGraphView &view)
{
    std::vector<unsigned char> bytes(std::size_t(kFrameViewSize * kFrameViewSize * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view.windowFramebuffer());
    glReadPixels(0, 0, kFrameViewSize, kFrameViewSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return bytes;
}

// The orientation of a turn by the angle about the axis (0 x, 1 y).
MatrixRec axesTurn(int axis, double degrees)
{
    const double c = std::cos(degrees * M_PI / 180.0);
    const double s = std::sin(degrees * M_PI / 180.0);
    return axis == 0 ? matrixMake(1, 0, 0, 0, c, -s, 0, s, c) : matrixMake(c, 0, s, 0, 1, 0, -s, 0, c);
}

} // namespace

// The axes on top write the output's depth, so the frame after them must
// clear it again, while frames without them leave the cleared depth as it
// is: a sequence of turned, hidden and shown axes gives the windows of frames
// that clear it every time.
TEST_P(AxesInFrame, KeptOutputDepthGivesTheWindowsOfFramesThatClearIt)
{
    struct Step {
        bool show;
        int axis;
        double degrees;
    };
    const Step steps[] = {{true, 0, 0.0}, {true, 1, 40.0}, {false, 0, 0.0}, {false, 0, 0.0},
                          {true, 0, 70.0}, {true, 0, 70.0}, {true, 1, -35.0}};
    std::vector<std::vector<unsigned char>> windows[2];
    for (const bool keeps : {false, true}) {
        engine->setKeepsUnchangedTargets(keeps);
        for (const Step &step : steps) {
            TQGLErrorWatch watch;
            axes->setShow(step.show);
            structure->setOriMat(axesTurn(step.axis, step.degrees));
            drawFrame();
            windows[keeps ? 1 : 0].push_back(axesWindowBytes(*view));
        }
    }
    for (std::size_t step = 0; step < std::size(steps); ++step)
        EXPECT_TRUE(windows[0][step] == windows[1][step]) << "frame " << step;
    // The turns do move the arrows.
    EXPECT_NE(windows[0][0], windows[0][1]);
    EXPECT_NE(windows[0][5], windows[0][6]);
    engine->setKeepsUnchangedTargets(true);
}

// An empty view makes no arrow, letters or programs for them: the first frame
// with axes makes them all, and its window is the one the same frame gives
// once everything exists.
TEST_P(AxesInFrame, AxesFirstDrawnAfterEmptyFramesLookAsInLaterFrames)
{
    TQGLErrorWatch watch;
    for (int frame = 0; frame < 2; ++frame)
        ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {}, true, true));
    const std::vector<unsigned char> empty = axesWindowBytes(*view);

    structure->setOriMat(axesTurn(1, 40.0));
    drawFrame();
    const std::vector<unsigned char> first = axesWindowBytes(*view);
    drawFrame();
    EXPECT_TRUE(axesWindowBytes(*view) == first);
    EXPECT_NE(first, empty);
}

} // namespace
