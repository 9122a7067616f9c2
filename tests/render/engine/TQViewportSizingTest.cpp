#include "render/engine/TQViewportSizing.h"

#include <gtest/gtest.h>

namespace {

struct SizingCase {
    const char *name;
    unsigned width;
    unsigned height;
    double backingScale;
    int textureMegabytes;
    int maximum3D;
    bool oversized;
    int bufferWidth;
    int bufferHeight;
    bool arrayTextures;
};

class ViewportSizing : public ::testing::TestWithParam<SizingCase>
{
};

TEST_P(ViewportSizing, DecidesOversizeAndTheLayerForm)
{
    const SizingCase c = GetParam();
    const TQViewportSizing sizing =
        TQViewportSizing::forWindow(c.width, c.height, c.backingScale, c.textureMegabytes, 2.0, c.maximum3D);
    EXPECT_EQ(sizing.oversized, c.oversized);
    EXPECT_EQ(sizing.bufferWidth, c.bufferWidth);
    EXPECT_EQ(sizing.bufferHeight, c.bufferHeight);
    EXPECT_EQ(sizing.useArrayTextures, c.arrayTextures);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportSizing,
    ::testing::Values(
        // 1920 x 1080 needs an estimated 632 MB.
        SizingCase{"FullHDIn512MB", 1920, 1080, 1.0, 512, 16384, false, 1920, 1080, true},
        SizingCase{"FullHDIn1024MB", 1920, 1080, 1.0, 1024, 16384, true, 3840, 2160, true},
        SizingCase{"FullHDInExactlyTheEstimate", 1920, 1080, 1.0, 632, 16384, false, 1920, 1080, true},
        SizingCase{"HighDensityNeverOversized", 1920, 1080, 2.0, 0, 16384, false, 1920, 1080, true},
        SizingCase{"FractionalDensityNeverOversized", 800, 600, 1.25, 4096, 16384, false, 800, 600, true},
        SizingCase{"UnreportedMemoryAlwaysOversized", 4000, 3000, 1.0, 0, 16384, true, 8000, 6000, true},
        SizingCase{"OversizedPastThe3DLimit", 1200, 800, 1.0, 0, 2048, true, 2400, 1600, false},
        SizingCase{"OversizedWithinThe3DLimit", 800, 600, 1.0, 0, 2048, true, 1600, 1200, true},
        SizingCase{"ExactlyThe3DLimitIsTooLarge", 2048, 10, 2.0, 0, 2048, false, 2048, 10, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
