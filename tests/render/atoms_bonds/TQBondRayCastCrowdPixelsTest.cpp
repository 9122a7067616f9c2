// A crowd of solid bonds is ray-cast from its records as built on both
// paths: its picture strays from the full-detail one no more than the
// fewer-sided prefabs are allowed to, in either projection and faded, the
// two paths draw it to the bit, culled as whole; a few bonds fewer keep
// their prefabs and patches.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondDetailDifference.h"
#include "BondDetailFullScope.h"
#include "BondOcclusionModeScope.h"
#include "BondedCubicGridFixture.h"
#include "render/engine/TQProgramForms.h"

#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "render/atoms_bonds/TQSolidBondDrawing.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace cell_planes_grid_test;

constexpr int kCrowdViewSize = 256;

struct CrowdScene {
    int gridSize = 20;
    TQBondOcclusionCulling::Mode culling = TQBondOcclusionCulling::Mode::Never;
    bool perspective = false;
    // Every bond and ball at half opacity, peeled in layers.
    bool halfFaded = false;
    // Every solid style in turn (styleBondsWithEverySolidStyle).
    bool everyStyle = false;
    bool fullDetail = false;
    const char *name = "orthographic";
};

struct CrowdPicture {
    std::vector<Rgba> pixels;
    std::size_t bonds = 0;
    // Whether a ray-cast form was linked.
    bool rayCastLinked = false;
};

// A grid of n^3 atoms and its ~3n^3 bonds, lit, turned so that bonds lie
// in front of bonds; the second of two frames.
CrowdPicture crowdPicture(int profile, const CrowdScene &setting)
{
    const BondOcclusionModeScope scope(setting.culling);
    std::optional<BondDetailFullScope> full;
    if (setting.fullDetail)
        full.emplace();
    Scene scene(profile, kCrowdViewSize, kCrowdViewSize);
    scene.plotSpecs->setScale(12.0);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.perspective ? 40.0 : 0.0);
    scene.plotSpecs->setUseAmbientLighting(true);
    scene.plotSpecs->setAmbientIntensity(0.5);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    if (setting.halfFaded)
        setTestDepthFading(*scene.plotSpecs, kTestHalfOpacityEverywhere);
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, 0.1, 0.8);
    fillBondedCubicGrid(*crystal, setting.gridSize);
    if (setting.everyStyle)
        styleBondsWithEverySolidStyle(*crystal);
    scene.structures = {crystal};

    CrowdPicture picture;
    picture.bonds = crystal->bonds()->size();
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    EXPECT_TRUE(scene.drawFrame());
    picture.pixels = scene.windowPixels();
    for (const auto &[name, program] : scene.engine()->localShaderPrograms())
        picture.rayCastLinked = picture.rayCastLinked || name.endsWith(TQProgramForms::rayCastFormOf(QString()));
    return picture;
}

// 20^3 atoms hold 22,800 bonds: a crowd.
constexpr int kCrowdGrid = 20;
// 19^3 atoms hold 19,494: prefabs on 3.2, tessellated on 4.1.
constexpr int kBelowCrowdGrid = 19;

class BondRayCastCrowdPixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondRayCastCrowdPixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(BondRayCastCrowdPixels, TheCrowdIsRayCastWithNearlyTheFullDetailPixels)
{
    constexpr int n = kCrowdGrid;
    const CrowdScene settings[] = {{.gridSize = n},
                                   {.gridSize = n, .perspective = true, .name = "perspective"},
                                   {.gridSize = n, .halfFaded = true, .name = "half faded"},
                                   {.gridSize = n, .everyStyle = true, .name = "every solid style"}};
    for (const CrowdScene &setting : settings) {
        SCOPED_TRACE(setting.name);
        CrowdScene fullSetting = setting;
        fullSetting.fullDetail = true;
        const CrowdPicture full = crowdPicture(GetParam(), fullSetting);
        const CrowdPicture rayCast = crowdPicture(GetParam(), setting);
        ASSERT_GE(rayCast.bonds, TQSolidBondDrawing::kFewestBondsRayCast);
        EXPECT_TRUE(rayCast.rayCastLinked);
        EXPECT_FALSE(full.rayCastLinked);
        const BondDetailDifference difference = bondDetailDifference(rayCast.pixels, full.pixels);
        EXPECT_GT(difference.drawn, int(full.pixels.size()) / 10) << "the crowd covers the view";
        EXPECT_LT(difference.differing, difference.drawn / 50)
            << difference.differing << " of " << difference.drawn << " drawn pixels differ";
    }
}

TEST_P(BondRayCastCrowdPixels, TheCrowdDrawnCulledIsTheWholeDrawToTheBit)
{
    // Every style: the culled draw keeps each style's runs apart.
    const CrowdPicture whole = crowdPicture(
        GetParam(), {.gridSize = kCrowdGrid, .culling = TQBondOcclusionCulling::Mode::Never, .everyStyle = true});
    const CrowdPicture culled = crowdPicture(
        GetParam(), {.gridSize = kCrowdGrid, .culling = TQBondOcclusionCulling::Mode::Always, .everyStyle = true});
    ASSERT_EQ(culled.pixels.size(), whole.pixels.size());
    EXPECT_EQ(differingPixels(culled.pixels, whole.pixels), 0);
}

TEST_P(BondRayCastCrowdPixels, FewerBondsKeepTheirPrefabsAndPatches)
{
    const CrowdPicture below = crowdPicture(GetParam(), {kBelowCrowdGrid});
    ASSERT_LT(below.bonds, TQSolidBondDrawing::kFewestBondsRayCast);
    EXPECT_FALSE(below.rayCastLinked);
    EXPECT_GT(pixelsOffBackground(below.pixels), int(below.pixels.size()) / 10);
}

TEST(BondRayCastCrowdPixels, TheTwoPathsRayCastTheCrowdToTheBit)
{
    for (const bool halfFaded : {false, true}) {
        SCOPED_TRACE(halfFaded ? "half faded" : "opaque");
        const CrowdScene setting{.gridSize = kCrowdGrid, .halfFaded = halfFaded};
        const CrowdPicture on320 = crowdPicture(kTQProfile320Core, setting);
        const CrowdPicture on410 = crowdPicture(kTQProfile410Core, setting);
        ASSERT_EQ(on410.pixels.size(), on320.pixels.size());
        EXPECT_GT(pixelsOffBackground(on410.pixels), int(on410.pixels.size()) / 10);
        EXPECT_EQ(differingPixels(on410.pixels, on320.pixels), 0);
    }
}

} // namespace
