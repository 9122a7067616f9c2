/*
 * Checks which depths can be left out of drawing because depth fading makes them fully invisible.
 * The table test builds a fade profile for each case, constructs a TQDepthFadeCull from it and
 * asks about a single depth and about a span. A second test constructs the cull from a null
 * pointer.
 */
#include "display/TQDepthFadeCull.h"

#include "display/TQPlotSpecs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fading whose far base (view z -10) and near base (view z 5) are either
// faded to nothing (opacity 0) or kept faintly (0.2).
std::shared_ptr<TQPlotSpecs> fadingSettings(bool fading, float farOpacity, float nearOpacity)
{
    auto settings = std::make_shared<TQPlotSpecs>();
    settings->setUseDepthFading(fading);
    // The profile is a flat float array of pairs, a view z in the even slot and an opacity in the
    // odd one: 2 * 4 + 1 = 9 is the opacity of pair 4, and 2 * 7 = 14 is the z of pair 7.
    float *profile = settings->pointerToDepthProfile();
    profile[2 * 1 + 1] = farOpacity;
    profile[2 * 4 + 1] = nearOpacity;
    profile[2 * 7] = -10.0f;
    profile[2 * 10] = 5.0f;
    return settings;
}

} // namespace

TEST(TQDepthFadeCull, LeavesOutOnlyWhatLiesWhollyBeyondABaseFadedToNothing)
{
    struct Case {
        const char *name;
        bool fading;
        float farOpacity;
        float nearOpacity;
        double z1;
        double z2;
        bool pointCulled; // the point at z1
        bool spanCulled;
    };
    // The bases themselves still count as visible, so z -10 stays. Both ends of the span from -11
    // to 6 are culled as points, but the span crosses the visible depths between -10 and 5 and
    // must stay.
    const Case cases[] = {
        {"beyond the far base", true, 0.0f, 0.0f, -11.0, -12.0, true, true},
        {"before the near base", true, 0.0f, 0.0f, 6.0, 7.0, true, true},
        {"a span reaching back inside", true, 0.0f, 0.0f, -11.0, -9.0, true, false},
        {"a span across the whole depth", true, 0.0f, 0.0f, -11.0, 6.0, true, false},
        {"between the bases", true, 0.0f, 0.0f, -9.0, 4.0, false, false},
        {"on the far base", true, 0.0f, 0.0f, -10.0, -10.0, false, false},
        {"a far base kept faintly", true, 0.2f, 0.0f, -11.0, -12.0, false, false},
        {"a near base kept faintly", true, 0.0f, 0.2f, 6.0, 7.0, false, false},
        {"no fading", false, 0.0f, 0.0f, -11.0, -12.0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = fadingSettings(c.fading, c.farOpacity, c.nearOpacity);
        const TQDepthFadeCull cull(settings.get());
        EXPECT_EQ(cull.isCulled(c.z1), c.pointCulled);
        EXPECT_EQ(cull.isSpanCulled(c.z1, c.z2), c.spanCulled);
        // The ends of a span may come in either order.
        EXPECT_EQ(cull.isSpanCulled(c.z2, c.z1), c.spanCulled);
    }
}

TEST(TQDepthFadeCull, WithoutSettingsCullsNothing)
{
    const TQDepthFadeCull cull(nullptr);
    EXPECT_FALSE(cull.cullsAny());
    EXPECT_FALSE(cull.isCulled(-1e30));
    EXPECT_FALSE(cull.isSpanCulled(1e30, 1e30));
}
