// How far a picture of bonds drawn with less detail strays from the picture
// at full detail: its pixels off the background (drawn), those more than 24
// levels off in any channel (differing), and the largest difference.
#pragma once

#include "../scene/CellPlanesGridTestScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

struct BondDetailDifference {
    int drawn = 0;
    int differing = 0;
    int largest = 0;
};

inline BondDetailDifference bondDetailDifference(const std::vector<cell_planes_grid_test::Rgba> &one,
                                                 const std::vector<cell_planes_grid_test::Rgba> &two)
{
    using cell_planes_grid_test::Scene;
    const cell_planes_grid_test::Rgba background{int(std::lround(Scene::background.red * 255)),
                                                 int(std::lround(Scene::background.green * 255)),
                                                 int(std::lround(Scene::background.blue * 255)), 255};
    BondDetailDifference difference;
    for (std::size_t i = 0; i < one.size() && i < two.size(); ++i) {
        int largest = 0;
        int fromBackground = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(one[i][c] - two[i][c]));
            fromBackground = std::max(fromBackground, std::abs(one[i][c] - background[c]));
        }
        difference.drawn += fromBackground > 12 ? 1 : 0;
        difference.differing += largest > 24 ? 1 : 0;
        difference.largest = std::max(difference.largest, largest);
    }
    return difference;
}
