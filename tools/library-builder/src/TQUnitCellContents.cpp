/*
 * Builds the full cell from the sites of a crystal input and sums its formula and mass. Each site
 * goes through all operations; every image is wrapped into the cell and kept only if no earlier
 * image of the same site lies there. The atoms refer to their sites by index, so cellFormula and
 * cellMass need the same input that expand was given.
 */
#include "TQUnitCellContents.h"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cmath>

double TQUnitCellContents::wrapped(double coordinate)
{
    // floor also brings negative values into the cell: -0.25 becomes 0.75. Snapping sends 0.999999
    // to 0, and likewise a tiny negative value whose difference rounds to exactly 1, which would
    // break the half-open range.
    double value = coordinate - std::floor(coordinate);
    if (value < 1e-5 || value > 1.0 - 1e-5)
        value = 0.0;
    return value;
}

gemmi::Fractional TQUnitCellContents::wrapped(const gemmi::Fractional &fract)
{
    return gemmi::Fractional(wrapped(fract.x), wrapped(fract.y), wrapped(fract.z));
}

double TQUnitCellContents::periodicDistance(const gemmi::UnitCell &cell, const gemmi::Fractional &first,
                                            const gemmi::Fractional &second)
{
    gemmi::Fractional difference = second - first;
    // Takes each difference to its nearest whole translate: from 0.05 to 0.95 is 0.9, which
    // becomes -0.1.
    difference.x -= std::round(difference.x);
    difference.y -= std::round(difference.y);
    difference.z -= std::round(difference.z);
    // In an oblique cell the nearest translate may lie one cell further on.
    double shortest = INFINITY;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const gemmi::Fractional shifted(difference.x + i, difference.y + j, difference.z + k);
                shortest = std::min(shortest, cell.orthogonalize_difference(shifted).length());
            }
    return shortest;
}

TQUnitCellContents TQUnitCellContents::expand(const TQCrystalInput &input, double mergeTolerance)
{
    TQUnitCellContents contents;
    const std::vector<gemmi::Op> operations = input.allOperations();
    contents.atomsPerSite.assign(input.sites.size(), 0);
    for (size_t siteIndex = 0; siteIndex < input.sites.size(); ++siteIndex) {
        const gemmi::Fractional &origin = input.sites[siteIndex].fract;
        const size_t firstOfSite = contents.atoms.size();
        for (size_t opIndex = 0; opIndex < operations.size(); ++opIndex) {
            const gemmi::Op &op = operations[opIndex];
            const std::array<double, 3> image = op.apply_to_xyz({origin.x, origin.y, origin.z});
            const gemmi::Fractional position = wrapped(gemmi::Fractional(image[0], image[1], image[2]));
            // Only images of the same site are compared, starting at firstOfSite. Two sites that
            // share a position, as in mixed occupancy, therefore keep their own atoms. Of merged
            // images the first stays, with its position and operation unchanged.
            const bool known = std::any_of(contents.atoms.begin() + static_cast<long>(firstOfSite), contents.atoms.end(),
                                           [&](const TQCellAtom &atom) {
                                               return periodicDistance(input.cell, atom.fract, position) < mergeTolerance;
                                           });
            if (!known)
                contents.atoms.push_back({static_cast<int>(siteIndex), position, static_cast<int>(opIndex)});
        }
        contents.atomsPerSite[siteIndex] = static_cast<int>(contents.atoms.size() - firstOfSite);
    }
    return contents;
}

TQChemicalFormula::Amounts TQUnitCellContents::cellFormula(const TQCrystalInput &input) const
{
    TQChemicalFormula::Amounts amounts;
    for (const TQCellAtom &atom : atoms) {
        const TQCrystalInputSite &site = input.sites[static_cast<size_t>(atom.site)];
        // Four atoms of a half-occupied site add 2, not 4.
        amounts[site.element] += site.occupancy;
    }
    return amounts;
}

double TQUnitCellContents::cellMass(const TQCrystalInput &input) const
{
    double mass = 0.0;
    for (const TQCellAtom &atom : atoms) {
        const TQCrystalInputSite &site = input.sites[static_cast<size_t>(atom.site)];
        mass += site.occupancy * gemmi::Element(site.element).weight();
    }
    return mass;
}
