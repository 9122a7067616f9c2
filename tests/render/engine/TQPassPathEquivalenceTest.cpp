// One scene of render commands, a disc and the axes triad drawn in the 3.2
// and in the 4.1 path: the two pictures agree pixel for pixel within a small
// tolerance.
#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQEngineRenderCommandSink.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/engine/TQRendererDiscRequest.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

namespace {

constexpr int kEquivalenceViewSize = 200;

// A structure that exists only to carry the axes triad, its orientation and the settings it is
// drawn with. Cones and labels are switched on so that both axes calls have something to draw.
std::shared_ptr<TQMolecule> moleculeWithCornerAxes(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    auto structure = TQMolecule::create();
    // A pure rotation: the rows have length 1 (0.8 * 0.8 + 0.6 * 0.6 = 1), are perpendicular to
    // each other, and the determinant is 1. The triad is turned off the view axes but neither
    // skewed nor stretched.
    structure->setOriMat(matrixMake(0.8, -0.6, 0, 0.48, 0.64, -0.6, 0.36, 0.48, 0.8));
    const GLMatrix4 orientation = glMatrixFromMatrixRec(structure->oriMat());
    structure->setGLMatrices(orientation, orientation);
    structure->setPlotSpecs(plotSpecs);
    auto axes = TQCrystalAxes::create();
    axes->setShow(true);
    axes->setShowCones(true);
    axes->setShowLabels(true);
    axes->setFitSnugly(true);
    axes->setPosition(TQCrystalAxes::TopLeft);
    axes->setShaftLengthFactor(1.0);
    axes->setWidthFactor(1.5);
    axes->setFontName(QStringLiteral("Verdana"));
    axes->setFontSize(12.0);
    axes->setXColorRec(ColorRec(1, 0.2, 0.2, 1));
    axes->setYColorRec(ColorRec(0.2, 1, 0.2, 1));
    axes->setZColorRec(ColorRec(0.2, 0.2, 1, 1));
    axes->setReflectivityRec(ReflectivityRec{0.3, 0.7, 0.4, 20});
    structure->setAxes(axes);
    return structure;
}

std::shared_ptr<TQPlotSpecs> litSettings()
{
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(20.0);
    plotSpecs->setUseAmbientLighting(true);
    plotSpecs->setAmbientIntensity(0.4);
    plotSpecs->setUseSpotlight(1, true);
    plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    plotSpecs->setPointIntensity(1, 0.8);
    // Lights are numbered from 1. Switching off all but the first leaves one known source,
    // whatever the settings start with.
    for (int light = 2; light <= TQPlotSpecs::kLightCount; ++light)
        plotSpecs->setUseSpotlight(light, false);
    // Ten units across a view of 200 pixels make 20 pixels per unit, which agrees with the scale
    // set above. Change the view size, the scale and these bounds together.
    plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-5.0f, 5.0f, -5.0f, 5.0f, -10.0f, 10.0f));
    plotSpecs->setTransparent(false);
    return plotSpecs;
}

// The scene drawn in one path, read back as RGBA rows from the bottom.
std::vector<unsigned char> pictureInPath(int profile)
{
    // Everything the path needs is made inside this function and gone when it returns, so the
    // second picture starts from a fresh engine.
    ScopedMasterEngine master(profile);
    EXPECT_NE(master.engine(), nullptr);
    // A fatal assertion cannot be used in a function that returns a value. The empty picture
    // handed back instead is caught by the size checks in the test.
    if (!master.engine())
        return {};
    master.engine()->compileShaderPrograms();
    TQTestGraphView view(master.context(), kEquivalenceViewSize, kEquivalenceViewSize);
    view.setBackingScaleFactor(1.0);
    view.createEngine();
    const std::shared_ptr<TQGraphicsEngine> engine = view.graphicsEngine();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = litSettings();
    view.setPlotSpecs(plotSpecs);
    engine->setActivePlotSpecs(plotSpecs);
    const auto structure = moleculeWithCornerAxes(plotSpecs);

    std::vector<unsigned char> pixels(kEquivalenceViewSize * kEquivalenceViewSize * 4);
    // Held for all drawing and for reading back, since the active engine is the one holding this
    // lock. The inner block ends, and the error watch with it, before the lock is released.
    engine->getBusyLock();
    {
        TQGLErrorWatch watch;
        glBindFramebuffer(GL_FRAMEBUFFER, view.windowFramebuffer());
        glViewport(0, 0, kEquivalenceViewSize, kEquivalenceViewSize);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        auto atom = TQAtom::create();
        atom->setSphereStyle(1);
        atom->setPlotRadius(1.5);
        atom->setOrthoCoordinates(VectorRec(1.0, -1.0, 0.0));
        atom->setColor(ColorRec(0.9, 0.6, 0.1, 1.0));
        atom->setReflectivity(ReflectivityRec{0.2, 0.8, 0.5, 30});
        atom->setSelected(true);
        atom->drawInView(&view);
        // The same atom is moved and drawn a second time as a wire frame, so one picture covers
        // both the solid and the wire frame commands.
        atom->setOrthoCoordinates(VectorRec(-2.0, -3.0, 0.0));
        atom->drawWireFrameInView(&view);

        auto disc = std::make_shared<TQRendererDiscRequest>();
        disc->setLocation(VectorRec(-2.5, 2.5, -1.0));
        disc->setNormal(VectorRec(0.2, 0.3, 1.0));
        disc->setRadius(1.2f);
        disc->setColor(ColorRec(0.2, 0.7, 0.9, 1.0));
        disc->setReflectivity(ReflectivityRec{0.3, 0.7, 0.2, 10});
        // The disc has to be in the queue before the next call draws it, or it would be missing
        // from the picture.
        engine->renderCommandQueue().queueDiscRenderCommand(disc);

        engine->renderCommandQueue().drawExtraElementsWithStructure_transparent(structure, false);
        const std::array<double, 2> size{double(kEquivalenceViewSize), double(kEquivalenceViewSize)};
        engine->crystalAxesDrawing().drawAxesForStructure_withViewport(structure, size);
        engine->crystalAxesDrawing().drawAxisLabelsForStructure_withViewport(structure, size);
        // The drawing calls may have changed the framebuffer bindings, so the one to read from is
        // set again. A row is 200 * 4 = 800 bytes, a multiple of the default pack alignment of 4,
        // so the rows follow without padding.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.windowFramebuffer());
        glReadPixels(0, 0, kEquivalenceViewSize, kEquivalenceViewSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        engine->releaseAllTextureUnits();
    }
    engine->releaseBusyLock();
    return pixels;
}

TEST(PassPathEquivalence, RenderCommandsDiscsAndAxesLookTheSameInBothPaths)
{
    // The sink and the model graphics are installed globally, and each call returns what was there
    // before. Both are kept so that other tests in the same process get them back.
    const std::shared_ptr<TQRenderCommandSink> previousSink =
        TQRenderCommandSink::installSink(std::make_shared<TQEngineRenderCommandSink>());
    const std::shared_ptr<TQModelGraphics> previousGraphics =
        TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());
    ScopedUserDefaults defaults;
    const std::vector<unsigned char> core320 = pictureInPath(kTQProfile320Core);
    const std::vector<unsigned char> core410 = pictureInPath(kTQProfile410Core);
    // Restored before the first assertion, because a fatal one leaves the test at once and would
    // skip this.
    TQModelGraphics::install(previousGraphics);
    TQRenderCommandSink::installSink(previousSink);

    // Equal sizes are required before one index is used for both pictures. Two failed paths would
    // also be equal in size, hence the separate check for an empty one.
    ASSERT_EQ(core320.size(), core410.size());
    ASSERT_FALSE(core320.empty());
    int drawn = 0;
    for (size_t i = 0; i < core320.size(); i += 4) {
        for (size_t channel = 0; channel < 4; ++channel)
            ASSERT_LE(std::abs(int(core320[i + channel]) - int(core410[i + channel])), 2)
                << "pixel " << i / 4 << " channel " << channel;
        // The background's 0.1 is stored as 0.1 * 255 = 25.5, rounded to 26, in red and green. A
        // pixel that differs in either counts as drawn, which guards against two blank pictures
        // agreeing.
        if (core320[i] != 26 || core320[i + 1] != 26)
            ++drawn;
    }
    // 2000 of the 40000 pixels are 5 per cent of the view.
    EXPECT_GT(drawn, 2000) << "the scene covers a fair part of the view";
}

} // namespace
