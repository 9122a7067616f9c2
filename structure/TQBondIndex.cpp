/*
 * Builds the bond index in three steps: two listings per bond are written in parallel, sorted by
 * atom, and then packed into one run of entries per atom with an offset table. Bonds lacking one
 * atom are listed under the other only. The result is null when no bond has an atom, and otherwise
 * is handed out as const, holding on to the bond array its entries refer to.
 */
#include "structure/TQBondIndex.h"

#include "platform/TQInternalInconsistency.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"

#include <limits>
#include <utility>

namespace {

// An atom under which a bond is listed, and the entry naming the bond.
using BondIndexListing = std::pair<const TQAtom *, std::uint32_t>;

} // namespace

std::shared_ptr<const TQBondIndex> TQBondIndex::indexWithBonds(const TQBondArrayRef &bonds)
{
    if (!bonds || bonds->empty())
        return nullptr;
    const std::size_t count = bonds->size();
    // The largest entry is 2 * count - 1 and the last offset can reach 2 * count; both must fit in
    // 32 bits.
    if (count > std::numeric_limits<std::uint32_t>::max() / 2)
        throw TQInternalInconsistency(QStringLiteral("TQBondIndex: too many bonds to index"));

    // Each bond under its second atom (turned), then under its first; a
    // missing bond or atom is listed under no atom and sorts first.
    std::vector<BondIndexListing> listings(2 * count);
    // Each pass writes only slots i and count + i, so the parallel passes need no lock.
    TQConcurrent::concurrentFor(count, [&](std::size_t i) {
        const std::shared_ptr<TQBond> &bond = (*bonds)[i];
        const auto entry = std::uint32_t(2 * i);
        listings[i] = {bond ? bond->atom2().get() : nullptr, entry + 1};
        listings[count + i] = {bond ? bond->atom1().get() : nullptr, entry};
    });
    // Stability keeps the turned entries first and each group in bond order.
    std::stable_sort(listings.begin(), listings.end(), [](const BondIndexListing &a, const BondIndexListing &b) {
        return std::less<const TQAtom *>()(a.first, b.first);
    });
    const auto listed = std::find_if(listings.begin(), listings.end(),
                                     [](const BondIndexListing &listing) { return listing.first != nullptr; });
    if (listed == listings.end())
        return nullptr;

    auto index = std::make_shared<TQBondIndex>();
    index->m_bonds = bonds;
    index->m_entries.reserve(std::size_t(listings.end() - listed));
    for (auto listing = listed; listing != listings.end(); ++listing) {
        // With bonds A-B and A-C and atoms sorted A, B, C, the entries become 0, 2, 1, 3 and the
        // offsets 0, 2, 3, 4.
        if (index->m_atoms.empty() || index->m_atoms.back() != listing->first) {
            index->m_atoms.push_back(listing->first);
            index->m_firstEntries.push_back(std::uint32_t(index->m_entries.size()));
        }
        index->m_entries.push_back(listing->second);
    }
    // The closing offset ends the last atom's run, which forEachEntryOfAtom reads as position + 1.
    index->m_firstEntries.push_back(std::uint32_t(index->m_entries.size()));
    index->m_atoms.shrink_to_fit();
    index->m_firstEntries.shrink_to_fit();
    return index;
}
