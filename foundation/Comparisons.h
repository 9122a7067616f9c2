#pragma once

// The three-way answer of the compareBy operations: 1 when `mine` is greater,
// -1 when it is smaller, 0 otherwise (equal, or unordered as NaN is).
template <class T>
constexpr int compareValues(T mine, T theirs)
{
    if (mine > theirs)
        return 1;
    if (mine < theirs)
        return -1;
    return 0;
}
