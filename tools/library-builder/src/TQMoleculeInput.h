#pragma once

#include <gemmi/math.hpp>

#include <string>
#include <vector>

struct TQMoleculeInputAtom {
    std::string element;
    gemmi::Vec3 position;  // Cartesian, Angstrom
};

// A molecule as written in one of the library's XYZ inputs: the atom count,
// a line of key="value" fields (name, formula, reference), then one line per
// atom with its element symbol and Cartesian coordinates in Angstrom.
class TQMoleculeInput {
public:
    // Throws std::runtime_error naming what is missing or malformed.
    static TQMoleculeInput readFile(const std::string &path);
    static TQMoleculeInput readText(const std::string &text);

    std::string name;
    std::string formula;
    std::string reference;
    std::vector<TQMoleculeInputAtom> atoms;
};
