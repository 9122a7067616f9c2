// A crowd of solid bonds several pixels wide: the 4.1 path draws it as the
// 3.2 path does, as prefabs from the records as built, and its picture is
// the 3.2 picture to the bit, opaque or faded and peeled, drawn whole or
// culled; a few bonds fewer are tessellated from the capture as before.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondOcclusionModeScope.h"
#include "BondedCubicGridFixture.h"

#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "render/atoms_bonds/TQSolidBondDrawing.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kCrowdViewSize = 256;

struct CrowdPicture {
    std::vector<Rgba> pixels;
    std::size_t bonds = 0;
    // Whether a 4.1 form that reads the records as built was linked.
    bool asBuiltProgramLinked = false;
};

// A grid of n^3 atoms and its ~3n^3 bonds, lit, turned so that bonds lie
// in front of bonds; the second of two frames.
CrowdPicture crowdPicture(int profile, int gridSize, TQBondOcclusionCulling::Mode culling, bool halfFaded = false)
{
    const BondOcclusionModeScope scope(culling);
    Scene scene(profile, kCrowdViewSize, kCrowdViewSize);
    scene.plotSpecs->setScale(12.0);
    scene.plotSpecs->setUseAmbientLighting(true);
    scene.plotSpecs->setAmbientIntensity(0.5);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    if (halfFaded)
        setTestDepthFading(*scene.plotSpecs, kTestHalfOpacityEverywhere);
    auto crystal = cubicCrystal(scene.plotSpecs, 25.0, -35.0, 10.0);
    crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.6, 0.6, 0.2, 10));
    crystal->setBsSphereRadiusFrac(0.1);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(0.8);
    crystal->setModelType(kBallAndStickModel);
    fillBondedCubicGrid(*crystal, gridSize);
    scene.structures = {crystal};

    CrowdPicture picture;
    picture.bonds = crystal->bonds()->size();
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    EXPECT_TRUE(scene.drawFrame());
    picture.pixels = scene.windowPixels();
    for (const auto &[name, program] : scene.engine()->localShaderPrograms()) {
        const bool asBuilt = name.startsWith(QStringLiteral("bond")) && name.contains(QStringLiteral("StripShader"));
        picture.asBuiltProgramLinked = picture.asBuiltProgramLinked || asBuilt;
    }
    return picture;
}

// 20^3 atoms hold 22,800 bonds: a crowd.
constexpr int kCrowdGrid = 20;
// 19^3 atoms hold 19,494: tessellated on 4.1.
constexpr int kBelowCrowdGrid = 19;

TEST(BondCrowdPrefabPixels, TheCrowdOn41IsDrawnAsPrefabsFromItsRecordsAsBuiltLikeThe32Path)
{
    const CrowdPicture on320 = crowdPicture(kTQProfile320Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Never);
    const CrowdPicture on410 = crowdPicture(kTQProfile410Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Never);
    ASSERT_GE(on410.bonds, TQSolidBondDrawing::kFewestBondsDrawnAsPrefab);
    EXPECT_TRUE(on410.asBuiltProgramLinked) << "the crowd is drawn from its records as built";
    ASSERT_EQ(on410.pixels.size(), on320.pixels.size());
    EXPECT_GT(pixelsOffBackground(on410.pixels), int(on410.pixels.size()) / 10) << "the crowd covers the view";
    EXPECT_EQ(differingPixels(on410.pixels, on320.pixels), 0);
}

TEST(BondCrowdPrefabPixels, TheCrowdDrawnCulledOn41IsTheWholeDrawToTheBit)
{
    const CrowdPicture whole = crowdPicture(kTQProfile410Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Never);
    const CrowdPicture culled = crowdPicture(kTQProfile410Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Always);
    ASSERT_EQ(culled.pixels.size(), whole.pixels.size());
    EXPECT_EQ(differingPixels(culled.pixels, whole.pixels), 0);
}

TEST(BondCrowdPrefabPixels, FewerBondsOn41AreStillTessellatedFromTheCapture)
{
    const CrowdPicture below = crowdPicture(kTQProfile410Core, kBelowCrowdGrid, TQBondOcclusionCulling::Mode::Never);
    ASSERT_LT(below.bonds, TQSolidBondDrawing::kFewestBondsDrawnAsPrefab);
    EXPECT_FALSE(below.asBuiltProgramLinked);
    EXPECT_GT(pixelsOffBackground(below.pixels), int(below.pixels.size()) / 10);
}

TEST(BondCrowdPrefabPixels, AFadedCrowdOn41PeelsAsThe32PathDraws)
{
    const CrowdPicture on320 = crowdPicture(kTQProfile320Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Never, true);
    const CrowdPicture on410 = crowdPicture(kTQProfile410Core, kCrowdGrid, TQBondOcclusionCulling::Mode::Never, true);
    EXPECT_TRUE(on410.asBuiltProgramLinked);
    ASSERT_EQ(on410.pixels.size(), on320.pixels.size());
    EXPECT_GT(pixelsOffBackground(on410.pixels), int(on410.pixels.size()) / 10);
    EXPECT_EQ(differingPixels(on410.pixels, on320.pixels), 0);
}

} // namespace
