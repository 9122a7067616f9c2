#pragma once

#include <array>
#include <cstdint>

// The offscreen targets of one kind of drawing (the view's display, style
// previews, structure thumbnails, the tiled export): peel layers, the
// minimum-depth pair, the opaque image, the output, the background and the
// anti-aliasing target. A plain record, passed by value to the
// passes; GL names are 0 until the target is first allocated.
// The peeling programs also write a layer mask to their second output; no
// pass reads it, so the layers have no target for it and it is dropped.
struct ScreenBuffers {
    static constexpr int kPeelLayers = 9;

    std::uint32_t ABufferTexture = 0;
    std::array<std::uint32_t, kPeelLayers> ABufferTextures{};
    std::uint32_t ABufferFramebuffer = 0;
    std::uint32_t ABufferDepthTexture = 0;
    std::uint32_t ABufferDepthFramebuffer = 0;
    std::array<std::uint32_t, 2> ABufferMinDepthTexture{};
    std::array<std::uint32_t, 2> ABufferMinDepthFBO{};
    std::uint32_t IntermediateBuffer = 0;
    std::uint32_t IntermediateFramebuffer = 0;
    // The opaque image's depth texture, which the output's framebuffer shares.
    std::uint32_t IntermediateDepthRenderbuffer = 0;
    std::uint32_t OutputBuffer = 0;
    std::uint32_t OutputFramebuffer = 0;
    std::uint32_t BackgroundTexture = 0;
    std::uint32_t BackgroundFramebuffer = 0;
    std::uint32_t AABuffer = 0;
    std::uint32_t AAFramebuffer = 0;
    bool Ready = false;
    bool isPreview = false;
    bool transparentBackground = false;
    // The size every target of the set is drawn at; the peel targets follow it
    // once a frame of the set has peeled.
    std::array<std::uint32_t, 2> size{};
    // The background target's own size: the set's, or a single texel for a
    // background of one colour (every pass reads it clamped to its size).
    std::array<std::uint32_t, 2> backgroundSize{};
    // The form the peel layers take (one array texture or nine textures),
    // chosen when the set was last sized; the engine's current choice may
    // have changed since (preview sets are sized once, the display set with
    // every viewport).
    bool peelLayersInOneArray = false;

    bool holdsLayersInOneArray() const { return peelLayersInOneArray; }
    // The peel layers, their masks and depths are made by the first frame
    // that peels: a set whose frames are all opaque never holds them.
    bool holdsPeelTargets() const { return ABufferFramebuffer != 0; }
};
