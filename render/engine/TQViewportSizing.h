#pragma once

#include <cstdint>

// How large a view's offscreen targets are for its window size. On screens
// without high pixel density a small window's frame is drawn at twice the
// size and down-sampled, when the graphics memory can hold the targets (about
// 320 bytes a window pixel); array textures serve the peel layers while the
// targets fit the largest 3D texture.
//
// Drawing at twice the size smooths the edges but draws four times the pixels
// and holds four times the target memory (a software renderer pays both in
// full: twice the frame time and more). A window is drawn so only while the
// doubled frame has no more pixels than a 1920 x 1080 frame drawn as it is;
// a larger window's own pixels are fine enough that the doubled frame does not
// pay for its time and memory.
struct TQViewportSizing {
    static constexpr std::uint64_t kLargestOversizedWindowPixels = 1920 * 1080 / 4;

    bool oversized = false;
    int factor = 1;
    int bufferWidth = 0;
    int bufferHeight = 0;
    bool useArrayTextures = false;

    // textureMegabytes 0: the system does not report it.
    static TQViewportSizing forWindow(std::uint32_t width, std::uint32_t height, double backingScaleFactor,
                                      int textureMegabytes, double oversizeAmount, int maximum3DTextureSize);
};
