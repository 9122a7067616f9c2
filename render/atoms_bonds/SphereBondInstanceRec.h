#pragma once

#include <cstddef>
#include <cstdint>

// One sphere of a dotted bond: 52 bytes, packed. The builder stores tfAlpha
// 1 and tfStyle 0; the 4.1 transform-feedback capture writes tfAlpha,
// tfStyle and tfLocation every frame.
struct SphereBondInstanceRec {
    float centre[3];     //  0 reference frame, Angstrom
    float color[3];      // 12 the bond's first colour
    int32_t style;       // 24 14, 21, 23 or 30
    int32_t selected;    // 28
    float tfAlpha;       // 32 captured: faded opacity
    int32_t tfStyle;     // 36 captured; above 99 hides the sphere
    float tfLocation[3]; // 40 captured: view position from the plot centre
};

static_assert(sizeof(SphereBondInstanceRec) == 52, "dotted-bond sphere record size");
static_assert(offsetof(SphereBondInstanceRec, color) == 12);
static_assert(offsetof(SphereBondInstanceRec, style) == 24);
static_assert(offsetof(SphereBondInstanceRec, selected) == 28);
static_assert(offsetof(SphereBondInstanceRec, tfAlpha) == 32);
static_assert(offsetof(SphereBondInstanceRec, tfStyle) == 36);
static_assert(offsetof(SphereBondInstanceRec, tfLocation) == 40);
