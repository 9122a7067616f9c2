/*
 * Decides from the window, screen and memory figures whether to oversize, then derives the buffer
 * sizes and the texture kind from that choice.
 */
#include "render/engine/TQViewportSizing.h"

TQViewportSizing TQViewportSizing::forWindow(std::uint32_t width, std::uint32_t height, double backingScaleFactor,
                                             int textureMegabytes, double oversizeAmount, int maximum3DTextureSize)
{
    // The product stays 32-bit unsigned, as the memory estimate always was.
    const std::uint32_t pixels = width * height;
    // The factor is 320 / 1048576: a 960 x 540 window gives 158 after truncation, so 159 reported
    // megabytes are enough and 158 are not.
    const auto estimateMegabytes = static_cast<long long>(double(pixels) * 0.00030517578125);

    TQViewportSizing sizing;
    // Widened to 64 bits, so a huge window cannot wrap round to a small count.
    sizing.oversized = backingScaleFactor <= 1.0 && std::uint64_t(width) * height <= kLargestOversizedWindowPixels &&
                       (textureMegabytes == 0 || static_cast<long long>(textureMegabytes) > estimateMegabytes);
    sizing.factor = sizing.oversized ? static_cast<int>(oversizeAmount) : 1;
    sizing.bufferWidth = sizing.factor * static_cast<int>(width);
    sizing.bufferHeight = sizing.factor * static_cast<int>(height);
    sizing.useArrayTextures = sizing.bufferWidth < maximum3DTextureSize && sizing.bufferHeight < maximum3DTextureSize;
    return sizing;
}
