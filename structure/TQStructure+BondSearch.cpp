#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "foundation/TQReflectivity.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

// The search: records of the atoms that may take bonds, per rule the pairs
// of its two elements found with a box query over the binned partners
// (TurboBondSearch.h), and the merge of the pairs into bonds.

namespace {

// The first guess of pairs per from atom. Past it the pairs grow by a
// factor (never by a fixed step, which copies all pairs found so far once
// per step: quadratic on a large structure).
constexpr size_t kPairsPerAtom = 16;

bool allRulesArePrimary(const TQBondSpecificationArrayRef &rules)
{
    if (!rules)
        return true;
    return std::all_of(rules->begin(), rules->end(),
                       [](const std::shared_ptr<TQBondSpecification> &rule) { return rule->isPrimaryBond(); });
}

TurboAtom turboAtomForAtom(const TQAtom &atom, int64_t index)
{
    TurboAtom record;
    record.index = index;
    const QString symbol = atom.principalElementSymbol();
    record.symbol = symbol.isEmpty() ? std::string("??") : symbol.toStdString();
    const VectorRec fractional = atom.fracCoordinates(), orthogonal = atom.orthoCoordinates();
    record.fractional[0] = fractional.x;
    record.fractional[1] = fractional.y;
    record.fractional[2] = fractional.z;
    record.orthogonal[0] = orthogonal.x;
    record.orthogonal[1] = orthogonal.y;
    record.orthogonal[2] = orthogonal.z;
    return record;
}

// The atom pairs of a bond list, each as (lower address, higher address), for
// the test whether two atoms are bonded already. It answers as the
// structure's containsBondFromAtom_toAtom does for two different atoms,
// without the bond index's per-query lists, which dominate a merge into a
// million bonds.
class BondedPairs
{
public:
    explicit BondedPairs(const TQBondArrayRef &bonds)
    {
        if (!bonds)
            return;
        m_pairs.reserve(bonds->size());
        for (const std::shared_ptr<TQBond> &bond : *bonds) {
            if (!bond)
                continue;
            const std::shared_ptr<TQAtom> a = bond->atom1(), b = bond->atom2();
            if (a && b)
                m_pairs.push_back(orderedPair(a.get(), b.get()));
        }
        std::sort(m_pairs.begin(), m_pairs.end(), lessPair);
    }

    bool contains(const TQAtom *a, const TQAtom *b) const
    {
        return std::binary_search(m_pairs.begin(), m_pairs.end(), orderedPair(a, b), lessPair);
    }

private:
    using Pair = std::pair<const TQAtom *, const TQAtom *>;
    static Pair orderedPair(const TQAtom *a, const TQAtom *b)
    {
        return std::less<const TQAtom *>()(b, a) ? Pair(b, a) : Pair(a, b);
    }
    static bool lessPair(const Pair &x, const Pair &y)
    {
        const std::less<const TQAtom *> less;
        return x.first != y.first ? less(x.first, y.first) : less(x.second, y.second);
    }
    std::vector<Pair> m_pairs;
};

std::vector<int64_t> partnerPositionsOf(const std::vector<TurboAtom> &records, const QString &symbol)
{
    return TQStructure::indicesForAtoms_withElementSymbol_count(records, symbol.toStdString());
}

} // namespace

void TQStructure::autoGenerateBonds()
{
    TQLog::processLog(QStringLiteral("superclass method called - subclass should override this!"));
}

std::vector<TurboAtom> TQStructure::turboAtomsWithCount()
{
    std::vector<TurboAtom> records;
    const TQAtomArrayRef all = atoms();
    if (!all)
        return records;
    const bool isCrystal = !isMolecule();
    const bool allPrimary = allRulesArePrimary(bondSpecs());
    records.reserve(all->size());
    for (size_t i = 0; i < all->size(); ++i) {
        const TQAtom &atom = *(*all)[i];
        if (isCrystal && !rangeIncludesPoint(atom.fracCoordinates()))
            continue;
        if (isCrystal && allPrimary) {
            const std::shared_ptr<TQSite> site = atom.site();
            if (!site || numPrimaryBondedNeighboursForAtom(&atom) >= site->coordNum())
                continue;
        }
        records.push_back(turboAtomForAtom(atom, int64_t(i)));
    }
    return records;
}

std::vector<int64_t> TQStructure::indicesForAtoms_withElementSymbol_count(const std::vector<TurboAtom> &records,
                                                                          const std::string &symbol)
{
    std::vector<int64_t> positions;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].symbol == symbol)
            positions.push_back(int64_t(i));
    }
    return positions;
}

std::vector<TurboBond> TQStructure::newBondsForSpecification_atoms_count_bondsFound(
    const TQBondSpecification *rule, const std::vector<TurboAtom> &records)
{
    std::vector<TurboBond> pairs;
    if (!rule)
        return pairs;
    const std::vector<int64_t> from = partnerPositionsOf(records, rule->fromSymbol());
    if (from.empty())
        return pairs;
    const bool sameElement = rule->fromSymbol() == rule->toSymbol();
    const std::vector<int64_t> to = sameElement ? from : partnerPositionsOf(records, rule->toSymbol());
    if (to.empty())
        return pairs;

    const TurboSortedAxes axes = turboSortedAxesForPartners(records, to, rule->maxDistance());
    const double minSquared = rule->minDistance() * rule->minDistance();
    const double maxSquared = rule->maxDistance() * rule->maxDistance();
    pairs.reserve(kPairsPerAtom * from.size());
    std::vector<int64_t> candidates;
    for (const int64_t f : from) {
        const TurboAtom &fromRecord = records[size_t(f)];
        candidates.clear();
        collectAtomsInSearchBox(records, to, axes, rule->maxDistance(), fromRecord.orthogonal, candidates);
        for (const int64_t candidate : candidates) {
            const int64_t t = to[size_t(candidate)];
            if (sameElement && t >= f)
                continue;
            const TurboAtom &toRecord = records[size_t(t)];
            if (toRecord.index == fromRecord.index) {
                TQLog::processLog(QStringLiteral("Logic failure at -newBondsForSpecification:atoms:count:bondsFound:"));
                continue;
            }
            const double squared = turboSquaredDistance(fromRecord, toRecord);
            if (minSquared <= squared && squared <= maxSquared)
                pairs.push_back(TurboBond{fromRecord.index, toRecord.index, 0.0});
        }
    }
    // Not trimmed by copying: the room past the last pair was never written,
    // so a large block holds no memory there, and the caller frees it soon.
    return pairs;
}

std::vector<TurboBond>
TQStructure::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
    const std::vector<int64_t> &fromPositions, const std::vector<int64_t> &toPositions,
    const std::vector<TurboAtom> &records, double minDistance, double maxDistance)
{
    std::vector<TurboBond> found;
    if (fromPositions.empty() || toPositions.empty())
        return found;
    const TurboSortedAxes axes = turboSortedAxesForPartners(records, toPositions, maxDistance);
    const double minSquared = minDistance * minDistance, maxSquared = maxDistance * maxDistance;

    std::vector<std::vector<TurboBond>> perFromAtom(fromPositions.size());
    TQConcurrent::concurrentFor(fromPositions.size(), [&](size_t i) {
        const int64_t f = fromPositions[i];
        const TurboAtom &fromRecord = records[size_t(f)];
        thread_local std::vector<int64_t> candidates;
        candidates.clear();
        collectAtomsInSearchBox(records, toPositions, axes, maxDistance, fromRecord.orthogonal, candidates);
        // Gathered in the thread's own scratch list, so the iteration's list
        // is allocated once at its final size.
        thread_local std::vector<TurboBond> scratch;
        scratch.clear();
        for (const int64_t candidate : candidates) {
            const int64_t t = toPositions[size_t(candidate)];
            if (t == f)
                continue;
            const TurboAtom &toRecord = records[size_t(t)];
            const double squared = turboSquaredDistance(fromRecord, toRecord);
            if (minSquared <= squared && squared < maxSquared)
                scratch.push_back(TurboBond{fromRecord.index, toRecord.index, squared > 0.0 ? std::sqrt(squared) : 0.0});
        }
        perFromAtom[i].assign(scratch.begin(), scratch.end());
    });

    size_t total = 0;
    for (const std::vector<TurboBond> &own : perFromAtom)
        total += own.size();
    found.reserve(total);
    for (std::vector<TurboBond> &own : perFromAtom) {
        found.insert(found.end(), own.begin(), own.end());
        std::vector<TurboBond>().swap(own);
    }
    return found;
}

void TQStructure::copyTurboBonds_count_forSpecification(const std::vector<TurboBond> &pairs,
                                                        const std::shared_ptr<TQBondSpecification> &rule)
{
    const TQAtomArrayRef all = atoms();
    if (!all || !rule)
        return;
    const auto model = TQBond::create();
    const std::shared_ptr<TQReflectivity> material = bondReflectivity();
    model->setReflectivity(material ? material->reflectivityRec() : ReflectivityRec{});
    model->setSpec(rule);
    model->setStyle(rule->style());
    model->setColor1(rule->color1Rec());
    model->setColor2(rule->color2Rec());
    model->setIsPrimaryBond(rule->isPrimaryBond());

    // The pairs to bond, in order: atoms of the structure not bonded yet.
    const TQBondArrayRef existing = bonds();
    const BondedPairs bonded(existing);
    std::vector<std::pair<const std::shared_ptr<TQAtom> *, const std::shared_ptr<TQAtom> *>> toBond;
    toBond.reserve(pairs.size());
    for (const TurboBond &pair : pairs) {
        if (pair.first < 0 || pair.second < 0 || size_t(pair.first) >= all->size() || size_t(pair.second) >= all->size())
            continue;
        const std::shared_ptr<TQAtom> &first = (*all)[size_t(pair.first)];
        const std::shared_ptr<TQAtom> &second = (*all)[size_t(pair.second)];
        // An atom paired with itself is bonded when it has any bond at all,
        // as the structure's own test answers.
        if (first == second ? containsBondFromAtom_toAtom(first.get(), second.get())
                            : bonded.contains(first.get(), second.get()))
            continue;
        toBond.emplace_back(&first, &second);
    }
    // Making a million bond objects is the slow part of a large merge: they
    // are made on all cores, each into its own slot, and appended in order.
    TQObjectArray<TQBond> merged = existing ? *existing : TQObjectArray<TQBond>();
    const size_t start = merged.size();
    merged.resize(start + toBond.size());
    TQConcurrent::concurrentFor(toBond.size(), [&](size_t i) {
        const auto bond = TQBond::createWithBond(model.get());
        bond->setAtom1(*toBond[i].first);
        bond->setAtom2(*toBond[i].second);
        merged[start + i] = bond;
    });
    setBonds(makeObjectArray(std::move(merged)));
    clearCachedBondsToSearch();
}

void TQStructure::generateBonds()
{
    const TQBondSpecificationArrayRef rules = bondSpecs();
    if (!rules || rules->empty() || objectArrayCount(atoms()) < 2)
        return;
    const std::vector<TurboAtom> records = turboAtomsWithCount();
    if (records.empty())
        return;
    // Every rule searches at the same time into its own slot; the merges then
    // change `bonds` one rule after the other, in rule order.
    std::vector<std::vector<TurboBond>> pairsOfRule(rules->size());
    TQConcurrent::concurrentFor(rules->size(), [&](size_t i) {
        pairsOfRule[i] = newBondsForSpecification_atoms_count_bondsFound((*rules)[i].get(), records);
    });
    for (size_t i = 0; i < rules->size(); ++i) {
        if (!pairsOfRule[i].empty())
            copyTurboBonds_count_forSpecification(pairsOfRule[i], (*rules)[i]);
    }
}

void TQStructure::generateBondsForSpecification(const std::shared_ptr<TQBondSpecification> &rule)
{
    const std::vector<TurboAtom> records = turboAtomsWithCount();
    if (records.empty())
        return;
    const std::vector<TurboBond> pairs = newBondsForSpecification_atoms_count_bondsFound(rule.get(), records);
    if (!pairs.empty())
        copyTurboBonds_count_forSpecification(pairs, rule);
}

void TQStructure::resetBonding()
{
    clearBonding();
    calculateCoordinationNumbers();
    generateBonds();
    generatePolyhedra();
}

void TQStructure::clearBonding()
{
    setBonds(nullptr);
    setPolyhedra(nullptr);
}
