#pragma once

#include <cstddef>
#include <cstdint>

// One instanced atom, pie-chart atom, ellipsoid or elbow joint as the GPU
// reads it: 164 bytes, packed, read through vertex attributes at the offsets
// below by every atom program of both paths. The CPU builders fill bytes 0 to
// 111 and depthStyle; on the 4.1 path the transform-feedback capture writes
// depthAlpha, atomOrigin, depthStyle and viewAxes every frame.
struct AtomInstanceRec {
    float position[3];        //   0 fractional coordinates
    float axes[9];            //  12 three axis end points, fractional
    float atomColor[4];       //  48 red, green, blue, alpha
    float atomRadius;         //  64
    float zScale;             //  68 +1 right-handed axes, -1 left-handed
    int32_t sphereStyle;      //  72
    int32_t ellipsoidTransparency; // 76 1 translucent ellipsoid style, else 2
    int32_t ellipsoidStyle;   //  80
    int32_t polyStyle;        //  84 of the atom's site, 0 without one
    int32_t selected;         //  88
    float atomLabelCoords[4]; //  92 top-left s, t, bottom-right s, t
    float depthAlpha;         // 108 captured "tfAlpha"
    float atomOrigin[3];      // 112 captured "tfLocation"
    int32_t depthStyle;       // 124 captured "tfStyle"
    float viewAxes[9];        // 128 captured "tfAxes"
};

static_assert(sizeof(AtomInstanceRec) == 164, "atom record size");
static_assert(offsetof(AtomInstanceRec, axes) == 12);
static_assert(offsetof(AtomInstanceRec, atomColor) == 48);
static_assert(offsetof(AtomInstanceRec, atomRadius) == 64);
static_assert(offsetof(AtomInstanceRec, zScale) == 68);
static_assert(offsetof(AtomInstanceRec, sphereStyle) == 72);
static_assert(offsetof(AtomInstanceRec, ellipsoidTransparency) == 76);
static_assert(offsetof(AtomInstanceRec, ellipsoidStyle) == 80);
static_assert(offsetof(AtomInstanceRec, polyStyle) == 84);
static_assert(offsetof(AtomInstanceRec, selected) == 88);
static_assert(offsetof(AtomInstanceRec, atomLabelCoords) == 92);
static_assert(offsetof(AtomInstanceRec, depthAlpha) == 108);
static_assert(offsetof(AtomInstanceRec, atomOrigin) == 112);
static_assert(offsetof(AtomInstanceRec, depthStyle) == 124);
static_assert(offsetof(AtomInstanceRec, viewAxes) == 128);
