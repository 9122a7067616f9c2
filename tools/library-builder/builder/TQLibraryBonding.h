#pragma once

#include "TQLibraryStructure.h"

#include "structure/TQStructureArrays.h"

#include <vector>

class TQStructure;

// The bridge between a library structure's records and the program's own
// bond search and polyhedron generation: the records' rules become the
// structure's bonding rules, and the bonds and polyhedra the structure makes
// become records again, atoms and rules named by their position in the
// structure's `atoms` and `bondSpecs`.
class TQLibraryBonding
{
public:
    // The rules as bonding rules of the program, in the same order.
    static TQBondSpecificationArrayRef specificationsForRules(const std::vector<TQLibraryBondRule> &rules);

    // The structure's bonds, in its order; a bond whose atom or rule the
    // structure no longer holds is a broken contract.
    static std::vector<TQLibraryBond> bondRecordsOf(const TQStructure &structure);
    // The structure's polyhedra, in its order, each face the loop of its
    // vertices as the polyhedron keeps it.
    static std::vector<TQLibraryPolyhedron> polyhedronRecordsOf(const TQStructure &structure);

    // Drops the rules that gave no bond and renumbers the bonds' rules.
    static void dropUnusedRules(TQLibraryStructure &structure);
};
