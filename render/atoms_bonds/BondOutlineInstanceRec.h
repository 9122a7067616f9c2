#pragma once

#include <cstddef>
#include <cstdint>

// One outline or ring line of a plain bond cylinder: 168 bytes, packed. The
// builder copies the geometry of its bond record (the rotation too, 3x3 as
// the bond record holds it) and zeroes the five captured fields, which the
// 4.1 transform-feedback capture writes every frame.
struct BondOutlineInstanceRec {
    float endA[3];           //   0
    float endB[3];           //  12
    float sphereRadii[2];    //  24
    float ellipsoidRadii[2]; //  32
    int32_t selected;        //  40
    float bondOffset;        //  44
    float segmentCentre;     //  48
    float offsetAxis[3];     //  52
    float segmentLength;     //  64
    float radius;            //  68
    float thickness;         //  72 radius factor of the outlined cylinder
    float ringCount;         //  76
    float rotation[9];       //  80 3x3 column-major
    float outlineOffset[2];  // 116 (1, 0) on the silhouette; striations elsewhere
    float tfLocation[3];     // 124 captured: view position of the outlined line's centre (beside the axis
                             //     for a line of a multiple bond), from the plot centre
    float tfAlpha[2];        // 136 captured: faded opacity at A and B
    float tfStyle[2];        // 144 captured: 1 when the line does not show, else 0
    float tfBondDir[3];      // 152 captured: unit view direction from A to B
    float tfBondLength;      // 164 captured: view length of the piece
};

static_assert(sizeof(BondOutlineInstanceRec) == 168, "bond outline record size");
static_assert(offsetof(BondOutlineInstanceRec, endB) == 12);
static_assert(offsetof(BondOutlineInstanceRec, sphereRadii) == 24);
static_assert(offsetof(BondOutlineInstanceRec, ellipsoidRadii) == 32);
static_assert(offsetof(BondOutlineInstanceRec, selected) == 40);
static_assert(offsetof(BondOutlineInstanceRec, bondOffset) == 44);
static_assert(offsetof(BondOutlineInstanceRec, segmentCentre) == 48);
static_assert(offsetof(BondOutlineInstanceRec, offsetAxis) == 52);
static_assert(offsetof(BondOutlineInstanceRec, segmentLength) == 64);
static_assert(offsetof(BondOutlineInstanceRec, radius) == 68);
static_assert(offsetof(BondOutlineInstanceRec, thickness) == 72);
static_assert(offsetof(BondOutlineInstanceRec, ringCount) == 76);
static_assert(offsetof(BondOutlineInstanceRec, rotation) == 80);
static_assert(offsetof(BondOutlineInstanceRec, outlineOffset) == 116);
static_assert(offsetof(BondOutlineInstanceRec, tfLocation) == 124);
static_assert(offsetof(BondOutlineInstanceRec, tfAlpha) == 136);
static_assert(offsetof(BondOutlineInstanceRec, tfStyle) == 144);
static_assert(offsetof(BondOutlineInstanceRec, tfBondDir) == 152);
static_assert(offsetof(BondOutlineInstanceRec, tfBondLength) == 164);
