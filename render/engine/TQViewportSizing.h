#pragma once

#include <cstdint>

// How large a view's offscreen targets are for its window size. On screens
// without high pixel density a frame is drawn at twice the size and
// down-sampled, when the graphics memory can hold the targets (about 320 bytes
// a window pixel); array textures serve the peel layers while the targets fit
// the largest 3D texture.
struct TQViewportSizing {
    bool oversized = false;
    int factor = 1;
    int bufferWidth = 0;
    int bufferHeight = 0;
    bool useArrayTextures = false;

    // textureMegabytes 0: the system does not report it.
    static TQViewportSizing forWindow(std::uint32_t width, std::uint32_t height, double backingScaleFactor,
                                      int textureMegabytes, double oversizeAmount, int maximum3DTextureSize);
};
