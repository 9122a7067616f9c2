/*
 * Ranks the counted entries once with a stable sort and marks the front of that order as removed,
 * which saves a new search for the minimum at each removal. The survivors are then gathered by a
 * walk in index order.
 */
#include "view/TQLegendRowChoice.h"

#include <algorithm>
#include <numeric>

std::vector<std::size_t> legendEntriesKeptForMaximum(const std::vector<std::optional<std::int64_t>> &counts,
                                                     std::size_t maximum)
{
    std::vector<std::size_t> removable;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index])
            removable.push_back(index);
    }
    // Removing the smallest count (earliest first) again and again removes
    // the entries in this order.
    std::stable_sort(removable.begin(), removable.end(),
                     [&counts](std::size_t a, std::size_t b) { return *counts[a] < *counts[b]; });
    // The test comes first because the subtraction is unsigned and would wrap round to a huge
    // excess.
    const std::size_t excess = counts.size() > maximum ? counts.size() - maximum : 0;
    std::vector<bool> removed(counts.size(), false);
    // Counts 5, none, 2, 2 with maximum 1 remove indices 2, 3 and 0. With maximum 0 the uncounted
    // entry still stays, so the result can be longer than the maximum.
    for (std::size_t i = 0; i < std::min(excess, removable.size()); ++i)
        removed[removable[i]] = true;
    std::vector<std::size_t> kept;
    kept.reserve(counts.size());
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (!removed[index])
            kept.push_back(index);
    }
    return kept;
}
