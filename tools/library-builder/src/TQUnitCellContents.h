#pragma once

#include "TQChemicalFormula.h"
#include "TQCrystalInput.h"

#include <vector>

// One atom of the unit cell: the site it comes from and its fractional
// position, wrapped into [0, 1).
struct TQCellAtom {
    int site = 0;
    gemmi::Fractional fract;
    int operation = 0;  // index into TQCrystalInput::allOperations that made it
};

// The contents of one unit cell: every site of the asymmetric unit carried
// through every operation of its space group (centring included), images that
// land within a small distance of each other merged into one atom.
class TQUnitCellContents {
public:
    // Two images of a site closer than this (Angstrom) are one atom.
    static constexpr double kMergeTolerance = 0.01;

    static TQUnitCellContents expand(const TQCrystalInput &input, double mergeTolerance = kMergeTolerance);

    // Wraps a coordinate into [0, 1); values within 1e-5 of 0 or 1 become 0.
    static double wrapped(double coordinate);
    static gemmi::Fractional wrapped(const gemmi::Fractional &fract);

    // The shortest distance (Angstrom) between two points or any of their
    // lattice translates.
    static double periodicDistance(const gemmi::UnitCell &cell, const gemmi::Fractional &first,
                                   const gemmi::Fractional &second);

    std::vector<TQCellAtom> atoms;
    std::vector<int> atomsPerSite;

    // Element amounts of the cell, each atom counted with its site's occupancy.
    TQChemicalFormula::Amounts cellFormula(const TQCrystalInput &input) const;
    // Mass of the cell's contents in atomic mass units.
    double cellMass(const TQCrystalInput &input) const;
};
