#pragma once

#include <cstddef>
#include <cstdint>

// One atom vector (arrow) as the GPU reads it: 124 bytes, packed. The
// builder fills bytes 0 to 103; the 4.1 transform-feedback capture writes
// vectorOrigin, depthAlpha and depthStyle.
struct AtomVectorInstanceRec {
    float position[3];     //   0 start point, fractional
    float rotation[16];    //  12 four groups of four floats (attributes 5 to 8)
    float length;          //  76
    float lengthPad;       //  80 second component of the length attribute
    float color[3];        //  84
    float styleFactor;     //  96
    int32_t selected;      // 100
    float vectorOrigin[3]; // 104 captured "tfLocation"
    float depthAlpha;      // 116 captured "tfAlpha"
    int32_t depthStyle;    // 120 captured "tfStyle"
};

static_assert(sizeof(AtomVectorInstanceRec) == 124, "atom vector record size");
static_assert(offsetof(AtomVectorInstanceRec, rotation) == 12);
static_assert(offsetof(AtomVectorInstanceRec, length) == 76);
static_assert(offsetof(AtomVectorInstanceRec, lengthPad) == 80);
static_assert(offsetof(AtomVectorInstanceRec, color) == 84);
static_assert(offsetof(AtomVectorInstanceRec, styleFactor) == 96);
static_assert(offsetof(AtomVectorInstanceRec, selected) == 100);
static_assert(offsetof(AtomVectorInstanceRec, vectorOrigin) == 104);
static_assert(offsetof(AtomVectorInstanceRec, depthAlpha) == 116);
static_assert(offsetof(AtomVectorInstanceRec, depthStyle) == 120);
