// A crystal with its unit-cell frame, lattice planes and the background grid
// drawn in the 3.2 and the 4.1 path: the two pictures agree.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kCellPlanesGridEquivalenceSize = 64;

std::vector<Rgba> cellPlanesGridPictureInPath(int profile)
{
    Scene scene(profile, kCellPlanesGridEquivalenceSize, kCellPlanesGridEquivalenceSize);
    scene.plotSpecs->setShowGrid(true);
    scene.plotSpecs->setScale(3.0);
    auto crystal = cubicCrystal(scene.plotSpecs, 20.0, -30.0, 5.0);
    showCellFrame(*crystal, QColor(255, 200, 0), true, true);
    lightPlanesFlat(*crystal, *scene.plotSpecs);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    crystal->setPlaneReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.4, 0.6, 0.3, 10));
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>(
        {latticePlane(*crystal, VectorRec(1, 1, 1), 0.5, ColorRec(0.9, 0.3, 0.2, 0.5)),
         latticePlane(*crystal, VectorRec(1, 0, 0), 0.3, ColorRec(0.2, 0.4, 0.9, 0.7))}));
    scene.structures = {crystal};
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    return scene.windowPixels();
}

TEST(CellPlanesGridPathEquivalence, TheCrystalsCellPlanesAndGridLookTheSameInBothPaths)
{
    const std::vector<Rgba> core320 = cellPlanesGridPictureInPath(kTQProfile320Core);
    const std::vector<Rgba> core410 = cellPlanesGridPictureInPath(kTQProfile410Core);
    ASSERT_EQ(core320.size(), core410.size());
    ASSERT_FALSE(core320.empty());
    int differing = 0;
    int drawn = 0;
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    for (std::size_t i = 0; i < core320.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            differing += std::abs(core320[i][c] - core410[i][c]) > 2 ? 1 : 0;
        drawn += core320[i] != background ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, kCellPlanesGridEquivalenceSize * kCellPlanesGridEquivalenceSize / 8) << "the scene covers part of the view";
}

} // namespace
