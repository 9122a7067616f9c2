// A view of one path with the real shader catalogue, the engine's structure
// sink installed, and helpers that build crystals with a unit-cell frame and
// lattice planes and project cell points to window pixels.
#pragma once

#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/TQReflectivity.h"
#include "model/TQLatticePlane.h"
#include "model/TQUnitCellFrame.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructureArrays.h"
#include "structure/TQVisibleObjects.h"

#include <gtest/gtest.h>

#include <QColor>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace cell_planes_grid_test {

using Rgba = std::array<int, 4>;

inline std::string pathName(int profile)
{
    return profile == kTQProfile320Core ? "Path32" : "Path41";
}

// A 10 A cubic crystal showing one cell, turned by the given angles (degrees
// about x, y, z), centred on the cell's middle, without atoms.
inline std::shared_ptr<TQCrystal> cubicCrystal(const std::shared_ptr<TQPlotSpecs> &plotSpecs, double ax, double ay,
                                               double az)
{
    auto crystal = TQCrystal::create();
    crystal->setVisible(true);
    crystal->setPlotSpecs(plotSpecs);
    crystal->setRangeLimitsToOneUnitCell();
    const MatrixRec orientation =
        matrixMultiply(rotationMatrixFromAngles(ax, ay, az), defaultViewMatrix(crystal->directMetricTensor()));
    crystal->setOriMat(orientation);
    crystal->setPlotCentre(matrixTimesVector(orientation, VectorRec(0.5, 0.5, 0.5)));
    crystal->setMaxDim(20.0);
    crystal->setAtomZMin(-10.0);
    crystal->cellFrame()->setShow(false);
    return crystal;
}

inline void showCellFrame(TQCrystal &crystal, QColor lineColour, bool overlapCorrection, bool labels)
{
    const std::shared_ptr<TQUnitCellFrame> frame = crystal.cellFrame();
    frame->setShow(true);
    frame->setSingle(false);
    frame->setStyle(1);
    frame->setLineWidth(1.5);
    frame->setLineColor(lineColour);
    frame->setUseOverlapCorrection(overlapCorrection);
    frame->setEmphasizeFrontEdges(false);
    frame->setShowLabels(labels);
    frame->setFillFaces(false);
    frame->calculateOriginForRangeMin_rangeMax(crystal.rangeMin(), crystal.rangeMax());
}

// A plane (h k l) through the point of the displayed box at the fraction
// along its normal, in the colour and opacity.
inline std::shared_ptr<TQLatticePlane> latticePlane(const TQCrystal &crystal, VectorRec indices, double fraction,
                                                    ColorRec colour)
{
    auto plane = TQLatticePlane::create();
    plane->setIndices(indices);
    plane->setShowMultiple(false);
    plane->setVisible(true);
    plane->setColorRec(colour);
    plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(
        crystal.directMetricTensor(), crystal.oriMat(), crystal.rangeMin(), crystal.rangeMax());
    plane->setSliderFrac(fraction);
    plane->calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
        plane->orthoPointOnPlane(), crystal.oriMat(), crystal.rangeMin(), crystal.rangeMax());
    return plane;
}

// Flat lighting: each plane shows exactly its own colour.
inline void lightPlanesFlat(TQCrystal &crystal, TQPlotSpecs &plotSpecs)
{
    plotSpecs.setUseAmbientLighting(true);
    plotSpecs.setAmbientIntensity(1.0);
    for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light)
        plotSpecs.setUseSpotlight(light, false);
    crystal.setPlaneReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
}

class Scene
{
public:
    Scene(int profile, int width, int height)
        : master(profile)
        , view(master.context(), width, height)
    {
        master.engine()->compileShaderPrograms();
        // Twice the points in pixels: frames are drawn at window size.
        view.setBackingScaleFactor(2.0);
        view.createEngine();
        plotSpecs = TQPlotSpecs::create();
        plotSpecs->setBackGradient(nullptr);
        plotSpecs->setBackPictureData(std::nullopt);
        plotSpecs->setShowGrid(false);
        plotSpecs->setBackColorRec(background);
        plotSpecs->setUseStereo(false);
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setUsePerspective(false);
        plotSpecs->setScale(2.5);
        view.setPlotSpecs(plotSpecs);
    }

    std::shared_ptr<TQGraphicsEngine> engine() const { return view.graphicsEngine(); }

    bool drawFrame(bool fullRedraw = true)
    {
        return engine()->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, structures, true,
                                                                                    fullRedraw);
    }

    // A redraw of the frame, counting the primitives it sends down the pipeline.
    GLuint primitivesOfRedraw()
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        EXPECT_TRUE(drawFrame());
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    // The window pixel (x right, y up) where a cell point of the crystal lands
    // in the last frame.
    std::array<double, 2> pixelOfCellPoint(const TQStructure &structure, VectorRec cellPoint) const
    {
        const VectorRec oriented = matrixTimesVector(structure.oriMat(), cellPoint);
        const VectorRec centre = structure.plotCentre();
        const GLMatrix4 projection = engine()->activePlotSpecs()->projectionMatrix();
        const GLVector4 clip = glMatrixMultiplyVector4(
            projection, GLVector4{{float(oriented.x - centre.x), float(oriented.y - centre.y),
                                   float(oriented.z - centre.z), 1.0f}});
        return {(clip.v[0] / clip.v[3] + 1.0) * 0.5 * view.width(), (clip.v[1] / clip.v[3] + 1.0) * 0.5 * view.height()};
    }

    Rgba pixel(std::array<double, 2> at) const { return view.windowPixel(int(at[0]), int(at[1])); }

    // What the frames drew of the structure, as the view picks from it; null
    // when they drew none of it.
    TQVisibleObjects *pickingListOf(const TQStructure &structure) const
    {
        return TQViewScene::ofEngine(*engine())->pickingListOf(structure);
    }

    std::vector<Rgba> windowPixels() const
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

    static constexpr ColorRec background{0.1, 0.1, 0.3, 1.0};

    ScopedUserDefaults defaults;
    ScopedMasterEngine master;
    TQTestGraphView view;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::vector<std::shared_ptr<TQStructure>> structures;
};

struct PlaneSpec {
    VectorRec indices;
    double fraction;
    ColorRec colour;
};

// The crystal both path-equivalence scenes start from: a turned cubic cell
// with its labelled frame, the grid behind it and a second, spot light, and
// the lattice planes given (lit flat).
inline std::shared_ptr<TQCrystal> framedCrystalWithPlanes(Scene &scene, const std::vector<PlaneSpec> &planeSpecs)
{
    scene.plotSpecs->setShowGrid(true);
    scene.plotSpecs->setScale(3.0);
    auto crystal = cubicCrystal(scene.plotSpecs, 20.0, -30.0, 5.0);
    showCellFrame(*crystal, QColor(255, 200, 0), true, true);
    lightPlanesFlat(*crystal, *scene.plotSpecs);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    crystal->setPlaneReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.4, 0.6, 0.3, 10));
    std::vector<std::shared_ptr<TQLatticePlane>> planes;
    for (const PlaneSpec &spec : planeSpecs)
        planes.push_back(latticePlane(*crystal, spec.indices, spec.fraction, spec.colour));
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>(planes));
    return crystal;
}

// Colour channels that differ by more than two levels between the pictures
// of the two paths.
inline int differingChannels(const std::vector<Rgba> &core320, const std::vector<Rgba> &core410)
{
    int differing = 0;
    for (std::size_t i = 0; i < core320.size() && i < core410.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c)
            differing += std::abs(core320[i][c] - core410[i][c]) > 2 ? 1 : 0;
    return differing;
}

// Pixels that differ at all between two pictures of one size.
inline int differingPixels(const std::vector<Rgba> &one, const std::vector<Rgba> &two)
{
    int differing = 0;
    for (std::size_t i = 0; i < one.size() && i < two.size(); ++i)
        differing += one[i] != two[i] ? 1 : 0;
    return differing;
}

// Pixels plainly off the scene's background: what a picture draws.
inline int pixelsOffBackground(const std::vector<Rgba> &pixels)
{
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    int drawn = 0;
    for (const Rgba &pixel : pixels)
        drawn += (std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) +
                  std::abs(pixel[2] - background[2])) > 12
                     ? 1
                     : 0;
    return drawn;
}

inline bool isNear(const Rgba &actual, std::array<double, 3> expected, int tolerance)
{
    for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(actual[c] - int(std::lround(expected[c] * 255.0))) > tolerance)
            return false;
    }
    return true;
}

} // namespace cell_planes_grid_test
