// How the atoms of a structure are connected and related: the sorted bond
// index and the bonded-neighbour queries built on it, neighbour counts and
// coordination numbers, the bonding-plane normal and elbow joints of the bond
// renderer, polyhedra by host atom, neighbour shells, the molecular mass,
// orderings of structures, height sorts, label maps and the bonding-rule check.
#include "structure/TQStructure.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQElementsController.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "structure/SortedByKey.h"
#include "structure/TQBondIndex.h"
#include "structure/TQPolyhedron.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

// Bond styles that never get an elbow joint: no bond drawn, or dotted thin
// cylinders, whose dots would not meet.
constexpr int32_t kBlankBondStyle = 0;
constexpr int32_t kPlainThinDottedCylinderStyle = 21;
constexpr int32_t kRenderedThinDottedCylinderStyle = 30;

// A point of the bonding plane this close to the centre gives no direction.
constexpr double kCoincidentSquaredLength = 1e-6;
// Directions closer than this to the first one (or to its opposite) span no
// plane with it.
constexpr double kMinPlaneAngle = 1.0;
constexpr double kMaxPlaneAngle = 179.0;

const VectorRec kDefaultNormal(0.0, 0.0, 1.0);

// The order of the index: by the identity of the first atom.
bool precedes(const void *a, const void *b)
{
    // Unrelated addresses have no guaranteed order under a bare <, while std::less gives a total
    // one. The sort and the binary searches on bonds and on polyhedra all have to use this same
    // order, or a search would step to the wrong side.
    return std::less<const void *>()(a, b);
}

const TQAtom *firstAtomOf(const std::shared_ptr<TQBond> &entry)
{
    return entry ? entry->atom1().get() : nullptr;
}

const TQAtom *hostOf(const std::shared_ptr<TQPolyhedron> &polyhedron)
{
    return polyhedron ? polyhedron->hostAtom().get() : nullptr;
}

QString labelOrNull(const std::shared_ptr<TQAtom> &atom)
{
    return atom ? atom->labelForAtomOrSite() : QStringLiteral("(null)");
}

bool angleSpansPlane(double degrees)
{
    return degrees >= kMinPlaneAngle && degrees <= kMaxPlaneAngle;
}

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

// Ascending height; an atom without a height (NaN) goes last.
bool lowerHeight(double a, double b)
{
    // With a plain < every comparison against NaN is false, which would make NaN equal to all
    // other heights and break the ordering a sort needs. Here a number precedes a NaN, a NaN
    // precedes nothing, and two NaNs are equivalent.
    if (std::isnan(b))
        return !std::isnan(a);
    return a < b;
}

bool greaterHeight(double a, double b)
{
    // The NaN test is the same as for ascending order, not its mirror image. Calling lowerHeight
    // with swapped arguments would move the NaNs to the front; here 2, NaN, 5 becomes 5, 2, NaN.
    if (std::isnan(b))
        return !std::isnan(a);
    return a > b;
}

} // namespace

// ---- Sorted bond index ------------------------------------------------------------

TQBondArrayRef TQStructure::sortedArrayForSearchingBonds(const TQBondArrayRef &bonds)
{
    if (!bonds || bonds->empty())
        return nullptr;
    TQObjectArray<TQBond> given;
    given.reserve(bonds->size());
    std::copy_if(bonds->begin(), bonds->end(), std::back_inserter(given),
                 [](const std::shared_ptr<TQBond> &bond) { return bond != nullptr; });
    if (given.empty())
        return nullptr;

    // The turned copies first, then the bonds themselves. Copies are made on
    // all cores: a large structure has millions of bonds.
    const std::size_t count = given.size();
    // The full size is set beforehand so that each parallel step writes only its own slot and
    // needs no lock. With 3 bonds the turned copies take slots 0 to 2 and the bonds themselves 3
    // to 5.
    TQObjectArray<TQBond> entries(2 * count);
    TQConcurrent::concurrentFor(count, [&given, &entries](std::size_t i) {
        std::shared_ptr<TQBond> turned = TQBond::createWithBond(given[i].get());
        turned->swapAtoms();
        entries[i] = std::move(turned);
    });
    std::copy(given.begin(), given.end(), entries.begin() + static_cast<std::ptrdiff_t>(count));
    // Since each bond is present in both directions, looking at first atoms alone finds it from
    // either end. Sorting puts the entries of one atom side by side, which the search below relies
    // on.
    return makeObjectArray(sortedByKey(entries, firstAtomOf, precedes));
}

TQBondArrayRef TQStructure::sortedArrayForOneSidedBondSearch() const
{
    return sortedArrayForSearchingBonds(bonds());
}

TQBondArrayRef TQStructure::sortedArrayForOneSidedPrimaryBondSearch() const
{
    return sortedArrayForSearchingBonds(primaryBonds());
}

TQBondArrayRef TQStructure::primaryBonds() const
{
    const TQBondArrayRef all = bonds();
    if (!all)
        return nullptr;
    TQObjectArray<TQBond> primary;
    for (const std::shared_ptr<TQBond> &bond : *all) {
        if (bond && bond->isPrimaryBond())
            primary.push_back(bond);
    }
    return makeObjectArray(std::move(primary));
}

// Binary search for the first entry listed under an atom. The array has to come from
// sortedArrayForSearchingBonds or be ordered in the same way. On failure the index is left at 0,
// which is also a valid position, so the returned flag decides.
bool TQStructure::findBondWithAtom1_inSortedBondsArray_index(const TQAtom *atom, const TQObjectArray<TQBond> &sorted,
                                                             qint64 &index)
{
    index = 0;
    const qint64 count = static_cast<qint64>(sorted.size());
    if (atom == nullptr || count == 0)
        return false;
    const auto firstAtomAt = [&sorted](qint64 i) { return firstAtomOf(sorted[static_cast<std::size_t>(i)]); };
    // An atom outside the range of the array is ruled out here. After this the atom can only lie
    // between lo and hi, both included, and each halving step keeps that true.
    if (precedes(atom, firstAtomAt(0)) || precedes(firstAtomAt(count - 1), atom))
        return false;

    qint64 lo = 0;
    qint64 hi = count - 1;
    qint64 found = -1;
    // Stops once lo and hi are neighbours or the same, because mid would then equal lo and the
    // interval could no longer shrink. The loop never probes the two ends it started with, so they
    // are tested afterwards.
    while (hi - lo >= 2) {
        const qint64 mid = (lo + hi) / 2;
        const TQAtom *probe = firstAtomAt(mid);
        if (probe == atom) {
            found = mid;
            break;
        }
        if (precedes(probe, atom))
            lo = mid;
        else
            hi = mid;
    }
    if (found < 0) {
        if (firstAtomAt(lo) == atom)
            found = lo;
        else if (firstAtomAt(hi) == atom)
            found = hi;
        else
            return false;
    }
    // A probe may land in the middle of an atom's run of entries. For first atoms A B B B B C the
    // first mid is (0 + 5) / 2 = 2, a B, and one step back gives 1, where the run starts.
    while (found > 0 && firstAtomAt(found - 1) == atom)
        --found;
    index = found;
    return true;
}

namespace {

using TQBondIndexRef = std::shared_ptr<const TQBondIndex>;

// The structure's bond index, built and kept when absent. The renderers ask
// from many threads at once: one builds while the others wait for its index.
// An index built from a `bonds` array that was replaced meanwhile is used
// for this query but not kept.
TQBondIndexRef bondIndexOf(TQStructure &structure)
{
    if (TQBondIndexRef index = structure.cachedBondsToSearch())
        return index;
    static std::mutex building;
    const std::lock_guard<std::mutex> guard(building);
    // Looked up again under the lock: a thread that waited here may find the index its predecessor
    // has just stored, and then need not build a second one.
    if (TQBondIndexRef index = structure.cachedBondsToSearch())
        return index;
    const TQBondArrayRef source = structure.bonds();
    TQBondIndexRef index = TQBondIndex::indexWithBonds(source);
    // Compares the array itself, not its contents. An index stored after its bonds were replaced
    // would keep answering with bonds the structure no longer has.
    if (index && structure.bonds() == source)
        structure.setCachedBondsToSearch(index);
    return index;
}

// The partner of the atom an entry is listed under.
std::shared_ptr<TQAtom> partnerInEntry(const TQBond &bond, bool turned)
{
    return turned ? bond.atom1() : bond.atom2();
}

} // namespace

// ---- Neighbours and bonds -------------------------------------------------------------

TQAtomArrayRef TQStructure::bondedNeighboursForAtom_includeSecondary(const TQAtom *atom, bool includeSecondary)
{
    if (atom == nullptr)
        return nullptr;
    const TQBondIndexRef index = bondIndexOf(*this);
    if (!index)
        return nullptr;
    TQObjectArray<TQAtom> neighbours;
    // Each entry yields one neighbour, so an atom joined to this one by two bonds is listed twice,
    // and the counts built on this list count it twice.
    index->forEachEntryOfAtom(atom, [&](const std::shared_ptr<TQBond> &bond, bool turned) {
        if (!includeSecondary && !bond->isPrimaryBond())
            return;
        // A partner that no longer exists is no neighbour.
        if (std::shared_ptr<TQAtom> partner = partnerInEntry(*bond, turned))
            neighbours.push_back(std::move(partner));
    });
    return makeObjectArray(std::move(neighbours));
}

TQAtomArrayRef TQStructure::bondedNeighboursForAtom(const TQAtom *atom)
{
    return bondedNeighboursForAtom_includeSecondary(atom, true);
}

TQAtomArrayRef TQStructure::primaryBondedNeighboursForAtom(const TQAtom *atom)
{
    return bondedNeighboursForAtom_includeSecondary(atom, false);
}

qint64 TQStructure::numPrimaryBondedNeighboursForAtom(const TQAtom *atom)
{
    return static_cast<qint64>(objectArrayCount(primaryBondedNeighboursForAtom(atom)));
}

// Gives the bonds of an atom so that the atom is the first one in each. An entry that is not
// turned is the structure's own bond, and changing it changes the structure; a turned one is a
// copy whose address matches no bond of the structure.
TQBondArrayRef TQStructure::bondsContainingAtom(const TQAtom *atom)
{
    const TQBondIndexRef index = bondIndexOf(*this);
    if (!index)
        return nullptr;
    TQObjectArray<TQBond> entries;
    index->forEachEntryOfAtom(atom, [&entries](const std::shared_ptr<TQBond> &bond, bool turned) {
        // Under its second atom a bond is answered turned, as a copy.
        if (!turned) {
            entries.push_back(bond);
            return;
        }
        std::shared_ptr<TQBond> copy = TQBond::createWithBond(bond.get());
        copy->swapAtoms();
        entries.push_back(std::move(copy));
    });
    return makeObjectArray(std::move(entries));
}

TQBondArrayRef TQStructure::primaryBondsContainingAtom(const TQAtom *atom)
{
    const TQBondArrayRef entries = bondsContainingAtom(atom);
    if (!entries)
        return nullptr;
    TQObjectArray<TQBond> primary;
    for (const std::shared_ptr<TQBond> &entry : *entries) {
        if (entry->isPrimaryBond())
            primary.push_back(entry);
    }
    if (primary.empty())
        return nullptr;
    return makeObjectArray(std::move(primary));
}

bool TQStructure::containsBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b)
{
    if (a == nullptr || b == nullptr)
        return false;
    const TQBondIndexRef index = bondIndexOf(*this);
    if (!index)
        return false;
    // A turned entry holds the same two atoms as its bond: no copy is needed.
    bool found = false;
    index->forEachEntryOfAtom(a, [&found, b](const std::shared_ptr<TQBond> &bond, bool) {
        found = found || bond->containsAtom(b);
    });
    return found;
}

// Walks the whole bond list, since building the index needs a structure that is not const. The
// bond comes back in the direction in which it is stored: its first atom may be either a or b.
std::shared_ptr<TQBond> TQStructure::bondFromAtom_toAtom(const TQAtom *a, const TQAtom *b) const
{
    const TQBondArrayRef all = bonds();
    if (!all)
        return nullptr;
    for (const std::shared_ptr<TQBond> &bond : *all) {
        if (bond && bond->containsAtom(a) && bond->containsAtom(b))
            return bond;
    }
    return nullptr;
}

// ---- Counts and coordination ----------------------------------------------------------

qint64 TQStructure::numVisiblePrimaryBondedNeighboursForAtom(const TQAtom *atom)
{
    const TQAtomArrayRef neighbours = primaryBondedNeighboursForAtom(atom);
    if (!neighbours)
        return 0;
    return std::count_if(neighbours->begin(), neighbours->end(),
                         [](const std::shared_ptr<TQAtom> &neighbour) { return neighbour->visible(); });
}

bool TQStructure::isFullyVisiblyBondedForAtom(const TQAtom *atom)
{
    const TQAtomArrayRef neighbours = primaryBondedNeighboursForAtom(atom);
    // Also the way out for a null atom, whose neighbour list is null, so the atom can be read
    // below this point.
    if (!neighbours)
        return true;
    if (const std::shared_ptr<TQSite> site = atom->site()) {
        // With 3 listed neighbours against a site number of 4 the answer is false even if all 3
        // are visible. Without a site only the visibility counts, and an empty list passes that
        // test.
        if (static_cast<qint64>(neighbours->size()) < site->coordNum())
            return false;
    }
    return std::all_of(neighbours->begin(), neighbours->end(),
                       [](const std::shared_ptr<TQAtom> &neighbour) { return neighbour->visible(); });
}

qint64 TQStructure::numBondsFromAtom_toElementSymbol_inRange_to(const TQAtom *atom, const QString &symbol,
                                                                 double minLength, double maxLength)
{
    const TQBondArrayRef primary = primaryBondsContainingAtom(atom);
    if (!primary)
        return 0;
    qint64 count = 0;
    for (const std::shared_ptr<TQBond> &bond : *primary) {
        const double length = bond->length();
        if (length < minLength || length > maxLength)
            continue;
        const std::shared_ptr<TQAtom> partner = bond->partnerForAtom(atom);
        if (!partner) {
            TQLog::processLog(QStringLiteral("Logic failure at -numBondsFromAtom:%1 toElementSymbol:%2 inRange:%3 to:%4")
                                  .arg(atom->labelForAtomOrSite(), symbol, QString::asprintf("%f", minLength),
                                       QString::asprintf("%f", maxLength)));
            continue;
        }
        if (partner->hasPrincipalElementSymbol(symbol))
            ++count;
    }
    return count;
}

qint64 TQStructure::coordNumForAtom(const TQAtom *atom)
{
    if (atom == nullptr)
        return 0;
    // The site's own number takes precedence over the bonds actually present, so missing bonds
    // around an atom with a site do not lower it. Only an atom without a site is judged by its
    // primary bonds.
    if (const std::shared_ptr<TQSite> site = atom->site())
        return site->coordNum();
    return numPrimaryBondedNeighboursForAtom(atom);
}

qint64 TQStructure::coordNumForAtomDescriptor(const TQAtomDescriptor *descriptor)
{
    // A cast of null gives null, so a null descriptor falls through both tests to 0, as does a
    // descriptor of another kind.
    if (const auto *atom = dynamic_cast<const TQAtom *>(descriptor))
        return coordNumForAtom(atom);
    if (const auto *site = dynamic_cast<const TQSite *>(descriptor))
        return site->coordNum();
    return 0;
}

// Walks outward along primary bonds one shell at a time and answers the last shell alone, not the
// atoms passed on the way. Level 0 or below gives the atom itself.
TQAtomArrayRef TQStructure::neighboursForAtom_atNthLevel(const std::shared_ptr<TQAtom> &atom, qint64 level)
{
    TQObjectArray<TQAtom> current{atom};
    if (level < 1)
        return makeObjectArray(std::move(current));
    std::unordered_set<const TQAtom *> visited{atom.get()};
    for (qint64 shell = 1; shell <= level; ++shell) {
        // The current shell is marked before its neighbours are read, so the next one takes in
        // neither atoms of this shell nor those further in. In a chain A-B-C-D started at A, shell
        // 1 is B, and shell 2 is C because A is already marked.
        for (const std::shared_ptr<TQAtom> &member : current)
            visited.insert(member.get());
        TQObjectArray<TQAtom> next;
        for (const std::shared_ptr<TQAtom> &member : current) {
            const TQAtomArrayRef neighbours = primaryBondedNeighboursForAtom(member.get());
            if (!neighbours)
                continue;
            for (const std::shared_ptr<TQAtom> &neighbour : *neighbours) {
                // The marks are set only at the start of the next round, so an atom reached from
                // two members of the shell enters the next one twice. In a six-membered ring this
                // happens to the opposite atom at level 3.
                if (visited.count(neighbour.get()) == 0)
                    next.push_back(neighbour);
            }
        }
        current = std::move(next);
    }
    return makeObjectArray(std::move(current));
}

// ---- Geometry of the bond renderer ---------------------------------------------------

VectorRec TQStructure::vectorNormalToBondingPlaneAroundBond(const TQBond *bond)
{
    if (bond == nullptr)
        return kDefaultNormal;
    const std::shared_ptr<TQAtom> first = bond->atom1();
    const std::shared_ptr<TQAtom> second = bond->atom2();
    const TQAtomArrayRef firstNeighbours = primaryBondedNeighboursForAtom(first.get());
    const TQAtomArrayRef secondNeighbours = primaryBondedNeighboursForAtom(second.get());
    if (!firstNeighbours || !secondNeighbours) {
        TQLog::processLog(QStringLiteral("Error plotting bond between %1 and %2: nil bond array")
                              .arg(labelOrNull(first), labelOrNull(second)));
        return kDefaultNormal;
    }

    std::vector<VectorRec> points;
    points.reserve(firstNeighbours->size() + secondNeighbours->size());
    for (const TQAtomArrayRef &neighbours : {firstNeighbours, secondNeighbours}) {
        for (const std::shared_ptr<TQAtom> &neighbour : *neighbours)
            points.push_back(orthoCoordinatesOf(neighbour));
    }
    // Two points and their centroid lie on a line. A bond with no others beside it supplies just
    // its two atoms, and the default normal is taken.
    if (points.size() < 3)
        return kDefaultNormal;

    const VectorRec centre = pointsCentroid(points.data(), static_cast<int>(points.size()));
    const VectorRec reference = vectorNormalize(vectorSubtract(points[0], centre));
    VectorRec sum = vectorRecZero();
    int normals = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const VectorRec arm = vectorSubtract(points[i], centre);
        // A squared length below 1e-6 means an arm shorter than 0.001, too short for a dependable
        // direction. Skipped points also stay out of the count that the sum is divided by.
        if (vectorDot(arm, arm) < kCoincidentSquaredLength || !angleSpansPlane(vectorAngleDegrees(arm, reference)))
            continue;
        VectorRec normal = vectorNormalize(vectorCross(vectorNormalize(arm), reference));
        // Normals of one plane point either way: turn each towards the sum.
        // The first, against a zero sum, has no angle to it and stays.
        if (vectorAngleDegrees(normal, sum) > 90.0)
            vectorNegate(&normal);
        // Without the turn above, normals of (0, 0, 1) and (0, 0, -1) from one flat group would
        // cancel to zero. Turned, they add to (0, 0, 2), and dividing by 2 gives (0, 0, 1).
        sum = vectorAdd(sum, normal);
        ++normals;
    }
    if (normals == 0)
        return kDefaultNormal;
    // A mean of unit vectors, not normalised again: two normals 90 degrees apart add to a length
    // of about 1.41, and half of that is about 0.71.
    return vectorScale(sum, 1.0 / normals);
}

// A joint is wanted only where a second bond can meet this one: at this end there has to be a
// visible neighbour other than the bond's own partner.
bool TQStructure::shouldDrawElbowJointForBond_atom(const TQBond *bond, const TQAtom *atom)
{
    if (bond == nullptr)
        return false;
    const int32_t style = bond->style();
    if (style == kPlainThinDottedCylinderStyle || style == kRenderedThinDottedCylinderStyle)
        return false;
    const std::shared_ptr<TQAtom> partner = bond->partnerForAtom(atom);
    if (!partner || style == kBlankBondStyle)
        return false;
    const TQAtomArrayRef neighbours = bondedNeighboursForAtom(atom);
    if (!neighbours || neighbours->size() < 2)
        return false;
    return std::any_of(neighbours->begin(), neighbours->end(), [&partner](const std::shared_ptr<TQAtom> &neighbour) {
        return neighbour != partner && neighbour->visible();
    });
}

bool TQStructure::shouldDrawElbow1ForBond(const TQBond *bond)
{
    return bond != nullptr && shouldDrawElbowJointForBond_atom(bond, bond->atom1().get());
}

bool TQStructure::shouldDrawElbow2ForBond(const TQBond *bond)
{
    return bond != nullptr && shouldDrawElbowJointForBond_atom(bond, bond->atom2().get());
}

// ---- Polyhedra by host -----------------------------------------------------------------

TQStructure::TQPolyhedronHostIndex TQStructure::indexPolyhedraByHostAtom() const
{
    TQPolyhedronHostIndex index;
    if (const TQPolyhedronArrayRef all = polyhedra()) {
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *all) {
            // When two polyhedra share a host the later one replaces the earlier, whereas
            // polyhedronWithHostAtom answers the earlier one.
            if (const TQAtom *host = hostOf(polyhedron))
                index[host] = polyhedron;
        }
    }
    return index;
}

std::shared_ptr<TQPolyhedron> TQStructure::polyhedronWithHostAtom(const TQAtom *atom) const
{
    const TQPolyhedronArrayRef all = polyhedra();
    // The null test on the atom matters: hostOf also answers null for a polyhedron without a host,
    // and a null atom would match it.
    if (atom == nullptr || !all)
        return nullptr;
    const auto found = std::find_if(all->begin(), all->end(), [atom](const std::shared_ptr<TQPolyhedron> &polyhedron) {
        return hostOf(polyhedron) == atom;
    });
    return found != all->end() ? *found : nullptr;
}

std::shared_ptr<TQPolyhedron> TQStructure::polyhedronWithHostSite(const TQSite *site) const
{
    const TQPolyhedronArrayRef all = polyhedra();
    if (site == nullptr || !all)
        return nullptr;
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : *all) {
        const std::shared_ptr<TQAtom> host = polyhedron ? polyhedron->hostAtom() : nullptr;
        if (host && host->site().get() == site)
            return polyhedron;
    }
    return nullptr;
}

std::shared_ptr<TQPolyhedron> TQStructure::polyhedronWithHostAtom_inSortedArray(
    const TQAtom *atom, const TQObjectArray<TQPolyhedron> &sorted)
{
    if (sorted.empty())
        return nullptr;
    const auto hostAt = [&sorted](std::size_t i) { return hostOf(sorted[i]); };
    std::size_t lo = 0;
    // The array has to be sorted by host with precedes, and it must not be empty here, as the
    // unsigned 0 - 1 would wrap round to a huge index.
    std::size_t hi = sorted.size() - 1;
    if (precedes(atom, hostAt(lo)) || precedes(hostAt(hi), atom))
        return nullptr;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        const TQAtom *probe = hostAt(mid);
        if (probe == atom)
            return sorted[mid];
        if (precedes(probe, atom))
            lo = mid;
        else
            hi = mid;
    }
    if (hostAt(lo) == atom)
        return sorted[lo];
    if (hostAt(hi) == atom)
        return sorted[hi];
    return nullptr;
}

// ---- Mass and formula --------------------------------------------------------------------

double TQStructure::molecularMassIncludeHiddenAtoms(bool includeHidden) const
{
    // Amounts are summed in single precision, as the summaries always have.
    QStringList symbols;
    std::vector<float> amounts;
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (!atom || !(includeHidden || atom->visible()))
                continue;
            TQOccupantListRef occupants;
            // A site, where there is one, supplies the occupants in place of the atom, and its
            // visibility is tested on top of the atom's: when hidden atoms are left out, a hidden
            // site drops a visible atom.
            if (const std::shared_ptr<TQSite> site = atom->site()) {
                if (!(includeHidden || site->visible()))
                    continue;
                occupants = site->occupants();
            } else {
                occupants = atom->occupants();
            }
            if (!occupants)
                continue;
            for (const std::shared_ptr<TQSiteOccupant> &occupant : *occupants) {
                const QString symbol = occupant ? occupant->symbol() : QString();
                if (symbol.isNull())
                    continue;
                // The two lists run in parallel, with the amount of an element at the index of its
                // symbol. Two occupants of one element with occupancy 0.5 each add up to an amount
                // of 1.0.
                const qsizetype listed = symbols.indexOf(symbol);
                if (listed < 0) {
                    symbols.append(symbol);
                    amounts.push_back(static_cast<float>(occupant->occupancy()));
                } else {
                    amounts[static_cast<std::size_t>(listed)] += static_cast<float>(occupant->occupancy());
                }
            }
        }
    }
    double mass = 0.0;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const double elementMass = TQElementsController::massForElementSymbol(symbols[i]);
        // An element without a mass makes the whole mass unknown.
        if (elementMass < 0.1)
            return 0.0;
        mass += amounts[static_cast<std::size_t>(i)] * elementMass;
    }
    return mass;
}

QString TQStructure::formulaString() const
{
    return formulaStringForDisplayedAtomsIncludingHidden(true);
}

// ---- Orderings of structures --------------------------------------------------------------

int TQStructure::compareByTitle(const TQStructure *other) const
{
    if (other == nullptr)
        return 1;
    return signOf(QString::compare(name(), other->name(), Qt::CaseInsensitive));
}

int TQStructure::compareByVisibility(const TQStructure *other) const
{
    if (other == nullptr)
        return 1;
    const bool mine = visible();
    const bool theirs = other->visible();
    if (mine == theirs)
        return 0;
    return mine ? -1 : 1;
}

int TQStructure::compareByType(const TQStructure *other) const
{
    if (other == nullptr)
        return 1;
    // The sign is turned so that a higher ranking sorts first: 3 against 1 gives a difference of
    // 2, sign 1, result -1.
    return -signOf(ranking() - other->ranking());
}

// ---- Height sorts (stored directly: they post nothing) ---------------------------------------

namespace {

TQObjectArray<TQAtom> atomsSortedByHeight(const TQObjectArray<TQAtom> &atoms, bool (*before)(double, double))
{
    return sortedByKey(
        atoms, [](const std::shared_ptr<TQAtom> &atom) { return atom ? atom->orthoCoordinates().z : 0.0; }, before);
}

} // namespace

void TQStructure::sortAtomsByHeightAscending()
{
    // A new array replaces the old one, which is itself left as it was, so code still holding the
    // old one sees no change of order.
    if (const TQAtomArrayRef all = atoms())
        m_atoms.store(makeObjectArray(atomsSortedByHeight(*all, lowerHeight)));
}

void TQStructure::sortAtomsByHeightDescending()
{
    if (const TQAtomArrayRef all = atoms())
        m_atoms.store(makeObjectArray(atomsSortedByHeight(*all, greaterHeight)));
}

void TQStructure::sortPolyhedraByHeightDescending()
{
    const TQPolyhedronArrayRef all = polyhedra();
    if (!all)
        return;
    m_polyhedra.store(makeObjectArray(sortedByKey(
        *all,
        [](const std::shared_ptr<TQPolyhedron> &polyhedron) {
            return polyhedron ? polyhedron->zOrthoCoordinate() : 0.0;
        },
        greaterHeight)));
}

void TQStructure::sortAtomsAndPolyhedraByHeightDescending()
{
    sortAtomsByHeightDescending();
    sortPolyhedraByHeightDescending();
}

// ---- Coordinates relative to the plot centre ------------------------------------------------

VectorRec TQStructure::relativeCoordinatesForAtom(const TQAtom *atom) const
{
    const VectorRec position = atom != nullptr ? atom->orthoCoordinates() : vectorRecZero();
    return vectorSubtract(position, plotCentre());
}

double TQStructure::relativeHeightForZCoordinate(double z) const
{
    return z - plotCentre().z;
}

// ---- Atoms by element and label -----------------------------------------------------------------

TQAtomArrayRef TQStructure::arrayOfAtomsWithElementSymbol(const QString &symbol) const
{
    TQObjectArray<TQAtom> matching;
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (atom && atom->hasPrincipalElementSymbol(symbol))
                matching.push_back(atom);
        }
    }
    return makeObjectArray(std::move(matching));
}

QMap<QString, TQObjectArray<TQAtom>> TQStructure::mapAtomsToLabels() const
{
    QMap<QString, TQObjectArray<TQAtom>> map;
    const TQAtomArrayRef all = atoms();
    if (!all)
        return map;
    std::vector<std::pair<QString, std::shared_ptr<TQAtom>>> labelled;
    labelled.reserve(all->size());
    for (const std::shared_ptr<TQAtom> &atom : *all) {
        if (atom)
            labelled.emplace_back(atom->labelForAtomOrSite(), atom);
    }
    std::stable_sort(labelled.begin(), labelled.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });

    // Atoms without a label sort first and belong to no group.
    QString currentLabel;
    TQObjectArray<TQAtom> group;
    for (auto &[label, atom] : labelled) {
        // currentLabel starts empty, so atoms with an empty or null label gather in the first
        // group. That group is discarded at the first real label, because the insertion asks for a
        // label that is not empty.
        if (label == currentLabel) {
            group.push_back(std::move(atom));
            continue;
        }
        if (!currentLabel.isEmpty())
            map.insert(currentLabel, std::move(group));
        currentLabel = label;
        group = {std::move(atom)};
    }
    // The last group has no following label to close it. For labels O1, O1, Si1 the loop inserts
    // O1 with two atoms, and Si1 is inserted here.
    if (!currentLabel.isEmpty())
        map.insert(currentLabel, std::move(group));
    return map;
}

// Binary search for the first descriptor with a label, or -1. The array has to be in ascending,
// case-sensitive label order, the order used in mapAtomsToLabels; otherwise an existing label can
// be missed.
qint64 TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray(const QString &label,
                                                                  const TQObjectArray<TQAtomDescriptor> &sorted)
{
    if (sorted.empty())
        return -1;
    const auto labelAt = [&sorted](qint64 i) {
        const std::shared_ptr<TQAtomDescriptor> &descriptor = sorted[static_cast<std::size_t>(i)];
        return descriptor ? descriptor->label() : QString();
    };
    qint64 lo = 0;
    qint64 hi = static_cast<qint64>(sorted.size()) - 1;
    while (hi - lo >= 2) {
        qint64 mid = (lo + hi) / 2;
        const int order = QString::compare(labelAt(mid), label, Qt::CaseSensitive);
        if (order == 0) {
            // For labels C1, O1, O1, O1, O2 and a search for O1 the first mid is 2, and one step
            // back gives 1.
            while (mid > 0 && labelAt(mid - 1) == label)
                --mid;
            return mid;
        }
        if (order < 0)
            lo = mid;
        else
            hi = mid;
    }
    // No step back is needed at the ends. lo is either 0 or a label already found smaller, so it
    // can match only at 0; hi can match only when nothing before it does, as lo is tested first.
    if (labelAt(lo) == label)
        return lo;
    if (labelAt(hi) == label)
        return hi;
    return -1;
}

// ---- Bonding rules ------------------------------------------------------------------------------

void TQStructure::validateBondSpecifications()
{
    const QStringList symbols = arrayOfElementSymbols();
    TQObjectArray<TQBondSpecification> kept;
    if (const TQBondSpecificationArrayRef rules = bondSpecs()) {
        for (const std::shared_ptr<TQBondSpecification> &rule : *rules) {
            if (!rule)
                continue;
            const QString from = rule->fromSymbol();
            const QString to = rule->toSymbol();
            // A rule survives only if both its symbols occur in the structure: with Si and O
            // present, a rule Si-O stays and a rule Al-O goes.
            if (!from.isNull() && !to.isNull() && symbols.contains(from) && symbols.contains(to))
                kept.push_back(rule);
        }
    }
    for (const std::shared_ptr<TQBondSpecification> &rule : kept)
        calculateCoordinationRangeWithBondSpecification(rule.get());
    setBondSpecs(makeObjectArray(std::move(kept)));
}

// ---- Clusters ---------------------------------------------------------------------------------------

void TQStructure::defineClusterAroundSelectionFrom_to(double innerDistance, double outerDistance)
{
    const TQAtomArrayRef all = atoms();
    if (!all)
        return;
    VectorRec sum = vectorRecZero();
    int count = 0;
    for (const std::shared_ptr<TQAtom> &atom : *all) {
        if (atom && atom->visible() && atom->selected()) {
            sum = vectorAdd(sum, atom->fracCoordinates());
            ++count;
        }
    }
    // Without such atoms nothing is defined, and the division by zero is avoided. Two atoms at
    // fractional x of 0.2 and 0.6 give a centre at 0.4.
    if (count > 0)
        defineClusterAroundPoint_from_to(vectorScale(sum, 1.0 / count), innerDistance, outerDistance);
}
