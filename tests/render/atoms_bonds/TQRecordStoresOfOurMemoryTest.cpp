// Atom, bond and bond outline records in stores of our own memory give the
// picture the GL's own stores give, to the bit, in both paths: as built,
// sorted for depth fading and rebuilt after a change; and the memory is freed
// once the structure is no longer drawn.
#include "../TQClientMemorySwitchScope.h"
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondedCubicGridFixture.h"
#include "render/engine/TQGLNameRegistry.h"

#include "model/TQBond.h"
#include "render/atoms_bonds/BondInstanceRec.h"
#include "render/engine/TQClientMemoryStore.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace cell_planes_grid_test;

constexpr int kOwnMemoryViewSize = 160;
constexpr int kOwnMemoryGrid = 7;
// Cylinders, outlined bonds of several kinds and a dual band.
constexpr int kOwnMemoryBondStyles[] = {3, 9, 11, 15, 12, 1};

struct OwnMemorySetting {
    const char *name;
    bool depthFading;
    bool perspective;
};

struct OwnMemoryFrames {
    std::vector<Rgba> built;
    std::vector<Rgba> rebuilt;
    std::size_t ourBytes = 0;
    std::size_t ourBytesAfterRelease = 0;
};

void restyleOwnMemoryBonds(TQCrystal &crystal, std::size_t shift)
{
    const auto &bonds = *crystal.bonds();
    for (std::size_t i = 0; i < bonds.size(); ++i)
        bonds[i]->setStyle(kOwnMemoryBondStyles[(i + shift) % std::size(kOwnMemoryBondStyles)]);
}

// A bonded grid drawn, its bonds restyled and drawn again (new holders), then
// the structure taken away.
OwnMemoryFrames ownMemoryFrames(int profile, const OwnMemorySetting &setting, bool ourMemory)
{
    const TQClientMemorySwitchScope stores(ourMemory);
    Scene scene(profile, kOwnMemoryViewSize, kOwnMemoryViewSize);
    scene.plotSpecs->setScale(9.0);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.perspective ? 60.0 : 0.0);
    if (setting.depthFading) {
        setTestDepthFading(*scene.plotSpecs, kTestFadingTowardsTheBack);
    }
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, 0.3, 0.4);
    fillBondedCubicGrid(*crystal, kOwnMemoryGrid);
    restyleOwnMemoryBonds(*crystal, 0);
    scene.structures = {crystal};

    OwnMemoryFrames frames;
    TQGLErrorWatch watch;
    TQClientMemoryStore &store = scene.engine()->glNames().clientMemoryStore();
    EXPECT_TRUE(scene.drawFrame());
    frames.built = scene.windowPixels();
    frames.ourBytes = store.liveBytes();
    restyleOwnMemoryBonds(*crystal, 1);
    EXPECT_TRUE(scene.drawFrame());
    frames.rebuilt = scene.windowPixels();
    scene.structures.clear();
    // The frame that lets the holders go deletes their buffers at its end;
    // the next frame's end frees what the GL is done with.
    EXPECT_TRUE(scene.drawFrame());
    glFinish();
    EXPECT_TRUE(scene.drawFrame());
    frames.ourBytesAfterRelease = store.liveBytes() + store.retiredBytes();
    return frames;
}

int ownMemoryDrawnPixels(const std::vector<Rgba> &pixels)
{
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    int drawn = 0;
    for (const Rgba &pixel : pixels)
        drawn += pixel != background ? 1 : 0;
    return drawn;
}

const OwnMemorySetting kOwnMemorySettings[] = {
    {"as built", false, false},
    {"depth fading in perspective", true, true},
};

class RecordStoresOfOurMemory : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, RecordStoresOfOurMemory, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(RecordStoresOfOurMemory, DrawThePictureOfTheGLsOwnStoresToTheBit)
{
    for (const OwnMemorySetting &setting : kOwnMemorySettings) {
        SCOPED_TRACE(setting.name);
        const OwnMemoryFrames theirs = ownMemoryFrames(GetParam(), setting, false);
        const OwnMemoryFrames ours = ownMemoryFrames(GetParam(), setting, true);
        EXPECT_EQ(theirs.ourBytes, 0u);
        // Records of atoms, of bonds and of their outlines.
        const std::size_t bonds = std::size_t(3 * kOwnMemoryGrid * kOwnMemoryGrid * (kOwnMemoryGrid - 1));
        EXPECT_GT(ours.ourBytes, bonds * sizeof(BondInstanceRec));
        EXPECT_GT(ownMemoryDrawnPixels(theirs.built), int(theirs.built.size()) / 10) << "the grid fills a part of the view";
        EXPECT_TRUE(ours.built == theirs.built);
        EXPECT_FALSE(theirs.rebuilt == theirs.built) << "the restyled bonds were drawn anew";
        EXPECT_TRUE(ours.rebuilt == theirs.rebuilt);
        EXPECT_EQ(ours.ourBytesAfterRelease, 0u);
    }
}

} // namespace
