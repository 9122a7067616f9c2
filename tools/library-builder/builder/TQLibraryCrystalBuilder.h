#pragma once

#include "TQCrystalInput.h"
#include "TQLibraryAppearance.h"
#include "TQLibraryStructure.h"

// Turns a crystal input into a library structure: the sites with their
// multiplicities and coordination numbers, the cell's operators (centring
// included), bonding rules from the source's distances and the first shells
// of the cell's atoms, displacement
// ellipsoids and the view orientation. The program's crystal does the rest:
// its zeroth cell gives the atoms of the displayed range (one cell with the
// images on its far faces, edges and corners, and the atoms that complete the
// shells of its non-ligands, see TQLibraryLigands), its bond search the bonds,
// its polyhedron generation the polyhedra, and its cell the volume and density.
class TQLibraryCrystalBuilder
{
public:
    // The factor of a bonding rule's maximum over the longest published
    // distance (or the shortest distance found when none is published).
    static constexpr double kPublishedDistanceMargin = 1.08;
    static constexpr double kNearestDistanceMargin = 1.15;
    // A non-ligand without published distances bonds to a second kind of
    // ligand only when that ligand lies within this factor of its nearest ligand.
    static constexpr double kSecondLigandShellFactor = 1.25;

    // The displayed range is cellsPerEdge cells along each axis from the origin.
    static TQLibraryStructure structureFromInput(const TQCrystalInput &input, const TQLibraryAppearance &appearance,
                                                 int cellsPerEdge = 1);

    // Orientation matrix of a cell: looking down c, turned 20 degrees about
    // the view axis and tipped 70 degrees back, so that c points up the
    // screen and all three edges show.
    static MatrixRec orientationForCell(const TQLibraryCell &cell);
};
