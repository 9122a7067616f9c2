#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "render/engine/TQDrawingPath.h"
#include "TQPeelTestScene.h"

#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQMolecule.h"
#include "structure/TQStructureArrays.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

constexpr ColorRec kBackground{0.2, 0.4, 0.6, 1.0};
const Rgba kBackgroundBytes{51, 102, 153, 255};

std::vector<Rgba> windowPixels(const TQTestGraphView &view)
{
    std::vector<unsigned char> bytes(std::size_t(view.width() * view.height() * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view.windowFramebuffer());
    glReadPixels(0, 0, view.width(), view.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<Rgba> pixels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

void expectNear(const Rgba &actual, const std::array<double, 4> &expected, double tolerance, const char *where)
{
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c] * 255.0, tolerance * 255.0) << where << " channel " << c;
}

// A view of the asked size with its engine, the shader catalogue of the
// path, a plain background and a scene of quads the test fills.
class FrameFixture
{
public:
    // A width of kLargest3DTexture: as wide as the largest 3D texture, so the
    // peel layers take nine textures.
    static constexpr int kLargest3DTexture = -1;

    FrameFixture(int profile, int width, int height, double backingScale)
        : master(profile)
        , view(master.context(), width == kLargest3DTexture ? TQDrawingPath::maximum3DTextureSize() : width, height)
    {
        master.engine()->compileShaderPrograms();
        view.setBackingScaleFactor(backingScale);
        view.createEngine();
        scene = std::make_shared<TQPeelTestScene>();
        engine()->sceneManagers().addManager(scene);
        plotSpecs = TQPlotSpecs::create();
        plotSpecs->setBackGradient(nullptr);
        plotSpecs->setBackPictureData(std::nullopt);
        plotSpecs->setShowGrid(false);
        plotSpecs->setBackColorRec(kBackground);
        plotSpecs->setUseStereo(false);
        plotSpecs->setUseDepthFading(false);
        view.setPlotSpecs(plotSpecs);
    }
    ~FrameFixture()
    {
        scene.reset();
        view.graphicsEngine();
    }

    std::shared_ptr<TQGraphicsEngine> engine() const { return view.graphicsEngine(); }
    bool drawFrame(bool needsFullRedraw = true)
    {
        return engine()->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, structures, true,
                                                                                    needsFullRedraw);
    }

    ScopedMasterEngine master;
    TQTestGraphView view;
    std::shared_ptr<TQPeelTestScene> scene;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::vector<std::shared_ptr<TQStructure>> structures;
};

// Paints every peel layer opaque magenta, as a frame of some other scene could
// have left them.
void paintEveryPeelLayer(const ScreenBuffers &buffers)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const GLfloat magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    for (int layer = 0; layer < ScreenBuffers::kPeelLayers; ++layer) {
        if (buffers.holdsLayersInOneArray())
            glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers.ABufferTexture, 0, layer);
        else
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   buffers.ABufferTextures[std::size_t(layer)], 0);
        glClearBufferfv(GL_COLOR, 0, magenta);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

// Draws the scene with every peel layer, then with the peel stopped at the
// first empty layer over layers full of an older picture, and compares the
// two windows pixel for pixel.
void expectTheSameWindowWithTheShortenedPeel(FrameFixture &fixture, int peeledLayers)
{
    TQGLErrorWatch watch;
    const auto engine = fixture.engine();
    engine->setSkipsEmptyPeelLayers(false);
    ASSERT_TRUE(fixture.drawFrame());
    const std::vector<Rgba> everyLayer = windowPixels(fixture.view);
    paintEveryPeelLayer(engine->displayBuffers());
    engine->setSkipsEmptyPeelLayers(true);
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_EQ(engine->peeledLayers(), peeledLayers);
    // Nothing translucent sets up no layer; otherwise the first empty one ends the peel.
    EXPECT_EQ(engine->peelLayersDrawn(), peeledLayers == 0 ? 0 : peeledLayers + 1);
    const std::vector<Rgba> shortened = windowPixels(fixture.view);
    int differing = 0;
    for (std::size_t i = 0; i < everyLayer.size(); ++i)
        differing += everyLayer[i] == shortened[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

struct FrameCase {
    int profile;
    bool oversized;
};

std::string frameCaseName(const FrameCase &c)
{
    return std::string(c.profile == kTQProfile320Core ? "Path32" : "Path41") + (c.oversized ? "Oversized" : "WindowSize");
}

class Frame : public ::testing::TestWithParam<FrameCase>
{
protected:
    Frame()
        : fixture(GetParam().profile, 24, 16, GetParam().oversized ? 1.0 : 2.0)
    {
    }

    FrameFixture fixture;
};

TEST(FrameBeforeTheViewportIsKnown, DrawsNothingAndTakesNoLock)
{
    ScopedMasterEngine master{kTQProfile320Core};
    TQTestGraphView view{master.context(), 8, 8};
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, 0);
    TQPlotSpecs plotSpecs;
    EXPECT_FALSE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(plotSpecs, {}, true, true));
    EXPECT_EQ(view.swaps(), 0);
    EXPECT_EQ(engine->activePlotSpecs(), nullptr);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

TEST_P(Frame, APlainBackgroundFillsEveryWindowPixelExactly)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_EQ(fixture.engine()->canDrawOversized(), GetParam().oversized);
    const std::vector<Rgba> pixels = windowPixels(fixture.view);
    ASSERT_EQ(pixels.size(), std::size_t(24 * 16));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], kBackgroundBytes) << "pixel " << i;
    EXPECT_EQ(fixture.view.swaps(), 1);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

std::vector<Rgba> backgroundTargetPixels(const ScreenBuffers &buffers)
{
    const auto width = GLsizei(buffers.size[0]);
    const auto height = GLsizei(buffers.size[1]);
    std::vector<unsigned char> bytes(std::size_t(width * height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<Rgba> pixels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

// An opaque plain colour is cleared rather than drawn by the background
// program; the target must hold what the program writes, also for channels
// that fall halfway between two byte values.
TEST_P(Frame, APlainColourIsClearedToTheBackgroundProgramsPixels)
{
    const ColorRec colours[] = {{25.5 / 255.0, 100.5 / 255.0, 200.5 / 255.0, 1.0},
                                {0.1, 0.7, 0.33, 1.0},
                                {1.0 / 3.0, 2.0 / 3.0, 0.999, 1.0}};
    const auto engine = fixture.engine();
    for (const ColorRec &colour : colours) {
        TQGLErrorWatch watch;
        fixture.plotSpecs->setBackColorRec(colour);
        ASSERT_TRUE(fixture.drawFrame());
        engine->getBusyLock();
        const ScreenBuffers &buffers = engine->displayBuffers();
        const std::vector<Rgba> cleared = backgroundTargetPixels(buffers);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glViewport(0, 0, GLsizei(buffers.size[0]), GLsizei(buffers.size[1]));
        engine->backgroundPass().drawBackgroundWithBuffers(buffers);
        const std::vector<Rgba> drawn = backgroundTargetPixels(buffers);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        engine->releaseBusyLock();
        ASSERT_FALSE(cleared.empty());
        EXPECT_EQ(cleared, drawn);
        EXPECT_EQ(cleared.front()[3], 255);
    }
}

// The frame draws at twice the scale into twice the size; the window gets the
// picture at its own size and the caller's settings keep their scale.
TEST_P(Frame, OversizedFramesComeBackAtWindowSizeWithTheCallersScale)
{
    TQGLErrorWatch watch;
    fixture.plotSpecs->setScale(40.0);
    fixture.scene->addQuad({0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false});
    ASSERT_TRUE(fixture.drawFrame());

    const double factor = GetParam().oversized ? 2.0 : 1.0;
    ASSERT_EQ(fixture.scene->framesAtOpaquePasses().size(), 1u);
    const TQPeelTestScene::FrameSeen seen = fixture.scene->framesAtOpaquePasses().front();
    EXPECT_DOUBLE_EQ(seen.scale, 40.0 * factor);
    EXPECT_EQ(seen.drawOversized, GetParam().oversized);
    EXPECT_EQ(seen.viewport, (std::array<GLint, 4>{0, 0, GLint(24 * factor), GLint(16 * factor)}));

    EXPECT_DOUBLE_EQ(fixture.plotSpecs->scale(), 40.0);
    EXPECT_DOUBLE_EQ(fixture.engine()->activePlotSpecs()->scale(), 40.0);
    EXPECT_FALSE(fixture.engine()->drawOversized());
    EXPECT_EQ(fixture.engine()->viewportWidth(), 24);
    EXPECT_EQ(fixture.engine()->viewportHeight(), 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 24);
    EXPECT_EQ(viewport[3], 16);
    for (const Rgba &pixel : windowPixels(fixture.view))
        ASSERT_EQ(pixel, (Rgba{255, 255, 255, 255}));
}

TEST_P(Frame, TextureUnitsEightToFifteenAreFreeAfterEveryFrame)
{
    TQGLErrorWatch watch;
    fixture.scene->setBorrowsTextureUnit(true);
    for (const int mode : {0, 1, 2}) {
        fixture.plotSpecs->setUseStereo(mode != 0);
        fixture.plotSpecs->setStereoMode(mode);
        ASSERT_TRUE(fixture.drawFrame());
        EXPECT_TRUE(fixture.engine()->textureUnits().empty()) << "stereo mode " << mode;
        EXPECT_TRUE(fixture.engine()->renderCommandQueue().renderCommands().empty());
    }
}

// Red from the first eye only, green and blue from the second only.
TEST_P(Frame, RedBlueStereoTakesRedFromTheFirstEyeAndGreenBlueFromTheSecond)
{
    TQGLErrorWatch watch;
    fixture.plotSpecs->setUseStereo(true);
    fixture.plotSpecs->setStereoMode(1);
    fixture.plotSpecs->setStereoSeparation(4.0);
    fixture.scene->addQuad({0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, +1});
    fixture.scene->addQuad({0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, false, -1});
    ASSERT_TRUE(fixture.drawFrame());
    ASSERT_EQ(fixture.scene->framesAtOpaquePasses().size(), 2u);
    EXPECT_DOUBLE_EQ(fixture.scene->framesAtOpaquePasses()[0].stereoRotation, 2.0);
    EXPECT_DOUBLE_EQ(fixture.scene->framesAtOpaquePasses()[1].stereoRotation, -2.0);
    for (const Rgba &pixel : windowPixels(fixture.view))
        ASSERT_EQ(pixel, (Rgba{255, 0, 0, 255}));

    fixture.scene = std::make_shared<TQPeelTestScene>();
    fixture.engine()->sceneManagers().teardown();
    fixture.engine()->sceneManagers().addManager(fixture.scene);
    fixture.scene->addQuad({0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, false, +1});
    fixture.scene->addQuad({0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false, -1});
    ASSERT_TRUE(fixture.drawFrame());
    for (const Rgba &pixel : windowPixels(fixture.view))
        ASSERT_EQ(pixel, (Rgba{0, 255, 255, 255}));
}

TEST_P(Frame, SideBySideDrawsTwoHalfWidthEyesAndMonoRestoresTheWholeWindow)
{
    TQGLErrorWatch watch;
    fixture.plotSpecs->setUseStereo(true);
    fixture.plotSpecs->setStereoMode(2);
    fixture.plotSpecs->setStereoSeparation(6.0);
    fixture.plotSpecs->setStereoStandout(5.0);
    fixture.scene->addQuad({0.0f, {1.0f, 0.0f, 0.0f, 1.0f}, false, +1});
    fixture.scene->addQuad({0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, false, -1});
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_TRUE(fixture.engine()->isViewportSplit());
    EXPECT_DOUBLE_EQ(fixture.engine()->activePlotSpecs()->stereoStandout(), 0.0);
    const int factor = GetParam().oversized ? 2 : 1;
    const auto &eyes = fixture.scene->framesAtOpaquePasses();
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(eyes[0].viewport, (std::array<GLint, 4>{0, 0, 12 * factor, 16 * factor}));
    EXPECT_EQ(eyes[1].viewport, (std::array<GLint, 4>{12 * factor, 0, 12 * factor, 16 * factor}));
    const std::vector<Rgba> pixels = windowPixels(fixture.view);
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(pixels[std::size_t(y * 24 + 5)], (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixels[std::size_t(y * 24 + 18)], (Rgba{0, 0, 255, 255}));
    }

    fixture.plotSpecs->setUseStereo(false);
    fixture.scene->addQuad({-0.5f, {0.0f, 1.0f, 0.0f, 1.0f}, false, 0});
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_FALSE(fixture.engine()->isViewportSplit());
    EXPECT_EQ(fixture.scene->framesAtOpaquePasses().back().viewport,
              (std::array<GLint, 4>{0, 0, 24 * factor, 16 * factor}));
    for (const Rgba &pixel : windowPixels(fixture.view))
        ASSERT_EQ(pixel, (Rgba{0, 255, 0, 255}));
}

// The composite lays the peel layers over the opaque image and the
// background as "over" does, far to near.
TEST_P(Frame, TheCompositeIsTheOverOfTheLayers)
{
    TQGLErrorWatch watch;
    const std::array<float, 4> grey = {0.5f, 0.5f, 0.5f, 1.0f};
    const std::array<float, 4> red = {1.0f, 0.0f, 0.0f, 0.4f};
    const std::array<float, 4> green = {0.0f, 1.0f, 0.0f, 0.6f};
    const std::array<float, 4> blue = {0.0f, 0.0f, 1.0f, 0.8f};
    fixture.scene->addQuad({0.5f, grey, false});
    fixture.scene->addQuad({0.3f, blue, true});
    fixture.scene->addQuad({-0.6f, red, true});
    fixture.scene->addQuad({0.0f, green, true});
    fixture.scene->addQuad({0.8f, {1.0f, 1.0f, 0.0f, 0.9f}, true});
    ASSERT_TRUE(fixture.drawFrame());

    // The colours as the 8-bit layers hold them, then "over" far to near.
    auto stored = [](float value) { return std::round(value * 255.0) / 255.0; };
    std::array<double, 3> expected = {stored(0.5f), stored(0.5f), stored(0.5f)};
    for (const auto &layer : {blue, green, red}) {
        const double alpha = stored(layer[3]);
        for (std::size_t c = 0; c < 3; ++c)
            expected[c] = stored(layer[c]) * alpha + expected[c] * (1.0 - alpha);
    }
    const std::vector<Rgba> pixels = windowPixels(fixture.view);
    expectNear(pixels.front(), {expected[0], expected[1], expected[2], 1.0}, 2.0 / 255.0, "first pixel");
    expectNear(pixels.back(), {expected[0], expected[1], expected[2], 1.0}, 2.0 / 255.0, "last pixel");
}

TEST_P(Frame, StoppingThePeelEarlyChangesNoPixel)
{
    const std::array<float, 4> grey = {0.5f, 0.5f, 0.5f, 1.0f};
    fixture.scene->addQuad({0.5f, grey, false});
    expectTheSameWindowWithTheShortenedPeel(fixture, 0);
    fixture.scene->addQuad({-0.2f, {0.0f, 0.3f, 1.0f, 0.35f}, true});
    fixture.scene->addQuad({0.1f, {1.0f, 0.6f, 0.0f, 0.7f}, true});
    expectTheSameWindowWithTheShortenedPeel(fixture, 2);
}

// An opaque image of partial alpha over the background: the frame that peels
// nothing gives the window the bytes of the frame that peels every layer, at
// an odd window size, drawn oversized or not.
TEST_P(Frame, AnOpaqueFrameOfPartialAlphaComesOutAsTheFullyPeeledOne)
{
    for (const std::array<float, 4> &colour : {std::array<float, 4>{0.9f, 0.3f, 0.1f, 0.45f},
                                               std::array<float, 4>{0.05f, 0.7f, 0.95f, 0.8f}}) {
        FrameFixture odd(GetParam().profile, 23, 17, GetParam().oversized ? 1.0 : 2.0);
        odd.scene->addQuad({0.2f, colour, false});
        expectTheSameWindowWithTheShortenedPeel(odd, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Frame,
                         ::testing::Values(FrameCase{kTQProfile320Core, false}, FrameCase{kTQProfile320Core, true},
                                           FrameCase{kTQProfile410Core, false}, FrameCase{kTQProfile410Core, true}),
                         [](const auto &info) { return frameCaseName(info.param); });

} // namespace

namespace {

// With the layers in nine textures the composite samples from units 3 to 11,
// 6 and 7 among them: each eye binds the background and the previous-layer
// depth there again before it draws.
class FrameEyesWithSeparateLayers : public ::testing::TestWithParam<int>
{
protected:
    FrameEyesWithSeparateLayers()
        : fixture(GetParam(), FrameFixture::kLargest3DTexture, 2, 2.0)
    {
    }

    FrameFixture fixture;
};

TEST_P(FrameEyesWithSeparateLayers, EveryEyeFindsTheBackgroundOnUnit6AndTheLayerDepthOnUnit7)
{
    TQGLErrorWatch watch;
    ASSERT_FALSE(fixture.engine()->useArrayTextures());
    fixture.scene->addQuad({0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false});
    for (const int mode : {1, 2}) {
        fixture.plotSpecs->setUseStereo(true);
        fixture.plotSpecs->setStereoMode(mode);
        ASSERT_TRUE(fixture.drawFrame());
    }
    const ScreenBuffers &buffers = fixture.engine()->displayBuffers();
    ASSERT_EQ(fixture.scene->unitsAtOpaquePasses().size(), 4u);
    for (const TQPeelTestScene::UnitsSeen &units : fixture.scene->unitsAtOpaquePasses()) {
        EXPECT_EQ(units.unit6, buffers.BackgroundTexture);
        EXPECT_EQ(units.unit7, buffers.ABufferMinDepthTexture[0]);
    }
}

// Whatever blending a pass before left in the context, the composite sets its own.
TEST_P(FrameEyesWithSeparateLayers, TheCompositeSetsItsBlendFunction)
{
    glBlendFunc(GL_ONE, GL_ONE);
    ASSERT_TRUE(fixture.drawFrame());
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_P(FrameEyesWithSeparateLayers, StoppingThePeelEarlyChangesNoPixel)
{
    fixture.scene->addQuad({0.5f, {0.5f, 0.5f, 0.5f, 1.0f}, false});
    expectTheSameWindowWithTheShortenedPeel(fixture, 0);
    fixture.scene->addQuad({-0.2f, {0.0f, 0.3f, 1.0f, 0.35f}, true});
    expectTheSameWindowWithTheShortenedPeel(fixture, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FrameEyesWithSeparateLayers, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

} // namespace

namespace {

bool sameColour(const ColorRec &a, const ColorRec &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The colours are remapped for red/blue stereo while a replot queues them and
// put back after the frame; a frame that only turns the scene remaps nothing
// and so must put nothing back over what the user has set since.
TEST(FrameRedBlueColours, RemapAndRestorePairUpAcrossFrames)
{
    FrameFixture fixture(kTQProfile320Core, 8, 8, 2.0);
    constexpr ColorRec kOrange{0.9, 0.5, 0.1, 1.0};
    constexpr ColorRec kGreen{0.2, 0.8, 0.3, 1.0};
    auto structure = TQStructure::create();
    structure->setVisible(true);
    auto atom = TQAtom::create();
    atom->setColor(kOrange);
    atom->setVisible(true);
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));
    fixture.structures = {structure};
    fixture.plotSpecs->setUseStereo(true);
    fixture.plotSpecs->setStereoMode(1);
    std::vector<ColorRec> seenInFrames;
    fixture.scene->setOpaquePassObserver([&] { seenInFrames.push_back(atom->color()); });

    ASSERT_TRUE(fixture.drawFrame(true));
    ASSERT_EQ(seenInFrames.size(), 2u);
    EXPECT_FALSE(sameColour(seenInFrames[0], kOrange)) << "the replot draws remapped colours";
    EXPECT_TRUE(sameColour(atom->color(), kOrange));
    EXPECT_FALSE(structure->isOptimizedForRedBlueStereo());

    atom->setColor(kGreen);
    fixture.scene->setHasItemsToRedraw(true);
    ASSERT_TRUE(fixture.drawFrame(false));
    EXPECT_EQ(fixture.scene->clears(), 1) << "a matrix update keeps the draw lists";
    EXPECT_TRUE(sameColour(atom->color(), kGreen)) << "a turn of the scene must not bring back the old colour";
    EXPECT_TRUE(sameColour(seenInFrames.back(), kGreen));

    ASSERT_TRUE(fixture.drawFrame(true));
    EXPECT_TRUE(sameColour(atom->color(), kGreen));
    EXPECT_FALSE(structure->isOptimizedForRedBlueStereo());
}

// A frame asked only to turn the scene keeps the draw lists of the last
// replot; once an export or a preview has emptied and refilled them with its
// own elements, the next frame queues the view's structures again.
TEST(FrameMatrixUpdate, ReplotsOnceTheDrawListsWereEmptiedByAnotherDrawing)
{
    FrameFixture fixture(kTQProfile320Core, 8, 8, 2.0);
    fixture.scene->setHasItemsToRedraw(true);
    const auto engine = fixture.engine();
    ASSERT_TRUE(fixture.drawFrame(true));
    EXPECT_EQ(engine->fullReplots(), 1u);
    ASSERT_TRUE(fixture.drawFrame(false));
    EXPECT_EQ(engine->fullReplots(), 1u) << "only the matrices are refreshed";
    EXPECT_EQ(fixture.scene->clears(), 1);

    engine->getBusyLock();
    engine->sceneManagers().clearDrawLists();
    engine->releaseBusyLock();
    ASSERT_TRUE(fixture.drawFrame(false));
    EXPECT_EQ(engine->fullReplots(), 2u);
    EXPECT_EQ(fixture.scene->clears(), 3);
    ASSERT_TRUE(fixture.drawFrame(false));
    EXPECT_EQ(engine->fullReplots(), 2u);
}

} // namespace

namespace {

// One frame of a sequence, its settings given whole, and whether the view's
// background target still holds what this frame's background pass would write.
struct KeptBackgroundStep {
    const char *name;
    ColorRec colour;
    int gradientStyle; // 0: none
    double gradientAngle;
    bool grid;
    bool translucentQuad;
    int stereoMode; // 0: mono
    bool picture;
    bool kept;
};

const ColorRec kOtherBackground{0.9, 0.25, 0.05, 1.0};

// Every way the background can change between frames, and frames that
// change nothing in between.
const KeptBackgroundStep kKeptBackgroundSteps[] = {
    {"first frame", kBackground, 0, 0.0, false, false, 0, false, false},
    {"the same frame", kBackground, 0, 0.0, false, false, 0, false, true},
    {"another colour", kOtherBackground, 0, 0.0, false, false, 0, false, false},
    {"a gradient", kOtherBackground, 5, 0.0, false, false, 0, false, false},
    {"the same gradient", kOtherBackground, 5, 0.0, false, false, 0, false, true},
    {"the gradient turned", kOtherBackground, 5, 30.0, false, false, 0, false, false},
    {"with something translucent", kOtherBackground, 5, 30.0, false, true, 0, false, true},
    // The grid is drawn after the background pass, which found its fill.
    {"the grid over it", kOtherBackground, 5, 30.0, true, true, 0, false, true},
    {"the grid gone", kOtherBackground, 5, 30.0, false, true, 0, false, false},
    {"side by side", kOtherBackground, 5, 30.0, false, true, 2, false, false},
    {"mono again", kOtherBackground, 5, 30.0, false, true, 0, false, false},
    {"red and blue", kOtherBackground, 0, 0.0, false, true, 1, false, false},
    {"a picture", kBackground, 0, 0.0, false, true, 0, true, false},
    {"the same picture", kBackground, 0, 0.0, false, true, 0, true, true},
};

QByteArray keptBackgroundPicture()
{
    QImage image(3, 2, QImage::Format_RGBA8888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixelColor(x, y, QColor(80 * x, 200 - 90 * y, 40, 255));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

void applyKeptBackgroundStep(FrameFixture &fixture, const KeptBackgroundStep &step, bool &translucentAdded)
{
    const std::shared_ptr<TQPlotSpecs> &plotSpecs = fixture.plotSpecs;
    plotSpecs->setBackColorRec(step.colour);
    plotSpecs->setUseBackGradient(step.gradientStyle != 0);
    plotSpecs->setBackGradient(step.gradientStyle == 0
                                   ? nullptr
                                   : TQGradient::createWithStartColor_stopColor_scale_angle_style(
                                         ColorRec(0.1, 0.8, 0.3, 1.0), ColorRec(0.7, 0.2, 0.9, 1.0), 1.0,
                                         step.gradientAngle, step.gradientStyle));
    plotSpecs->setShowGrid(step.grid);
    plotSpecs->setUseStereo(step.stereoMode != 0);
    plotSpecs->setStereoMode(step.stereoMode);
    plotSpecs->setStereoSeparation(4.0);
    plotSpecs->setBackPictureData(step.picture ? std::optional<QByteArray>(keptBackgroundPicture()) : std::nullopt);
    plotSpecs->setBackPictureLayout(4);
    if (step.translucentQuad && !translucentAdded) {
        fixture.scene->addQuad({-0.3f, {1.0f, 0.9f, 0.1f, 0.4f}, true});
        translucentAdded = true;
    }
}

// The window after every step of the sequence, each frame a turn-only one
// where the scene allows; checks which steps kept the background.
std::vector<std::vector<Rgba>> windowsOfKeptBackgroundSteps(int profile, int width, int height, double backingScale,
                                                            bool keeps)
{
    FrameFixture fixture(profile, width, height, backingScale);
    const auto engine = fixture.engine();
    engine->setKeepsUnchangedTargets(keeps);
    // An opaque image of partial alpha: the background shows through it.
    fixture.scene->addQuad({0.2f, {0.9f, 0.3f, 0.1f, 0.45f}, false});
    fixture.scene->setHasItemsToRedraw(true);
    bool translucentAdded = false;
    std::vector<std::vector<Rgba>> windows;
    for (const KeptBackgroundStep &step : kKeptBackgroundSteps) {
        TQGLErrorWatch watch;
        applyKeptBackgroundStep(fixture, step, translucentAdded);
        const std::uint64_t fillsBefore = engine->backgroundPass().backgroundFills();
        EXPECT_TRUE(fixture.drawFrame(false)) << step.name;
        const bool kept = engine->backgroundPass().backgroundFills() == fillsBefore;
        EXPECT_EQ(kept, keeps && step.kept) << step.name;
        windows.push_back(windowPixels(fixture.view));
    }
    return windows;
}

struct KeptTargetsCase {
    int profile;
    int width;
    int height;
    double backingScale;
};

void PrintTo(const KeptTargetsCase &c, std::ostream *out)
{
    *out << (c.profile == kTQProfile320Core ? "3.2 " : "4.1 ") << c.width << "x" << c.height << " at "
         << c.backingScale;
}

class KeptTargets : public ::testing::TestWithParam<KeptTargetsCase>
{
};

// A background kept from an earlier frame gives every frame of the sequence
// the bytes of the frame that fills it anew, drawn oversized or not, at an
// odd window size and at a fractional device ratio.
TEST_P(KeptTargets, AKeptBackgroundGivesTheWindowsOfTheFullChain)
{
    const KeptTargetsCase c = GetParam();
    const auto full = windowsOfKeptBackgroundSteps(c.profile, c.width, c.height, c.backingScale, false);
    const auto kept = windowsOfKeptBackgroundSteps(c.profile, c.width, c.height, c.backingScale, true);
    ASSERT_EQ(full.size(), kept.size());
    for (std::size_t step = 0; step < full.size(); ++step)
        EXPECT_EQ(full[step], kept[step]) << kKeptBackgroundSteps[step].name;
    // The sequence does change the window: a stale background would show.
    EXPECT_NE(full[1], full[2]);
    EXPECT_NE(full[4], full[5]);
}

// The view's set only: a preview set's background pass always writes its target.
TEST_P(KeptTargets, OtherSetsFillTheirBackgroundEveryTime)
{
    const KeptTargetsCase c = GetParam();
    FrameFixture fixture(c.profile, c.width, c.height, c.backingScale);
    const auto engine = fixture.engine();
    ASSERT_TRUE(fixture.drawFrame());
    engine->getBusyLock();
    const std::uint64_t fills = engine->backgroundPass().backgroundFills();
    ScreenBuffers previews = engine->previewBuffers();
    glViewport(0, 0, GLsizei(previews.size[0]), GLsizei(previews.size[1]));
    engine->backgroundPass().drawBackgroundWithScreenBuffers(previews);
    engine->backgroundPass().drawBackgroundWithScreenBuffers(previews);
    EXPECT_EQ(engine->backgroundPass().backgroundFills(), fills + 2);
    engine->releaseBusyLock();
    // The view's own target was not touched: its next frame still keeps it.
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_EQ(engine->backgroundPass().backgroundFills(), fills + 2);
}

// A new size gives the targets new storage: the next frame fills it.
TEST_P(KeptTargets, AResizedViewFillsItsNewBackground)
{
    const KeptTargetsCase c = GetParam();
    FrameFixture fixture(c.profile, c.width, c.height, c.backingScale);
    const auto engine = fixture.engine();
    ASSERT_TRUE(fixture.drawFrame());
    ASSERT_TRUE(fixture.drawFrame());
    const std::uint64_t fills = engine->backgroundPass().backgroundFills();
    engine->setViewportWidth_height(unsigned(c.width - 3), unsigned(c.height - 1));
    TQGLErrorWatch watch;
    ASSERT_TRUE(fixture.drawFrame());
    EXPECT_EQ(engine->backgroundPass().backgroundFills(), fills + 1);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, KeptTargets,
                         ::testing::Values(KeptTargetsCase{kTQProfile320Core, 24, 16, 1.0},
                                           KeptTargetsCase{kTQProfile320Core, 23, 17, 1.5},
                                           KeptTargetsCase{kTQProfile410Core, 24, 16, 1.0},
                                           KeptTargetsCase{kTQProfile410Core, 23, 17, 1.5}),
                         [](const auto &info) {
                             return std::string(info.param.profile == kTQProfile320Core ? "Path32" : "Path41")
                                    + (info.param.backingScale == 1.0 ? "Oversized" : "OddSizeFractionalRatio");
                         });

} // namespace
