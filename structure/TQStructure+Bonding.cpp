/*
 * Edits the structure's bonds and bonding rules and keeps its polyhedra in step with them. Edits
 * copy the current bond, rule or polyhedron array, change the copy and hand it back through the
 * setter. A new or changed rule goes from addBondSpecification or updateBondSpecification to
 * addBondsForSpecification, which refreshes coordination numbers, runs the bond search and
 * rebuilds the polyhedra, in that order. Removing bonds drops the polyhedra that used them as a
 * host-to-vertex link. The purge methods do the same for atoms that are gone, and the coordination
 * texts read the face count of whatever polyhedron results. Replotting and the change notification
 * are left to the outer editing methods, so the inner steps can be combined without repeated
 * redraws.
 */
#include "structure/TQStructure.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "platform/TQNotificationCenter.h"
#include "structure/TQPolyhedron.h"

#include <algorithm>
#include <unordered_set>

// Editing of bonds and bonding rules, hydrogen-bond rules, coordination texts
// and the purging of what no longer fits the atoms.

const QString TQStructure::coordinationNumbersChangedNotification = QStringLiteral("Coordination Numbers Changed");

namespace {

// The bond measurement style.
constexpr int32_t kMeasurementBondStyle = 6;
// Hydrogen bonds: the window in A and the style of their rules.
constexpr double kHydrogenBondMin = 1.58;
constexpr double kHydrogenBondMax = 1.95;
constexpr int32_t kHydrogenBondStyle = 29;
// A rule made from two atoms reaches this far beyond their distance.
constexpr double kRuleReachFactor = 1.15;
// How far below the pair's distance a rule's minimum is put when it lay above.
constexpr double kRuleMinimumMargin = 0.001;

// Atoms are compared by address, so an equal atom held in another object does not count. A
// polyhedron without a vertex list has no vertices here.
bool hasVertex(const TQPolyhedron &polyhedron, const TQAtom *atom)
{
    const TQAtomListRef vertices = polyhedron.vertexAtoms();
    return vertices && std::any_of(vertices->begin(), vertices->end(),
                                   [atom](const std::shared_ptr<TQAtom> &vertex) { return vertex.get() == atom; });
}

// A polyhedron is touched by the bond (p, q) when one atom hosts it and the
// other is one of its vertices.
bool bondTouchesPolyhedron(const TQAtom *p, const TQAtom *q, const TQPolyhedron &polyhedron)
{
    const TQAtom *host = polyhedron.hostAtom().get();
    return (host == p && hasVertex(polyhedron, q)) || (host == q && hasVertex(polyhedron, p));
}

// Tests each polyhedron against the removed bonds, stopping at the first that touches it, so the
// cost grows with the product of both counts. The removed bonds must not be null, as their atoms
// are read directly. A null polyhedron list gives an empty array, not null.
TQObjectArray<TQPolyhedron> polyhedraUntouchedByBonds(const TQPolyhedronArrayRef &polyhedra,
                                                      const TQObjectArray<TQBond> &removed)
{
    TQObjectArray<TQPolyhedron> kept;
    if (!polyhedra)
        return kept;
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : *polyhedra) {
        const bool touched = std::any_of(removed.begin(), removed.end(), [&](const std::shared_ptr<TQBond> &bond) {
            return bondTouchesPolyhedron(bond->atom1().get(), bond->atom2().get(), *polyhedron);
        });
        if (!touched)
            kept.push_back(polyhedron);
    }
    return kept;
}

// Returns a copy of the array of shared pointers, so a caller may erase or append while the
// structure still holds the old array. The objects themselves are shared: changing a bond or rule
// through the copy changes the one in the structure.
template <class T>
TQObjectArray<T> arrayOrEmpty(const TQObjectArrayRef<T> &array)
{
    return array ? *array : TQObjectArray<T>();
}

} // namespace

// ---- Bond editing -------------------------------------------------------------

void TQStructure::addBondMeasurementFromAtom_toAtom(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b)
{
    // No test for an existing bond is made, so a measurement can lie over a real bond between the
    // same atoms. It is not primary and leaves the polyhedra alone, since it only shows a
    // distance.
    const auto bond = TQBond::create();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(kMeasurementBondStyle);
    bond->setIsPrimaryBond(false);
    bond->setShowLabel(true);
    TQObjectArray<TQBond> all = arrayOrEmpty(bonds());
    all.push_back(bond);
    setBonds(makeObjectArray(std::move(all)));
    replotAndUpdatePreview();
}

std::shared_ptr<TQBond> TQStructure::addBondFromAtom_toAtom(const std::shared_ptr<TQAtom> &a,
                                                           const std::shared_ptr<TQAtom> &b)
{
    return addBondFromAtom_toAtom_replot(a, b, true);
}

std::shared_ptr<TQBond> TQStructure::addBondFromAtom_toAtom_replot(const std::shared_ptr<TQAtom> &a,
                                                                  const std::shared_ptr<TQAtom> &b, bool replot)
{
    // A pair that is bonded already gives null and changes nothing, so callers must check the
    // result before using the bond.
    if (containsBondFromAtom_toAtom(a.get(), b.get()))
        return nullptr;
    const auto bond = TQBond::create();
    bond->setAtom1(a);
    bond->setAtom2(b);
    TQObjectArray<TQBond> all = arrayOrEmpty(bonds());
    all.push_back(bond);
    setBonds(makeObjectArray(std::move(all)));
    // The polyhedra of both ends are updated only after setBonds, when the new bond is part of the
    // structure.
    updatePolyhedronForAtom(a);
    updatePolyhedronForAtom(b);
    // With replot false neither the redraw nor the notification happens. A caller adding many
    // bonds has to do both once at the end.
    if (replot) {
        replotAndUpdatePreview();
        TQNotificationCenter::defaultCenter().postNotification(coordinationNumbersChangedNotification, this);
    }
    return bond;
}

// Labels the first bond in list order that holds both atoms and redraws only then. Without such a
// bond nothing changes.
void TQStructure::labelBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b)
{
    const TQBondArrayRef all = bonds();
    if (!all)
        return;
    for (const std::shared_ptr<TQBond> &bond : *all) {
        if (bond->containsAtom(a) && bond->containsAtom(b)) {
            bond->setShowLabel(true);
            replotAndUpdatePreview();
            return;
        }
    }
}

// Takes out the one bond that bondFromAtom_toAtom returns; a further bond between the same atoms
// stays. It neither redraws nor notifies, unlike deleteBonds, so that is up to the caller.
void TQStructure::deleteBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b)
{
    if (const std::shared_ptr<TQBond> bond = bondFromAtom_toAtom(a, b)) {
        TQObjectArray<TQBond> kept = arrayOrEmpty(bonds());
        kept.erase(std::remove(kept.begin(), kept.end(), bond), kept.end());
        setBonds(makeObjectArray(std::move(kept)));
    }
    // This runs even when no bond was found: a polyhedron with one atom as host and the other as
    // vertex is dropped either way.
    if (const TQPolyhedronArrayRef all = polyhedra()) {
        TQObjectArray<TQPolyhedron> kept;
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *all) {
            if (!bondTouchesPolyhedron(a, b, *polyhedron))
                kept.push_back(polyhedron);
        }
        setPolyhedra(makeObjectArray(std::move(kept)));
    }
}

void TQStructure::deleteSelectedBonds()
{
    const TQBondArrayRef all = bonds();
    if (!all)
        return;
    // The selection is gathered into its own list first, because deleteBonds replaces the
    // structure's bond array. An empty selection skips the redraw.
    TQObjectArray<TQBond> selectedBonds;
    std::copy_if(all->begin(), all->end(), std::back_inserter(selectedBonds),
                 [](const std::shared_ptr<TQBond> &bond) { return bond->selected(); });
    if (!selectedBonds.empty())
        deleteBonds(selectedBonds);
}

void TQStructure::deleteBonds(const TQObjectArray<TQBond> &removed)
{
    // A set of addresses makes the test for each bond constant in time, where searching the
    // removed list for each would be quadratic for a large selection.
    const std::unordered_set<const TQBond *> gone = [&removed] {
        std::unordered_set<const TQBond *> set;
        for (const std::shared_ptr<TQBond> &bond : removed)
            set.insert(bond.get());
        return set;
    }();
    TQObjectArray<TQBond> kept;
    for (const std::shared_ptr<TQBond> &bond : arrayOrEmpty(bonds())) {
        if (!gone.count(bond.get()))
            kept.push_back(bond);
    }
    setBonds(makeObjectArray(std::move(kept)));
    // The removed bonds are still alive here although setBonds has let go of them, because the
    // caller's list owns them too. Their atoms are needed to find the polyhedra they touched.
    setPolyhedra(makeObjectArray(polyhedraUntouchedByBonds(polyhedra(), removed)));
    replotAndUpdatePreview();
}

// ---- Bonding rules --------------------------------------------------------------

void TQStructure::addBondSpecificationFromAtom_toAtom(const TQAtom *a, const TQAtom *b)
{
    if (!a || !b)
        return;
    const QString symbolA = a->principalElementSymbol(), symbolB = b->principalElementSymbol();
    const double distance = vectorDistance(a->orthoCoordinates(), b->orthoCoordinates());
    const double reach = kRuleReachFactor * distance;

    std::shared_ptr<TQBondSpecification> match;
    for (const std::shared_ptr<TQBondSpecification> &rule : arrayOrEmpty(bondSpecs())) {
        // For two equal symbols both hasElementString tests would be the same test, and a rule
        // from C to O would pass for a C-C pair. selfBonded is therefore asked instead.
        const bool matches = symbolA == symbolB ? rule->hasElementString(symbolA) && rule->selfBonded()
                                                : rule->hasElementString(symbolA) && rule->hasElementString(symbolB);
        if (matches) {
            match = rule;
            break;
        }
    }
    // An existing rule is only widened, never narrowed, so pairs it already covered stay covered.
    // For atoms 2.0 apart the reach is 1.15 * 2.0 = 2.3, and a window of 2.1 to 2.2 becomes 1.999
    // to 2.3. The lower bound is held at zero for atoms that nearly coincide.
    if (match) {
        if (match->maxDistance() < reach)
            match->setMaxDistance(reach);
        // The pair must bond afterwards, so the window has to reach down to
        // its own distance.
        if (match->minDistance() > distance)
            match->setMinDistance(std::max(0.0, distance - kRuleMinimumMargin));
        updateBondSpecification(match);
    } else {
        // The rule must be complete before addBondSpecification, which searches at once: the
        // search reads its window, and the new bonds copy its primary flag and style.
        const auto rule = TQBondSpecification::create();
        rule->setFromSymbol(symbolA);
        rule->setToSymbol(symbolB);
        rule->setMinDistance(0.0);
        rule->setMaxDistance(reach);
        rule->setIsPrimaryBond(true);
        addBondSpecification(rule);
    }
    replotAndUpdatePreview();
}

void TQStructure::addBondSpecificationFromSymbol_toSymbol_minDistance_maxDistance(const QString &fromSymbol,
                                                                                  const QString &toSymbol,
                                                                                  double minDistance,
                                                                                  double maxDistance)
{
    std::shared_ptr<TQBondSpecification> match;
    for (const std::shared_ptr<TQBondSpecification> &rule : arrayOrEmpty(bondSpecs())) {
        if (rule->hasElementString(fromSymbol) && rule->hasElementString(toSymbol)) {
            match = rule;
            break;
        }
    }
    if (match) {
        // The result is the span of both windows: a rule of 1.0 to 1.6 asked for 0.8 to 1.5
        // becomes 0.8 to 1.6. Only the first matching rule is changed.
        if (match->minDistance() > minDistance)
            match->setMinDistance(minDistance);
        if (match->maxDistance() < maxDistance)
            match->setMaxDistance(maxDistance);
        updateBondSpecification(match);
    } else {
        addBondSpecification(
            TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(fromSymbol, toSymbol, minDistance,
                                                                                       maxDistance));
    }
    replotAndUpdatePreview();
}

void TQStructure::addBondSpecification(const std::shared_ptr<TQBondSpecification> &rule)
{
    if (!rule)
        return;
    // The rule joins the list before its search because turboAtomsWithCount looks at the whole
    // list. In a crystal, one rule that is not primary switches off the skipping of atoms whose
    // coordination is already full, which would otherwise hide them from this rule.
    TQObjectArray<TQBondSpecification> rules = arrayOrEmpty(bondSpecs());
    rules.push_back(rule);
    setBondSpecs(makeObjectArray(std::move(rules)));
    // A dummy rule is stored in the list but makes no bonds and sends no notification.
    if (!rule->isDummy()) {
        addBondsForSpecification(rule);
        TQNotificationCenter::defaultCenter().postNotification(coordinationNumbersChangedNotification, this);
    }
}

void TQStructure::addBondsForSpecification(const std::shared_ptr<TQBondSpecification> &rule)
{
    if (!rule || rule->isDummy())
        return;
    // The coordination numbers come first: when all rules are primary, the search in a crystal
    // leaves out atoms that already have as many primary neighbours as their site's coordNum.
    // Stale numbers would leave out the wrong atoms.
    calculateCoordinationNumbers();
    generateBondsForSpecification(rule);
    // The old polyhedra are dropped so that generatePolyhedra starts from none and builds on the
    // bonds as they are now.
    setPolyhedra(nullptr);
    generatePolyhedra();
}

void TQStructure::updateBondSpecification(const std::shared_ptr<TQBondSpecification> &rule)
{
    // The rule's own bonds must go before the new search. The merge skips pairs that are bonded
    // already, so bonds outside a changed window would stay and the others would keep the old
    // style and colours. Bonds of other rules are kept; rules are compared by pointer, not by
    // content.
    if (const TQBondArrayRef all = bonds(); all && !all->empty()) {
        TQObjectArray<TQBond> kept;
        for (const std::shared_ptr<TQBond> &bond : *all) {
            if (bond->spec() != rule)
                kept.push_back(bond);
        }
        setBonds(makeObjectArray(std::move(kept)));
    }
    addBondsForSpecification(rule);
    TQNotificationCenter::defaultCenter().postNotification(coordinationNumbersChangedNotification, this);
}

void TQStructure::removeBondSpecification(const std::shared_ptr<TQBondSpecification> &rule)
{
    if (!rule)
        return;
    // Bonds go first, then the rule, then the coordination numbers and polyhedra are worked out
    // from the rules that remain. A dummy rule just leaves the list, with no recalculation,
    // notification or redraw.
    if (!rule->isDummy())
        removeBondsForSpecification(rule.get());
    TQObjectArray<TQBondSpecification> rules = arrayOrEmpty(bondSpecs());
    rules.erase(std::remove(rules.begin(), rules.end(), rule), rules.end());
    setBondSpecs(makeObjectArray(std::move(rules)));
    if (!rule->isDummy()) {
        calculateCoordinationNumbers();
        generatePolyhedra();
        TQNotificationCenter::defaultCenter().postNotification(coordinationNumbersChangedNotification, this);
        replotAndUpdatePreview();
    }
}

void TQStructure::removeBondsForSpecification(const TQBondSpecification *rule)
{
    if (!rule || rule->isDummy())
        return;
    // One pass splits the bonds in two. The removed half is kept because the polyhedra to drop are
    // found from its atoms. Coordination numbers, notification and redraw are left to the caller.
    TQObjectArray<TQBond> kept, removed;
    for (const std::shared_ptr<TQBond> &bond : arrayOrEmpty(bonds()))
        (bond->spec().get() == rule ? removed : kept).push_back(bond);
    setBonds(makeObjectArray(std::move(kept)));
    setPolyhedra(makeObjectArray(polyhedraUntouchedByBonds(polyhedra(), removed)));
}

void TQStructure::purgeUnusedBondSpecifications()
{
    const TQBondSpecificationArrayRef rules = bondSpecs();
    if (!rules)
        return;
    const QStringList symbols = arrayOfElementSymbols();
    TQObjectArray<TQBondSpecification> kept;
    // A rule stays only when both of its elements still occur in the structure. Bonds are not
    // touched here.
    for (const std::shared_ptr<TQBondSpecification> &rule : *rules) {
        if (symbols.contains(rule->fromSymbol()) && symbols.contains(rule->toSymbol()))
            kept.push_back(rule);
    }
    // When no rule is left the list becomes null instead of an empty array; generateBonds treats
    // both as nothing to do.
    setBondSpecs(kept.empty() ? nullptr : makeObjectArray(std::move(kept)));
}

// ---- Hydrogen bonds ---------------------------------------------------------------

QStringList TQStructure::hydrogenBondAcceptors()
{
    return {QStringLiteral("O"), QStringLiteral("N"), QStringLiteral("S"),
            QStringLiteral("F"), QStringLiteral("Cl"), QStringLiteral("Br")};
}

bool TQStructure::canHaveHydrogenBonds() const
{
    // Asks only whether hydrogen and at least one acceptor element are present. Distances are not
    // looked at, so true does not promise that a hydrogen bond will be found.
    const QStringList symbols = arrayOfElementSymbols();
    if (!symbols.contains(QStringLiteral("H")))
        return false;
    const QStringList acceptors = hydrogenBondAcceptors();
    return std::any_of(acceptors.begin(), acceptors.end(),
                       [&symbols](const QString &acceptor) { return symbols.contains(acceptor); });
}

void TQStructure::autoGenerateHydrogenBonds()
{
    const QStringList symbols = arrayOfElementSymbols();
    if (!symbols.contains(QStringLiteral("H")))
        return;
    // New rules are gathered first and added together, so the costly bonding below runs once and
    // not once per acceptor element.
    TQObjectArray<TQBondSpecification> newRules;
    for (const QString &acceptor : hydrogenBondAcceptors()) {
        if (!symbols.contains(acceptor))
            continue;
        const auto rule = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(
            QStringLiteral("H"), acceptor, kHydrogenBondMin, kHydrogenBondMax);
        rule->setStyle(kHydrogenBondStyle);
        // Not being primary matters for the search as well: once such a rule is in the list,
        // hydrogens with full coordination are no longer left out, and they are the ones that take
        // these bonds.
        rule->setIsPrimaryBond(false);
        // Each rule is tried before it joins the list. When maxBondsFrom is still zero afterwards,
        // the rule is discarded and adds no useless entry.
        calculateCoordinationRangeWithBondSpecification(rule.get());
        if (rule->maxBondsFrom() > 0)
            newRules.push_back(rule);
    }
    if (newRules.empty())
        return;
    TQObjectArray<TQBondSpecification> rules = arrayOrEmpty(bondSpecs());
    rules.insert(rules.end(), newRules.begin(), newRules.end());
    setBondSpecs(makeObjectArray(std::move(rules)));
    calculateCoordinationNumbers();
    // This searches with all rules, old ones included. Pairs bonded already are skipped in the
    // merge, so existing bonds are not doubled.
    generateBonds();
    generatePolyhedra();
}

// ---- Coordination texts -------------------------------------------------------------

QString TQStructure::coordinationStringForAtomDescriptor(const TQAtomDescriptor *descriptor)
{
    return coordinationStringForAtomDescriptor_mapTable(descriptor, nullptr);
}

namespace {

// The shape that a polyhedron of that many faces gives n neighbours.
QString coordinationShapeForFaceCount(size_t faces, qint64 neighbours)
{
    // A single face means a flat surrounding, where only the neighbour count can tell the shapes
    // apart. A face count not listed gives an empty text, which the caller takes as no known
    // shape.
    switch (faces) {
    case 1:
        return neighbours == 4 ? QStringLiteral("sq-planar")
                               : (neighbours == 3 ? QStringLiteral("tri-planar") : QStringLiteral("planar"));
    case 4:
        return QStringLiteral("tetrahedral");
    case 6:
        return QStringLiteral("cuboid");
    case 8:
        return QStringLiteral("octahedral");
    case 12:
        return QStringLiteral("dodecahedral");
    default:
        return {};
    }
}

} // namespace

QString TQStructure::coordinationStringForAtomDescriptor_mapTable(const TQAtomDescriptor *descriptor,
                                                                  const TQPolyhedronDescriptorMap *polyhedraMap)
{
    // Up to two neighbours the count alone decides the text, so these cases return before any
    // polyhedron is looked up.
    const qint64 count = coordNumForAtomDescriptor(descriptor);
    const QString number = QString::asprintf("[%lld]", static_cast<long long>(count));
    if (count == 0)
        return QStringLiteral("No bonds");
    if (count == 1)
        return number + QStringLiteral(" one-sided");
    if (count == 2)
        return number + QStringLiteral(" linear");

    std::shared_ptr<TQPolyhedron> polyhedron;
    // A given map is the only source: a descriptor missing from it gets no shape, and the
    // structure's own polyhedra are not tried. Without a map the descriptor's actual type, atom or
    // site, selects the lookup.
    if (polyhedraMap) {
        const auto found = polyhedraMap->find(descriptor);
        if (found != polyhedraMap->end())
            polyhedron = found->second;
    } else if (const auto *atom = dynamic_cast<const TQAtom *>(descriptor)) {
        polyhedron = polyhedronWithHostAtom(atom);
    } else if (const auto *site = dynamic_cast<const TQSite *>(descriptor)) {
        polyhedron = polyhedronWithHostSite(site);
    }
    const TQFaceListRef faces = polyhedron ? polyhedron->faces() : nullptr;
    const QString shape = faces ? coordinationShapeForFaceCount(faces->size(), count) : QString();
    // Six neighbours with an eight-faced polyhedron give "[6] octahedral"; without a polyhedron or
    // a known shape the text is just "[6]".
    return shape.isEmpty() ? number : number + QLatin1Char(' ') + shape;
}

// ---- Purging ---------------------------------------------------------------------------

void TQStructure::purgeUnusedBondsAndPolyhedra()
{
    purgeUnusedBondsAndPolyhedraForRetainedAtoms(atoms());
}

void TQStructure::purgeUnusedBondsAndPolyhedraForRetainedAtoms(const TQAtomArrayRef &retained)
{
    // No retained atoms means nothing can stay. This has to be handled here, because both methods
    // below return without a change for an empty list.
    if (!retained || retained->empty()) {
        setBonds(nullptr);
        setPolyhedra(nullptr);
        return;
    }
    purgeUnusedBondsForRetainedAtoms(retained);
    purgeUnusedPolyhedraForRetainedAtoms(retained);
}

namespace {

// Holds plain addresses without ownership, so the set must not outlive the atom array it was built
// from.
std::unordered_set<const TQAtom *> atomSetOf(const TQObjectArray<TQAtom> &atoms)
{
    std::unordered_set<const TQAtom *> set;
    set.reserve(atoms.size());
    for (const std::shared_ptr<TQAtom> &atom : atoms)
        set.insert(atom.get());
    return set;
}

} // namespace

void TQStructure::purgeUnusedBondsForRetainedAtoms(const TQAtomArrayRef &retained)
{
    const TQBondArrayRef all = bonds();
    if (!retained || retained->empty() || !all)
        return;
    const std::unordered_set<const TQAtom *> kept = atomSetOf(*retained);
    TQObjectArray<TQBond> keptBonds;
    for (const std::shared_ptr<TQBond> &bond : *all) {
        // Both ends must be retained; a bond with one end gone is dropped.
        if (kept.count(bond->atom1().get()) && kept.count(bond->atom2().get()))
            keptBonds.push_back(bond);
    }
    // The array is replaced only when a bond was dropped, so a purge that finds nothing leaves the
    // structure's bond list as it was.
    if (keptBonds.size() < all->size())
        setBonds(makeObjectArray(std::move(keptBonds)));
}

void TQStructure::purgeUnusedPolyhedraForRetainedAtoms(const TQAtomArrayRef &retained)
{
    if (!retained || retained->empty())
        return;
    const std::unordered_set<const TQAtom *> kept = atomSetOf(*retained);
    TQObjectArray<TQPolyhedron> keptPolyhedra;
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : arrayOrEmpty(polyhedra())) {
        const TQAtomListRef vertices = polyhedron->vertexAtoms();
        // The host and every vertex must be retained, since losing one corner already makes the
        // shape wrong. Without a vertex list the host alone decides.
        const bool allKept = kept.count(polyhedron->hostAtom().get()) &&
                             (!vertices || std::all_of(vertices->begin(), vertices->end(),
                                                       [&kept](const std::shared_ptr<TQAtom> &vertex) {
                                                           return kept.count(vertex.get()) > 0;
                                                       }));
        if (allKept)
            keptPolyhedra.push_back(polyhedron);
    }
    setPolyhedra(makeObjectArray(std::move(keptPolyhedra)));
}
