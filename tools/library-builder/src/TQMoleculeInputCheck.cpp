/*
 * Recounts a molecule's atoms and measures the distances between them, then puts the outcome into
 * a TQInputCheckResult. Figures are recorded whether or not the input is sound, while each broken
 * rule adds a line to the problems. One fault does not stop the later checks, so a single run can
 * report several.
 */
#include "TQMoleculeInputCheck.h"

#include "TQChemicalFormula.h"

#include <gemmi/elem.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>

TQInputCheckResult TQMoleculeInputCheck::checkFile(const std::string &path, const std::string &displayPath)
{
    // The two callables capture their arguments by reference, so they may run only while this call
    // lasts.
    return TQInputCheckResult::readAndCheck(
        displayPath, [&] { return TQMoleculeInput::readFile(path); }, [&](const TQMoleculeInput &input) { return check(input, displayPath); });
}

TQInputCheckResult TQMoleculeInputCheck::check(const TQMoleculeInput &input, const std::string &displayPath)
{
    TQInputCheckResult result = TQInputCheckResult::forInput(input, displayPath);

    TQChemicalFormula::Amounts formula;
    double mass = 0.0;
    for (const TQMoleculeInputAtom &atom : input.atoms) {
        formula[atom.element] += 1.0;
        mass += gemmi::Element(atom.element).weight();
    }
    // Stays infinite for a molecule of one atom, which has no pair to measure.
    double shortest = INFINITY;
    for (size_t i = 0; i < input.atoms.size(); ++i)
        for (size_t j = i + 1; j < input.atoms.size(); ++j)
            shortest = std::min(shortest, input.atoms[i].position.dist(input.atoms[j].position));

    char text[256];
    result.figures.push_back("molecule " + TQChemicalFormula::format(formula));
    result.figures.push_back("atoms " + std::to_string(input.atoms.size()));
    std::snprintf(text, sizeof text, "M %.3f g/mol", mass);
    result.figures.push_back(text);
    std::snprintf(text, sizeof text, "closest %.4f A", shortest);
    result.figures.push_back(text);

    try {
        // The amounts are sums of whole atoms kept as doubles, hence a tolerance instead of
        // equality. A formula that cannot be parsed becomes a problem too, and the contact checks
        // below still run.
        if (TQChemicalFormula::largestDifference(TQChemicalFormula::parse(input.formula), formula) > 1e-9)
            result.problems.push_back("atoms make " + TQChemicalFormula::format(formula) + ", not " + input.formula);
    } catch (const std::invalid_argument &error) {
        result.problems.push_back(std::string("formula: ") + error.what());
    }
    if (input.atoms.size() > 1 && shortest < kShortestContact) {
        std::snprintf(text, sizeof text, "two atoms are only %.4f A apart", shortest);
        result.problems.push_back(text);
    }
    for (size_t i = 0; i < input.atoms.size(); ++i) {
        if (input.atoms[i].element != "H")
            continue;
        bool bonded = false;
        // An atom is at distance 0 from itself, so j != i is needed or every hydrogen would pass.
        // The neighbour may be any element, and exactly 1.25 still counts.
        for (size_t j = 0; j < input.atoms.size() && !bonded; ++j)
            bonded = j != i && input.atoms[i].position.dist(input.atoms[j].position) <= kLongestHydrogenBond;
        if (!bonded)
            result.problems.push_back("hydrogen atom " + std::to_string(i + 1) + " has no neighbour within 1.25 A");
    }
    return result;
}
