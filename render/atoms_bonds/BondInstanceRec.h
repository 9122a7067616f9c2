#pragma once

#include <cstddef>
#include <cstdint>

// One instanced bond cylinder, line or cylinder piece as the GPU reads it:
// 168 bytes, packed. The CPU builder fills bytes 0 to 135 and stores the
// neutral tfAlpha (1, 1) and tfStyle (100, 100); on the 4.1 path the
// transform-feedback capture rewrites the last four fields every frame.
// The rotation is only the turning part: every program reads it as a mat3,
// so the 4x4 form's constant last row and column are not stored.
struct BondInstanceRec {
    float endA[3];           //   0 fractional coordinates of end atom A
    float endB[3];           //  12 of end atom B
    float color1[3];         //  24
    float color2[3];         //  36
    float sphereRadii[2];    //  48 at A, at B; 0 for an end not shown
    float ellipsoidRadii[2]; //  56 towards the other end
    int32_t style;           //  64
    int32_t selected;        //  68 0 or 1
    float bondOffset;        //  72 side offset of a multiple bond's line: 0, +1, -1
    float segmentCentre;     //  76 fraction of the bond; 0.5 whole
    float rotation[9];       //  80 3x3 column-major, turns the prefab's +y onto A -> B
    float offsetAxis[3];     // 116 unit offset direction of multiple bonds, else 0
    float segmentLength;     // 128 fraction of the bond; 1 whole
    float radius;            // 132
    float tfLocation[3];     // 136 captured: view position of the piece's centre on the axis, from the plot centre
    float tfLength;          // 148 captured: view length of the piece between the atoms' spheres
    float tfAlpha[2];        // 152 captured: faded opacity at A and B; transparent when the smaller is below 1
    float tfStyle[2];        // 160 captured: 1 when nothing of the bond shows between its atoms, else 0
};

static_assert(sizeof(BondInstanceRec) == 168, "bond record size");
static_assert(offsetof(BondInstanceRec, endB) == 12);
static_assert(offsetof(BondInstanceRec, color1) == 24);
static_assert(offsetof(BondInstanceRec, color2) == 36);
static_assert(offsetof(BondInstanceRec, sphereRadii) == 48);
static_assert(offsetof(BondInstanceRec, ellipsoidRadii) == 56);
static_assert(offsetof(BondInstanceRec, style) == 64);
static_assert(offsetof(BondInstanceRec, selected) == 68);
static_assert(offsetof(BondInstanceRec, bondOffset) == 72);
static_assert(offsetof(BondInstanceRec, segmentCentre) == 76);
static_assert(offsetof(BondInstanceRec, rotation) == 80);
static_assert(offsetof(BondInstanceRec, offsetAxis) == 116);
static_assert(offsetof(BondInstanceRec, segmentLength) == 128);
static_assert(offsetof(BondInstanceRec, radius) == 132);
static_assert(offsetof(BondInstanceRec, tfLocation) == 136);
static_assert(offsetof(BondInstanceRec, tfLength) == 148);
static_assert(offsetof(BondInstanceRec, tfAlpha) == 152);
static_assert(offsetof(BondInstanceRec, tfStyle) == 160);
