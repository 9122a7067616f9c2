// A crystal lists its elements from its sites, names the sites of its
// visible atoms, and takes its formula from the atoms of one unit cell.
#include "structure/TQCrystal.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQElement.h"
#include "model/TQSite.h"
#include "structure/SortedByKey.h"

#include <functional>

namespace {

constexpr double kSamePositionTolerance = 1e-4;

// A null list gives an empty array, so the element methods below need no test of their own. The
// array shares the site objects and does not copy them.
TQObjectArray<TQAtomDescriptor> descriptorsOfSites(const TQSiteArrayRef &sites)
{
    if (!sites)
        return {};
    return TQObjectArray<TQAtomDescriptor>(sites->begin(), sites->end());
}

} // namespace

// Pairs displayed atoms with atoms of the unit cell and returns the cell atoms that were matched.
// The result follows the order of visibleAtoms, not that of the cell.
TQAtomArrayRef TQCrystal::visibleCellAtoms()
{
    // The cell atoms of visible sites still free to be matched, in cell order.
    TQObjectArray<TQAtom> candidates;
    if (const TQAtomArrayRef cellAtoms = arrayOfAtomsInZerothCell()) {
        for (const std::shared_ptr<TQAtom> &atom : *cellAtoms) {
            const std::shared_ptr<TQSite> site = atom->site();
            if (site && site->visible())
                candidates.push_back(atom);
        }
    }
    TQObjectArray<TQAtom> matched;
    const TQAtomArrayRef visible = visibleAtoms();
    for (const std::shared_ptr<TQAtom> &shown : *visible) {
        const std::shared_ptr<TQSite> site = shown->site();
        if (!site)
            continue;
        // Displayed atoms may lie in neighbouring cells, so the position is brought back into the
        // cell before comparing. Atoms of one site at x = 0.25 and x = 1.25 both become 0.25 and
        // look for the same cell atom.
        const VectorRec position = wrapVectorIntoCell(shown->fracCoordinates());
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const std::shared_ptr<TQAtom> &c) {
            // The site is compared as well as the position, so atoms of two different sites that
            // share one place are not mistaken for each other.
            return c->site() == site && vectorsEqualWithin(position, c->fracCoordinates(), kSamePositionTolerance);
        });
        if (found == candidates.end())
            continue;
        matched.push_back(*found);
        // A matched cell atom is taken out of the candidates. In the example above the atom at
        // 1.25 then finds nothing left and is skipped, so the cell atom is listed once.
        candidates.erase(found);
    }
    return makeObjectArray(std::move(matched));
}

TQAtomArrayRef TQCrystal::cellAtomsForFormula() const
{
    // The cached cell is made once and only read afterwards; making it does
    // not change what the crystal is.
    return const_cast<TQCrystal *>(this)->arrayOfAtomsInZerothCell();
}

QString TQCrystal::formulaString() const
{
    return formulaStringForAtoms_useRelativeAmounts(*cellAtomsForFormula(), true);
}

// Uses the same atoms and the same relative-amounts flag as formulaString, so the text and the
// dictionary describe one composition.
TQFormulaDictionary TQCrystal::formulaDictionary() const
{
    return formulaDictionaryForAtoms_useRelativeAmounts(*cellAtomsForFormula(), true);
}

// Sorting by site address brings the atoms of one site together, so comparing with the previous
// site is enough to drop repeats. Atoms of sites B, A, B sort to A, B, B when A has the lower
// address, and give A, B. The result therefore follows addresses, not the order of sites().
TQAtomDescriptorArrayRef TQCrystal::visibleAtomsOrSites() const
{
    const TQAtomArrayRef shown = visibleAtoms();
    const TQObjectArray<TQAtom> bySite = sortedByKey(
        *shown, [](const std::shared_ptr<TQAtom> &atom) { return atom->site(); },
        [](const std::shared_ptr<TQSite> &a, const std::shared_ptr<TQSite> &b) {
            // std::less gives a total order even for pointers to unrelated objects, which a plain
            // comparison with < does not promise.
            return std::less<const TQSite *>()(a.get(), b.get());
        });
    TQObjectArray<TQAtomDescriptor> sites;
    const TQSite *last = nullptr;
    for (const std::shared_ptr<TQAtom> &atom : bySite) {
        std::shared_ptr<TQSite> site = atom->site();
        if (site && site.get() != last) {
            // The raw pointer is kept before the move on the next line, which leaves the local
            // site empty.
            last = site.get();
            sites.push_back(std::move(site));
        }
    }
    return makeObjectArray(std::move(sites));
}

QStringList TQCrystal::arrayOfElementSymbols() const
{
    return arrayOfElementSymbolsFromAtomDescriptors(descriptorsOfSites(sites()));
}

TQObjectArrayRef<TQElement> TQCrystal::arrayOfElements() const
{
    return arrayOfElementsFromAtomDescriptors(descriptorsOfSites(sites()));
}

void TQCrystal::resetAtomColorsAndRadii()
{
    // Sites are reset first because the atoms below copy their colour and radii from them. An atom
    // without a site keeps what it has.
    if (const TQSiteArrayRef siteList = sites()) {
        for (const std::shared_ptr<TQSite> &site : *siteList) {
            if (site)
                site->resetColorAndRadius();
        }
    }
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            const std::shared_ptr<TQSite> site = atom ? atom->site() : nullptr;
            if (!site)
                continue;
            atom->setColor(site->color());
            atom->setRadius(site->radius());
            atom->setPlotRadius(site->plotRadius());
        }
    }
    // The polyhedra take their colours from the host atoms, so this comes after the atoms have
    // been recoloured, and the replot comes last.
    recolorPolyhedraFromHostAtoms();
    replotAndUpdatePreview();
}
