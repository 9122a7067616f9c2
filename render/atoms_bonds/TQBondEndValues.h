#pragma once

#include <cstdint>

// How the atom at a bond end stands towards its thermal ellipsoid: none (no
// site, or a site without one), drawn as a sphere of the structure's radius,
// or drawn with its axes.
enum class TQBondEndEllipsoid : uint8_t { None, Sphere, Axes };

// What a bond's records take from the atom at one end, read from the atom
// once however many bonds it ends. Single precision where the record stores
// single precision; the reference-frame height stays double, since it orders
// the two ends.
struct TQBondEndValues {
    float frac[3];
    float position[3];
    double positionZ;
    float color[3];
    // 0 for an end that is not shown.
    float sphereRadius;
    TQBondEndEllipsoid ellipsoid;
    bool shown;
};
