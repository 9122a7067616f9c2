#pragma once

#include <cstddef>
#include <cstdint>

// One atom label as the GPU reads it: 64 bytes, packed. The builder fills
// bytes 0 to 43 and labelOrigin; the 4.1 transform-feedback capture writes
// depthAlpha, labelOrigin and depthStyle.
struct AtomLabelInstanceRec {
    float position[3];       //  0 fractional coordinates
    float atomRadius;        // 12
    float labelCoords[4];    // 16 top-left s, t, bottom-right s, t
    float labelDirection[2]; // 32
    float labelOffset;       // 40 distance from the atom centre
    float depthAlpha;        // 44 captured "tfAlpha"
    float labelOrigin[3];    // 48 captured "tfLocation"
    int32_t depthStyle;      // 60 captured "tfStyle"
};

static_assert(sizeof(AtomLabelInstanceRec) == 64, "atom label record size");
static_assert(offsetof(AtomLabelInstanceRec, atomRadius) == 12);
static_assert(offsetof(AtomLabelInstanceRec, labelCoords) == 16);
static_assert(offsetof(AtomLabelInstanceRec, labelDirection) == 32);
static_assert(offsetof(AtomLabelInstanceRec, labelOffset) == 40);
static_assert(offsetof(AtomLabelInstanceRec, depthAlpha) == 44);
static_assert(offsetof(AtomLabelInstanceRec, labelOrigin) == 48);
static_assert(offsetof(AtomLabelInstanceRec, depthStyle) == 60);
