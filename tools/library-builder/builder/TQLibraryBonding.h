#pragma once

#include "TQLibraryStructure.h"

#include <vector>

// Bonds of a library structure from its bonding rules: every pair of atoms
// whose elements a rule names and whose distance lies in the rule's window
// (both bounds included), each pair once, in atom order.
//
// This is the builder's own small search over the few thousand atoms of a
// library document; the program's bond search works on a structure object
// and applies the same window.
class TQLibraryBonding
{
public:
    // positions: Cartesian (Angstrom) coordinates of the atoms, in atom order.
    static std::vector<TQLibraryBond> bondsForRules(const std::vector<TQLibraryAtom> &atoms,
                                                    const std::vector<VectorRec> &positions,
                                                    const std::vector<TQLibraryBondRule> &rules);

    // Whether a rule joins the two symbols, in either order.
    static bool ruleJoins(const TQLibraryBondRule &rule, const QString &first, const QString &second);

    // Drops the rules that gave no bond and renumbers the bonds' rules.
    static void dropUnusedRules(TQLibraryStructure &structure);

    // The atoms bonded to an atom by primary bonds, in bond order.
    static std::vector<int> primaryNeighbours(int atom, const std::vector<TQLibraryBond> &bonds,
                                              const std::vector<TQLibraryBondRule> &rules);
};
