#pragma once

#include "structure/TQStructureArrays.h"

#include <algorithm>
#include <utility>
#include <vector>

// The elements in a stable order by a key read once per element, so the
// order is a strict weak one even while the elements change on another
// thread, and no comparison takes a property lock.
template <class T, class KeyOf, class Less>
TQObjectArray<T> sortedByKey(const TQObjectArray<T> &elements, KeyOf keyOf, Less less)
{
    using Key = decltype(keyOf(elements.front()));
    std::vector<std::pair<Key, std::shared_ptr<T>>> keyed;
    keyed.reserve(elements.size());
    for (const std::shared_ptr<T> &element : elements)
        keyed.emplace_back(keyOf(element), element);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const auto &a, const auto &b) { return less(a.first, b.first); });
    TQObjectArray<T> sorted;
    sorted.reserve(keyed.size());
    for (auto &entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}
