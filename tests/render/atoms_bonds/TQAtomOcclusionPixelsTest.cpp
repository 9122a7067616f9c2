// Opaque spheres that the spheres drawn before them hide are left out of the
// draw, in both paths, and the picture is the full draw's to the bit.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondedCubicGridFixture.h"

#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace cell_planes_grid_test;

constexpr int kAtomOcclusionViewSize = 256;
constexpr int kAtomOcclusionGrid = 14;
constexpr std::size_t kAtomOcclusionAtoms = std::size_t(kAtomOcclusionGrid) * kAtomOcclusionGrid * kAtomOcclusionGrid;

// The sphere culling forced on or off for as long as it lives.
class AtomOcclusionModeScope
{
public:
    explicit AtomOcclusionModeScope(TQAtomOcclusionCulling::Mode mode) { TQAtomOcclusionCulling::setMode(mode); }
    ~AtomOcclusionModeScope() { TQAtomOcclusionCulling::setMode(TQAtomOcclusionCulling::Mode::Automatic); }
    AtomOcclusionModeScope(const AtomOcclusionModeScope &) = delete;
    AtomOcclusionModeScope &operator=(const AtomOcclusionModeScope &) = delete;
};

struct AtomOcclusionScene {
    const char *name;
    int modelType;
    double scale;
    bool perspective;
    bool pastEdges;
};

struct AtomOcclusionPicture {
    std::vector<Rgba> pixels;
    // Spheres the culled draw drew (0 when the draw was not culled).
    std::size_t drawnSpheres = 0;
};

// The second of two frames (the first builds the records). The grid is
// turned so that the atoms later in its order lie mostly behind the earlier.
AtomOcclusionPicture atomOcclusionPicture(int profile, const AtomOcclusionScene &setting,
                                          TQAtomOcclusionCulling::Mode mode)
{
    const AtomOcclusionModeScope scope(mode);
    Scene scene(profile, kAtomOcclusionViewSize, kAtomOcclusionViewSize);
    scene.plotSpecs->setScale(setting.scale);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.perspective ? 40.0 : 0.0);
    auto crystal = cubicCrystal(scene.plotSpecs, 30.0, 70.0, 10.0);
    crystal->setBsSphereRadiusFrac(0.3);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(0.1);
    crystal->setModelType(setting.modelType);
    fillBondedCubicGrid(*crystal, kAtomOcclusionGrid);
    scene.structures = {crystal};

    AtomOcclusionPicture picture;
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    EXPECT_TRUE(scene.drawFrame());
    picture.drawnSpheres = TQViewScene::ofEngine(*scene.engine())->atomsManager()->atomOcclusion().drawn();
    picture.pixels = scene.windowPixels();
    return picture;
}

// A crowd of overlapping spheres, and balls on sticks, the grid within the
// view and reaching past its edges, in both projections.
const AtomOcclusionScene kAtomOcclusionScenes[] = {
    {"space-filling crowd", kSpaceFillingModel, 9.0, false, false},
    {"space-filling crowd in perspective", kSpaceFillingModel, 9.0, true, false},
    {"balls past the view's edges", kBallAndStickModel, 30.0, false, true},
    {"balls past the view's edges in perspective", kBallAndStickModel, 30.0, true, true},
};

bool atomOcclusionShowsAtoms(const Rgba &pixel)
{
    const Rgba background{int(std::lround(Scene::background.red * 255)),
                          int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    return std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) +
               std::abs(pixel[2] - background[2]) > 12;
}

// Pixels showing atoms, of all and of the view's left and right columns.
struct AtomOcclusionCoverage {
    int all = 0;
    int edges = 0;
};

AtomOcclusionCoverage atomOcclusionCoverage(const std::vector<Rgba> &pixels)
{
    AtomOcclusionCoverage coverage;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!atomOcclusionShowsAtoms(pixels[i]))
            continue;
        ++coverage.all;
        const std::size_t column = i % kAtomOcclusionViewSize;
        coverage.edges += (column == 0 || column + 1 == kAtomOcclusionViewSize) ? 1 : 0;
    }
    return coverage;
}

class AtomOcclusionPixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, AtomOcclusionPixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(AtomOcclusionPixels, HiddenSpheresLeftOutGiveTheFullDrawsPictureToTheBit)
{
    for (const AtomOcclusionScene &setting : kAtomOcclusionScenes) {
        SCOPED_TRACE(setting.name);
        const AtomOcclusionPicture full =
            atomOcclusionPicture(GetParam(), setting, TQAtomOcclusionCulling::Mode::Never);
        const AtomOcclusionPicture culled =
            atomOcclusionPicture(GetParam(), setting, TQAtomOcclusionCulling::Mode::Always);
        ASSERT_EQ(culled.pixels.size(), full.pixels.size());
        const AtomOcclusionCoverage coverage = atomOcclusionCoverage(full.pixels);
        EXPECT_GT(coverage.all, int(full.pixels.size()) / 5) << "the grid fills much of the view";
        if (setting.pastEdges) {
            EXPECT_GT(coverage.edges, kAtomOcclusionViewSize / 2) << "atoms cut by both side edges";
        }
        EXPECT_TRUE(culled.pixels == full.pixels);
        EXPECT_EQ(full.drawnSpheres, 0u);
        EXPECT_GT(culled.drawnSpheres, 0u);
        EXPECT_LT(culled.drawnSpheres, kAtomOcclusionAtoms / 2)
            << culled.drawnSpheres << " of " << kAtomOcclusionAtoms;
    }
}

TEST_P(AtomOcclusionPixels, AFewSpheresAreDrawnWholeUnlessTheTestIsForced)
{
    const AtomOcclusionPicture automatic =
        atomOcclusionPicture(GetParam(), kAtomOcclusionScenes[0], TQAtomOcclusionCulling::Mode::Automatic);
    EXPECT_EQ(automatic.drawnSpheres, 0u);
}

} // namespace
