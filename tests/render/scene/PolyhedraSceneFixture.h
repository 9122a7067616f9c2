// A view's engine of one drawing path with its polyhedra manager, a molecule
// in the polyhedral model seen orthographically (4 angstroms across the
// view, the molecule's stored coordinates as view coordinates), octahedra to
// queue, and the opaque and transparent passes run into the view's targets.
#pragma once

#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"
#include "tests/structure/TQStructureTestEnvironment.h"
#include "tests/support/TQTestLogCapture.h"

#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

// Drives a polyhedra manager through complete frames and reads the result back as bytes. SetUp
// builds the engine, manager, plot settings and molecule; queueAndProcess hands octahedra to the
// manager; runPasses draws them into the engine's display buffers; opaquePixel and layerPixel then
// sample those buffers at a point of the view plane. A test must keep that order, because the
// readers return whatever the last passes left behind. Expected colours come from shade and are
// compared through near.
class PolyhedraScene : public TQStructureTestEnvironment, public ::testing::WithParamInterface<int>
{
public:
    using Rgba = std::array<int, 4>;

protected:
    static constexpr int kViewSize = 64;
    // Half the width of the view in angstroms. The projection and pixelAt both use it, so a change
    // keeps drawn and sampled positions in step.
    static constexpr float kHalfExtent = 2.0f;
    // Faces lit by the ambient light alone: this fraction of the host colour.
    static constexpr double kAmbient = 0.8;

    // A failed ASSERT leaves only this method; the test body is skipped but TearDown still runs,
    // possibly with members that are still null.
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        // The test parameter goes to the master engine, while the view's engine below is created
        // with 0 as its profile argument.
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        {
            // The catalogue names programs whose stages other renderers bring.
            TQTestLogCapture quiet;
            master->engine()->compileShaderPrograms();
        }
        view = std::make_unique<TQTestGraphView>(master->context(), kViewSize, kViewSize);
        ASSERT_TRUE(view->isReady());
        // A high-density screen: frames are never drawn oversized.
        view->setBackingScaleFactor(2.0);
        engine = TQViewScene::createEngineWithGraphView_profile(view.get(), 0);
        engine->setViewportWidth_height(kViewSize, kViewSize);
        manager = TQViewScene::ofEngine(*engine)->polyhedraManager();
        ASSERT_NE(manager, nullptr);
        plotSpecs = TQPlotSpecs::create();
        plotSpecs->setProjectionMatrix(
            glMatrixMakeOrtho(-kHalfExtent, kHalfExtent, -kHalfExtent, kHalfExtent, -10.0f, 10.0f));
        // Fading and the spotlights are off and the ambient intensity is 1, which leaves the
        // molecule's own reflectivity as the factor on the host colour: a red of 1.0 is expected
        // as 0.8 * 255 = 204.
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setUseAmbientLighting(true);
        plotSpecs->setAmbientIntensity(1.0);
        for (int light = 1; light <= 4; ++light)
            plotSpecs->setUseSpotlight(light, false);
        engine->setActivePlotSpecs(plotSpecs);
        // Has to follow the creation of plotSpecs, which makeMolecule attaches to the structure.
        molecule = makeMolecule();
    }

    // Lets go of the manager and engine while the view and the master engine still exist, then of
    // the view before the master whose context it was created with. Resetting a null pointer does
    // nothing, so this also works after a SetUp that stopped early.
    void TearDown() override
    {
        manager.reset();
        engine.reset();
        view.reset();
        master.reset();
        TQStructureTestEnvironment::TearDown();
    }

    std::shared_ptr<TQMolecule> makeMolecule()
    {
        auto structure = TQMolecule::create();
        structure->setModelType(3);
        structure->setVisible(true);
        // Identity matrices and a centre at the origin add no rotation or shift, so a corner
        // stored at x = 1 is also looked up at x = 1 by pixelAt.
        structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
        structure->setPlotCentre(VectorRec(0, 0, 0));
        // Zero diffuse and specular terms make the face colour independent of the face's
        // direction.
        structure->setPolyReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(kAmbient, 0, 0, 10));
        structure->setPolyTranslucency(0.5);
        structure->setPolyFrameStyle(1);
        structure->setPolyFrameWidth(3.0);
        structure->setUseCurvatureShadingForPolyhedra(false);
        structure->setPlotSpecs(plotSpecs);
        return structure;
    }

    // Fractional and orthogonal coordinates receive the same numbers, so the position does not
    // depend on which of the two is read and no unit cell is needed.
    static std::shared_ptr<TQAtom> atomAt(double x, double y, double z)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(VectorRec(x, y, z));
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        return atom;
    }

    // An octahedron of corners at distance r along the axes from the centre.
    // The fixture keeps the host, which a polyhedron holds weakly.
    std::shared_ptr<TQPolyhedron> octahedron(VectorRec centre, double r, int style, ColorRec colour)
    {
        auto host = atomAt(centre.x, centre.y, centre.z);
        // The list is not emptied between calls, so hosts of earlier octahedra stay alive for as
        // long as the fixture does.
        hosts.push_back(host);
        host->setColor(colour);
        // Opposite corners sit in pairs, x at 0 and 1, y at 2 and 3, z at 4 and 5, with the
        // positive one first. The face loop relies on this layout.
        const TQAtomList c = {atomAt(centre.x + r, centre.y, centre.z), atomAt(centre.x - r, centre.y, centre.z),
                              atomAt(centre.x, centre.y + r, centre.z), atomAt(centre.x, centre.y - r, centre.z),
                              atomAt(centre.x, centre.y, centre.z + r), atomAt(centre.x, centre.y, centre.z - r)};
        TQFaceList faces;
        // Takes one corner from each axis pair, giving the eight faces. For example sx = 1, sy =
        // 0, sz = 1 picks c[1], c[2] and c[5], the face towards -x, +y, -z. Corners are listed in
        // x, y, z order throughout, so the winding alternates between neighbouring octants.
        for (std::size_t sx = 0; sx < 2; ++sx)
            for (std::size_t sy = 0; sy < 2; ++sy)
                for (std::size_t sz = 0; sz < 2; ++sz)
                    faces.push_back({c[sx], c[2 + sy], c[4 + sz]});
        auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(faces));
        polyhedron->setStyle(style);
        return polyhedron;
    }

    // One full replot's intake and processing.
    void queueAndProcess(const std::vector<std::pair<std::shared_ptr<TQStructure>, TQPolyhedronList>> &scene)
    {
        // Starting from an empty list makes each call replace the previous scene instead of adding
        // to it.
        manager->clearDrawList();
        for (const auto &[structure, polyhedra] : scene)
            for (const std::shared_ptr<TQPolyhedron> &polyhedron : polyhedra)
                manager->drawPolyhedron_forStructure(polyhedron, *structure);
        engine->getBusyLock();
        manager->processLists();
        engine->releaseBusyLock();
    }

    void runPasses()
    {
        // The viewport follows the size of the buffers, not kViewSize, to match pixelAt. glFinish
        // waits for the drawing to complete before the lock is given back.
        engine->getBusyLock();
        glViewport(0, 0, GLsizei(buffers().size[0]), GLsizei(buffers().size[1]));
        engine->drawOpaqueObjectsWithScreenBuffers(buffers());
        engine->drawTransparentObjectsWithScreenBuffers(buffers());
        glFinish();
        engine->releaseBusyLock();
    }

    const ::ScreenBuffers &buffers() const { return engine->displayBuffers(); }

    // The pixel under a point of the view plane (angstroms from the centre).
    std::array<int, 2> pixelAt(double x, double y) const
    {
        // With 64 pixels, x = 1 gives (0.5 + 1) * 0.5 * 64 = 48 and x = -2 gives 0. A coordinate
        // of exactly 2 gives 64, one past the last pixel, so sample points must stay below it. The
        // width serves both axes, which requires a square buffer; row 0 is the bottom one, as in
        // OpenGL.
        const double size = double(buffers().size[0]);
        return {int(std::floor((x / kHalfExtent + 1.0) * 0.5 * size)),
                int(std::floor((y / kHalfExtent + 1.0) * 0.5 * size))};
    }

    static Rgba readAttached(int x, int y)
    {
        // Reads from whichever framebuffer is bound for reading, so the caller must have attached
        // its texture first.
        std::array<unsigned char, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    Rgba opaquePixel(double x, double y)
    {
        const std::array<int, 2> p = pixelAt(x, y);
        engine->getBusyLock();
        // A texture cannot be read by glReadPixels directly, so a temporary framebuffer wraps it.
        // Only the read target is bound, which leaves the draw binding alone; afterwards the read
        // binding is 0, not what it was before.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers().IntermediateBuffer, 0);
        const Rgba pixel = readAttached(p[0], p[1]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        engine->releaseBusyLock();
        return pixel;
    }

    Rgba layerPixel(int layer, double x, double y)
    {
        // A set whose frames never peeled holds no layers: all of them are empty.
        if (!buffers().holdsPeelTargets())
            return {0, 0, 0, 0};
        const std::array<int, 2> p = pixelAt(x, y);
        engine->getBusyLock();
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // The layers are held either in one array texture or in separate textures. A non-zero
        // array name selects the first form, and the layer index counts from 0 in both.
        if (buffers().ABufferTexture != 0)
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers().ABufferTexture, 0, layer);
        else
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   buffers().ABufferTextures[std::size_t(layer)], 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        const Rgba pixel = readAttached(p[0], p[1]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        engine->releaseBusyLock();
        return pixel;
    }

    // A colour as bytes: the host colour times a factor, with the alpha.
    static Rgba shade(ColorRec colour, double factor, double alpha)
    {
        // The factor scales the colour but not the alpha. A red of 0.5 with factor 0.8 gives 102,
        // and an alpha of 0.5 gives 127.5, rounded to 128. Nothing is clamped, so inputs above 1
        // give values above 255.
        return {int(std::lround(colour.red * factor * 255)), int(std::lround(colour.green * factor * 255)),
                int(std::lround(colour.blue * factor * 255)), int(std::lround(alpha * 255))};
    }

    static ::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2)
    {
        // The tolerance applies to each channel separately and is inclusive: by default a
        // difference of 2 passes and 3 fails.
        for (std::size_t i = 0; i < 4; ++i)
            if (std::abs(actual[i] - expected[i]) > tolerance)
                return ::testing::AssertionFailure()
                       << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                       << ") is not near (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                       << expected[3] << ")";
        return ::testing::AssertionSuccess();
    }

    // Declared first and therefore destroyed last, after the engines and the structures.
    ScopedUserDefaults defaults;
    std::unique_ptr<ScopedMasterEngine> master;
    std::unique_ptr<TQTestGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<TQGraphicsPolyhedraManager> manager;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQMolecule> molecule;
    TQAtomList hosts;
};

inline std::string polyhedraScenePathName(const ::testing::TestParamInfo<int> &info)
{
    // A parameter other than the 3.2 profile is named Core410, so a suite can list only one such
    // value without producing duplicate test names.
    return info.param == kTQProfile320Core ? "Core320" : "Core410";
}
