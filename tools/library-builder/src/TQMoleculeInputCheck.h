#pragma once

#include "TQInputCheckResult.h"
#include "TQMoleculeInput.h"

// Checks a molecule input: its atoms make the stated formula, no two atoms
// are closer than 0.6 Angstrom, and every hydrogen sits within bonding
// distance (1.25 Angstrom) of another atom.
class TQMoleculeInputCheck {
public:
    static constexpr double kShortestContact = 0.6;
    static constexpr double kLongestHydrogenBond = 1.25;

    static TQInputCheckResult checkFile(const std::string &path, const std::string &displayPath);
    static TQInputCheckResult check(const TQMoleculeInput &input, const std::string &displayPath);
};
