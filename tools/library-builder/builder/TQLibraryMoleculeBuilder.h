#pragma once

#include "TQLibraryAppearance.h"
#include "TQLibraryStructure.h"
#include "TQMoleculeInput.h"

// Turns a molecule input into a library structure: atoms in Cartesian
// coordinates centred on the molecule, a bonding rule for every pair of its
// elements (covalent radii, H-H excluded) and the bonds the program's own
// search finds with them.
class TQLibraryMoleculeBuilder
{
public:
    // The factor of a rule's maximum over the sum of the covalent radii.
    static constexpr double kCovalentMargin = 1.15;

    static TQLibraryStructure structureFromInput(const TQMoleculeInput &input, const TQLibraryAppearance &appearance);
};
