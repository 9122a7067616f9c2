// A crystal with its unit-cell frame, lattice planes and the background grid
// drawn in the 3.2 and the 4.1 path: the two pictures agree.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

// Renders the same scene once per drawing path, each time in a Scene of its own, and compares the
// window pixels channel by channel. A count of non-background pixels guards against two blank
// pictures passing as equal.
constexpr int kCellPlanesGridEquivalenceSize = 64;

std::vector<Rgba> cellPlanesGridPictureInPath(int profile)
{
    Scene scene(profile, kCellPlanesGridEquivalenceSize, kCellPlanesGridEquivalenceSize);
    auto crystal = framedCrystalWithPlanes(scene, {{VectorRec(1, 1, 1), 0.5, ColorRec(0.9, 0.3, 0.2, 0.5)},
                                                   {VectorRec(1, 0, 0), 0.3, ColorRec(0.2, 0.4, 0.9, 0.7)}});
    scene.structures = {crystal};
    TQGLErrorWatch watch;
    // An ASSERT cannot be used in a function that returns a value, so a failed frame is recorded
    // and the pixels are returned regardless.
    EXPECT_TRUE(scene.drawFrame());
    return scene.windowPixels();
}

TEST(CellPlanesGridPathEquivalence, TheCrystalsCellPlanesAndGridLookTheSameInBothPaths)
{
    const std::vector<Rgba> core320 = cellPlanesGridPictureInPath(kTQProfile320Core);
    const std::vector<Rgba> core410 = cellPlanesGridPictureInPath(kTQProfile410Core);
    ASSERT_EQ(core320.size(), core410.size());
    ASSERT_FALSE(core320.empty());
    int drawn = 0;
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    for (const Rgba &pixel : core320)
        drawn += pixel != background ? 1 : 0;
    // No channel may differ at all; there is no rounding tolerance between the paths.
    EXPECT_EQ(differingChannels(core320, core410), 0);
    // More than 64 * 64 / 8 = 512 of the 4096 pixels must differ from the background.
    EXPECT_GT(drawn, kCellPlanesGridEquivalenceSize * kCellPlanesGridEquivalenceSize / 8) << "the scene covers part of the view";
}

} // namespace
