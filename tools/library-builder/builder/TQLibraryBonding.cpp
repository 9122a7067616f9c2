#include "TQLibraryBonding.h"

#include "foundation/VectorMath.h"

bool TQLibraryBonding::ruleJoins(const TQLibraryBondRule &rule, const QString &first, const QString &second)
{
    return (rule.fromSymbol == first && rule.toSymbol == second) ||
           (rule.fromSymbol == second && rule.toSymbol == first);
}

std::vector<TQLibraryBond> TQLibraryBonding::bondsForRules(const std::vector<TQLibraryAtom> &atoms,
                                                           const std::vector<VectorRec> &positions,
                                                           const std::vector<TQLibraryBondRule> &rules)
{
    std::vector<TQLibraryBond> bonds;
    for (size_t first = 0; first < atoms.size(); ++first) {
        for (size_t second = first + 1; second < atoms.size(); ++second) {
            const double squared = vectorDistanceSquared(positions[first], positions[second]);
            for (size_t rule = 0; rule < rules.size(); ++rule) {
                const TQLibraryBondRule &candidate = rules[rule];
                if (!ruleJoins(candidate, atoms[first].symbol, atoms[second].symbol))
                    continue;
                if (squared < candidate.minDistance * candidate.minDistance ||
                    squared > candidate.maxDistance * candidate.maxDistance)
                    continue;
                bonds.push_back({int(first), int(second), int(rule)});
                break;
            }
        }
    }
    return bonds;
}

std::vector<int> TQLibraryBonding::primaryNeighbours(int atom, const std::vector<TQLibraryBond> &bonds,
                                                     const std::vector<TQLibraryBondRule> &rules)
{
    std::vector<int> neighbours;
    for (const TQLibraryBond &bond : bonds) {
        if (bond.rule >= 0 && !rules[size_t(bond.rule)].isPrimary)
            continue;
        if (bond.atom1 == atom)
            neighbours.push_back(bond.atom2);
        else if (bond.atom2 == atom)
            neighbours.push_back(bond.atom1);
    }
    return neighbours;
}

void TQLibraryBonding::dropUnusedRules(TQLibraryStructure &structure)
{
    std::vector<bool> usedRule(structure.bondRules.size(), false);
    for (const TQLibraryBond &bond : structure.bonds)
        if (bond.rule >= 0)
            usedRule[size_t(bond.rule)] = true;
    std::vector<int> renumbered(structure.bondRules.size(), -1);
    std::vector<TQLibraryBondRule> kept;
    for (size_t rule = 0; rule < structure.bondRules.size(); ++rule)
        if (usedRule[rule]) {
            renumbered[rule] = int(kept.size());
            kept.push_back(structure.bondRules[rule]);
        }
    for (TQLibraryBond &bond : structure.bonds)
        bond.rule = bond.rule >= 0 ? renumbered[size_t(bond.rule)] : -1;
    structure.bondRules = kept;
}
