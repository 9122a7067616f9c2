#pragma once

#include "TQCrystalInput.h"
#include "TQInputCheckResult.h"
#include "TQUnitCellContents.h"

// Checks a crystal input against its own published figures: the cell volume
// and density within 0.3 %, the cell contents against Z times the formula, each
// site's multiplicity against the one the source lists, no atom doubled at a
// cell boundary or overlapping another site, published distances present,
// and displacement tensors that are positive definite and obey their site
// symmetry.
class TQCrystalInputCheck {
public:
    static constexpr double kRelativeTolerance = 0.003;
    // Atoms of different sites closer than this (Angstrom) must share the
    // position as a disordered or mixed site.
    static constexpr double kShortestContact = 0.5;
    static constexpr double kDistanceTolerance = 0.01;

    static TQInputCheckResult checkFile(const std::string &path, const std::string &displayPath);
    static TQInputCheckResult check(const TQCrystalInput &input, const std::string &displayPath);

    static double density(double cellMass, double volume);  // g/cm^3 from u and Angstrom^3

    // Distances (Angstrom) from a site to every atom within `reach`, nearest
    // first, each with the label of the neighbour's site.
    static std::vector<std::pair<double, std::string>> neighbours(const TQCrystalInput &input, const TQUnitCellContents &contents,
                                                                  int site, double reach);
};
