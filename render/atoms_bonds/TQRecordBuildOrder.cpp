/*
 * Works out where each record must go so that a buffer is sorted by number with ties in build
 * order, using index lists rather than the records themselves. destinationsFor plans a move from
 * the current build indices, and moveBuildIndices brings the indices up to date with the same
 * destinations once the records have moved. In both the plan and the stored indices an empty
 * vector stands for "every record in its own place".
 */
#include "render/atoms_bonds/TQRecordBuildOrder.h"

namespace {

// A buffer's records have a few distinct order numbers (classes by styles):
// then they are counted per number and each placed once; more numbers
// (damaged styles) fall back to a comparison sort.
constexpr std::size_t kBuildOrderFewOrders = 64;

// Expects distinct to come in empty. The linear search stays cheap because the list stops at 65
// entries; on false it is left unsorted and the caller takes the comparison sort instead.
bool buildOrderHasFewOrders(std::span<const std::int64_t> orders, std::vector<std::int64_t> &distinct)
{
    for (const std::int64_t order : orders) {
        if (std::find(distinct.begin(), distinct.end(), order) != distinct.end())
            continue;
        distinct.push_back(order);
        if (distinct.size() > kBuildOrderFewOrders)
            return false;
    }
    std::sort(distinct.begin(), distinct.end());
    return true;
}

} // namespace

// Empty while the records are in build order (each place is its own).
std::vector<std::uint32_t> TQRecordBuildOrder::placesInBuildOrder(std::size_t count) const
{
    std::vector<std::uint32_t> places;
    if (isBuildOrder())
        return places;
    places.resize(count);
    // Inverts the stored permutation: build indices {2, 0, 1} by place give places {1, 2, 0}, so
    // the record built first is now at place 1.
    for (std::size_t place = 0; place < count; ++place)
        places[m_buildIndexOfPlace[place]] = std::uint32_t(place);
    return places;
}

std::vector<std::uint32_t> TQRecordBuildOrder::destinationsFor(std::span<const std::int64_t> orders) const
{
    const std::size_t count = orders.size();
    if (!isBuildOrder() && m_buildIndexOfPlace.size() != count)
        return {};
    const std::vector<std::uint32_t> places = placesInBuildOrder(count);
    const auto visit = [&places](std::size_t i) { return places.empty() ? std::uint32_t(i) : places[i]; };
    bool unchanged = true;
    // Reads the numbers in build order, not place order: if they never fall, build order is itself
    // the wanted order, ties included.
    for (std::size_t i = 1; i < count && unchanged; ++i)
        unchanged = orders[visit(i - 1)] <= orders[visit(i)];
    if (unchanged && isBuildOrder())
        return {};

    std::vector<std::uint32_t> destination(count);
    std::vector<std::int64_t> distinct;
    if (unchanged) {
        // Already ordered by number: back to build order.
        for (std::size_t i = 0; i < count; ++i)
            destination[visit(i)] = std::uint32_t(i);
    } else if (buildOrderHasFewOrders(orders, distinct)) {
        // Counts are stored one slot up, so the running sum turns them into the first free place
        // of each rank. Numbers {5, 3, 5} in build order give next {0, 1, 3} and destinations {1,
        // 0, 2}.
        std::vector<std::size_t> next(distinct.size() + 1, 0);
        // One byte is enough, since at most 64 distinct numbers reach this branch.
        std::vector<std::uint8_t> rank(count);
        for (std::size_t place = 0; place < count; ++place) {
            rank[place] =
                std::uint8_t(std::lower_bound(distinct.begin(), distinct.end(), orders[place]) - distinct.begin());
            ++next[rank[place] + 1];
        }
        for (std::size_t r = 1; r < next.size(); ++r)
            next[r] += next[r - 1];
        // Visiting in build order is what makes ties come out by build index; going by place would
        // keep an earlier sort's order.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t place = visit(i);
            destination[place] = std::uint32_t(next[rank[place]]++);
        }
    } else {
        std::vector<std::uint32_t> sortedPlaces(count);
        for (std::size_t i = 0; i < count; ++i)
            sortedPlaces[i] = visit(i);
        std::stable_sort(sortedPlaces.begin(), sortedPlaces.end(),
                         [&orders](std::uint32_t a, std::uint32_t b) { return orders[a] < orders[b]; });
        for (std::size_t i = 0; i < count; ++i)
            destination[sortedPlaces[i]] = std::uint32_t(i);
    }
    // An identity result is reported as empty, so the caller skips the move.
    for (std::size_t place = 0; place < count; ++place) {
        if (destination[place] != place)
            return destination;
    }
    return {};
}

void TQRecordBuildOrder::moveBuildIndices(std::span<const std::uint32_t> destination)
{
    std::vector<std::uint32_t> moved(destination.size());
    bool inBuildOrder = true;
    for (std::size_t place = 0; place < destination.size(); ++place) {
        const std::uint32_t index = buildIndexAt(place);
        moved[destination[place]] = index;
        // Each record landing on its own build index means build order is reached again, and the
        // list can be dropped.
        inBuildOrder = inBuildOrder && index == destination[place];
    }
    if (inBuildOrder)
        m_buildIndexOfPlace.clear();
    else
        m_buildIndexOfPlace = std::move(moved);
}
