// Style preview images drawn with a view's engine in both drawing paths: what
// each style shows, that a preview leaves the engine as it found it, and that
// a preview asked for while a frame draws is drawn after the frame.
#include "../engine/EnginePassTestSupport.h"

#include "../TQGLErrorWatch.h"

#include "foundation/TQAlerts.h"
#include "model/TQAtom.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/TQSceneManagerList.h"
#include "render/frame/TQStylePreviews.h"
#include "render/frame/TQViewScene.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "tests/support/TQTestLogCapture.h"

#include <QCoreApplication>

#include <functional>

namespace {

// Differs from the 40 x 40 previews and from the 80 x 80 pixels they are drawn at, so a size left
// behind by a preview shows up.
constexpr int kStylePreviewViewSize = 64;
constexpr QSizeF kStylePreviewSize(40, 40);
constexpr ReflectivityRec kStylePreviewMaterial{0.3, 0.7, 0.6, 20};
// In bytes this is 51, 153, 230, the values the colour checks below expect.
constexpr ColorRec kStylePreviewColour(0.2, 0.6, 0.9, 1.0);

// Gives red, green, blue and alpha from 0 to 255. QColor holds colours that are not premultiplied,
// so a translucent pixel still reports its full colour.
std::array<int, 4> stylePreviewPixel(const QImage &image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

// Tests that expect log lines of their own still fail on any GL problem.
void expectNoGLProblemLogged(const TQTestLogCapture &log)
{
    // For tests that capture the log themselves and so look through the captured lines for GL
    // trouble.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("OpenGL error")) || line.contains(QStringLiteral("framebuffer")) ||
                     line.contains(QStringLiteral("attachment")))
            << line.toStdString();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Makes a new atom at each call, so a test can change its atom without touching another picture.
std::shared_ptr<TQAtom> stylePreviewAtom(int sphereStyle, ColorRec colour = kStylePreviewColour)
{
    auto atom = TQAtom::create();
    atom->setSphereStyle(sphereStyle);
    atom->setColor(colour);
    return atom;
}

// The previews take the busy lock themselves: the fixture hands it back.
class StylePreview : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(kStylePreviewViewSize, 1.0);
        // A fatal failure inside start only leaves start, so it has to be checked here before the
        // engine is used.
        if (HasFatalFailure())
            return;
        // start leaves the lock held. With it held, a preview asked for directly gives a null
        // image, so every test would fail.
        engine->releaseBusyLock();
        previews = TQStylePreviews::createWithEngine(engine);
    }

    // The previews keep the engine: they go before it, while the view's
    // context is still there.
    void TearDown() override
    {
        previews.reset();
        EnginePassTest::TearDown();
    }

    QImage atomPreview(int style, ColorRec colour = kStylePreviewColour)
    {
        return previews->imageForAtom_withReflectivity_size(*stylePreviewAtom(style, colour), kStylePreviewMaterial,
                                                            kStylePreviewSize);
    }

    QImage ellipsoidPreview(int style, bool sphere = false)
    {
        return previews->imageForEllipsoidWithStyle_sphere_color_reflectivity_size(
            style, sphere, kStylePreviewColour, kStylePreviewMaterial, kStylePreviewSize);
    }

    std::shared_ptr<TQStylePreviews> previews;
};

// A 40-pixel picture covers a box 4 units wide, 10 pixels to the unit. The point at x = 28 is 8
// pixels from the centre and inside the radius of 14, while the corner points lie about 24 and 25
// pixels away.
TEST_P(StylePreview, AnAtomShowsItsColourInsideTheSphereAndNothingOutside)
{
    TQGLErrorWatch watch;
    const QImage image = atomPreview(6);
    ASSERT_EQ(image.size(), QSize(40, 40));
    // Radius 1.4 of a half extent of 2: 14 pixels around the centre.
    EXPECT_TRUE(colorNear(stylePreviewPixel(image, 20, 20), {51, 153, 230, 255}, 12));
    EXPECT_TRUE(colorNear(stylePreviewPixel(image, 28, 20), {51, 153, 230, 255}, 12));
    EXPECT_EQ(stylePreviewPixel(image, 2, 2)[3], 0) << "outside the sphere the picture stays transparent";
    EXPECT_EQ(stylePreviewPixel(image, 37, 37)[3], 0);
}

// Each pair of the five pictures must differ in at least one pixel. The check at the centre keeps
// a blank picture from passing merely by being different.
TEST_P(StylePreview, EachAtomStyleDrawsItsOwnPicture)
{
    TQGLErrorWatch watch;
    const int styles[] = {3, 6, 14, 16, 7};
    std::vector<QImage> images;
    for (int style : styles) {
        images.push_back(atomPreview(style));
        ASSERT_FALSE(images.back().isNull()) << "style " << style;
        EXPECT_GT(stylePreviewPixel(images.back(), 20, 20)[3], 0) << "style " << style << " draws at the centre";
    }
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "styles " << styles[a] << " and " << styles[b];
}

TEST_P(StylePreview, ATranslucentAtomIsSeenThroughAndKeepsItsColour)
{
    TQGLErrorWatch watch;
    // The atom is made here and not through atomPreview, because its own colour is examined after
    // the drawing.
    const auto atom = stylePreviewAtom(13);
    const QImage image = previews->imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, kStylePreviewSize);
    const int alpha = stylePreviewPixel(image, 20, 20)[3];
    EXPECT_GT(alpha, 60);
    EXPECT_LT(alpha, 250);
    // The translucency belongs to the picture alone: the atom's colour must still be opaque after
    // the preview.
    EXPECT_EQ(atom->color().alpha, 1.0);
    EXPECT_EQ(atom->color().blue, kStylePreviewColour.blue);
}

// Records the engine's state after a real frame, then sets GL state by hand, draws an atom and an
// ellipsoid preview, and compares everything. A preview that restores only part of what it changes
// fails on the value it missed.
TEST_P(StylePreview, LeavesTheEngineAsItFoundIt)
{
    TQGLErrorWatch watch;
    // A frame first, so the display targets hold a picture to compare.
    plotSpecs->setBackColor(QColor(30, 60, 90));
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {}, false, true));
    const auto display = engine->displayBuffers();
    const auto displayPixel = pixelOf(display.OutputFramebuffer, 10, 10);
    const auto frameSettings = engine->activePlotSpecs();
    const int width = engine->viewportWidth();
    const int height = engine->viewportHeight();
    const std::array<int, 2> drawnSize = engine->viewportSizeOfBothEyes();
    const std::array<bool, 3> colorMask = engine->colorMask();

    // The lock is held only while the GL state is set. It must be free again before the previews,
    // which take it themselves.
    engine->getBusyLock();
    const GLuint program = engine->setActiveShaderProgram(QStringLiteral("aaShader"));
    glBindFramebuffer(GL_FRAMEBUFFER, view->windowFramebuffer());
    // A rectangle that matches neither the view nor a preview, so resetting the viewport to a
    // usual size would not pass as restoring it.
    glViewport(3, 4, 50, 40);
    engine->releaseBusyLock();

    ASSERT_FALSE(atomPreview(14).isNull());
    ASSERT_FALSE(ellipsoidPreview(9).isNull());

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{3, 4, 50, 40}));
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), view->windowFramebuffer());
    // GL keeps the draw and the read framebuffer apart, and restoring one does not restore the
    // other.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), view->windowFramebuffer());
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(GLuint(bound), program);
    EXPECT_EQ(engine->activePlotSpecs(), frameSettings);
    EXPECT_EQ(engine->viewportWidth(), width);
    EXPECT_EQ(engine->viewportHeight(), height);
    EXPECT_EQ(engine->viewportSizeOfBothEyes(), drawnSize);
    EXPECT_EQ(engine->colorMask(), colorMask);
    // The previews must draw into their own targets: the frame's picture still shows the same
    // pixel.
    EXPECT_EQ(pixelOf(display.OutputFramebuffer, 10, 10), displayPixel);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

TEST_P(StylePreview, LeavesTheVolumeRendererAtTheViewsSize)
{
    TQGLErrorWatch watch;
    const std::shared_ptr<TQGraphicsVolumeManager> volumes = TQViewScene::ofEngine(*engine)->volumeManager();
    // A normal frame comes first, so that the volume manager holds the view's size before the
    // preview runs.
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {}, false, true));
    const std::array<double, 2> viewport = volumes->viewport();
    // Drawn at 80 x 80 pixels, in a view of 64 x 64.
    ASSERT_FALSE(atomPreview(6).isNull());
    EXPECT_EQ(volumes->viewport(), viewport);
}

TEST_P(StylePreview, EllipsoidStylesDifferWhereTheirDecorationsDiffer)
{
    TQGLErrorWatch watch;
    // Opaque filled, with equators, with an outline, translucent, translucent with axes.
    const int styles[] = {3, 5, 9, 19, 20};
    std::vector<QImage> images;
    for (int style : styles) {
        images.push_back(ellipsoidPreview(style));
        ASSERT_FALSE(images.back().isNull());
        EXPECT_GT(stylePreviewPixel(images.back(), 20, 20)[3], 0) << "style " << style;
        // A point near the lower left corner, which no style's outline or axes may reach.
        EXPECT_EQ(stylePreviewPixel(images.back(), 1, 38)[3], 0) << "style " << style;
    }
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "styles " << styles[a] << " and " << styles[b];
}

// The opaque style must give exactly 255, so a picture that is slightly transparent throughout
// fails. The translucent one has to stay visible as well.
TEST_P(StylePreview, ATranslucentEllipsoidIsSeenThrough)
{
    TQGLErrorWatch watch;
    const QImage opaque = ellipsoidPreview(3);
    const QImage translucent = ellipsoidPreview(19);
    EXPECT_EQ(stylePreviewPixel(opaque, 20, 20)[3], 255);
    EXPECT_LT(stylePreviewPixel(translucent, 20, 20)[3], 250);
    EXPECT_GT(stylePreviewPixel(translucent, 20, 20)[3], 40);
}

// The refused style still gives a picture of the size asked for, wholly transparent, and not a
// null image. The user hears one beep and the log names the style.
TEST_P(StylePreview, AnObsoletePolyhedronStyleBeepsLogsAndDrawsNothing)
{
    TQTestLogCapture log;
    int beeps = 0;
    const auto previousBeeper = TQAlerts::setBeeper([&beeps] { ++beeps; });
    auto atom = stylePreviewAtom(6);
    atom->setPolyStyle(5);
    const QImage image = previews->imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        *atom, kStylePreviewMaterial, kStylePreviewSize, false, 1);
    // Put back before the first ASSERT, which may leave the test while the counting function still
    // refers to beeps.
    TQAlerts::setBeeper(previousBeeper);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("An obsolete polyhedral style (5) was detected!")));
    ASSERT_EQ(image.size(), QSize(40, 40));
    // Every third pixel in both directions is enough to find a drawn shape: 14 x 14 samples.
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 40; x += 3)
            ASSERT_EQ(stylePreviewPixel(image, x, y)[3], 0) << x << ", " << y;
    expectNoGLProblemLogged(log);
}

TEST_P(StylePreview, APolyhedronShowsItsTetrahedronAndLeavesDepthFadingOff)
{
    TQGLErrorWatch watch;
    // Switched on first, so the check below shows that drawing a polyhedron turns it off and
    // leaves it off.
    previews->previewPlotSpecs()->setUseDepthFading(true);
    auto atom = stylePreviewAtom(6, ColorRec(0.9, 0.3, 0.1, 1.0));
    // Solid faces with the central atom hidden inside.
    atom->setPolyStyle(3);
    const QImage solid = previews->imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        *atom, kStylePreviewMaterial, kStylePreviewSize, false, 1);
    // The same atom is used again with another style, so the two pictures differ only by that
    // style.
    atom->setPolyStyle(8);
    const QImage translucent = previews->imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        *atom, kStylePreviewMaterial, kStylePreviewSize, false, 1);
    EXPECT_FALSE(previews->previewPlotSpecs()->useDepthFading());
    // The tetrahedron's centre lands at (0.39, 0.52) in a mirrored box of half extent 2.
    const int x = int(20 + 0.195 * 20);
    // Truncation gives pixel (23, 25): 0.39 / 2 of the 20-pixel half width to the right and 0.52 /
    // 2 of it down.
    const int y = int(20 + 0.26 * 20);
    EXPECT_EQ(stylePreviewPixel(solid, x, y)[3], 255);
    // The atom's red is 0.9 and its blue 0.1, so shading may darken the face but must keep red
    // ahead.
    EXPECT_GT(stylePreviewPixel(solid, x, y)[0], stylePreviewPixel(solid, x, y)[2]) << "drawn in the atom's orange";
    EXPECT_LT(stylePreviewPixel(translucent, x, y)[3], 255);
    EXPECT_GT(stylePreviewPixel(translucent, x, y)[3], 0);
    EXPECT_EQ(stylePreviewPixel(solid, 1, 1)[3], 0);
}

TEST_P(StylePreview, ABackgroundPreviewShowsTheBackgroundColour)
{
    TQGLErrorWatch watch;
    auto settings = TQPlotSpecs::create();
    settings->setBackColor(QColor(200, 40, 90));
    // With the gradient off, one colour fills the picture and a single pixel can stand for it.
    settings->setUseBackGradient(false);
    const QImage image = previews->imageForBackgroundWithPlotSpecs_size(*settings, QSizeF(30, 20));
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_TRUE(colorNear(stylePreviewPixel(image, 15, 10), {200, 40, 90, 255}, 3));
    // The atom previews keep their transparent background afterwards.
    EXPECT_EQ(stylePreviewPixel(atomPreview(6), 1, 1)[3], 0);
}

TEST_P(StylePreview, OversizedAndEmptyRequestsGiveAnEmptyImage)
{
    TQTestLogCapture log;
    const auto atom = stylePreviewAtom(6);
    EXPECT_TRUE(previews->imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, QSizeF(0, 10)).isNull());
    // One side over the limit is enough to refuse the request, however small the other is.
    EXPECT_TRUE(previews->imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, QSizeF(2000, 10)).isNull());
    // Between 512 and 1024 the picture is drawn at less than twice its size.
    const QImage large = previews->imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, QSizeF(700, 700));
    // Twice 700 would be 1400, more than the 1024 pixels available, yet the picture handed back
    // still has the size asked for.
    ASSERT_EQ(large.size(), QSize(700, 700));
    EXPECT_TRUE(colorNear(stylePreviewPixel(large, 350, 350), {51, 153, 230, 255}, 12));
    expectNoGLProblemLogged(log);
}

TEST_P(StylePreview, EachBondStyleDrawsItsOwnPictureAcrossTheMiddle)
{
    TQGLErrorWatch watch;
    const ColorRec one(0.9, 0.2, 0.2, 1.0);
    const ColorRec two(0.2, 0.3, 0.9, 1.0);
    // Rendered, plain with outlines, line, dotted and triple plain.
    const int styles[] = {1, 9, 2, 14, 16};
    std::vector<QImage> images;
    for (int style : styles) {
        images.push_back(
            previews->imageForBondWithStyle_color1_color2_reflectivity_size(style, one, two, kStylePreviewMaterial,
                                                                          QSizeF(120, 30)));
        ASSERT_EQ(images.back().size(), QSize(120, 30)) << "style " << style;
        int drawn = 0;
        // Counts the drawn pixels along the middle row. The threshold is far below 120 because the
        // dotted style leaves gaps there.
        for (int x = 0; x < 120; ++x)
            drawn += stylePreviewPixel(images.back(), x, 15)[3] > 0 ? 1 : 0;
        EXPECT_GT(drawn, 20) << "style " << style << " crosses the picture";
        // The top row must stay empty: a bond crosses the picture without filling its height.
        EXPECT_EQ(stylePreviewPixel(images.back(), 60, 0)[3], 0) << "style " << style;
    }
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << "styles " << styles[a] << " and " << styles[b];
}

// Both calls share style, colours and size and differ only in two far apart materials, so equal
// pictures mean the argument has no effect.
TEST_P(StylePreview, ABondPreviewIgnoresTheMaterialAsked)
{
    TQGLErrorWatch watch;
    const ColorRec colour(0.2, 0.7, 0.3, 1.0);
    const QImage dull = previews->imageForBondWithStyle_color1_color2_reflectivity_size(
        1, colour, colour, ReflectivityRec{0.1, 0.1, 0.0, 1}, QSizeF(80, 24));
    const QImage shiny = previews->imageForBondWithStyle_color1_color2_reflectivity_size(
        1, colour, colour, ReflectivityRec{0.9, 0.9, 1.0, 60}, QSizeF(80, 24));
    ASSERT_FALSE(dull.isNull());
    EXPECT_EQ(dull, shiny);
}

// The half width of 8 units covers 80 pixels, 10 pixels to the unit. Seven is odd, so one sphere
// sits at the centre, x = 80, with three on either side.
TEST_P(StylePreview, ADottedBondIsARowOfSevenSpheres)
{
    TQGLErrorWatch watch;
    const QImage image = previews->imageForBondWithStyle_color1_color2_reflectivity_size(
        14, kStylePreviewColour, kStylePreviewColour, kStylePreviewMaterial, QSizeF(160, 40));
    ASSERT_EQ(image.size(), QSize(160, 40));
    // Spheres every 1.75 in a box of half width 2 x 160 / 40 = 8: 17.5 pixels apart.
    int spheres = 0;
    bool inside = false;
    for (int x = 0; x < 160; ++x) {
        const bool covered = stylePreviewPixel(image, x, 20)[3] > 0;
        // A sphere counts once, at its first drawn pixel after a gap; two spheres that touched
        // would count as one.
        if (covered && !inside)
            ++spheres;
        inside = covered;
    }
    EXPECT_EQ(spheres, 7);
    EXPECT_GT(stylePreviewPixel(image, 80, 20)[3], 0);
    // Half a spacing from the centre, 0.875 x 10 = 8.75 pixels, gives pixel 88, midway between two
    // spheres.
    EXPECT_EQ(stylePreviewPixel(image, int(80 + 0.875 * 10), 20)[3], 0) << "a gap between two spheres";
}

// The lengths of the drawn and the empty runs along a row, in order, from
// the first drawn pixel to the last.
std::vector<int> stylePreviewRunsAlongRow(const QImage &image, int y)
{
    // A row such as "..XXX..XX." gives 3, 2, 2. Even positions are therefore drawn runs and odd
    // ones empty, which the caller relies on.
    std::vector<int> runs;
    bool drawn = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool covered = stylePreviewPixel(image, x, y)[3] > 0;
        // The margin before the first drawn pixel opens no run.
        if (runs.empty() && !covered)
            continue;
        // A run starts at the first drawn pixel and at each change between drawn and empty.
        if (runs.empty() || covered != drawn)
            runs.push_back(0);
        ++runs.back();
        drawn = covered;
    }
    // If the row ends empty, the last run is only the right margin and is dropped. A row with
    // nothing drawn gives an empty list.
    if (!runs.empty() && !drawn)
        runs.pop_back();
    return runs;
}

TEST_P(StylePreview, ADashedOrDottedLinePreviewShowsItsPatternAtEverySize)
{
    TQGLErrorWatch watch;
    // The pattern in line widths: 10 pixels drawn at twice the picture's size.
    constexpr double kLineWidthInPicture = 5.0;
    struct Case {
        int style;
        double on, off;
    };
    const Case cases[] = {{4, 4.0, 2.0}, {6, 1.0, 1.5}};
    for (const Case &c : cases) {
        // The same lengths are expected at both sizes: the pattern follows the line width and does
        // not grow with the picture.
        for (const int side : {64, 160}) {
            const QImage image = previews->imageForBondWithStyle_color1_color2_reflectivity_size(
                c.style, kStylePreviewColour, kStylePreviewColour, kStylePreviewMaterial, QSizeF(side, side));
            ASSERT_EQ(image.size(), QSize(side, side));
            const std::vector<int> runs = stylePreviewRunsAlongRow(image, side / 2);
            // Three runs guarantee that the loop below checks at least one drawn and one empty
            // run.
            ASSERT_GE(runs.size(), 3u) << "style " << c.style << " at " << side << ": a drawn, an empty, a drawn run";
            // Every run but the last drawn one, which the line's end may cut.
            for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
                const double expected = (i % 2 == 0 ? c.on : c.off) * kLineWidthInPicture;
                // The tolerance of 2 pixels absorbs fractional lengths such as 7.5, as runs are
                // whole pixels.
                EXPECT_NEAR(runs[i], expected, 2.0) << "style " << c.style << " at " << side << ", run " << i;
            }
        }
    }
}

// Counts the drawn pixels of the whole picture: more than 40 shows that the sticks are there, and
// fewer than 800 of 1600 that no filled faces cover it.
TEST_P(StylePreview, StickBondsRunFromThePolyhedronCentreToItsCorners)
{
    TQGLErrorWatch watch;
    auto atom = stylePreviewAtom(6, ColorRec(0.9, 0.6, 0.1, 1.0));
    atom->setPolyStyle(12);
    const QImage sticks = previews->imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        *atom, kStylePreviewMaterial, kStylePreviewSize, false, 1);
    atom->setPolyStyle(1);
    ASSERT_FALSE(sticks.isNull());
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            drawn += stylePreviewPixel(sticks, x, y)[3] > 0 ? 1 : 0;
    EXPECT_GT(drawn, 40) << "four bonds show";
    EXPECT_LT(drawn, 40 * 40 / 2) << "but no faces";
}

// A scene manager that asks for a preview while the frame draws its opaque pass.
class StylePreviewAskingManager final : public TQSceneManager
{
public:
    std::function<void()> ask;
    void clearDrawLists() override {}
    void processDrawListsWithGraphicsEngine(TQPassContext &) override {}
    void drawOpaqueWithGraphicsEngine(TQPassContext &) override
    {
        // The request is taken out of the member before it is called, so it runs once even if the
        // call leads to another opaque pass.
        if (ask)
            std::exchange(ask, nullptr)();
    }
    void drawTransparentLayer_withGraphicsEngine(int, TQPassContext &) override {}
    // It acts in every opaque pass, with or without a structure.
    bool drawsOnlyWhatStructuresQueue() const override { return false; }
    void releaseStructure(const TQStructure &) override {}
    void teardown() override {}
};

// Asks for two previews from inside the opaque pass, where the frame holds the busy lock. The form
// with a completion is queued and delivered from the event loop, while the direct form returns a
// null image. Only the first can therefore be used from code that may run during a frame.
TEST_P(StylePreview, APreviewAskedForInsideAFrameIsDrawnAfterIt)
{
    TQTestLogCapture log;
    auto asking = std::make_shared<StylePreviewAskingManager>();
    engine->sceneManagers().addManager(asking);
    const auto atom = stylePreviewAtom(6);
    QImage delivered;
    bool completed = false;
    bool askedInsideTheFrame = false;
    // Starts as a valid image, so the null image expected later proves that the direct call ran
    // and answered.
    QImage synchronous(1, 1, QImage::Format_RGBA8888);
    asking->ask = [&] {
        // Records that the lock really was held; without this the test could pass without ever
        // meeting the deferred case.
        askedInsideTheFrame = TQBusyLock::sharedLock().isHeld();
        previews->drawPreview_completion(
            [atom](TQStylePreviews &drawing) {
                // The atom is captured by shared pointer, as this function runs after the frame,
                // when the one asking may have returned.
                return drawing.imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, kStylePreviewSize);
            },
            [&](const QImage &image) {
                completed = true;
                delivered = image;
            });
        // The plain form cannot wait inside the frame: it answers at once.
        synchronous = previews->imageForAtom_withReflectivity_size(*atom, kStylePreviewMaterial, kStylePreviewSize);
    };
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {}, false, true));
    EXPECT_TRUE(askedInsideTheFrame);
    // Still false although the frame has returned: the end of the frame alone does not deliver the
    // preview.
    EXPECT_FALSE(completed) << "nothing is drawn while the frame holds the lock";
    EXPECT_TRUE(synchronous.isNull());
    EXPECT_EQ(previews->deferredPreviewCount(), 1u);

    // The deferred preview runs when events are processed. The limit of ten turns makes a lost
    // preview fail the test instead of hanging it.
    for (int turn = 0; turn < 10 && !completed; ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(completed);
    EXPECT_EQ(previews->deferredPreviewCount(), 0u);
    ASSERT_EQ(delivered.size(), QSize(40, 40));
    EXPECT_TRUE(colorNear(stylePreviewPixel(delivered, 20, 20), {51, 153, 230, 255}, 12));
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    expectNoGLProblemLogged(log);
}

// With the lock free, the completion runs before drawPreview_completion returns: no events are
// processed here and nothing stays queued.
TEST_P(StylePreview, AskedForOutsideALockedSectionAPreviewCompletesAtOnce)
{
    TQGLErrorWatch watch;
    bool completed = false;
    previews->drawPreview_completion(
        [](TQStylePreviews &drawing) {
            return drawing.imageForAtom_withReflectivity_size(*stylePreviewAtom(6), kStylePreviewMaterial,
                                                              kStylePreviewSize);
        },
        [&](const QImage &image) { completed = !image.isNull(); });
    EXPECT_TRUE(completed);
    EXPECT_EQ(previews->deferredPreviewCount(), 0u);
}

// Each test above runs once for each of the two GL profiles, with a fresh engine from SetUp.
INSTANTIATE_TEST_SUITE_P(BothPaths, StylePreview, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

} // namespace
