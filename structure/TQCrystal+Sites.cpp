/*
 * Manages the displayed range, answers questions about the crystal's sites and their atoms, and
 * passes on the visibility of the unit cell and lattice planes. The list queries take a reference
 * to the current array and build a new one by filtering or sorting, so the crystal's own array is
 * untouched; a changed site list goes back through setSites. Atoms belong to a site by pointer
 * identity, and positions are compared only to find the atoms that lie exactly on their sites. Two
 * sort orders are in use and must not be mixed: by site value for that matching, and by site
 * address for the binary search.
 */
#include "structure/TQCrystal.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"

#include <algorithm>
#include <cmath>

namespace {

// In cell fractions and applied to each axis separately.
constexpr double kSitePositionTolerance = 1e-4;

// Both atoms are used without a null test, so null entries must be removed before sorting with
// this.
bool atomOrdersBeforeBySite(const std::shared_ptr<TQAtom> &first, const std::shared_ptr<TQAtom> &second)
{
    return first->compareBySite(second.get()) < 0;
}

// Positions are compared as they stand, without wrapping into the cell: x = 0 and x = 1 are
// different places here, although they are equivalent in the lattice.
bool sameSitePosition(VectorRec atomPosition, VectorRec sitePosition)
{
    return std::fabs(atomPosition.x - sitePosition.x) <= kSitePositionTolerance &&
           std::fabs(atomPosition.y - sitePosition.y) <= kSitePositionTolerance &&
           std::fabs(atomPosition.z - sitePosition.z) <= kSitePositionTolerance;
}

} // namespace

// ---- Displayed range --------------------------------------------------------------------

void TQCrystal::setRangeComponent(bool upper, int axis, double value)
{
    // The corner is loaded, changed in one component and stored whole, so the other two components
    // carry over: setYMax(2) turns (1, 1, 1) into (1, 2, 1). The axis must be 0, 1 or 2, as it
    // indexes xyz unchecked.
    TQAtomicProperty<VectorRec> &corner = upper ? m_rangeMax : m_rangeMin;
    VectorRec updated = corner.load();
    updated.xyz[axis] = value;
    corner.store(updated);
}

void TQCrystal::setXMin(double value) { setRangeComponent(false, 0, value); }
void TQCrystal::setXMax(double value) { setRangeComponent(true, 0, value); }
void TQCrystal::setYMin(double value) { setRangeComponent(false, 1, value); }
void TQCrystal::setYMax(double value) { setRangeComponent(true, 1, value); }
void TQCrystal::setZMin(double value) { setRangeComponent(false, 2, value); }
void TQCrystal::setZMax(double value) { setRangeComponent(true, 2, value); }

QString TQCrystal::rangeStringForAxis(int axis) const
{
    if (axis < 0 || axis > 2)
        return QStringLiteral("?");
    // The absolute value keeps the width positive even if the limits are reversed.
    const double width = std::fabs(rangeMax().xyz[axis] - rangeMin().xyz[axis]);
    // Above 9.9 the decimal is dropped to keep the text short: 9.9 gives 9.9, 9.95 gives 10 and
    // 12.4 gives 12. The range of one unit cell, 0.99999 wide, reads 1.0.
    return QString::asprintf(width > 9.9 ? "%.0f" : "%.1f", width);
}

void TQCrystal::setRangeLimitsToOneUnitCell()
{
    // Just short of 1, so the far faces of the cell do not show a second layer.
    setRangeMin(VectorRec(0.0, 0.0, 0.0));
    setRangeMax(VectorRec(0.99999, 0.99999, 0.99999));
}

// Saves the present limits as the previous ones, so it has to be called before the range is
// changed if the old limits are to be kept.
void TQCrystal::cacheRangeLimits()
{
    m_prevRangeMin.store(rangeMin());
    m_prevRangeMax.store(rangeMax());
}

bool TQCrystal::rangeIncludesPoint(VectorRec point) const
{
    return pointInBox(point, rangeMin(), rangeMax());
}

TQAtomArrayRef TQCrystal::atomsInRange() const
{
    TQAtomArray inside;
    // The limits are read once before the loop, so all atoms are tested against the same box even
    // if the range is changed meanwhile.
    const VectorRec low = rangeMin();
    const VectorRec high = rangeMax();
    if (const TQAtomArrayRef atomList = atoms()) {
        std::copy_if(atomList->begin(), atomList->end(), std::back_inserter(inside),
                     [&](const std::shared_ptr<TQAtom> &atom) {
                         return atom && pointInBox(atom->fracCoordinates(), low, high);
                     });
    }
    return makeObjectArray(std::move(inside));
}

// ---- Sites ------------------------------------------------------------------------------

TQAtomDescriptorArrayRef TQCrystal::atomsOrSites() const
{
    const TQSiteArrayRef siteList = sites();
    if (!siteList)
        return nullptr;
    // A new array holding the same site objects: adding or removing entries does not affect the
    // crystal, while changing a site does.
    return makeObjectArray(TQObjectArray<TQAtomDescriptor>(siteList->begin(), siteList->end()));
}

// A null list clears the sites. Otherwise the whole list is converted before setSites is called,
// so an entry of the wrong kind throws while the crystal still has its old sites.
void TQCrystal::setAtomsOrSites(const TQAtomDescriptorArrayRef &descriptors)
{
    if (!descriptors) {
        setSites(nullptr);
        return;
    }
    TQObjectArray<TQSite> siteList;
    siteList.reserve(descriptors->size());
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : *descriptors) {
        auto site = std::dynamic_pointer_cast<TQSite>(descriptor);
        // The cast gives null both for a null entry and for one that is not a site, so the
        // descriptor is tested too. Null entries are accepted and keep their place in the list.
        if (descriptor && !site)
            throw TQInternalInconsistency(QStringLiteral("TQCrystal: the atoms or sites of a crystal are sites"));
        siteList.push_back(std::move(site));
    }
    setSites(makeObjectArray(std::move(siteList)));
}

// The atoms are compared by site pointer, so an equal but separate site object finds nothing. A
// null site selects the atoms that have no site.
TQAtomArrayRef TQCrystal::atomsForSite(const TQSite *site) const
{
    TQAtomArray found;
    if (const TQAtomArrayRef atomList = atoms()) {
        std::copy_if(atomList->begin(), atomList->end(), std::back_inserter(found),
                     [site](const std::shared_ptr<TQAtom> &atom) { return atom && atom->site().get() == site; });
    }
    return makeObjectArray(std::move(found));
}

// Returns the first site in list order whose label matches exactly, including case, or null if
// there is none.
std::shared_ptr<TQSite> TQCrystal::siteWithLabel(const QString &label) const
{
    const TQSiteArrayRef siteList = sites();
    if (!siteList)
        return nullptr;
    const auto found = std::find_if(siteList->begin(), siteList->end(), [&](const std::shared_ptr<TQSite> &site) {
        return site && site->label() == label;
    });
    return found == siteList->end() ? nullptr : *found;
}

// Both the site and at least one of its atoms must be visible; a hidden site answers false without
// the atoms being searched.
bool TQCrystal::hasVisibleAtomsForSite(const TQSite *site) const
{
    if (!site || !site->visible())
        return false;
    const TQAtomArrayRef atomList = atoms();
    return atomList && std::any_of(atomList->begin(), atomList->end(), [site](const std::shared_ptr<TQAtom> &atom) {
               return atom && atom->visible() && atom->site().get() == site;
           });
}

// Finds for each site an atom lying at the site's own position, by walking sorted atoms and sorted
// sites together. A site supplies at most one atom, and the result follows the sorted order of the
// sites, not that of siteList. The walk needs compareBySite for atoms and compareByValue for sites
// to agree on the order.
TQAtomArrayRef TQCrystal::atomsAtSamePositionsAsSites(const TQSiteArrayRef &siteList) const
{
    TQAtomArray found;
    if (!siteList || siteList->empty())
        return makeObjectArray(std::move(found));

    TQObjectArray<TQSite> sortedSites(siteList->begin(), siteList->end());
    std::sort(sortedSites.begin(), sortedSites.end(),
              [](const std::shared_ptr<TQSite> &first, const std::shared_ptr<TQSite> &second) {
                  // The sites are used without a null test, so siteList must not contain null
                  // entries.
                  return first->compareByValue(second.get()) < 0;
              });
    TQAtomArray sortedAtoms;
    if (const TQAtomArrayRef atomList = atoms())
        std::copy_if(atomList->begin(), atomList->end(), std::back_inserter(sortedAtoms),
                     [](const std::shared_ptr<TQAtom> &atom) { return atom != nullptr; });
    // The stable sort keeps atoms of one site in their original order, so if several lie at the
    // site's position the earliest is chosen.
    std::stable_sort(sortedAtoms.begin(), sortedAtoms.end(), atomOrdersBeforeBySite);

    size_t cursor = 0;
    for (const std::shared_ptr<TQAtom> &atom : sortedAtoms) {
        if (cursor >= sortedSites.size())
            break;
        const std::shared_ptr<TQSite> &cursorSite = sortedSites[cursor];
        const std::shared_ptr<TQSite> atomSite = atom->site();
        // An atom without a site orders before every site.
        const int order = atomSite ? atomSite->compareByValue(cursorSite.get()) : -1;
        // The atom belongs before the wanted site, for example a further atom of a site already
        // matched, so the cursor waits.
        if (order < 0)
            continue;
        // The atoms have passed the wanted site without a match. The walk ends here, and the sites
        // after it are not looked for either.
        if (order > 0)
            break;
        // An atom of the right site at another position, such as a symmetry copy, falls through
        // and the next atom is tried for the same site.
        if (sameSitePosition(atom->fracCoordinates(), cursorSite->fracCoordinates())) {
            found.push_back(atom);
            ++cursor;
        }
    }
    // Covers both ways of ending early, running out of atoms and passing a site. It is only
    // logged, so a caller has to compare the sizes to notice.
    if (found.size() < sortedSites.size())
        TQLog::processLog(QStringLiteral("WARNING: failed to match all site positions in existing atoms array!"));
    return makeObjectArray(std::move(found));
}

// Binary search for the first atom of a site, in an array sorted by site address and free of null
// atoms. For sites A, B, B, D in address order, B gives 1, and a site between B and D gives 3, its
// insertion place. The result is true in both cases, so a caller must check the atom at the index,
// which may also equal the array's size.
bool TQCrystal::findSite_inSortedAtomsArray_index(const TQSite *site, const TQAtomArrayRef &sortedAtoms,
                                                  qint64 *index)
{
    if (!sortedAtoms || sortedAtoms->empty()) {
        if (index)
            *index = 0;
        return true;
    }
    const TQObjectArray<TQAtom> &list = *sortedAtoms;
    // This must be the order the array was sorted by; std::less is well defined for pointers to
    // unrelated objects.
    const std::less<const TQSite *> before;
    qint64 low = 0;
    qint64 high = qint64(list.size()) - 1;
    qint64 hit = -1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        const TQSite *middleSite = list[size_t(middle)]->site().get();
        if (middleSite == site) {
            hit = middle;
            break;
        }
        if (before(middleSite, site))
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (hit < 0) {
        // No atom of the site: where it would be inserted.
        hit = low;
    } else {
        // The search may land anywhere in a run of atoms of the same site, so it steps back to the
        // first of them.
        while (hit > 0 && list[size_t(hit - 1)]->site().get() == site)
            --hit;
    }
    if (index)
        *index = hit;
    return true;
}

// The positions index the present site array, null entries included. They are out of date once the
// sites are replaced or sorted, and the map's pointers do not keep the sites alive.
std::shared_ptr<const TQSiteIndexMap> TQCrystal::siteIndicesForSites() const
{
    auto indices = std::make_shared<TQSiteIndexMap>();
    if (const TQSiteArrayRef siteList = sites()) {
        for (size_t position = 0; position < siteList->size(); ++position)
            indices->emplace((*siteList)[position].get(), qint64(position));
    }
    return indices;
}

// Groups the sites by principal element symbol; sites with an empty symbol are left out. Without
// sites the result is null, but it is an empty dictionary if sites exist and none has a symbol.
std::shared_ptr<const TQSitesBySymbol> TQCrystal::dictionaryWithSitesAndSymbols() const
{
    const TQSiteArrayRef siteList = sites();
    if (!siteList || siteList->empty())
        return nullptr;
    TQObjectArray<TQSite> sorted(siteList->begin(), siteList->end());
    // The stable sort leaves sites that compare equal in their list order, and the groups inherit
    // it. The comparison needs non-null entries.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::shared_ptr<TQSite> &first, const std::shared_ptr<TQSite> &second) {
                         return first->compareByPrincipalElementSymbol(second.get()) < 0;
                     });
    std::map<QString, TQObjectArray<TQSite>> groups;
    for (const std::shared_ptr<TQSite> &site : sorted) {
        const QString symbol = site->principalElementSymbol();
        if (!symbol.isEmpty())
            groups[symbol].push_back(site);
    }
    // The groups are complete by now, so each can be moved into its shared array instead of being
    // copied.
    auto bySymbol = std::make_shared<TQSitesBySymbol>();
    for (auto &[symbol, group] : groups)
        bySymbol->emplace(symbol, makeObjectArray(std::move(group)));
    return bySymbol;
}

// Sorts a copy and installs it through setSites, so code still holding the earlier array sees no
// reordering. Sites whose adjusted labels compare equal keep their relative order.
void TQCrystal::sortSitesByLabel()
{
    const TQSiteArrayRef siteList = sites();
    if (!siteList)
        return;
    TQObjectArray<TQSite> sorted(siteList->begin(), siteList->end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::shared_ptr<TQSite> &first, const std::shared_ptr<TQSite> &second) {
                         return first->compareByAdjustedLabel(second.get()) < 0;
                     });
    setSites(makeObjectArray(std::move(sorted)));
}

// Brings the flag into line with the sites: one site with an ellipsoid is enough to set it, and no
// sites at all clear it. The setter is called only on a real change.
void TQCrystal::verifyHasEllipsoids()
{
    const TQSiteArrayRef siteList = sites();
    const bool anyEllipsoid = siteList && std::any_of(siteList->begin(), siteList->end(),
                                                      [](const std::shared_ptr<TQSite> &site) {
                                                          return site && site->thermalEllipsoid() != nullptr;
                                                      });
    if (anyEllipsoid != hasEllipsoids())
        setHasEllipsoids(anyEllipsoid);
}

// ---- Unit cell and lattice planes --------------------------------------------------------

void TQCrystal::loadUnitCellDefaults()
{
    // The structure's initialiser loads the defaults before the frame exists;
    // the frame made afterwards reads its own.
    if (const std::shared_ptr<TQUnitCellFrame> frame = cellFrame())
        frame->loadDefaults();
}

bool TQCrystal::showUnitCell() const
{
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    return frame && frame->show();
}

// Without a frame the request is dropped, and showUnitCell goes on answering false.
void TQCrystal::setShowUnitCell(bool show)
{
    if (const std::shared_ptr<TQUnitCellFrame> frame = cellFrame())
        frame->setShow(show);
}

qint64 TQCrystal::numVisibleLatticePlanes() const
{
    const TQLatticePlaneArrayRef planes = latticePlanes();
    if (!planes)
        return 0;
    return qint64(std::count_if(planes->begin(), planes->end(),
                                [](const std::shared_ptr<TQLatticePlane> &plane) { return plane && plane->visible(); }));
}

// Applies the same test as numVisibleLatticePlanes, so the array's size and that count agree for
// the same planes. A crystal without a plane list is treated like one with no visible planes.
TQLatticePlaneArrayRef TQCrystal::visibleLatticePlanes() const
{
    TQObjectArray<TQLatticePlane> visiblePlanes;
    if (const TQLatticePlaneArrayRef planes = latticePlanes()) {
        std::copy_if(planes->begin(), planes->end(), std::back_inserter(visiblePlanes),
                     [](const std::shared_ptr<TQLatticePlane> &plane) { return plane && plane->visible(); });
    }
    return makeObjectArray(std::move(visiblePlanes));
}
