// Lattice planes drawn through the engine's frame in both paths: peeled in
// depth order with their colours, and every vertex of a large plane set kept.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "render/scene/TQGraphicsLatticePlaneBuffers.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQLatticePlaneGeometry.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kPlaneViewSize = 48;

// a over b, straight colours, a with its alpha.
std::array<double, 3> overStraight(std::array<double, 3> front, double alpha, std::array<double, 3> behind)
{
    return {front[0] * alpha + behind[0] * (1 - alpha), front[1] * alpha + behind[1] * (1 - alpha),
            front[2] * alpha + behind[2] * (1 - alpha)};
}

// The view z of the plane (larger is nearer).
double planeViewDepth(const TQLatticePlane &plane, const TQCrystal &crystal)
{
    uint32_t count = 0;
    const VectorRec *vertices = plane.fracVerticesWithCount(count);
    return count > 0 ? matrixTimesVector(crystal.oriMat(), vertices[0]).z : 0.0;
}

class LatticePlaneDrawing : public ::testing::TestWithParam<int>
{
protected:
    LatticePlaneDrawing()
        : scene(GetParam(), kPlaneViewSize, kPlaneViewSize)
    {
        // Seen down c: (001) planes face the viewer.
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        scene.structures = {crystal};
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, LatticePlaneDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(LatticePlaneDrawing, PlanesPeelInDepthOrderWithTheirColours)
{
    const std::array<double, 3> red{1, 0, 0};
    const std::array<double, 3> green{0, 1, 0};
    auto redPlane = latticePlane(*crystal, VectorRec(0, 0, 1), 0.25, ColorRec(1, 0, 0, 0.6));
    auto greenPlane = latticePlane(*crystal, VectorRec(0, 0, 1), 0.75, ColorRec(0, 1, 0, 0.5));
    ASSERT_NE(planeViewDepth(*redPlane, *crystal), planeViewDepth(*greenPlane, *crystal));
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({redPlane, greenPlane}));
    const std::array<double, 3> back{Scene::background.red, Scene::background.green, Scene::background.blue};
    const bool greenInFront = planeViewDepth(*greenPlane, *crystal) > planeViewDepth(*redPlane, *crystal);
    const std::array<double, 3> expected = greenInFront ? overStraight(green, 0.5, overStraight(red, 0.6, back))
                                                        : overStraight(red, 0.6, overStraight(green, 0.5, back));
    const std::array<double, 3> swapped = greenInFront ? overStraight(red, 0.6, overStraight(green, 0.5, back))
                                                       : overStraight(green, 0.5, overStraight(red, 0.6, back));

    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const auto centre = scene.pixelOfCellPoint(*crystal, VectorRec(0.5, 0.5, 0.5));
    const Rgba inside = scene.pixel(centre);
    EXPECT_TRUE(isNear(inside, expected, 4)) << inside[0] << " " << inside[1] << " " << inside[2];
    EXPECT_FALSE(isNear(inside, swapped, 10));
    // Outside the cell only the background shows.
    EXPECT_TRUE(isNear(scene.view.windowPixel(1, 1), back, 2));
    // The outline runs along the box's edge in the front plane's colour.
    const auto edge = scene.pixelOfCellPoint(*crystal, VectorRec(0.5, 0.0, 0.5));
    const Rgba outline = scene.pixel({edge[0], edge[1] + 0.5});
    const std::array<double, 3> frontColour = greenInFront ? green : red;
    EXPECT_TRUE(isNear(outline, frontColour, 40)) << outline[0] << " " << outline[1] << " " << outline[2];
    EXPECT_EQ(TQViewScene::ofEngine(*scene.engine())->latticePlaneManager()->allBuffers().size(), 1u) << "one holder per structure";
}

TEST_P(LatticePlaneDrawing, APolygonPastTheSixteenBitMarkerIsDrawnWhole)
{
    // 16,383 tiny quads outside the box, then one large quad whose fourth
    // vertex is number 65,535: read as a restart it would lose half the quad.
    TQLatticePlaneGeometry geometry;
    const ColorRec hidden(0, 0, 1, 1);
    for (int i = 0; i < 16383; ++i)
        geometry.addPolygon_color({VectorRec(-5, -5, 0), VectorRec(-5, -5.001, 0), VectorRec(-5.001, -5.001, 0),
                                   VectorRec(-5.001, -5, 0)},
                                  hidden);
    geometry.addPolygon_color({VectorRec(0.1, 0.1, 0.5), VectorRec(0.9, 0.1, 0.5), VectorRec(0.9, 0.9, 0.5),
                               VectorRec(0.1, 0.9, 0.5)},
                              ColorRec(1, 1, 0, 1));
    ASSERT_EQ(geometry.indices[geometry.indices.size() - 2], 65535u);

    crystal->setLatticePlanes(
        makeObjectArray<TQLatticePlane>({latticePlane(*crystal, VectorRec(0, 0, 1), 0.5, ColorRec(0, 0, 1, 1))}));
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const auto manager = TQViewScene::ofEngine(*scene.engine())->latticePlaneManager();
    scene.engine()->getBusyLock();
    auto buffers = TQGraphicsLatticePlaneBuffers::createWithStructure(crystal);
    buffers->uploadGeometry(geometry);
    scene.engine()->releaseBusyLock();
    // A frame that only turns the scene draws the buffers the manager holds.
    manager->setAllBuffers({buffers});
    ASSERT_TRUE(scene.drawFrame(false));
    const std::array<double, 3> yellow{1, 1, 0};
    // Both triangles of the quad's fan: below and above its diagonal.
    for (VectorRec point : {VectorRec(0.8, 0.2, 0.5), VectorRec(0.2, 0.8, 0.5), VectorRec(0.7, 0.3, 0.5),
                            VectorRec(0.3, 0.7, 0.5)}) {
        const Rgba pixel = scene.pixel(scene.pixelOfCellPoint(*crystal, point));
        EXPECT_TRUE(isNear(pixel, yellow, 4)) << point.x << ", " << point.y << ": " << pixel[0] << " " << pixel[1]
                                              << " " << pixel[2];
    }
}

} // namespace
