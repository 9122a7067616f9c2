// The depth-fading profile in depth fractions and mapped onto a structure's
// view-z range, as the culls and shaders read it.
#include "render/engine/TQDepthProfile.h"

#include "display/TQPlotSpecs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The factory depth-fading values.
std::shared_ptr<TQPlotSpecs> factoryDepthSettings()
{
    // Opacity climbs from 0 at the far end to 1 at fraction 0.8 and stays there, because the upper
    // plateau edge and the upper base both sit at 1.0, the near end.
    auto plotSpecs = std::make_shared<TQPlotSpecs>();
    plotSpecs->setDepthOpacityLower(0.0);
    plotSpecs->setDepthOpacityUpper(1.0);
    plotSpecs->setDepthBaseLower(0.0);
    plotSpecs->setDepthBaseUpper(1.0);
    plotSpecs->setDepthPlateauLower(0.8);
    plotSpecs->setDepthPlateauUpper(1.0);
    return plotSpecs;
}

TEST(TQDepthProfileTest, FractionsRunFromTheFarToTheNearEnd)
{
    auto plotSpecs = factoryDepthSettings();
    // The six values all differ, so a setting written to the wrong pair shows up. The lower
    // opacity holds up to the lower base, the plateau carries 1, and the upper opacity holds from
    // the upper base on.
    plotSpecs->setDepthOpacityLower(0.25);
    plotSpecs->setDepthOpacityUpper(0.5);
    plotSpecs->setDepthBaseLower(0.1);
    plotSpecs->setDepthPlateauLower(0.3);
    plotSpecs->setDepthPlateauUpper(0.6);
    plotSpecs->setDepthBaseUpper(0.9);

    TQDepthProfilePairs profile{};
    fillDepthProfileFractionsFromPlotSpecs(profile, *plotSpecs);
    const float expected[6][2] = {{0.0f, 0.25f}, {0.1f, 0.25f}, {0.3f, 1.0f},
                                  {0.6f, 1.0f},  {0.9f, 0.5f},  {1.0f, 0.5f}};
    for (int pair = 0; pair < 6; ++pair) {
        EXPECT_FLOAT_EQ(profile[pair][0], expected[pair][0]) << "pair " << pair;
        EXPECT_FLOAT_EQ(profile[pair][1], expected[pair][1]) << "pair " << pair;
    }
}

TEST(TQDepthProfileTest, FactoryProfileMapsOntoTheDepthRange)
{
    TQDepthProfilePairs profile{};
    fillDepthProfileFractionsFromPlotSpecs(profile, *factoryDepthSettings());
    // Mapping reads the fractions in pairs 0 to 5 and writes pairs 6 to 11, so the fill has to
    // come first. Fraction 0.8 on the range 2 to 10 becomes 2 + 0.8 * 8 = 8.4; opacities carry
    // over unchanged.
    mapDepthProfileOntoDepthRange(profile, 2.0, 10.0);

    const float expected[6][2] = {{2.0f, 0.0f},  {2.0f, 0.0f},  {8.4f, 1.0f},
                                  {10.0f, 1.0f}, {10.0f, 1.0f}, {10.0f, 1.0f}};
    for (int pair = 0; pair < 6; ++pair) {
        EXPECT_NEAR(profile[6 + pair][0], expected[pair][0], 1e-5f) << "pair " << 6 + pair;
        EXPECT_FLOAT_EQ(profile[6 + pair][1], expected[pair][1]) << "pair " << 6 + pair;
    }
}

TEST(TQDepthProfileTest, RangesBeyondAnySceneGiveFiniteDepths)
{
    const double lowest = std::numeric_limits<double>::lowest();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        double zMin;
        double zMax;
    };
    // Near the lowest double, subtracting 1.0 or 0.1 is lost to rounding, so the first two ranges
    // have zero width as well as ends no float can hold. With infinite ends, plain interpolation
    // would multiply fraction 0 by an infinite width and give NaN.
    const Case cases[] = {
        {"no visible atom", lowest - 1.0, lowest},
        {"no visible atom, zero plot size", lowest - 0.1, lowest},
        {"infinite ends", -infinity, infinity},
        {"not a number", std::nan(""), std::nan("")},
        {"beyond the float range", -1.0e200, 1.0e200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQDepthProfilePairs profile{};
        fillDepthProfileFractionsFromPlotSpecs(profile, *factoryDepthSettings());
        mapDepthProfileOntoDepthRange(profile, c.zMin, c.zMax);
        for (int pair = 6; pair < 12; ++pair) {
            EXPECT_TRUE(std::isfinite(profile[pair][0])) << "pair " << pair << " depth " << profile[pair][0];
            EXPECT_TRUE(std::isfinite(profile[pair][1])) << "pair " << pair;
        }
        // The far end stays behind the near end.
        EXPECT_LE(profile[6][0], profile[11][0]);
    }
}

TEST(TQDepthProfileTest, CopyPutsTheCullValuesWhereTheyAreRead)
{
    auto plotSpecs = factoryDepthSettings();
    plotSpecs->setDepthOpacityLower(0.0);
    plotSpecs->setDepthBaseLower(0.25);
    plotSpecs->setDepthBaseUpper(0.75);
    plotSpecs->setDepthOpacityUpper(0.0);

    TQDepthProfilePairs profile{};
    fillDepthProfileFractionsFromPlotSpecs(profile, *plotSpecs);
    mapDepthProfileOntoDepthRange(profile, -4.0, 4.0);
    // The copy goes into fresh settings, so the checks cannot pass on values left in the source
    // object.
    auto target = std::make_shared<TQPlotSpecs>();
    copyDepthProfileIntoPlotSpecs(profile, *target);

    const float *floats = target->pointerToDepthProfile();
    // Pair n occupies floats 2n (depth) and 2n + 1 (opacity), so 3 and 9 are the opacities of
    // pairs 1 and 4, while 14 and 20 are the depths of pairs 7 and 10. Base 0.25 on the range -4
    // to 4 gives -4 + 0.25 * 8 = -2.
    EXPECT_FLOAT_EQ(floats[3], 0.0f);   // back opacity
    EXPECT_FLOAT_EQ(floats[9], 0.0f);   // front opacity
    EXPECT_FLOAT_EQ(floats[14], -2.0f); // back base in view z
    EXPECT_FLOAT_EQ(floats[20], 2.0f);  // front base in view z
    for (int pair = 0; pair < 12; ++pair) {
        EXPECT_FLOAT_EQ(floats[2 * pair], profile[pair][0]);
        EXPECT_FLOAT_EQ(floats[2 * pair + 1], profile[pair][1]);
    }
}

} // namespace
