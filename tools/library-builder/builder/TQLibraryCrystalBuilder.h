#pragma once

#include "TQCrystalInput.h"
#include "TQLibraryAppearance.h"
#include "TQLibraryStructure.h"

// Turns a crystal input into a library structure: the sites with their
// multiplicities and coordination numbers, the cell's operators (centring
// included), the atoms of the displayed range (one cell with the images on
// its far faces, edges and corners), bonding rules from the source's
// distances, bonds, coordination polyhedra, displacement ellipsoids, the
// cell's volume and density and the view orientation.
class TQLibraryCrystalBuilder
{
public:
    // The factor of a bonding rule's maximum over the longest published
    // distance (or the shortest distance found when none is published).
    static constexpr double kPublishedDistanceMargin = 1.08;
    static constexpr double kNearestDistanceMargin = 1.15;
    // A cation without published distances bonds to a second kind of anion
    // only when that anion lies within this factor of its nearest anion.
    static constexpr double kSecondAnionShellFactor = 1.25;
    // Images within this (cell fraction) of a face are repeated on the opposite face.
    static constexpr double kFaceTolerance = 1e-4;

    static TQLibraryStructure structureFromInput(const TQCrystalInput &input, const TQLibraryAppearance &appearance);

    // Orientation matrix of a cell: looking down c, turned 20 degrees about
    // the view axis and tipped 70 degrees back, so that c points up the
    // screen and all three edges show.
    static MatrixRec orientationForCell(const TQLibraryCell &cell);
};
