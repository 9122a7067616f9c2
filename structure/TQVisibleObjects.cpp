/*
 * Packs each recorded object into 32 bits, the slot in the top three and the place in the low 29,
 * and unpacks it on lookup. Slots 0 to 6 index the kept lists and slot 7 the objects recorded
 * alone. Place 5 of slot 2 is 0x40000005. Sorting rearranges only the entries, so slots and places
 * stay valid.
 */
#include "structure/TQVisibleObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The sort key: larger z first; an object that is missing comes first, so the
// walk reports it, and a depth that is not a number comes last.
double frontFirstSortKey(const TQSelection *object)
{
    if (!object)
        return std::numeric_limits<double>::infinity();
    const double z = object->zOrthoCoordinate();
    // NaN compares false with everything, which would break the ordering std::stable_sort
    // requires, so it becomes the smallest key.
    return std::isnan(z) ? -std::numeric_limits<double>::infinity() : z;
}

} // namespace

void TQVisibleObjects::clear()
{
    m_entries.clear();
    m_lists.clear();
    m_ownObjects.clear();
    m_sortedFrontFirst = false;
}

void TQVisibleObjects::addOnItsOwn(std::shared_ptr<TQSelection> object)
{
    // The place is the size before the push below, so the first such object gets 0xE0000000.
    m_entries.push_back(Entry(kOwnSlot << kPlaceBits) | Entry(m_ownObjects.size()));
    m_ownObjects.push_back(std::move(object));
}

std::span<TQVisibleObjects::Entry> TQVisibleObjects::extend(std::size_t count)
{
    const std::size_t first = m_entries.size();
    m_entries.resize(first + count);
    // The span points into m_entries: fill it before anything else is recorded, since growth may
    // move the storage.
    return std::span<Entry>(m_entries).subspan(first, count);
}

std::size_t TQVisibleObjects::slotOfList(const void *data) const
{
    // The address identifies a list reliably because its kept owner stops the storage from being
    // freed and reused.
    for (std::size_t slot = 0; slot < m_lists.size(); ++slot) {
        if (m_lists[slot].data == data)
            return slot;
    }
    return kNoSlot;
}

TQSelection *TQVisibleObjects::objectAt(std::size_t index) const
{
    const Entry entry = m_entries[index];
    const std::size_t slot = entry >> kPlaceBits;
    const std::size_t place = entry & kMaxPlace;
    if (slot == kOwnSlot)
        return m_ownObjects[place].get();
    const KeptList &list = m_lists[slot];
    return list.raw(list.data, place);
}

std::shared_ptr<TQSelection> TQVisibleObjects::sharedObjectAt(std::size_t index) const
{
    const Entry entry = m_entries[index];
    const std::size_t slot = entry >> kPlaceBits;
    const std::size_t place = entry & kMaxPlace;
    if (slot == kOwnSlot)
        return m_ownObjects[place];
    const KeptList &list = m_lists[slot];
    return list.shared(list.data, place);
}

bool TQVisibleObjects::holds(const TQSelection *object) const
{
    // A linear walk; asking for null tells whether a missing object was recorded.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (objectAt(i) == object)
            return true;
    }
    return false;
}

void TQVisibleObjects::sortEntriesByKeys(std::vector<double> &keys)
{
    std::vector<uint32_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0u);
    // Sorts indices rather than entries so keys[i] still belongs to entry i: keys 1, 3, 3 give the
    // order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });
    std::vector<Entry> sorted(m_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = m_entries[order[i]];
    m_entries = std::move(sorted);
}

void TQVisibleObjects::sortFrontFirst()
{
    if (m_sortedFrontFirst)
        return;
    // Each depth is read once: a bond's depth locks both its atoms, and a
    // comparison sort would read it again at every step.
    stableSortLargestFirst(frontFirstSortKey);
    m_sortedFrontFirst = true;
}
