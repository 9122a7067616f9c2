#pragma once

#include "TQLibraryStructure.h"

// An electron-density-like grid of a crystal: at every grid point of the cell
// the sum over the atoms of the cell and their neighbouring images of
// Z exp(-r^2 / 2 s^2) / (2 pi s^2)^(3/2), with s the spread below: each atom
// contributes its atomic number of "electrons" (a site's occupants in their
// shares). The atoms of the cell are the crystal's displayed atoms inside
// [0, 1)^3.
class TQLibraryDensityGrid
{
public:
    static constexpr double kSpread = 0.4;  // Angstrom

    // pointsPerEdge points along each cell edge, at i / pointsPerEdge: the
    // dataset's box is the cell (0, 0, 0)-(1, 1, 1), which the program takes
    // as one period of a repeating grid, so the far faces are the near ones
    // of the next cell and are not sampled twice.
    static TQLibraryDataset densityDataset(const TQLibraryStructure &crystal, int pointsPerEdge);
};
