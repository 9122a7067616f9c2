// Solid bonds that the atoms and bonds drawn before them hide are left out
// of the draw, in both paths, and the picture is the full draw's to the bit.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondOcclusionModeScope.h"
#include "BondedCubicGridFixture.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kOcclusionViewSize = 256;
constexpr int kOcclusionGrid = 12;

struct OcclusionScene {
    const char *name;
    double scale;
    double ballFraction;
    double bondFraction;
    bool perspective;
};

struct OcclusionPicture {
    std::vector<Rgba> pixels;
    GLuint primitives = 0;
};

// The second of two frames (the first builds the records), and the
// primitives it drew.
OcclusionPicture occlusionPicture(int profile, const OcclusionScene &setting, TQBondOcclusionCulling::Mode mode)
{
    const BondOcclusionModeScope scope(mode);
    Scene scene(profile, kOcclusionViewSize, kOcclusionViewSize);
    scene.plotSpecs->setScale(setting.scale);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.perspective ? 60.0 : 0.0);
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, setting.ballFraction, setting.bondFraction);
    fillBondedCubicGrid(*crystal, kOcclusionGrid);
    scene.structures = {crystal};

    OcclusionPicture picture;
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    picture.primitives = scene.primitivesOfRedraw();
    picture.pixels = scene.windowPixels();
    return picture;
}

int occlusionDrawnPixels(const std::vector<Rgba> &pixels)
{
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    int drawn = 0;
    for (const Rgba &pixel : pixels)
        drawn += (std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) +
                  std::abs(pixel[2] - background[2])) > 12 ? 1 : 0;
    return drawn;
}

// Big balls whose bonds show as short stubs between them, as cylinders and
// as bonds thin enough to be drawn as view-facing strips (the only bonds the
// 4.1 path draws from records as built), in both projections.
const OcclusionScene kOcclusionScenes[] = {
    {"big balls", 14.0, 0.55, 0.5, false},
    {"big balls in perspective", 14.0, 0.55, 0.5, true},
    {"thin strips", 14.0, 0.55, 0.05, false},
    {"thin strips in perspective", 14.0, 0.55, 0.05, true},
    // Only the depth under the grid is read back.
    {"thin strips, the grid small in the view", 9.0, 0.55, 0.05, true},
};

class BondOcclusionPixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondOcclusionPixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(BondOcclusionPixels, HiddenBondsLeftOutGiveTheFullDrawsPictureToTheBit)
{
    const int profile = GetParam();
    for (const OcclusionScene &setting : kOcclusionScenes) {
        SCOPED_TRACE(setting.name);
        const OcclusionPicture full = occlusionPicture(profile, setting, TQBondOcclusionCulling::Mode::Never);
        const OcclusionPicture culled = occlusionPicture(profile, setting, TQBondOcclusionCulling::Mode::Always);
        ASSERT_EQ(culled.pixels.size(), full.pixels.size());
        EXPECT_GT(occlusionDrawnPixels(full.pixels), int(full.pixels.size()) / 20)
            << "the grid fills a part of the view";
        EXPECT_TRUE(culled.pixels == full.pixels);
        // Strips are culled on both paths, the prisms of the big balls on 3.2.
        const bool cullsHere = profile == kTQProfile320Core || std::string(setting.name).starts_with("thin");
        if (cullsHere) {
            EXPECT_LT(culled.primitives, full.primitives * 3 / 4) << culled.primitives << " of " << full.primitives;
        } else {
            EXPECT_EQ(culled.primitives, full.primitives);
        }
    }
}

TEST_P(BondOcclusionPixels, AFewBondsAreDrawnWholeUnlessTheTestIsForced)
{
    const OcclusionScene &setting = kOcclusionScenes[2];
    const OcclusionPicture automatic = occlusionPicture(GetParam(), setting, TQBondOcclusionCulling::Mode::Automatic);
    const OcclusionPicture full = occlusionPicture(GetParam(), setting, TQBondOcclusionCulling::Mode::Never);
    EXPECT_EQ(automatic.primitives, full.primitives);
    EXPECT_TRUE(automatic.pixels == full.pixels);
}

} // namespace
