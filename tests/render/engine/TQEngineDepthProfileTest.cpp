// The engine maps the depth-fading profile onto a structure's depth range for
// the frame and for the structure's own depth culls; no context is needed.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::shared_ptr<TQPlotSpecs> fadingSettings(bool fades)
{
    auto plotSpecs = std::make_shared<TQPlotSpecs>();
    plotSpecs->setUseDepthFading(fades);
    plotSpecs->setDepthOpacityLower(0.0);
    plotSpecs->setDepthOpacityUpper(1.0);
    plotSpecs->setDepthBaseLower(0.0);
    plotSpecs->setDepthBaseUpper(1.0);
    plotSpecs->setDepthPlateauLower(0.8);
    plotSpecs->setDepthPlateauUpper(1.0);
    return plotSpecs;
}

class EngineDepthProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        molecule = TQMolecule::create();
        molecule->setAtomZMin(2.0);
        molecule->setAtomZMax(10.0);
    }

    // The structure-side cull of a fading structure: an atom at z is dropped
    // when the back opacity is 0 and it lies behind the back base, or the front
    // opacity is 0 and it lies in front of the front base.
    static bool cullKeeps(const TQPlotSpecs &plotSpecs, double z)
    {
        const float *profile = plotSpecs.pointerToDepthProfile();
        if (profile[3] == 0.0f && z < profile[14])
            return false;
        if (profile[9] == 0.0f && z > profile[20])
            return false;
        return true;
    }

    std::shared_ptr<TQGraphicsEngine> engine = std::make_shared<TQGraphicsEngine>();
    std::shared_ptr<TQMolecule> molecule;
};

TEST_F(EngineDepthProfile, BeforeTheFirstFrameNothingIsWritten)
{
    auto own = fadingSettings(true);
    own->pointerToDepthProfile()[20] = 7.0f;
    molecule->setPlotSpecs(own);
    engine->generateOrthoDepthProfileForStructure(*molecule);
    EXPECT_EQ(own->pointerToDepthProfile()[20], 7.0f);
    EXPECT_EQ(engine->depthProfile()[6][0], 0.0f);
}

TEST_F(EngineDepthProfile, FadingFrameMapsItsProfileOntoTheStructure)
{
    auto frame = fadingSettings(true);
    engine->setActivePlotSpecs(frame);
    molecule->setPlotSpecs(fadingSettings(true));
    engine->generateOrthoDepthProfileForStructure(*molecule);

    const float expected[6][2] = {{2.0f, 0.0f},  {2.0f, 0.0f},  {8.4f, 1.0f},
                                  {10.0f, 1.0f}, {10.0f, 1.0f}, {10.0f, 1.0f}};
    for (const TQPlotSpecs *plotSpecs : {frame.get(), molecule->plotSpecs().get()}) {
        const float *floats = plotSpecs->pointerToDepthProfile();
        for (int pair = 0; pair < 6; ++pair) {
            EXPECT_NEAR(floats[2 * (6 + pair)], expected[pair][0], 1e-5f) << "pair " << 6 + pair;
            EXPECT_FLOAT_EQ(floats[2 * (6 + pair) + 1], expected[pair][1]) << "pair " << 6 + pair;
        }
    }
}

TEST_F(EngineDepthProfile, FadingStructureInAViewThatDoesNotFadeKeepsItsAtoms)
{
    engine->setActivePlotSpecs(fadingSettings(false));
    molecule->setPlotSpecs(fadingSettings(true));
    engine->generateOrthoDepthProfileForStructure(*molecule);

    // Atoms through the whole depth range, front to back, stay.
    for (double z : {2.0, 4.0, 8.4, 9.9, 10.0})
        EXPECT_TRUE(cullKeeps(*molecule->plotSpecs(), z)) << "z " << z;
    EXPECT_NEAR(molecule->plotSpecs()->pointerToDepthProfile()[4], 0.8f, 1e-6f);
}

TEST_F(EngineDepthProfile, StructureCullsFollowItsOwnSettingsNotTheView)
{
    auto frame = fadingSettings(true);
    engine->setActivePlotSpecs(frame);
    auto own = fadingSettings(true);
    own->setDepthBaseLower(0.5); // the back half of this structure is faded out
    molecule->setPlotSpecs(own);
    engine->generateOrthoDepthProfileForStructure(*molecule);

    EXPECT_FALSE(cullKeeps(*own, 5.0));
    EXPECT_TRUE(cullKeeps(*own, 7.0));
    // The frame's shaders keep the frame's own profile.
    EXPECT_FLOAT_EQ(frame->pointerToDepthProfile()[14], 2.0f);
    EXPECT_FLOAT_EQ(own->pointerToDepthProfile()[14], 6.0f);
}

TEST_F(EngineDepthProfile, FrameWithoutFadingKeepsThePreviousFractions)
{
    auto frame = fadingSettings(true);
    engine->setActivePlotSpecs(frame);
    engine->generateDepthProfileForPlotSpecs(*frame);
    auto changed = fadingSettings(false);
    changed->setDepthPlateauLower(0.3);
    engine->setActivePlotSpecs(changed);
    engine->generateOrthoDepthProfileForStructure(*molecule);

    EXPECT_FLOAT_EQ(engine->depthProfile()[2][0], 0.8f);
    EXPECT_NEAR(changed->pointerToDepthProfile()[2 * 8], 8.4f, 1e-5f);
}

TEST_F(EngineDepthProfile, NoVisibleAtomGivesNoInfiniteOrNaNDepths)
{
    const double lowest = std::numeric_limits<double>::lowest();
    molecule->setAtomZMax(lowest);
    molecule->setAtomZMin(lowest - 1.0);
    auto frame = fadingSettings(true);
    engine->setActivePlotSpecs(frame);
    molecule->setPlotSpecs(fadingSettings(true));
    engine->generateOrthoDepthProfileForStructure(*molecule);

    for (const TQPlotSpecs *plotSpecs : {frame.get(), molecule->plotSpecs().get()})
        for (int index = 0; index < TQPlotSpecs::kDepthProfileFloats; ++index)
            EXPECT_TRUE(std::isfinite(plotSpecs->pointerToDepthProfile()[index])) << "float " << index;
}

} // namespace
