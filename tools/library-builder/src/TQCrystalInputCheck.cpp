/*
 * Expands a crystal input to its full unit cell and compares the result with the figures the
 * source published. check is the centre: it records the computed figures, then lets each test
 * append its findings to one TQInputCheckResult, so a single run can report several problems.
 * checkFile puts reading in front and turns exceptions into a problem. Tests that need atoms share
 * one TQUnitCellContents, whose atoms refer back to the input by site index, so input and contents
 * must belong together. Distances over lattice translations go through forEachDistance, which
 * neighbours uses as well.
 */
#include "TQCrystalInputCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// 1 u / 1 Angstrom^3 in g/cm^3 (CODATA 2018 atomic mass constant).
constexpr double kGramsPerCm3FromUPerA3 = 1.66053906660;

// Accepts up to three doubles for one format. Arguments the format does not use are ignored by
// snprintf, so the defaults do no harm, and text beyond 255 characters is cut off.
std::string formatted(const char *format, double first, double second = 0.0, double third = 0.0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, first, second, third);
    return text;
}

// The tolerance scales with the reference, not with the value: 0.003 around 1000 accepts 997 to
// 1003. A NaN on either side gives false and so ends up as a reported problem.
bool withinRelative(double value, double reference, double tolerance)
{
    return std::fabs(value - reference) <= tolerance * std::fabs(reference);
}

// atomsPerSite runs parallel to input.sites, so both use the same index. A missing multiplicity is
// a problem of its own, because there is nothing to compare the expansion with.
void checkMultiplicities(const TQCrystalInput &input, const TQUnitCellContents &contents, TQInputCheckResult &result)
{
    for (size_t i = 0; i < input.sites.size(); ++i) {
        const TQCrystalInputSite &site = input.sites[i];
        if (site.statedMultiplicity == 0)
            result.problems.push_back("site " + site.label + " lists no _atom_site_symmetry_multiplicity");
        else if (site.statedMultiplicity != contents.atomsPerSite[i])
            result.problems.push_back("site " + site.label + " gives " + std::to_string(contents.atomsPerSite[i]) +
                                      " atoms in the cell, its source lists " + std::to_string(site.statedMultiplicity));
    }
}

// A shift range that reaches every lattice translate within `reach` Angstrom.
std::array<int, 3> shiftRange(const gemmi::UnitCell &cell, double reach)
{
    // The reciprocal length a* is the inverse spacing of the lattice planes, so reach * a* is how
    // many cells the reach spans along that axis, also in oblique cells. The extra 1 allows for a
    // coordinate difference of up to one whole cell. For a cubic cell of 5 A and a reach of 3 A:
    // ceil(0.6) + 1 = 2, so shifts run from -2 to 2.
    return {static_cast<int>(std::ceil(reach * cell.ar)) + 1, static_cast<int>(std::ceil(reach * cell.br)) + 1,
            static_cast<int>(std::ceil(reach * cell.cr)) + 1};
}

template <typename Visit>
void forEachDistance(const gemmi::UnitCell &cell, const gemmi::Fractional &from, const gemmi::Fractional &to, double reach,
                     Visit visit)
{
    const std::array<int, 3> range = shiftRange(cell, reach);
    // The difference is not reduced to the nearest image; the shifts below cover the images. visit
    // runs once for each image in reach, in no order of distance, and receives 0 when both
    // positions coincide.
    const gemmi::Fractional difference = to - from;
    for (int i = -range[0]; i <= range[0]; ++i)
        for (int j = -range[1]; j <= range[1]; ++j)
            for (int k = -range[2]; k <= range[2]; ++k) {
                const double distance =
                    cell.orthogonalize_difference(gemmi::Fractional(difference.x + i, difference.y + j, difference.z + k)).length();
                if (distance <= reach)
                    visit(distance);
            }
}

void checkOverlaps(const TQCrystalInput &input, const TQUnitCellContents &contents, TQInputCheckResult &result)
{
    const auto &atoms = contents.atoms;
    // Each pair is taken once, with j above i, and atoms of the same site are compared too. That
    // finds a site slightly off a special position, whose copies fail to merge.
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = i + 1; j < atoms.size(); ++j) {
            const double distance = TQUnitCellContents::periodicDistance(input.cell, atoms[i].fract, atoms[j].fract);
            if (distance >= TQCrystalInputCheck::kShortestContact)
                continue;
            const TQCrystalInputSite &first = input.sites[static_cast<size_t>(atoms[i].site)];
            const TQCrystalInputSite &second = input.sites[static_cast<size_t>(atoms[j].site)];
            const bool sameSite = atoms[i].site == atoms[j].site;
            // Partly occupied sites may come close (disorder, split positions);
            // a mixed site shares one position between elements.
            const bool shared = !sameSite && (first.occupancy + second.occupancy <= 1.0 + 1e-3);
            // Occupancies 0.6 and 0.4 on two sites count as shared at any distance, even 0, since
            // their sum stays within 1.001. Occupancies 0.7 and 0.7 do not, and pass only as
            // disorder, which requires both to be partial and the atoms to be at least the merge
            // tolerance apart. Two atoms of one site can pass only by this second rule.
            const bool disordered = first.occupancy < 1.0 - 1e-6 && second.occupancy < 1.0 - 1e-6 &&
                                    distance >= TQUnitCellContents::kMergeTolerance;
            if (shared || disordered)
                continue;
            char text[256];
            std::snprintf(text, sizeof text, "atoms of sites %s and %s are %.4f A apart (duplicated or off a special position)",
                          first.label.c_str(), second.label.c_str(), distance);
            result.problems.push_back(text);
            // Stops at the first overlap, because one misplaced site tends to produce a close pair
            // for many of its copies.
            return;
        }
}

void checkDistances(const TQCrystalInput &input, const TQUnitCellContents &contents, TQInputCheckResult &result)
{
    for (const TQCrystalInputDistance &published : input.distances) {
        // The indices are used without a test for -1, which relies on the reader having refused
        // distances with unknown labels. An input assembled by other means must keep that rule.
        const int first = input.siteIndexWithLabel(published.label1);
        const int second = input.siteIndexWithLabel(published.label2);
        // Starting from one copy of the first site is enough: symmetry gives its other copies the
        // same distances.
        const gemmi::Fractional &from = input.sites[static_cast<size_t>(first)].fract;
        // Infinity lets the first distance found replace it. If nothing lies in reach it remains,
        // fails the tolerance test and is printed as the nearest value.
        double nearest = INFINITY;
        for (const TQCellAtom &atom : contents.atoms) {
            if (atom.site != second)
                continue;
            // Searching 1 A beyond the published value lets the message name a near miss. A
            // published 1.61 A is searched up to 2.61 A.
            forEachDistance(input.cell, from, atom.fract, published.distance + 1.0, [&](double distance) {
                // Nearest means closest to the published value, not shortest. With 1.60 and 2.105
                // A present and 2.10 A published, 2.105 is kept and passes with a deviation of
                // 0.005.
                if (std::fabs(distance - published.distance) < std::fabs(nearest - published.distance))
                    nearest = distance;
            });
        }
        if (!(std::fabs(nearest - published.distance) <= TQCrystalInputCheck::kDistanceTolerance)) {
            char text[256];
            std::snprintf(text, sizeof text, "no %s-%s distance of %.4f A (nearest %.4f A)", published.label1.c_str(),
                          published.label2.c_str(), published.distance, nearest);
            result.problems.push_back(text);
        }
    }
}

// Tests the three leading minors (Sylvester's criterion). U11 = U22 = 0.01 with U12 = 0.02 fails
// at the second: 0.0001 - 0.0004 is negative, although the diagonal looks plausible.
bool isPositiveDefinite(const gemmi::SMat33<double> &u)
{
    const double minor2 = u.u11 * u.u22 - u.u12 * u.u12;
    return u.u11 > 0.0 && minor2 > 0.0 && u.determinant() > 0.0;
}

// The fractional covariance N U N (N = diag(a*, b*, c*)) must be unchanged by
// every operation that leaves the site in place.
void checkSiteSymmetryOfTensor(const TQCrystalInput &input, const TQCrystalInputSite &site, TQInputCheckResult &result)
{
    const double n[3] = {input.cell.ar, input.cell.br, input.cell.cr};
    const double u[3][3] = {{site.uAniso.u11, site.uAniso.u12, site.uAniso.u13},
                            {site.uAniso.u12, site.uAniso.u22, site.uAniso.u23},
                            {site.uAniso.u13, site.uAniso.u23, site.uAniso.u33}};
    // The largest component sets the scale of the tolerance used below.
    double largest = 0.0;
    for (const auto &row : u)
        for (double value : row)
            largest = std::max(largest, std::fabs(value));
    for (const gemmi::Op &op : input.allOperations()) {
        const std::array<double, 3> image = op.apply_to_xyz({site.fract.x, site.fract.y, site.fract.z});
        // The distance is periodic, so an operation that moves the site by whole lattice
        // translations also counts as leaving it in place. Operations that lead to another
        // position say nothing about this tensor and are skipped.
        if (TQUnitCellContents::periodicDistance(input.cell, site.fract, gemmi::Fractional(image[0], image[1], image[2])) >
            TQUnitCellContents::kMergeTolerance)
            continue;
        // Computes R (N U N) R^T and divides by N on both sides to return to U. gemmi stores
        // rotation entries as integers multiplied by DEN, and two of them enter each product,
        // hence the division by DEN squared. For a mirror x -> -x this turns U12 into -U12, so the
        // comparison demands that U12 be close to 0.
        double transformed[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        sum += op.rot[i][k] * n[k] * u[k][l] * n[l] * op.rot[j][l];
                transformed[i][j] = sum / (gemmi::Op::DEN * gemmi::Op::DEN) / (n[i] * n[j]);
            }
        // With a largest component of 0.01 the tolerance is 0.0002 + 0.0001 = 0.0003. Under that
        // mirror U12 differs from its image by twice its size, so up to 0.00015 is accepted.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (std::fabs(transformed[i][j] - u[i][j]) > 2e-4 + 0.01 * largest) {
                    result.problems.push_back("U_ij of site " + site.label + " break its site symmetry (" + op.triplet() + ")");
                    // The first operation that fails is enough, so a site gets at most one such
                    // message.
                    return;
                }
    }
}

void checkDisplacements(const TQCrystalInput &input, TQInputCheckResult &result)
{
    for (const TQCrystalInputSite &site : input.sites) {
        if (site.uIso < 0.0)
            result.problems.push_back("site " + site.label + " has a negative U_iso");
        if (!site.hasAniso)
            continue;
        // The symmetry test runs only on a positive definite tensor, which keeps one bad tensor
        // from being reported twice.
        if (!isPositiveDefinite(site.uAniso))
            result.problems.push_back("U_ij of site " + site.label + " are not positive definite");
        else
            checkSiteSymmetryOfTensor(input, site, result);
    }
}

} // namespace

// Four formula units of NaCl weigh about 233.8 u; in 179.4 A^3 that gives 233.8 * 1.6605 / 179.4,
// about 2.16 g/cm^3. The volume must not be zero.
double TQCrystalInputCheck::density(double cellMass, double volume)
{
    return cellMass * kGramsPerCm3FromUPerA3 / volume;
}

std::vector<std::pair<double, std::string>> TQCrystalInputCheck::neighbours(const TQCrystalInput &input,
                                                                         const TQUnitCellContents &contents, int site,
                                                                         double reach)
{
    std::vector<std::pair<double, std::string>> found;
    const gemmi::Fractional &from = input.sites[static_cast<size_t>(site)].fract;
    for (const TQCellAtom &atom : contents.atoms)
        forEachDistance(input.cell, from, atom.fract, reach, [&](double distance) {
            // Drops the site itself at distance 0, and with it any other site on the same
            // position, such as the partner in a mixed site. Translated copies of the site remain
            // and are listed.
            if (distance > TQUnitCellContents::kMergeTolerance)
                found.emplace_back(distance, input.sites[static_cast<size_t>(atom.site)].label);
        });
    // Pairs compare by distance first and then by label, so equal distances come out in a fixed
    // order.
    std::sort(found.begin(), found.end());
    return found;
}

// The file is opened by path, but results carry displayPath. An exception from reading or from
// checking gives a result with that one problem and no name, reference or figures.
TQInputCheckResult TQCrystalInputCheck::checkFile(const std::string &path, const std::string &displayPath)
{
    return TQInputCheckResult::readAndCheck(
        displayPath, [&] { return TQCrystalInput::readFile(path); }, [&](const TQCrystalInput &input) { return check(input, displayPath); });
}

// Needs input.spaceGroup to be set, since it is dereferenced below; an input from readFile or
// readText fulfils this. The figures are recorded before the comparisons, so they are present for
// a failing input too.
TQInputCheckResult TQCrystalInputCheck::check(const TQCrystalInput &input, const std::string &displayPath)
{
    TQInputCheckResult result = TQInputCheckResult::forInput(input, displayPath);

    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    const TQChemicalFormula::Amounts cellFormula = contents.cellFormula(input);
    const double volume = input.cell.volume;
    // The class name is required here: the local variable density already hides the function of
    // the same name in its own initializer.
    const double density = TQCrystalInputCheck::density(contents.cellMass(input), volume);

    result.figures.push_back(std::string(input.spaceGroup->hm) + " (" + std::to_string(input.spaceGroup->number) +
                             (input.spaceGroup->ext ? std::string(", setting ") + input.spaceGroup->ext : std::string()) + ")");
    result.figures.push_back("cell " + TQChemicalFormula::format(cellFormula));
    result.figures.push_back(formatted("Z %g", input.formulaUnitsZ));
    result.figures.push_back("atoms " + std::to_string(contents.atoms.size()));
    result.figures.push_back(formatted("V %.3f (cif %.3f)", volume, input.statedVolume));
    result.figures.push_back(formatted("Dx %.4f (cif %.4f)", density, input.statedDensity));

    try {
        // A formula that cannot be parsed becomes a problem in the catch below, so the remaining
        // checks still run.
        const TQChemicalFormula::Amounts expected =
            TQChemicalFormula::scaled(TQChemicalFormula::parse(input.formulaSum), input.formulaUnitsZ);
        // The tolerance grows with Z because rounding in the formula is multiplied by Z. For Z = 4
        // an element may be off by 0.004001 atoms per cell, about 0.001 per formula unit.
        if (TQChemicalFormula::largestDifference(expected, cellFormula) > 1e-3 * input.formulaUnitsZ + 1e-6)
            result.problems.push_back("cell holds " + TQChemicalFormula::format(cellFormula) + ", Z x formula is " +
                                      TQChemicalFormula::format(expected));
    } catch (const std::invalid_argument &error) {
        result.problems.push_back(std::string("_chemical_formula_sum: ") + error.what());
    }
    if (!withinRelative(volume, input.statedVolume, kRelativeTolerance))
        result.problems.push_back(formatted("cell volume %.3f differs from the published %.3f by more than 0.3 %%", volume,
                                            input.statedVolume));
    if (!withinRelative(density, input.statedDensity, kRelativeTolerance))
        result.problems.push_back(formatted("density %.4f differs from the published %.4f by more than 0.3 %%", density,
                                            input.statedDensity));
    checkMultiplicities(input, contents, result);
    checkOverlaps(input, contents, result);
    checkDistances(input, contents, result);
    checkDisplacements(input, result);
    return result;
}
