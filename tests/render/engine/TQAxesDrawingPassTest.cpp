// The crystal axes drawn by the engine in both drawing paths: the corner
// triad's arrows and letters where the placement puts them, and the names a
// rebuilt arrow or letter texture leaves behind.
#include "EnginePassTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "../TQGLErrorWatch.h"

#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "structure/TQMolecule.h"

namespace {

constexpr int kAxesViewSize = 256;

class AxesDrawing : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(kAxesViewSize, 1.0);
        previousGraphics = TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());

        structure = TQMolecule::create();
        structure->setOriMat(matrixIdentity());
        structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
        auto ownSettings = TQPlotSpecs::create();
        // Ambient light only, on a fully ambient material: the arrows show their colours as they are.
        ownSettings->setUseAmbientLighting(true);
        ownSettings->setAmbientIntensity(1.0);
        for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light)
            ownSettings->setUseSpotlight(light, false);
        structure->setPlotSpecs(ownSettings);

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
        EnginePassTest::TearDown();
    }

    void drawCornerAxes()
    {
        const std::array<double, 2> size{double(kAxesViewSize), double(kAxesViewSize)};
        engine->crystalAxesDrawing().drawAxesForStructure_withViewport(structure, size);
        engine->crystalAxesDrawing().drawAxisLabelsForStructure_withViewport(structure, size);
    }

    // Whether some pixel of the square about (x, y) is bright white.
    bool letterNear(int x, int y, int half) const
    {
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const std::array<int, 4> pixel = windowPixel(x + dx, y + dy);
                if (pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160)
                    return true;
            }
        return false;
    }

    std::shared_ptr<TQModelGraphics> previousGraphics;
    std::shared_ptr<TQMolecule> structure;
    std::shared_ptr<TQCrystalAxes> axes;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, AxesDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

// Bottom right, no inset: the origin stands 78.888 pixels (letter, arrow and
// margins) in from the corner, at (177, 79); x runs right, y up, z at the viewer.
TEST_P(AxesDrawing, CornerArrowsAndLettersStandInTheirCorner)
{
    TQGLErrorWatch watch;
    drawCornerAxes();
    EXPECT_TRUE(colorNear(windowPixel(205, 78), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(colorNear(windowPixel(176, 105), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(colorNear(windowPixel(177, 79), {0, 0, 255, 255}, 2));
    EXPECT_EQ(windowPixel(100, 150), (std::array<int, 4>{0, 0, 0, 0}));

    // The letters stand past the tips of x and y, half a font size further on.
    EXPECT_TRUE(letterNear(242, 79, 8));
    EXPECT_TRUE(letterNear(177, 144, 8));
    EXPECT_FALSE(letterNear(120, 200, 10));
}

TEST_P(AxesDrawing, WithoutLabelsThereAreNoLetters)
{
    TQGLErrorWatch watch;
    axes->setShowLabels(false);
    drawCornerAxes();
    EXPECT_TRUE(colorNear(windowPixel(205, 78), {255, 0, 0, 255}, 2));
    EXPECT_FALSE(letterNear(242, 79, 8));
}

TEST_P(AxesDrawing, AnOutOfRangeInsetIsClampedAndStoredBack)
{
    TQGLErrorWatch watch;
    axes->setInsetAmount(3.0);
    drawCornerAxes();
    EXPECT_DOUBLE_EQ(axes->insetAmount(), 1.0);
    // Inset 1: the origin at the view's centre.
    EXPECT_TRUE(colorNear(windowPixel(128, 128), {0, 0, 255, 255}, 2));
}

TEST_P(AxesDrawing, ARebuiltArrowLeavesItsOldNamesToTheDeferredDeletes)
{
    TQGLErrorWatch watch;
    drawCornerAxes();
    const GLuint vertexArray = engine->fixedGeometry().axesVAO();
    const GLuint vertices = engine->fixedGeometry().axesVertices();
    const GLuint elements = engine->fixedGeometry().axesElements();

    axes->setWidthFactor(2.0);
    drawCornerAxes();
    EXPECT_NE(engine->fixedGeometry().axesVAO(), vertexArray);
    EXPECT_TRUE(contains(engine->glNames().vertexArraysToDelete(), vertexArray));
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), vertices));
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), elements));

    engine->deleteGLObjects();
    EXPECT_FALSE(contains(engine->glNames().vertexArraysInUse(), vertexArray));
    EXPECT_FALSE(contains(engine->glNames().buffersInUse(), vertices));
    EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), engine->fixedGeometry().axesVAO()));
}

TEST_P(AxesDrawing, ARebuiltLetterTextureLeavesItsOldNamesToTheDeferredDeletes)
{
    TQGLErrorWatch watch;
    drawCornerAxes();
    const GLuint texture = engine->fixedGeometry().axisLabelTexture();
    const GLuint xyz = engine->fixedGeometry().axisTexCoordsXYZ();

    axes->setFontSize(20.0);
    drawCornerAxes();
    EXPECT_NE(engine->fixedGeometry().axisLabelTexture(), texture);
    EXPECT_TRUE(contains(engine->glNames().texturesToDelete(), texture));
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), xyz));
    EXPECT_TRUE(letterNear(250, 79, 8) || letterNear(245, 79, 8));
}

// A view's engine makes the arrow at the first axes drawn, and the unit cube
// and the letter texture only when letters are first drawn.
TEST_P(AxesDrawing, EachPieceOfTheTriadIsMadeAtItsFirstUse)
{
    TQGLErrorWatch watch;
    const std::size_t arraysOfTheView = engine->glNames().vertexArraysInUse().size();
    const std::size_t texturesOfTheView = engine->glNames().texturesInUse().size();

    axes->setShowLabels(false);
    drawCornerAxes();
    EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arraysOfTheView + 1) << "the arrow";
    EXPECT_EQ(engine->glNames().texturesInUse().size(), texturesOfTheView);

    axes->setShowLabels(true);
    drawCornerAxes();
    EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arraysOfTheView + 2) << "the arrow and the unit cube";
    EXPECT_EQ(engine->glNames().texturesInUse().size(), texturesOfTheView + 1) << "the letters";
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), engine->fixedGeometry().axisLabelTexture()));
}

TEST_P(AxesDrawing, SettingsThatMatchTheBuiltArrowRebuildNothing)
{
    drawCornerAxes();
    const GLuint vertexArray = engine->fixedGeometry().axesVAO();
    const GLuint texture = engine->fixedGeometry().axisLabelTexture();
    drawCornerAxes();
    EXPECT_EQ(engine->fixedGeometry().axesVAO(), vertexArray);
    EXPECT_EQ(engine->fixedGeometry().axisLabelTexture(), texture);
    EXPECT_TRUE(engine->glNames().vertexArraysToDelete().empty());
}

// Centre axes stand at the scene's origin and take the frame's projection as
// it is: a stereo eye's turn and shift are already in it, so the stereo
// settings move them no further.
TEST_P(AxesDrawing, CentreAxesStandAtTheOriginInTheFramesProjection)
{
    TQGLErrorWatch watch;
    axes->setPosition(TQCrystalAxes::Centre);
    axes->setShowLabels(false);
    // 10 pixels per angstrom; arrows of 2 / 10 angstroms per point, halved
    // on a plain screen: one pixel per point.
    plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-12.8f, 12.8f, -12.8f, 12.8f, -20.0f, 20.0f));
    plotSpecs->setScale(10.0);
    drawCornerAxes();
    EXPECT_TRUE(colorNear(windowPixel(128, 128), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(colorNear(windowPixel(160, 127), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(colorNear(windowPixel(127, 160), {0, 255, 0, 255}, 2));
    EXPECT_EQ(windowPixel(190, 127), (std::array<int, 4>{0, 0, 0, 0}));
    std::vector<std::array<int, 4>> mono;
    for (int x = 100; x <= 190; ++x)
        mono.push_back(windowPixel(x, 127));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    plotSpecs->setUseStereo(true);
    plotSpecs->setStereoMode(1);
    plotSpecs->setStereoRotation(15.0);
    plotSpecs->setStereoStandout(4.0);
    plotSpecs->setStereoSeparation(30.0);
    drawCornerAxes();
    for (int x = 100; x <= 190; ++x)
        EXPECT_EQ(windowPixel(x, 127), mono[size_t(x - 100)]) << x;
}

// A structure shown in red/blue stereo draws its arrows in their grey.
TEST_P(AxesDrawing, RedBlueStereoDrawsTheArrowsGrey)
{
    TQGLErrorWatch watch;
    structure->plotSpecs()->setUseStereo(true);
    structure->plotSpecs()->setStereoMode(1);
    drawCornerAxes();
    EXPECT_TRUE(colorNear(windowPixel(205, 78), {76, 76, 76, 255}, 2));
    EXPECT_TRUE(colorNear(windowPixel(176, 105), {150, 150, 150, 255}, 2));
}

TEST(AxisLetterScale, StaysEightUnlessTheColumnWouldExceedTheTextureLimit)
{
    EXPECT_DOUBLE_EQ(TQFixedGeometry::axisLetterScaleForFontSize(14.0, 2.0, 16384), 8.0);
    const double scale = TQFixedGeometry::axisLetterScaleForFontSize(400.0, 2.0, 16384);
    EXPECT_LT(scale, 8.0);
    EXPECT_LE(9.0 * 400.0 * scale * 2.0, 16384.0);
    EXPECT_GT(9.0 * 400.0 * scale * 2.0, 16300.0);
}

} // namespace
