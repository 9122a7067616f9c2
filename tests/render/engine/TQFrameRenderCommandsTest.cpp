// Whole frames of render commands (and crystal axes) in both drawing paths:
// where the peel layers put translucent commands, what the composite makes of
// them, and that the two layer forms and the two paths give the same picture.
#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Pixel = std::array<int, 4>;

// Draws coloured walls at known depths through the engine and reads the pixels back from the peel
// layers, the output and the window. A CommandFrame owns the view, its engine and the settings; a
// test queues walls, draws, and then inspects buffers or the window. Drawing empties the queue, so
// walls are queued again before each frame that should show them. The other tests follow when peel
// textures are made, reused and released, and compare the two drawing paths on one scene.
constexpr ColorRec kCommandBackground{0.1, 0.2, 0.3, 1.0};
// The one wall with alpha 1, so it is drawn as opaque and hides what lies behind it. The other
// walls have alphas of their own, which tell the layers apart when read back.
constexpr ColorRec kGreyWall{0.5, 0.5, 0.5, 1.0};
constexpr ColorRec kWallNearRed{1.0, 0.0, 0.0, 0.4};
constexpr ColorRec kWallMiddleGreen{0.0, 1.0, 0.0, 0.6};
constexpr ColorRec kWallFarBlue{0.0, 0.0, 1.0, 0.8};
constexpr ColorRec kWallHiddenYellow{1.0, 1.0, 0.0, 0.5};

// A wall across the whole view (and far beyond) at depth z, towards the viewer.
std::shared_ptr<TQGraphicsRenderCommand> wallCommand(float z, ColorRec color)
{
    constexpr float e = 1000.0f;
    auto command = TQGraphicsRenderCommand::create();
    // Six vertices of four floats, two triangles that share a diagonal. The last float of each is
    // w = 1.
    command->addVertexBuffer({-e, -e, z, 1, e, -e, z, 1, e, e, z, 1, -e, -e, z, 1, e, e, z, 1, -e, e, z, 1});
    // Leaves no vertex array bound, so buffer work that follows cannot alter the command's.
    glBindVertexArray(0);
    command->setMode(GL_TRIANGLES);
    command->setNumberOfElements(6);
    // A flat colour takes no lighting, so a layer can be compared with the wall's exact colour.
    command->setStyle(TQGraphicsRenderCommand::FlatColor);
    command->setColor(color);
    return command;
}

// Rounds the way an 8-bit target stores a colour: 0.4 becomes 102 and 0.5, at 127.5, goes up to
// 128.
Pixel bytesOf(const ColorRec &color)
{
    return {int(std::lround(color.red * 255)), int(std::lround(color.green * 255)), int(std::lround(color.blue * 255)),
            int(std::lround(color.alpha * 255))};
}

// Reads from whatever framebuffer is bound for reading, so the caller binds one first. Rows count
// from the bottom.
Pixel readPixel(int x, int y)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A texture cannot be read with glReadPixels directly, so a temporary framebuffer is put around
// the wanted layer and deleted after the read.
Pixel peelLayerPixel(const ScreenBuffers &buffers, int layer, int x, int y)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // One array texture is attached by layer number; separate textures are attached by their own
    // names. The tests can then ask for a layer without knowing which form the engine chose.
    if (buffers.holdsLayersInOneArray())
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers.ABufferTexture, 0, layer);
    else
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               buffers.ABufferTextures[std::size_t(layer)], 0);
    const Pixel pixel = readPixel(x, y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

Pixel outputPixel(const ScreenBuffers &buffers, int x, int y)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.OutputFramebuffer);
    const Pixel pixel = readPixel(x, y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixel;
}

// One view and its engine, framing a structure with the queued commands.
class CommandFrame
{
public:
    // A width of 0 stands for the largest 3D texture size. The tests use it to get a view whose
    // layers are kept in separate textures, and check that they did.
    CommandFrame(int profile, int width, int height)
        : master(profile)
        , view(master.context(), width == 0 ? TQDrawingPath::maximum3DTextureSize() : width, height)
    {
        // The master's shader programs are compiled before the view's engine is created, and the
        // view is built on the master's context.
        master.engine()->compileShaderPrograms();
        view.setBackingScaleFactor(2.0);
        view.createEngine();
        plotSpecs = TQPlotSpecs::create();
        plotSpecs->setScale(10.0);
        // Gradient, picture, grid, stereo, fading and perspective are switched off. What remains
        // is a plain background and the walls' own colours, so expected pixels can be calculated.
        plotSpecs->setBackGradient(nullptr);
        plotSpecs->setBackPictureData(std::nullopt);
        plotSpecs->setShowGrid(false);
        plotSpecs->setBackColorRec(kCommandBackground);
        plotSpecs->setUseStereo(false);
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setUsePerspective(false);
        view.setPlotSpecs(plotSpecs);
        structure = TQStructure::create();
        structure->setVisible(true);
        structure->setMaxDim(20.0);
    }

    std::shared_ptr<TQGraphicsEngine> engine() const { return view.graphicsEngine(); }

    // Commands belong to the engine that is active while they are made.
    void queueWalls(const std::vector<std::pair<float, ColorRec>> &walls)
    {
        // The lock is held while the walls are built as well as queued, because wallCommand
        // creates OpenGL objects and needs the right context.
        engine()->getBusyLock();
        for (const auto &[z, color] : walls)
            engine()->renderCommandQueue().queueRenderCommand(wallCommand(z, color));
        engine()->releaseBusyLock();
    }

    // Asks for a full redraw and an update of the screen. The frame uses up the queued commands.
    bool draw()
    {
        return engine()->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure}, true, true);
    }

    // Pixels come row by row from the bottom left, so front() is the bottom left corner and back()
    // the top right. Four bytes a pixel keep rows aligned without padding.
    std::vector<Pixel> windowPixels() const
    {
        std::vector<unsigned char> bytes(std::size_t(view.width() * view.height() * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.windowFramebuffer());
        glReadPixels(0, 0, view.width(), view.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        std::vector<Pixel> pixels;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }

    // Members are built in this order and destroyed in reverse. The view uses the master's
    // context, so the master must be declared before it and outlive it.
    ScopedUserDefaults defaults;
    ScopedMasterEngine master;
    TQTestGraphView view;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQStructure> structure;
};

// The walls are queued out of depth order, so the layers come out right only if peeling sorts
// them. From the back they are yellow at -1, grey at 0, blue at 1, green at 2 and red at 3; the
// grey wall hides the yellow one.
const std::vector<std::pair<float, ColorRec>> kLayeredWalls = {
    {-1.0f, kWallHiddenYellow}, {2.0f, kWallMiddleGreen}, {0.0f, kGreyWall}, {3.0f, kWallNearRed}, {1.0f, kWallFarBlue}};

// The picture "over" makes of the walls, from the 8-bit values the layers hold.
// The textures a view holds once it has drawn an opaque frame: the opaque
// image, its depth and the output are made by its first frame that draws
// more than the background.
std::size_t texturesAfterAnOpaqueFrame(const TQGraphicsEngine &engine)
{
    const ScreenBuffers &buffers = engine.displayBuffers();
    // Starts from the textures in use now and adds one for each of the three targets not yet made.
    // The answer is the same before and after the first opaque frame, which lets a test take it in
    // advance.
    std::size_t count = engine.glNames().texturesInUse().size();
    for (GLuint target : {buffers.IntermediateBuffer, buffers.IntermediateDepthRenderbuffer, buffers.OutputBuffer})
        count += target == 0 ? 1 : 0;
    return count;
}

std::array<double, 3> expectedOverOfTheWalls()
{
    // Rounds to the nearest of 256 steps, since the layers keep their values in 8 bits. Grey 0.5
    // is stored as 128 / 255, about 0.502.
    auto stored = [](double value) { return std::round(value * 255.0) / 255.0; };
    std::array<double, 3> picture = {stored(0.5), stored(0.5), stored(0.5)};
    // Works from the far wall to the near one. Red goes from 0.502 to 0.100 under blue, 0.040
    // under green and 0.424 under the red wall; the result is about 108, 98, 55 in bytes. Yellow
    // is left out because the grey wall covers it.
    for (const ColorRec &layer : {kWallFarBlue, kWallMiddleGreen, kWallNearRed}) {
        const double alpha = stored(layer.alpha);
        const double colour[3] = {layer.red, layer.green, layer.blue};
        for (std::size_t c = 0; c < 3; ++c)
            picture[c] = stored(colour[c]) * alpha + picture[c] * (1.0 - alpha);
    }
    return picture;
}

struct CommandCase {
    int profile;
    bool separateLayers;
};

class FrameRenderCommands : public ::testing::TestWithParam<CommandCase>
{
protected:
    // The view is four pixels high, which keeps the very wide case cheap. Row 2, read by the layer
    // checks, lies inside it.
    FrameRenderCommands()
        : frame(GetParam().profile, GetParam().separateLayers ? 0 : 32, 4)
    {
    }

    CommandFrame frame;
};

TEST_P(FrameRenderCommands, TranslucentCommandsPeelNearestFirstAndCompositeAsOver)
{
    TQGLErrorWatch watch;
    // Confirms that the chosen width led to the layer form this case is meant to cover.
    ASSERT_EQ(frame.engine()->useArrayTextures(), !GetParam().separateLayers);
    frame.queueWalls(kLayeredWalls);
    ASSERT_TRUE(frame.draw());
    EXPECT_TRUE(frame.engine()->renderCommandQueue().renderCommands().empty());

    const ScreenBuffers &buffers = frame.engine()->displayBuffers();
    // Both edges are read because the view can be as wide as a texture limit, where a layer might
    // be cut short.
    const int right = int(buffers.size[0]) - 1;
    for (const int x : {0, right}) {
        EXPECT_EQ(peelLayerPixel(buffers, 0, x, 2), bytesOf(kWallNearRed)) << "x " << x;
        EXPECT_EQ(peelLayerPixel(buffers, 1, x, 2), bytesOf(kWallMiddleGreen)) << "x " << x;
        EXPECT_EQ(peelLayerPixel(buffers, 2, x, 2), bytesOf(kWallFarBlue)) << "x " << x;
        // Three translucent walls are visible, so the layers after them must be empty. Yellow in
        // layer 3 would mean that the opaque depth was ignored.
        for (int layer = 3; layer < ScreenBuffers::kPeelLayers; ++layer)
            EXPECT_EQ(peelLayerPixel(buffers, layer, x, 2), (Pixel{0, 0, 0, 0})) << "layer " << layer;
    }

    const std::array<double, 3> expected = expectedOverOfTheWalls();
    for (const Pixel &pixel : frame.windowPixels()) {
        // Two steps of 255 are allowed for rounding in the blending.
        for (std::size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(pixel[c], expected[c] * 255.0, 2.0) << "channel " << c;
        ASSERT_EQ(pixel[3], 255);
    }
}

// A set drawn with a transparent background (the style previews') composites
// to alpha 0 wherever nothing is drawn, whichever layer form the display uses.
TEST_P(FrameRenderCommands, ATransparentBackgroundGivesAlphaZero)
{
    TQGLErrorWatch watch;
    const ScreenBuffers previews = frame.engine()->previewBuffers();
    ASSERT_TRUE(previews.transparentBackground);
    // This test calls the drawing function directly and not through draw(), so it takes the lock,
    // activates the settings and sets the viewport itself.
    frame.engine()->getBusyLock();
    frame.engine()->setActivePlotSpecs(frame.plotSpecs->copy());
    glViewport(0, 0, GLsizei(previews.size[0]), GLsizei(previews.size[1]));
    frame.engine()->drawAllObjectsWithBuffers_viewportSize(previews, {double(previews.size[0]), double(previews.size[1])});
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{511, 300}, std::pair{1023, 1023}})
        EXPECT_EQ(outputPixel(previews, x, y)[3], 0) << x << ", " << y;
    // The texture units are released while the lock is still held.
    frame.engine()->releaseAllTextureUnits();
    frame.engine()->releaseBusyLock();
}

// An opaque frame makes no peel target; the same frame peeled (every layer
// empty) makes them and looks the same; a translucent frame later reuses them.
TEST_P(FrameRenderCommands, PeelTargetsWaitForAFrameThatPeelsAndLeaveThePictureAsItWas)
{
    TQGLErrorWatch watch;
    const ScreenBuffers &buffers = frame.engine()->displayBuffers();
    // An opaque frame adds the targets its first drawing makes, no more.
    const std::size_t opaqueTextures = texturesAfterAnOpaqueFrame(*frame.engine());
    frame.queueWalls({{0.0f, kGreyWall}});
    ASSERT_TRUE(frame.draw());
    EXPECT_EQ(frame.engine()->peelLayersDrawn(), 0);
    EXPECT_FALSE(buffers.holdsPeelTargets());
    EXPECT_EQ(frame.engine()->glNames().texturesInUse().size(), opaqueTextures);
    const std::vector<Pixel> opaquePicture = frame.windowPixels();

    // Forces the peel to run on a frame with nothing translucent. The switch is put back right
    // after the draw so that later frames skip empty layers again.
    frame.engine()->setSkipsEmptyPeelLayers(false);
    frame.queueWalls({{0.0f, kGreyWall}});
    ASSERT_TRUE(frame.draw());
    frame.engine()->setSkipsEmptyPeelLayers(true);
    EXPECT_EQ(frame.engine()->peelLayersDrawn(), ScreenBuffers::kPeelLayers);
    ASSERT_TRUE(buffers.holdsPeelTargets());
    EXPECT_EQ(buffers.holdsLayersInOneArray(), !GetParam().separateLayers);
    // Compositing empty layers must not change a single byte, so the pictures are compared without
    // a tolerance.
    EXPECT_EQ(frame.windowPixels(), opaquePicture);

    // A copy, while buffers is a reference to the engine's live set. Comparing the two later shows
    // whether a texture was replaced.
    const ScreenBuffers madeByThePeel = buffers;
    const std::size_t peelTextures = frame.engine()->glNames().texturesInUse().size();
    EXPECT_GT(peelTextures, opaqueTextures);
    frame.queueWalls(kLayeredWalls);
    ASSERT_TRUE(frame.draw());
    EXPECT_EQ(buffers.ABufferTexture, madeByThePeel.ABufferTexture);
    EXPECT_EQ(buffers.ABufferTextures, madeByThePeel.ABufferTextures);
    EXPECT_EQ(buffers.ABufferMinDepthTexture, madeByThePeel.ABufferMinDepthTexture);
    // An unchanged count rules out extra textures made beside the reused ones.
    EXPECT_EQ(frame.engine()->glNames().texturesInUse().size(), peelTextures);
    EXPECT_EQ(peelLayerPixel(buffers, 1, 0, 2), bytesOf(kWallMiddleGreen));
    const std::array<double, 3> expected = expectedOverOfTheWalls();
    const Pixel pixel = frame.windowPixels().front();
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], expected[c] * 255.0, 2.0) << "channel " << c;
}

// Peel layers no frame has used for a while, or of a hidden view, are given
// back with their depths; the next translucent frame makes them again and
// draws the picture it drew before.
TEST_P(FrameRenderCommands, IdleOrHiddenPeelLayersAreGivenBackAndMadeAgainForTheSamePicture)
{
    TQGLErrorWatch watch;
    const std::shared_ptr<TQGraphicsEngine> engine = frame.engine();
    const ScreenBuffers &buffers = engine->displayBuffers();
    const std::size_t opaqueTextures = texturesAfterAnOpaqueFrame(*engine);
    frame.queueWalls(kLayeredWalls);
    ASSERT_TRUE(frame.draw());
    ASSERT_TRUE(buffers.holdsPeelTargets());
    const std::vector<Pixel> translucentPicture = frame.windowPixels();
    // Copied to keep the texture and framebuffer names, which are needed after the engine has
    // released them.
    const ScreenBuffers peeled = buffers;
    const TQGraphicsEngine::Clock::time_point afterThePeel = TQGraphicsEngine::Clock::now();
    // The test passes in a time one second beyond the lifetime and so needs no waiting.
    const TQGraphicsEngine::Clock::time_point idleLongEnough =
        afterThePeel + TQGraphicsEngine::kIdlePeelTargetLifetime + std::chrono::seconds(1);

    // A translucent frame's layers are in use, however late it is asked.
    EXPECT_FALSE(engine->holdsIdlePeelTargets());
    // Time alone does not release the layers: the last frame was translucent, so they count as in
    // use.
    engine->releaseIdlePeelTargetsAsOf(idleLongEnough);
    EXPECT_TRUE(buffers.holdsPeelTargets());

    frame.queueWalls({{0.0f, kGreyWall}});
    // An opaque frame leaves the layers unused, which makes them idle but does not yet release
    // them.
    ASSERT_TRUE(frame.draw());
    EXPECT_TRUE(engine->holdsIdlePeelTargets());
    // At this moment no idle time has passed, so the layers must stay.
    engine->releaseIdlePeelTargetsAsOf(afterThePeel);
    EXPECT_TRUE(buffers.holdsPeelTargets()) << "given back before the lifetime ran out";
    engine->releaseIdlePeelTargetsAsOf(idleLongEnough);
    EXPECT_FALSE(buffers.holdsPeelTargets());
    EXPECT_FALSE(engine->holdsIdlePeelTargets());
    EXPECT_EQ(engine->glNames().texturesInUse().size(), opaqueTextures);
    // A name of 0 is accepted because a view holds one array or separate textures, and the fields
    // of the other form stay empty.
    for (GLuint texture : {peeled.ABufferTexture, peeled.ABufferTextures[0], peeled.ABufferTextures[8],
                           peeled.ABufferDepthTexture, peeled.ABufferMinDepthTexture[0], peeled.ABufferMinDepthTexture[1]})
        EXPECT_TRUE(texture == 0 || !contains(engine->glNames().texturesInUse(), texture)) << texture;
    for (GLuint framebuffer : {peeled.ABufferFramebuffer, peeled.ABufferDepthFramebuffer, peeled.ABufferMinDepthFBO[0],
                               peeled.ABufferMinDepthFBO[1]})
        EXPECT_FALSE(contains(engine->glNames().framebuffersInUse(), framebuffer)) << framebuffer;

    frame.queueWalls(kLayeredWalls);
    ASSERT_TRUE(frame.draw());
    ASSERT_TRUE(buffers.holdsPeelTargets());
    EXPECT_EQ(buffers.holdsLayersInOneArray(), !GetParam().separateLayers);
    // Remade layers must give exactly the same bytes, so nothing may depend on what the old
    // textures held.
    EXPECT_EQ(frame.windowPixels(), translucentPicture);

    // Hidden: given back at once, whatever the last frame drew.
    engine->releaseDisplayPeelTargets();
    EXPECT_FALSE(buffers.holdsPeelTargets());
    EXPECT_EQ(engine->glNames().texturesInUse().size(), opaqueTextures);
    frame.queueWalls(kLayeredWalls);
    ASSERT_TRUE(frame.draw());
    EXPECT_EQ(frame.windowPixels(), translucentPicture);
}

INSTANTIATE_TEST_SUITE_P(BothPathsBothForms, FrameRenderCommands,
                         ::testing::Values(CommandCase{kTQProfile320Core, false}, CommandCase{kTQProfile320Core, true},
                                           CommandCase{kTQProfile410Core, false}, CommandCase{kTQProfile410Core, true}),
                         [](const auto &info) {
                             // Builds names such as Path32ArrayLayers from the profile and the
                             // layer form.
                             return std::string(info.param.profile == kTQProfile320Core ? "Path32" : "Path41") +
                                    (info.param.separateLayers ? "SeparateLayers" : "ArrayLayers");
                         });

// The picture of one frame of a scene: walls of both kinds and the crystal
// axes in a corner, at 256 x 256.
std::vector<Pixel> pictureOfTheSceneInPath(int profile)
{
    constexpr int kSize = 256;
    CommandFrame frame(profile, kSize, kSize);
    TQGLErrorWatch watch;
    // The installed model graphics are shared beyond this frame, so the previous ones are kept and
    // put back before returning. Otherwise they would leak into later tests.
    const auto previousGraphics = TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());
    // Identity matrices leave the structure unturned, so both paths draw the axes from the same
    // known orientation.
    frame.structure->setOriMat(matrixIdentity());
    frame.structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
    auto axes = TQCrystalAxes::create();
    axes->setShow(true);
    axes->setShowCones(true);
    axes->setShowLabels(false);
    axes->setInsetAmount(0.0);
    // Bottom left keeps the axes away from the top right pixel, which the caller uses as a sample
    // of the walls.
    axes->setPosition(TQCrystalAxes::BottomLeft);
    axes->setShaftLengthFactor(1.0);
    axes->setWidthFactor(1.0);
    axes->setXColorRec(ColorRec(1, 0, 0, 1));
    axes->setYColorRec(ColorRec(0, 1, 0, 1));
    axes->setZColorRec(ColorRec(0, 0, 1, 1));
    frame.structure->setAxes(axes);
    frame.queueWalls({{0.0f, kGreyWall}, {2.0f, kWallMiddleGreen}, {3.0f, kWallNearRed}});
    // An EXPECT lets the function go on to restore the graphics and return the pixels even when
    // drawing fails.
    EXPECT_TRUE(frame.draw());
    std::vector<Pixel> pixels = frame.windowPixels();
    TQModelGraphics::install(previousGraphics);
    return pixels;
}

// Gives the largest difference in one channel between two pictures, 0 for empty ones. It compares
// up to the shorter length, so the caller checks first that the sizes match.
int largestDifference(const std::vector<Pixel> &a, const std::vector<Pixel> &b)
{
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(a[i][c] - b[i][c]));
    return largest;
}

TEST(FramePathEquivalence, OneSceneOfCommandsAndAxesLooksTheSameInBothPaths)
{
    const std::vector<Pixel> path32 = pictureOfTheSceneInPath(kTQProfile320Core);
    const std::vector<Pixel> path41 = pictureOfTheSceneInPath(kTQProfile410Core);
    ASSERT_EQ(path32.size(), path41.size());
    // The paths may round differently, so two steps of 255 are allowed.
    EXPECT_LE(largestDifference(path32, path41), 2);
    // The axes stand out from the walls in the corner they were given.
    const Pixel walls = path32.back();
    const auto differsFromTheWalls = [&walls](const Pixel &pixel) { return pixel != walls; };
    // Two pictures without axes would also be equal. Requiring more than 20 pixels that differ
    // from the walls shows that the axes were really drawn.
    EXPECT_GT(std::count_if(path32.begin(), path32.end(), differsFromTheWalls), 20);
}

} // namespace
