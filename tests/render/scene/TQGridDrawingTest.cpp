// The background grid drawn through the engine's frame in both paths.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "render/scene/TQGraphicsGrid.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

// Odd, so that the centre line falls on the middle of pixel 31.
constexpr int kGridDrawingViewSize = 63;
constexpr int kGridDrawingCentre = 31;

class GridDrawing : public ::testing::TestWithParam<int>
{
protected:
    GridDrawing()
        : scene(GetParam(), kGridDrawingViewSize, kGridDrawingViewSize)
    {
        // 20 points per A: major lines every 5 A (100 pixels), minor every 1 A
        // (20 pixels, the device step is counted in pixels).
        scene.plotSpecs->setScale(20.0);
        scene.plotSpecs->setShowGrid(true);
    }

    Scene scene;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GridDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(GridDrawing, LinesStandAtTheirSpacingInTheirGreys)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const auto grid = TQViewScene::ofEngine(*scene.engine())->gridManager();
    EXPECT_DOUBLE_EQ(grid->tickLabelInterval(), 5.0);
    EXPECT_EQ(grid->numMinorTicks(), 5);

    const std::array<double, 3> back{Scene::background.red, Scene::background.green, Scene::background.blue};
    const double grey = 0.85; // on a dark background
    auto blend = [](double value, double alpha, const std::array<double, 3> &under) {
        return std::array<double, 3>{value * alpha + under[0] * (1 - alpha), value * alpha + under[1] * (1 - alpha),
                                     value * alpha + under[2] * (1 - alpha)};
    };
    const std::array<double, 3> minorLine = blend(grey, 0.4, back);
    // The centre line is emitted twice in each set: two major, then two minor layers.
    const std::array<double, 3> bothLines =
        blend(grey, 0.4, blend(grey, 0.4, blend(grey, 0.2, blend(grey, 0.2, back))));

    const int between = kGridDrawingCentre + 10; // halfway between two minor lines
    for (int offset : {-20, 20}) {
        const Rgba vertical = scene.view.windowPixel(kGridDrawingCentre + offset, between);
        EXPECT_TRUE(isNear(vertical, minorLine, 3))
            << "column " << kGridDrawingCentre + offset << ": " << vertical[0] << " " << vertical[1] << " " << vertical[2];
        const Rgba horizontal = scene.view.windowPixel(between, kGridDrawingCentre + offset);
        EXPECT_TRUE(isNear(horizontal, minorLine, 3)) << "row " << kGridDrawingCentre + offset;
    }
    const Rgba centreColumn = scene.view.windowPixel(kGridDrawingCentre, between);
    EXPECT_TRUE(isNear(centreColumn, bothLines, 3))
        << "the centre line is a major and a minor line: " << centreColumn[0] << " " << centreColumn[1];
    for (int x : {kGridDrawingCentre + 10, kGridDrawingCentre - 10, kGridDrawingCentre + 30})
        EXPECT_TRUE(isNear(scene.view.windowPixel(x, between), back, 2)) << "between lines at " << x;

    // Hidden, the grid leaves the background alone.
    scene.plotSpecs->setShowGrid(false);
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_TRUE(isNear(scene.view.windowPixel(kGridDrawingCentre + 20, between), back, 2));
}

TEST_P(GridDrawing, APerspectiveViewShowsShadedWallsAroundTheBackWall)
{
    scene.plotSpecs->setUsePerspective(true);
    scene.plotSpecs->setViewDistance(30.0);
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const auto grid = TQViewScene::ofEngine(*scene.engine())->gridManager();
    EXPECT_GT(grid->numPerspectiveGridMajorVertices(), 0);
    // With no structures the back wall fills the viewport (ratio 1): its shade
    // 0.65 at alpha 0.2 lies over the background between the lines.
    const std::array<double, 3> back{Scene::background.red, Scene::background.green, Scene::background.blue};
    const std::array<double, 3> wall{0.65 * 0.2 + back[0] * 0.8, 0.65 * 0.2 + back[1] * 0.8,
                                     0.65 * 0.2 + back[2] * 0.8};
    const Rgba between = scene.view.windowPixel(kGridDrawingCentre + 10, kGridDrawingCentre + 10);
    EXPECT_TRUE(isNear(between, wall, 3)) << between[0] << " " << between[1] << " " << between[2];
}

} // namespace
