#pragma once

#include "foundation/GLMatrix4.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// The values the background program is given for one fill: the colours, the
// flags naming the gradient style and picture layout, the gradient frame and
// the picture's texture and placement. Equal values draw equal pixels.
struct TQBackgroundUniforms {
    std::array<float, 4> colorOne{};
    std::array<float, 4> colorTwo{};
    int flags = 0;
    std::array<float, 2> screenSize{};
    bool hasGradient = false;
    GLMatrix4 gradientMatrix{};
    float gradientCos = 0.0f;
    float gradientSin = 0.0f;
    bool hasPicture = false;
    std::uint32_t pictureTexture = 0;
    // The picture's bytes: a texture name can be reused for another picture.
    QByteArray pictureData;
    std::array<float, 2> pictureOffset{};
    bool hasPictureScale = false;
    std::array<float, 2> pictureScale{};

    bool operator==(const TQBackgroundUniforms &other) const;
};

// What one background pass left in its target: the clear, then the program
// (when the clear alone is not the background) over the viewport. A pass
// whose fill equals the one the target still holds would write the same
// bytes again.
struct TQBackgroundFill {
    std::uint32_t framebuffer = 0;
    std::array<std::uint32_t, 2> targetSize{};
    std::array<int, 4> viewport{};
    std::array<float, 4> clearColour{};
    std::optional<TQBackgroundUniforms> program;

    bool operator==(const TQBackgroundFill &other) const = default;
};
