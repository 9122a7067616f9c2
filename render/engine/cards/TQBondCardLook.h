#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <cstring>

// The shown values of a bond that its card captures: style, selection, both
// colours and radius, as the bond held them (colours and radius keep every
// bit, so cards compare exactly as the bond's values do). The bonds of a
// rule mostly hold the same values: cards taken together share one look.
struct TQBondCardLook {
    ColorRec color1{};
    ColorRec color2{};
    double radius = 0.0;
    int32_t style = 0;
    bool selected = false;

    // The same values bit for bit (two looks of one bond read twice).
    bool sameBitsAs(const TQBondCardLook &other) const
    {
        return std::memcmp(&color1, &other.color1, sizeof color1) == 0 &&
               std::memcmp(&color2, &other.color2, sizeof color2) == 0 &&
               std::memcmp(&radius, &other.radius, sizeof radius) == 0 && style == other.style &&
               selected == other.selected;
    }
};
