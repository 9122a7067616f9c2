#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Which of a list of legend entries stay when only `maximum` fit: the entry
// standing for the fewest atoms or bonds goes first, the earliest of equal
// counts before later ones, until `maximum` remain. Entries without a count
// never go. The indices of the entries kept, in their order.
std::vector<std::size_t> legendEntriesKeptForMaximum(const std::vector<std::optional<std::int64_t>> &counts,
                                                     std::size_t maximum);
