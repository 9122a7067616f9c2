/*
 * Runs TQViewportSizing::forWindow over a table of windows and checks whether each is drawn
 * oversized, at what buffer size, and with which layer form. The function takes plain numbers, so
 * no GL context is needed.
 */
#include "render/engine/TQViewportSizing.h"

#include <gtest/gtest.h>

namespace {

struct SizingCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    unsigned width;
    unsigned height;
    double backingScale;
    int textureMegabytes;
    // Compared with the buffer, not the window: 1100 doubled is 2200 and exceeds 2048. Reaching
    // the limit exactly also rules out the array texture.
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

// Rows sit on both sides of each limit. A reported 158 MB does not suffice for an estimate of 158,
// so memory must exceed it, while 0 sets no limit. 960 x 541 would double to 1920 x 1082, just
// over the allowed pixels.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportSizing,
    ::testing::Values(
        // 960 x 540 needs an estimated 158 MB.
        SizingCase{"SmallWindowIn128MB", 960, 540, 1.0, 128, 16384, false, 960, 540, true},
        SizingCase{"SmallWindowIn1024MB", 960, 540, 1.0, 1024, 16384, true, 1920, 1080, true},
        SizingCase{"SmallWindowInExactlyTheEstimate", 960, 540, 1.0, 158, 16384, false, 960, 540, true},
        SizingCase{"HighDensityNeverOversized", 640, 480, 2.0, 0, 16384, false, 640, 480, true},
        SizingCase{"FractionalDensityNeverOversized", 800, 600, 1.25, 4096, 16384, false, 800, 600, true},
        SizingCase{"UnreportedMemoryOversizesASmallWindow", 800, 600, 1.0, 0, 16384, true, 1600, 1200, true},
        // Twice the size pays only while the doubled frame has at most the
        // pixels of a 1920 x 1080 one, whatever the memory.
        SizingCase{"LargestOversizedWindow", 960, 540, 1.0, 0, 16384, true, 1920, 1080, true},
        SizingCase{"OneRowMoreIsDrawnAsItIs", 960, 541, 1.0, 0, 16384, false, 960, 541, true},
        SizingCase{"FullHDDrawnAsItIs", 1920, 1080, 1.0, 4096, 16384, false, 1920, 1080, true},
        SizingCase{"LargeWindowDrawnAsItIs", 4000, 3000, 1.0, 0, 16384, false, 4000, 3000, true},
        SizingCase{"OversizedPastThe3DLimit", 1100, 400, 1.0, 0, 2048, true, 2200, 800, false},
        SizingCase{"OversizedWithinThe3DLimit", 800, 600, 1.0, 0, 2048, true, 1600, 1200, true},
        SizingCase{"ExactlyThe3DLimitIsTooLarge", 2048, 10, 2.0, 0, 2048, false, 2048, 10, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
