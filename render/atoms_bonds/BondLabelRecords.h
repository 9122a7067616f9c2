#pragma once

#include <array>
#include <vector>

// The per-label arrays of the bond distance labels, one entry per label in
// card order, as the five label buffers hold them.
struct BondLabelRecords {
    // (left, top, right, bottom) of the label's image in the atlas texture.
    std::vector<std::array<float, 4>> texCoords;
    // The two atoms' stored coordinates ((0, 0, 0) for a missing atom).
    std::vector<std::array<float, 3>> atomOnePositions;
    std::vector<std::array<float, 3>> atomTwoPositions;
    // Radius at the first and at the second atom; 0 where the atom is not shown.
    std::vector<std::array<float, 2>> radii;
    // The bond's radius times its style's factor.
    std::vector<float> bondRadii;

    std::size_t size() const { return bondRadii.size(); }
    void reserve(std::size_t count)
    {
        texCoords.reserve(count);
        atomOnePositions.reserve(count);
        atomTwoPositions.reserve(count);
        radii.reserve(count);
        bondRadii.reserve(count);
    }
};
