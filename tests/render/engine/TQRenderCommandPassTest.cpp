// Render commands and discs drawn by the engine in both drawing paths, and
// the model's render-command sink queuing into a view's engine.
#include "EnginePassTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "../TQGLErrorWatch.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQSceneIntake.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"
#include "render/engine/TQEngineRenderCommandSink.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/engine/TQRenderer.h"
#include "render/engine/TQRendererDiscRequest.h"
#include "tests/support/TQTestLogCapture.h"

namespace {

// The projection set in SetUp spans 6.4 angstroms over these 64 pixels, so a coordinate x falls at
// pixel 32 + 10x; the pixel positions in the tests follow from this.
constexpr int kCommandViewSize = 64;
// A window pixel as a clear leaves it, alpha included, so even a black fragment with some alpha
// would be noticed.
constexpr std::array<int, 4> kNothingDrawn{0, 0, 0, 0};

// A rectangle from (left, bottom) to (right, top) at depth z, as two triangles.
std::shared_ptr<TQGraphicsRenderCommand> rectangleCommand(float left, float bottom, float right, float top, float z,
                                                          ColorRec color)
{
    auto command = TQGraphicsRenderCommand::create();
    // Each vertex is four floats with w = 1. The two triangles share the diagonal from the lower
    // left to the upper right corner.
    command->addVertexBuffer({left, bottom, z, 1, right, bottom, z, 1, right, top, z, 1,
                              left, bottom, z, 1, right, top, z, 1, left, top, z, 1});
    // Leaves no vertex array bound, so vertex state set up after this cannot end up in whichever
    // array was bound here.
    glBindVertexArray(0);
    command->setMode(GL_TRIANGLES);
    // Must match the 24 floats above: six vertices of four.
    command->setNumberOfElements(6);
    // Without lighting the colour reaches the window unchanged, which lets the tests compare exact
    // values.
    command->setStyle(TQGraphicsRenderCommand::FlatColor);
    command->setColor(color);
    return command;
}

class RenderCommandPass : public EnginePassTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the lines below change the plotSpecs of the view that is started
        // here.
        start(kCommandViewSize, 2.0);
        // 10 pixels per angstrom about the view's centre.
        plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-3.2f, 3.2f, -3.2f, 3.2f, -10.0f, 10.0f));
        plotSpecs->setTransparent(false);
    }

    // A depth texture on unit 7, as a transparency layer finds the depth of
    // the layer before it.
    void bindPreviousLayerDepth(float depth)
    {
        // The name overwrites the one kept before, so a test that calls this a second time must
        // delete the first texture itself.
        glGenTextures(1, &previousDepth);
        glActiveTexture(GL_TEXTURE7);
        glBindTexture(GL_TEXTURE_2D, previousDepth);
        // One depth for the whole view: 0 puts the previous layer at the near limit, in front of
        // ordinary geometry, and 1 puts it at the far limit, with nothing behind it.
        const std::vector<float> depths(kCommandViewSize * kCommandViewSize, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kCommandViewSize, kCommandViewSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depths.data());
        // The texture has a single level. The default minifying filter reads mipmaps and would
        // leave it incomplete, so sampling would not return the depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Back to unit 0, so that later texture bindings do not replace the depth on unit 7.
        glActiveTexture(GL_TEXTURE0);
    }

    void TearDown() override
    {
        // The texture is deleted before the base class tears down, while GL calls can still be
        // made. Zero means that the test never bound one.
        if (previousDepth != 0)
            glDeleteTextures(1, &previousDepth);
        EnginePassTest::TearDown();
    }

    // The view engine's own queue, by reference: what a test adds here directly and what the sink
    // adds for a view end up in the same place.
    TQRenderCommandQueue &queue() { return engine->renderCommandQueue(); }

    // Used between two draws in one test. The depth is cleared along with the colour, or the first
    // draw's depths could reject the second draw's fragments.
    void clearWindow()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, view->windowFramebuffer());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    GLuint previousDepth = 0;
};

// Every test of the fixture runs twice, once with a 3.2 core context and once with a 4.1 core one.
INSTANTIATE_TEST_SUITE_P(BothPaths, RenderCommandPass, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

TEST_P(RenderCommandPass, AnOpaqueCommandLandsWhereItsVerticesSayInTheOpaquePassOnly)
{
    TQGLErrorWatch watch;
    // The left half of the view: x from -3.2 to 0 angstroms.
    queue().queueRenderCommand(rectangleCommand(-3.2f, -3.2f, 0.0f, 3.2f, 0.0f, ColorRec(1, 0, 0, 1)));
    bindPreviousLayerDepth(0.0f);

    // The layer pass comes first, while the window is still empty; after the opaque pass a wrongly
    // drawn layer could not be told apart.
    queue().drawExtraElementsWithStructure_transparent(nullptr, true);
    EXPECT_EQ(windowPixel(16, 32), kNothingDrawn) << "an opaque command stays out of the layers";

    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    EXPECT_EQ(windowPixel(16, 32), (std::array<int, 4>{255, 0, 0, 255}));
    // x = 0 falls on the boundary between columns 31 and 32: 31 is the last column covered and 32
    // the first one left empty.
    EXPECT_EQ(windowPixel(31, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(windowPixel(32, 32), kNothingDrawn);
    EXPECT_EQ(windowPixel(48, 32), kNothingDrawn);
}

TEST_P(RenderCommandPass, ATranslucentCommandIsDrawnInTheLayersOnlyAndNotBehindThePreviousLayer)
{
    TQGLErrorWatch watch;
    queue().queueRenderCommand(rectangleCommand(0.0f, 0.0f, 3.2f, 3.2f, 1.0f, ColorRec(0, 1, 0, 0.5)));
    bindPreviousLayerDepth(0.0f);

    // The opposite order to the opaque test, for the same reason: the pass that must draw nothing
    // runs on an empty window.
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    EXPECT_EQ(windowPixel(48, 48), kNothingDrawn);

    queue().drawExtraElementsWithStructure_transparent(nullptr, true);
    // Half alpha is 127.5 of 255, hence the tolerance of 1. The green is not scaled by the alpha.
    EXPECT_TRUE(colorNear(windowPixel(48, 48), {0, 255, 0, 128}, 1));
    // The rectangle covers only the upper right quarter, from pixel 32 on in both directions.
    EXPECT_EQ(windowPixel(16, 16), kNothingDrawn);

    // A layer keeps only what lies behind the layer before it.
    clearWindow();
    // The helper stores a new name over this one, so the old texture has to go first.
    glDeleteTextures(1, &previousDepth);
    bindPreviousLayerDepth(1.0f);
    // The command is still queued from the first draw: drawing does not use it up. Against a
    // previous depth of 1 none of it lies behind.
    queue().drawExtraElementsWithStructure_transparent(nullptr, true);
    EXPECT_EQ(windowPixel(48, 48), kNothingDrawn);
}

// The projection already carries the eye's stereo turn and shift: a command
// lands where the projection puts it, whatever the stereo settings say.
TEST_P(RenderCommandPass, StereoSettingsDoNotMoveACommandAgain)
{
    TQGLErrorWatch watch;
    queue().queueRenderCommand(rectangleCommand(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, ColorRec(0, 0, 1, 1)));
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    std::vector<std::array<int, 4>> mono;
    // The square covers columns 22 to 41, so columns 18 to 46 take in both edges and some empty
    // window on either side. A sideways shift of even one pixel would show.
    for (int x = 18; x <= 46; ++x)
        mono.push_back(windowPixel(x, 32));

    clearWindow();
    // Settings large enough that applying them a second time would visibly move the square; the
    // projection matrix itself is left as it was.
    plotSpecs->setUseStereo(true);
    plotSpecs->setStereoMode(1);
    plotSpecs->setStereoRotation(20.0);
    plotSpecs->setStereoStandout(3.0);
    plotSpecs->setStereoSeparation(40.0);
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    for (int x = 18; x <= 46; ++x)
        EXPECT_EQ(windowPixel(x, 32), mono[size_t(x - 18)]) << x;
    // Guards the comparison above, which two empty rows would also pass: column 18 must be outside
    // the square and column 32 inside it.
    EXPECT_EQ(mono.front(), kNothingDrawn);
    EXPECT_EQ(mono[size_t(32 - 18)], (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_P(RenderCommandPass, DiscsAreDrawnInTheOpaquePassAndNotInALayer)
{
    TQGLErrorWatch watch;
    // Full ambient light with the spotlight and the point light off makes the shading constant, so
    // the disc should show its plain colour.
    plotSpecs->setAmbientIntensity(1.0);
    plotSpecs->setUseSpotlight1(false);
    plotSpecs->setPointIntensity1(0.0);
    auto disc = std::make_shared<TQRendererDiscRequest>();
    // The centre falls at pixel (42, 42) and the radius is 10 pixels. The pixel probed at (42, 56)
    // is 14 away.
    disc->setLocation(VectorRec(1.0, 1.0, 0.0));
    disc->setNormal(VectorRec(0.0, 0.0, 1.0));
    disc->setRadius(1.0f);
    disc->setColor(ColorRec(0.0, 1.0, 0.0, 1.0));
    disc->setReflectivity(ReflectivityRec{1.0, 0.0, 0.0, 1});
    queue().queueDiscRenderCommand(disc);
    // Taken after queuing but before any drawing, so the comparison at the end covers just the
    // buffers that drawing the disc creates.
    const size_t buffersBefore = engine->glNames().buffersInUse().size();

    // The plot's own flag and the argument are switched together, so both describe the same pass.
    plotSpecs->setTransparent(true);
    queue().drawExtraElementsWithStructure_transparent(nullptr, true);
    EXPECT_EQ(windowPixel(42, 42), kNothingDrawn);

    plotSpecs->setTransparent(false);
    // The disc was queued once and the layer pass before did not remove it, so it can still be
    // drawn here.
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    EXPECT_TRUE(colorNear(windowPixel(42, 42), {0, 255, 0, 255}, 1));
    EXPECT_EQ(windowPixel(42, 56), kNothingDrawn) << "outside the disc's radius";
    EXPECT_EQ(windowPixel(20, 20), kNothingDrawn);
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffersBefore) << "the per-disc arrays are gone at once";

    queue().clearRenderRequests();
    EXPECT_TRUE(queue().discs().empty());
}

// The frame's end forgets the commands, a cleared draw list the discs; each
// leaves the other kind queued. A null command is never queued.
TEST_P(RenderCommandPass, EachClearForgetsOnlyItsOwnKind)
{
    queue().queueRenderCommand(nullptr);
    EXPECT_TRUE(queue().renderCommands().empty());
    queue().queueRenderCommand(rectangleCommand(0, 0, 1, 1, 0, ColorRec(1, 1, 1, 1)));
    queue().queueDiscRenderCommand(std::make_shared<TQRendererDiscRequest>());

    // Drops the disc only; the command queued beside it must survive.
    queue().clearRenderRequests();
    EXPECT_TRUE(queue().discs().empty());
    EXPECT_EQ(queue().renderCommands().size(), 1u);

    queue().queueDiscRenderCommand(std::make_shared<TQRendererDiscRequest>());
    // The reverse case needs a new disc, since the earlier one has just been cleared.
    queue().clearRenderCommands();
    EXPECT_TRUE(queue().renderCommands().empty());
    EXPECT_EQ(queue().discs().size(), 1u);
}

// Whether the frame needs its peel for the commands: any alpha under 1.
TEST_P(RenderCommandPass, TheQueueIsTranslucentWhenAnyCommandIs)
{
    // An empty queue is not translucent, one translucent command among opaque ones is enough, and
    // an alpha of 0 counts as translucent although nothing of it would be seen.
    struct AlphaCase {
        std::vector<double> alphas;
        bool translucent;
    };
    const std::vector<AlphaCase> cases = {
        {{}, false}, {{1.0}, false}, {{1.0, 1.0}, false}, {{0.999}, true}, {{1.0, 0.5, 1.0}, true}, {{0.0}, true}};
    for (const AlphaCase &c : cases) {
        // Commands add up in the queue, so one left from an earlier case would decide the answer
        // of the next.
        queue().clearRenderCommands();
        for (const double alpha : c.alphas)
            queue().queueRenderCommand(rectangleCommand(0, 0, 1, 1, 0, ColorRec(1, 1, 1, alpha)));
        EXPECT_EQ(queue().hasTranslucentCommands(), c.translucent) << ::testing::PrintToString(c.alphas);
    }
    queue().clearRenderCommands();
}

TEST_P(RenderCommandPass, AReleasedCommandHandsItsNamesToTheDeferredDeletes)
{
    auto command = rectangleCommand(0, 0, 1, 1, 0, ColorRec(1, 1, 1, 1));
    // The names are copied out first, because the command can no longer be asked for them once it
    // is released.
    const GLuint vertexArray = command->vertexArray();
    const GLuint buffer = command->buffers().front();
    // The command was given no engine explicitly; it belongs to the one that was active when it
    // was created.
    EXPECT_EQ(command->creator(), engine);
    EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), vertexArray));
    EXPECT_TRUE(contains(engine->glNames().buffersInUse(), buffer));
    // The command was never queued, so this is its last reference. Its GL names must then move to
    // the lists of names to delete, where the engine can delete them later.
    command.reset();
    EXPECT_TRUE(contains(engine->glNames().vertexArraysToDelete(), vertexArray));
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), buffer));
}

// Adds the path from the model to the queue: items and TQRenderer calls reach the view's engine
// through an installed sink. The sink is shared by the whole process, so each test puts the
// previous one back.
class RenderCommandSink : public RenderCommandPass
{
protected:
    void SetUp() override
    {
        RenderCommandPass::SetUp();
        // Installing returns the sink that was there before, which is kept for TearDown.
        previousSink = TQRenderCommandSink::installSink(std::make_shared<TQEngineRenderCommandSink>());
    }
    void TearDown() override
    {
        // Done before the base teardown, so that the engine's sink does not stay installed for
        // tests that know nothing of it.
        TQRenderCommandSink::installSink(previousSink);
        RenderCommandPass::TearDown();
    }

    std::shared_ptr<TQRenderCommandSink> previousSink;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, RenderCommandSink, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

TEST_P(RenderCommandSink, AnAtomDrawsItsSphereAsALitSurfaceInTheViewsEngine)
{
    TQGLErrorWatch watch;
    auto atom = TQAtom::create();
    atom->setSphereStyle(1);
    atom->setPlotRadius(1.0);
    atom->setOrthoCoordinates(VectorRec(-1.0, 0.0, 0.0));
    atom->setColor(ColorRec(1.0, 0.5, 0.0, 1.0));
    atom->setReflectivity(ReflectivityRec{1.0, 0.0, 0.0, 1});
    atom->drawInView(view.get());
    // Drawing the atom only queues a command; no pixel changes until the queue is drawn.
    ASSERT_EQ(queue().renderCommands().size(), 1u);
    EXPECT_EQ(queue().renderCommands().front()->style(), TQGraphicsRenderCommand::LitSurface);

    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    // The centre is at pixel (22, 32) and the radius is 10. The middle and a point 8 pixels up
    // have the same colour, so no shading from the surface normal shows. 0.5 of green rounds to
    // 128.
    EXPECT_TRUE(colorNear(windowPixel(22, 32), {255, 128, 0, 255}, 1));
    EXPECT_TRUE(colorNear(windowPixel(22, 40), {255, 128, 0, 255}, 1));
    // 13 pixels above the centre and, in the next line, 12 to its right: both just outside the
    // sphere.
    EXPECT_EQ(windowPixel(22, 45), kNothingDrawn);
    EXPECT_EQ(windowPixel(34, 32), kNothingDrawn);
}

TEST_P(RenderCommandSink, ASelectedAtomAddsItsRingAndAWireFrameAtomADot)
{
    TQGLErrorWatch watch;
    auto atom = TQAtom::create();
    atom->setSphereStyle(1);
    atom->setPlotRadius(1.0);
    atom->setSelected(true);
    atom->setOrthoCoordinates(VectorRec(0.05, 0.05, 0.0));
    atom->drawInView(view.get());
    // The order matters to the checks below: the sphere is queued first, its green selection ring
    // second.
    ASSERT_EQ(queue().renderCommands().size(), 2u);
    EXPECT_EQ(queue().renderCommands()[1]->mode(), GLenum(GL_LINE_LOOP));
    EXPECT_EQ(queue().renderCommands()[1]->color().green, 1.0);

    atom->setColor(ColorRec(0.0, 0.0, 1.0, 1.0));
    atom->drawWireFrameInView(view.get());
    // The atom is still selected, but its wire frame adds one command only, with no second ring.
    ASSERT_EQ(queue().renderCommands().size(), 3u);
    const auto &dot = queue().renderCommands()[2];
    EXPECT_EQ(dot->mode(), GLenum(GL_POINTS));
    EXPECT_EQ(dot->numberOfElements(), 1u);
}

TEST_P(RenderCommandSink, ADotIsOnePixelAtItsPoint)
{
    TQGLErrorWatch watch;
    auto atom = TQAtom::create();
    // These put the dot at (42.5, 22.5) in pixels, the middle of a pixel. On a pixel boundary,
    // rounding would decide which one is lit.
    atom->setOrthoCoordinates(VectorRec(1.05, -0.95, 0.0));
    atom->setColor(ColorRec(1.0, 1.0, 0.0, 1.0));
    atom->drawWireFrameInView(view.get());
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    EXPECT_EQ(windowPixel(42, 22), (std::array<int, 4>{255, 255, 0, 255}));
    // The neighbours to the left and above must stay empty, or the point would be larger than one
    // pixel.
    EXPECT_EQ(windowPixel(41, 22), kNothingDrawn);
    EXPECT_EQ(windowPixel(42, 23), kNothingDrawn);
}

TEST_P(RenderCommandSink, AViewThatIsNotAGraphViewGetsNothing)
{
    // Implements the general drawing view with nothing but a scale, so it has no engine for the
    // sink to queue into.
    class PlainView : public TQDrawingView
    {
    public:
        double scale() const override { return 10.0; }
    } plain;
    auto atom = TQAtom::create();
    atom->setSphereStyle(1);
    atom->drawInView(&plain);
    // The fixture's own engine must not receive the atom in its place.
    EXPECT_TRUE(queue().renderCommands().empty());
}

TEST_P(RenderCommandSink, ACylinderAcrossTheViewIsDrawnAsALitTube)
{
    TQGLErrorWatch watch;
    TQRenderer::renderCylinderFromPoint_toPoint_radius_color_reflectivity_showCaps_inView(
        VectorRec(-2.0, 1.0, 0.0), VectorRec(2.0, 1.0, 0.0), 0.5f, ColorRec(0.0, 0.0, 1.0, 1.0),
        ReflectivityRec{1.0, 0.0, 0.0, 1}, true, view.get());
    ASSERT_EQ(queue().renderCommands().size(), 1u);
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    // The tube covers columns 12 to 51 and rows 37 to 46. The probes are on its axis and near its
    // left end, 3 pixels off the axis; the two after them lie above it and left of it.
    EXPECT_TRUE(colorNear(windowPixel(32, 42), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(windowPixel(14, 45), {0, 0, 255, 255}, 1));
    EXPECT_EQ(windowPixel(32, 49), kNothingDrawn);
    EXPECT_EQ(windowPixel(8, 42), kNothingDrawn);
}

TEST_P(RenderCommandSink, ADashedLineLeavesGapsBetweenItsDashes)
{
    TQGLErrorWatch watch;
    // 5 angstroms at 10 pixels per angstrom, dashes of 8 pixels.
    TQRenderer::renderDashedLineFromPoint_toPoint_color_dashLength_lineWidth_inView(
        VectorRec(-2.5, 0.05, 0.0), VectorRec(2.5, 0.05, 0.0), ColorRec(1, 1, 1, 1), 4.0, 1.0, view.get());
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    int lit = 0, dark = 0;
    // The conditional yields the counter itself, so each pixel adds to exactly one of the two. The
    // line runs from column 7 to 57, so every dark column counted here is a gap and not a place
    // beyond its ends.
    for (int x = 8; x < 56; ++x)
        (windowPixel(x, 32)[0] > 128 ? lit : dark) += 1;
    EXPECT_GT(lit, 15);
    EXPECT_GT(dark, 15);
}

TEST_P(RenderCommandSink, PolygonsNeedThreePointsOffOneLine)
{
    TQTestLogCapture log;
    // All three points lie on the line y = x, so they span no plane and give no normal.
    const VectorRec inLine[3] = {VectorRec(0, 0, 0), VectorRec(1, 1, 0), VectorRec(2, 2, 0)};
    TQRenderer::renderPolygonForPoints_count_color_reflectivity_inView(inLine, 3, ColorRec(1, 1, 1, 1), {}, view.get());
    EXPECT_TRUE(log.contains(QStringLiteral("Rendering error: all 3 polygon points are colinear!")));
    // Two points are too few whatever their position; the count alone decides how much of the
    // array is used.
    TQRenderer::renderPolygonForPoints_count_color_reflectivity_inView(inLine, 2, ColorRec(1, 1, 1, 1), {}, view.get());
    // Checked once for both calls: neither the colinear points nor the short list may leave a
    // command behind.
    EXPECT_TRUE(queue().renderCommands().empty());

    const VectorRec square[4] = {VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(1, 1, 0), VectorRec(0, 1, 0)};
    TQRenderer::renderPolygonForPoints_count_color_reflectivity_inView(square, 4, ColorRec(1, 1, 1, 1),
                                                                       ReflectivityRec{1, 0, 0, 1}, view.get());
    ASSERT_EQ(queue().renderCommands().size(), 1u);
    queue().drawExtraElementsWithStructure_transparent(nullptr, false);
    // This test has no error watch, so it asks GL for errors directly after drawing.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The square covers pixels 32 to 41 each way, so this is near its middle.
    EXPECT_TRUE(colorNear(windowPixel(37, 37), {255, 255, 255, 255}, 1));
}

TEST_P(RenderCommandSink, ADiscRequestIsQueuedWithTheViewsEngine)
{
    TQRenderer::renderDiscInView_centre_normal_radius_color_reflectivity(view.get(), VectorRec(1, 2, 3),
                                                                         VectorRec(0, 0, 1), 0.5f,
                                                                         ColorRec(1, 0, 0, 1), {});
    // The request goes to the list of discs, apart from the render commands, and keeps the radius
    // and place it was given.
    ASSERT_EQ(queue().discs().size(), 1u);
    EXPECT_FLOAT_EQ(queue().discs().front()->radius(), 0.5f);
    EXPECT_DOUBLE_EQ(queue().discs().front()->location().z, 3.0);
}

// Notes which items reach it.
class NotingIntake : public TQSceneIntake
{
public:
    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &, TQStructure &) override { calls << "atom"; }
    void drawBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) override { calls << "bond"; }
    void drawWireBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) override { calls << "wire"; }
    void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &, TQStructure &) override
    {
        calls << "polyhedron";
    }
    QStringList calls;
};

TEST_P(RenderCommandSink, ItemsGoToTheViewEnginesDrawFacade)
{
    // One intake serves all three kinds, so the order of the calls across kinds can be read from a
    // single list.
    auto intake = std::make_shared<NotingIntake>();
    engine->scene()->setSceneIntake_forKind(intake, TQSceneIntake::Kind::Atoms);
    engine->scene()->setSceneIntake_forKind(intake, TQSceneIntake::Kind::Bonds);
    engine->scene()->setSceneIntake_forKind(intake, TQSceneIntake::Kind::Polyhedra);
    auto molecule = TQMolecule::create();
    TQRenderer::drawAtom_forStructure_inView(TQAtom::create(), *molecule, view.get());
    TQRenderer::drawBond_forStructure_inView(std::make_shared<TQBond>(), *molecule, view.get());
    // No kind of its own is registered for wire bonds: they arrive at the intake set for bonds,
    // through a separate method.
    TQRenderer::drawWireBond_forStructure_inView(std::make_shared<TQBond>(), *molecule, view.get());
    TQRenderer::drawPolyhedron_forStructure_inView(std::make_shared<TQPolyhedron>(), *molecule, view.get());
    // Comparing the whole list also shows that each item arrived exactly once, in the order it was
    // drawn.
    EXPECT_EQ(intake->calls, (QStringList{"atom", "bond", "wire", "polyhedron"}));
}

} // namespace
