// Solid bonds too thin on the screen for their facets, drawn as view-facing
// strips by programs that read their bond records themselves, in both
// paths: the picture is the instanced draw's to the bit, for every strip
// program, runs starting inside the record buffer, culled draws from the
// culling's packed records, peeled layers, bonds cut back at ellipsoids and
// runs longer than one chunk.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondedCubicGridFixture.h"

#include "model/TQBond.h"
#include "render/atoms_bonds/TQBondDetail.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "render/engine/TQPulledRecordDraw.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kPulledViewSize = 256;

// Pulled draws and the culling set for as long as it lives.
class PulledStripScope
{
public:
    PulledStripScope(bool pulled, TQBondOcclusionCulling::Mode culling)
    {
        TQPulledRecordDraw::setEnabled(pulled);
        TQBondOcclusionCulling::setMode(culling);
    }
    ~PulledStripScope()
    {
        TQPulledRecordDraw::setEnabled(true);
        TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Automatic);
    }
    PulledStripScope(const PulledStripScope &) = delete;
    PulledStripScope &operator=(const PulledStripScope &) = delete;
};


struct PulledStripScene {
    const char *name;
    int gridSize = 10;
    // The bonds' styles, by bond index: all style 3, or cycling through
    // every strip program, or style 1 for the first bonds and 3 after.
    enum class Styles { TwoColour, Every, SplitMidBuffer } styles = Styles::TwoColour;
    TQBondOcclusionCulling::Mode culling = TQBondOcclusionCulling::Mode::Never;
    bool perspective = false;
    bool halfFaded = false;
    int modelType = kBallAndStickModel;
};

void PrintTo(const PulledStripScene &scene, std::ostream *out)
{
    *out << scene.name;
}

void stylePulledStripBonds(TQCrystal &crystal, PulledStripScene::Styles styles)
{
    const auto bonds = crystal.bonds();
    for (std::size_t index = 0; index < bonds->size(); ++index) {
        int style = 3;
        if (styles == PulledStripScene::Styles::Every)
            style = kEverySolidBondStyle[index % std::size(kEverySolidBondStyle)];
        else if (styles == PulledStripScene::Styles::SplitMidBuffer)
            style = index < 1000 ? 1 : 3;
        (*bonds)[index]->setStyle(style);
    }
}

struct PulledStripPicture {
    std::vector<Rgba> pixels;
    bool pulledProgramLinked = false;
};

// The second of two frames (the first builds the records).
PulledStripPicture pulledStripPicture(int profile, const PulledStripScene &setting, bool pulled)
{
    const PulledStripScope scope(pulled, setting.culling);
    Scene scene(profile, kPulledViewSize, kPulledViewSize);
    // Bonds under a pixel in radius: the detail that draws them as strips.
    scene.plotSpecs->setScale(10.0);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.perspective ? 60.0 : 0.0);
    if (setting.halfFaded) {
        setTestDepthFading(*scene.plotSpecs, kTestHalfOpacityEverywhere);
    }
    // Lit, so that every colour and normal of the strips shows.
    scene.plotSpecs->setUseAmbientLighting(true);
    scene.plotSpecs->setAmbientIntensity(0.5);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, 0.1, 0.5);
    crystal->setModelType(setting.modelType);
    fillBondedCubicGrid(*crystal, setting.gridSize);
    stylePulledStripBonds(*crystal, setting.styles);
    scene.structures = {crystal};

    PulledStripPicture picture;
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    EXPECT_TRUE(scene.drawFrame());
    picture.pixels = scene.windowPixels();
    for (const auto &[name, program] : scene.engine()->localShaderPrograms())
        picture.pulledProgramLinked = picture.pulledProgramLinked || name.endsWith(QStringLiteral(":pulled"));
    return picture;
}

using PulledStripCase = std::tuple<int, PulledStripScene>;

constexpr auto kCulled = TQBondOcclusionCulling::Mode::Always;

const PulledStripScene kPulledStripScenes[] = {
    {"TwoColourBonds"},
    {"EveryStripProgram", 10, PulledStripScene::Styles::Every},
    {"EveryStripProgramInPerspective", 10, PulledStripScene::Styles::Every, TQBondOcclusionCulling::Mode::Never, true},
    {"CulledDraw", 10, PulledStripScene::Styles::Every, kCulled},
    {"PeeledLayers", 10, PulledStripScene::Styles::Every, TQBondOcclusionCulling::Mode::Never, false, true},
    // Bonds cut back at the atoms' ellipsoids rather than their spheres.
    {"EllipsoidModel", 10, PulledStripScene::Styles::Every, TQBondOcclusionCulling::Mode::Never, false, false,
     kThermalEllipsoidModel},
    // 78,300 bonds: a run of 77,300 from record 1,000 on, over two chunks.
    {"MoreRecordsThanOneChunk", 30, PulledStripScene::Styles::SplitMidBuffer},
    // The same culled: many steps, each drawn from the culling's packed records.
    {"ManyRecordsCulled", 30, PulledStripScene::Styles::SplitMidBuffer, kCulled},
};

class PulledStripPixels : public ::testing::TestWithParam<PulledStripCase>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PulledStripPixels,
                         ::testing::Combine(::testing::Values(kTQProfile320Core, kTQProfile410Core),
                                            ::testing::ValuesIn(kPulledStripScenes)),
                         [](const auto &info) {
                             return pathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(PulledStripPixels, StripsDrawnFromPulledRecordsMatchTheInstancedDrawToTheBit)
{
    const auto &[profile, setting] = GetParam();
    const PulledStripPicture instanced = pulledStripPicture(profile, setting, false);
    const PulledStripPicture pulled = pulledStripPicture(profile, setting, true);
    EXPECT_FALSE(instanced.pulledProgramLinked);
    EXPECT_TRUE(pulled.pulledProgramLinked) << "the strips were drawn pulled";
    ASSERT_EQ(pulled.pixels.size(), instanced.pixels.size());
    EXPECT_GT(pixelsOffBackground(pulled.pixels), int(pulled.pixels.size()) / 20)
        << "the crowd covers a good part of the view";
    EXPECT_EQ(differingPixels(pulled.pixels, instanced.pixels), 0);
}

} // namespace
