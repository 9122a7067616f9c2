#include "structure/TurboBondSearch.h"

#include <algorithm>
#include <cmath>

namespace {

// The coordinate a list is sorted by; a coordinate that is not a number sorts
// last, so the ordering stays strict and weak whatever the input.
double sortKey(const TurboAtom &record, int axis)
{
    const double value = record.orthogonal[axis];
    return std::isnan(value) ? INFINITY : value;
}

std::vector<int64_t> partnersSortedAlong(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                                         int axis)
{
    std::vector<int64_t> sorted(partners.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = int64_t(i);
    std::sort(sorted.begin(), sorted.end(), [&](int64_t a, int64_t b) {
        return sortKey(records[size_t(partners[size_t(a)])], axis) < sortKey(records[size_t(partners[size_t(b)])], axis);
    });
    return sorted;
}

std::vector<int64_t> ranksOf(const std::vector<int64_t> &sorted)
{
    std::vector<int64_t> rank(sorted.size());
    for (size_t place = 0; place < sorted.size(); ++place)
        rank[size_t(sorted[place])] = int64_t(place);
    return rank;
}

// Bisection over a sorted list for the last place whose coordinate passes
// the test against the bound; place 0 counts without being compared, so the
// answer is 0 when no place passes.
template <class Passes>
int64_t lastPlacePassing(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                         const std::vector<int64_t> &sorted, int axis, Passes passes)
{
    int64_t lo = 0;
    int64_t hi = int64_t(sorted.size());
    while (hi - lo > 1) {
        const int64_t probe = (lo + hi) / 2;
        if (passes(sortKey(records[size_t(partners[size_t(sorted[size_t(probe)])])], axis)))
            lo = probe;
        else
            hi = probe;
    }
    return lo;
}

struct Window {
    int64_t lo, hi;
};

// The low end is the last place strictly below the box, so that every
// partner lying exactly on the low face is in the window however the sort
// ordered equal coordinates; the high end is the last place on or below the
// high face.
Window windowAlong(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                   const std::vector<int64_t> &sorted, int axis, double centre, double halfWidth)
{
    const double low = centre - halfWidth, high = centre + halfWidth;
    return {lastPlacePassing(records, partners, sorted, axis, [low](double v) { return v < low; }),
            lastPlacePassing(records, partners, sorted, axis, [high](double v) { return v <= high; })};
}

} // namespace

TurboSortedAxes turboSortedAxesForPartners(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners)
{
    TurboSortedAxes axes;
    axes.byX = partnersSortedAlong(records, partners, 0);
    axes.byY = partnersSortedAlong(records, partners, 1);
    axes.byZ = partnersSortedAlong(records, partners, 2);
    axes.rankY = ranksOf(axes.byY);
    axes.rankZ = ranksOf(axes.byZ);
    axes.rankYInXOrder.resize(partners.size());
    axes.rankZInXOrder.resize(partners.size());
    for (size_t place = 0; place < partners.size(); ++place) {
        axes.rankYInXOrder[place] = axes.rankY[size_t(axes.byX[place])];
        axes.rankZInXOrder[place] = axes.rankZ[size_t(axes.byX[place])];
    }
    return axes;
}

int64_t collectAtomsInSearchBox(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                                const TurboSortedAxes &axes, double halfWidth, const double centre[3],
                                std::vector<int64_t> &found)
{
    if (partners.empty())
        return 0;
    const Window x = windowAlong(records, partners, axes.byX, 0, centre[0], halfWidth);
    if (x.hi < x.lo)
        return 0;
    const Window y = windowAlong(records, partners, axes.byY, 1, centre[1], halfWidth);
    const Window z = windowAlong(records, partners, axes.byZ, 2, centre[2], halfWidth);
    int64_t count = 0;
    for (int64_t place = x.lo; place <= x.hi; ++place) {
        const int64_t rankY = axes.rankYInXOrder[size_t(place)], rankZ = axes.rankZInXOrder[size_t(place)];
        if (rankY >= y.lo && rankY <= y.hi && rankZ >= z.lo && rankZ <= z.hi) {
            found.push_back(axes.byX[size_t(place)]);
            ++count;
        }
    }
    return count;
}
