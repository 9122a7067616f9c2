#pragma once

#include <gemmi/small.hpp>
#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <string>
#include <vector>

// One asymmetric-unit site of a crystal input.
struct TQCrystalInputSite {
    std::string label;
    std::string element;           // element symbol, charge removed
    gemmi::Fractional fract;
    double occupancy = 1.0;
    double uIso = 0.0;             // Angstrom^2, 0 when not given
    bool hasAniso = false;
    gemmi::SMat33<double> uAniso = {0, 0, 0, 0, 0, 0};  // U11 U22 U33 U12 U13 U23
    int statedMultiplicity = 0;    // sites per cell as the source lists them
    std::string wyckoff;
};

// A distance that the source publishes between two sites (any images).
struct TQCrystalInputDistance {
    std::string label1;
    std::string label2;
    double distance = 0.0;
};

// A crystal structure as written in one of the library's CIF inputs: the
// published cell, space group, asymmetric unit and the figures of the source
// (formula, Z, cell volume, density) that the expanded cell must reproduce.
class TQCrystalInput {
public:
    // Reads a CIF file with one data block; throws std::runtime_error naming
    // the first item that is missing or wrong.
    static TQCrystalInput readFile(const std::string &path);
    static TQCrystalInput readText(const std::string &text, const std::string &sourceName);

    std::string name;              // common or mineral name
    std::string reference;         // "Authors (year). Journal volume, pages."
    std::string formulaSum;
    double formulaUnitsZ = 0.0;
    gemmi::UnitCell cell;
    std::string spaceGroupSymbol;  // Hermann-Mauguin symbol as written
    int spaceGroupNumber = 0;      // International Tables number as written
    std::string coordinateSystemCode;
    const gemmi::SpaceGroup *spaceGroup = nullptr;  // the setting the symbol, number and code name
    double statedVolume = 0.0;
    double statedDensity = 0.0;
    std::vector<TQCrystalInputSite> sites;
    std::vector<TQCrystalInputDistance> distances;

    // Every operation of the space group: the symmetry operations combined
    // with every centring translation.
    std::vector<gemmi::Op> allOperations() const;
    int siteIndexWithLabel(const std::string &label) const;
};
