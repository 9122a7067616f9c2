/*
 * Translates between library records, which name atoms and rules by index, and the program's
 * objects, which point at each other. Rules go in as bond specifications; after the structure has
 * made its bonds and polyhedra, their pointers are looked up in position maps and come out as
 * indices. Those indices hold only while the atom and rule lists keep their order, so
 * dropUnusedRules renumbers the bonds when it shortens the rule list.
 */
#include "TQLibraryBonding.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "platform/TQInternalInconsistency.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <unordered_map>

namespace {

// Maps each element's address to its index, so that a lookup needs no scan of the array. A null
// array gives an empty map, and an element listed twice keeps its first position, because emplace
// leaves an existing key alone.
template <class T>
std::unordered_map<const T *, int> positionsOf(const TQObjectArrayRef<T> &elements)
{
    std::unordered_map<const T *, int> positions;
    if (elements)
        for (size_t index = 0; index < elements->size(); ++index)
            positions.emplace((*elements)[index].get(), int(index));
    return positions;
}

template <class T>
int positionIn(const std::unordered_map<const T *, int> &positions, const T *element)
{
    const auto found = positions.find(element);
    if (found == positions.end())
        throw TQInternalInconsistency(QStringLiteral("TQLibraryBonding: a bond or polyhedron names an element the "
                                                     "structure does not hold"));
    return found->second;
}

} // namespace

TQBondSpecificationArrayRef TQLibraryBonding::specificationsForRules(const std::vector<TQLibraryBondRule> &rules)
{
    TQObjectArray<TQBondSpecification> specifications;
    for (const TQLibraryBondRule &rule : rules) {
        // One specification is pushed for each rule, so index i means the same rule in both lists.
        const std::shared_ptr<TQBondSpecification> specification =
            TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(
                rule.fromSymbol, rule.toSymbol, rule.minDistance, rule.maxDistance);
        specification->setIsPrimaryBond(rule.isPrimary);
        specification->setStyle(rule.style);
        specifications.push_back(specification);
    }
    return makeObjectArray(std::move(specifications));
}

std::vector<TQLibraryBond> TQLibraryBonding::bondRecordsOf(const TQStructure &structure)
{
    const std::unordered_map<const TQAtom *, int> atoms = positionsOf(structure.atoms());
    const std::unordered_map<const TQBondSpecification *, int> rules = positionsOf(structure.bondSpecs());
    std::vector<TQLibraryBond> records;
    if (const TQBondArrayRef bonds = structure.bonds())
        for (const std::shared_ptr<TQBond> &bond : *bonds)
            records.push_back({positionIn(atoms, bond->atom1().get()), positionIn(atoms, bond->atom2().get()),
                               positionIn(rules, bond->spec().get())});
    return records;
}

std::vector<TQLibraryPolyhedron> TQLibraryBonding::polyhedronRecordsOf(const TQStructure &structure)
{
    const std::unordered_map<const TQAtom *, int> atoms = positionsOf(structure.atoms());
    std::vector<TQLibraryPolyhedron> records;
    if (const TQPolyhedronArrayRef polyhedra = structure.polyhedra())
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *polyhedra) {
            TQLibraryPolyhedron record;
            record.host = positionIn(atoms, polyhedron->hostAtom().get());
            // A polyhedron without a face list still gets a record, with its host and no faces, so
            // records and polyhedra stay in step.
            if (const TQFaceListRef faces = polyhedron->faces())
                for (const TQPolyhedronFace &face : *faces) {
                    std::vector<int> loop;
                    for (const std::shared_ptr<TQAtom> &vertex : face)
                        loop.push_back(positionIn(atoms, vertex.get()));
                    record.faces.push_back(loop);
                }
            records.push_back(record);
        }
    return records;
}

// Works in three passes: mark the rules in use, copy them in their old order while noting the new
// numbers, then rewrite the bonds. With four rules and bonds using 1 and 3, `renumbered` becomes
// -1, 0, -1, 1, so a bond of rule 3 ends with rule 1. A rule number that is not negative must lie
// within `bondRules`, as it is used as an index unchecked.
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
    // A bond without a rule stays at -1; for the others the first pass marked their rule, so the
    // lookup gives a new number.
    for (TQLibraryBond &bond : structure.bonds)
        bond.rule = bond.rule >= 0 ? renumbered[size_t(bond.rule)] : -1;
    structure.bondRules = kept;
}
