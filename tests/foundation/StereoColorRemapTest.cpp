/*
 * Runs colours through stereoColorFromColor, which changes its argument in place and returns
 * whether it rewrote it. Both the ColorRec form and the raw triple form are covered.
 */
#include "foundation/StereoColorRemap.h"

#include <gtest/gtest.h>

namespace {

TEST(StereoColorRemap, RemapsHuesIntoWhatBothEyesSee)
{
    struct Case {
        const char *name;
        ColorRec input;
        bool greyscale;
        // The expected return value. It does not mean that the numbers changed: white turned to
        // grey answers true and stays white.
        bool rewritten;
        ColorRec expected;
    };
    // Cyan ends at hue 210, saturation 0.6 and value 1: the lowest channel is 1 - 0.6 = 0.4, and
    // green lies halfway between 0.4 and 1, at 0.7. A spread of 0.000005 between the channels
    // still counts as grey.
    const Case cases[] = {
        {"pure red", {1, 0, 0, 1}, false, true, {1, 0.5, 0, 1}},
        {"pure blue", {0, 0, 1, 1}, false, true, {0.5, 0.4, 1, 1}},
        {"pure green", {0, 1, 0, 1}, false, true, {0.5, 1, 0.4, 1}},
        {"grey", {0.4, 0.4, 0.4, 1}, false, false, {0.4, 0.4, 0.4, 1}},
        {"near grey", {0.4, 0.400005, 0.4, 1}, false, false, {0.4, 0.400005, 0.4, 1}},
        {"black", {0, 0, 0, 0.5}, false, false, {0, 0, 0, 0.5}},
        {"white", {1, 1, 1, 1}, false, false, {1, 1, 1, 1}},
        // Cyan (hue 180) stays at 180 + 90 - 60 = 210; saturation held to 0.6.
        {"cyan", {0, 1, 1, 1}, false, true, {0.4, 0.7, 1, 1}},
        {"red to grey", {1, 0, 0, 0.25}, true, true, {0.3, 0.3, 0.3, 0.25}},
        {"white to grey", {1, 1, 1, 1}, true, true, {1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorRec color = c.input;
        EXPECT_EQ(stereoColorFromColor(color, c.greyscale), c.rewritten);
        EXPECT_NEAR(color.red, c.expected.red, 1e-12);
        EXPECT_NEAR(color.green, c.expected.green, 1e-12);
        EXPECT_NEAR(color.blue, c.expected.blue, 1e-12);
        // Alpha is compared exactly with the input, since the remap must not touch it.
        EXPECT_EQ(color.alpha, c.input.alpha);
    }
}

TEST(StereoColorRemap, BrightColoursComeBackAtFullValue)
{
    ColorRec color(0.95, 0.2, 0.1, 1.0);
    ASSERT_TRUE(stereoColorFromColor(color, false));
    EXPECT_DOUBLE_EQ(std::max({color.red, color.green, color.blue}), 1.0);

    // The highest channel of a darker colour keeps its value of 0.5, whereas 0.95 above is raised
    // to 1.
    ColorRec dim(0.5, 0.1, 0.1, 1.0);
    ASSERT_TRUE(stereoColorFromColor(dim, false));
    EXPECT_DOUBLE_EQ(std::max({dim.red, dim.green, dim.blue}), 0.5);
}

TEST(StereoColorRemap, WorksOnARawTriple)
{
    double rgb[3] = {1, 0, 0};
    EXPECT_TRUE(stereoColorFromColor(rgb, false));
    EXPECT_DOUBLE_EQ(rgb[1], 0.5);
}

} // namespace
