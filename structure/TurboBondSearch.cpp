#include "structure/TurboBondSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The coordinate a list is sorted by; a coordinate that is not a number sorts
// last, so the ordering stays strict and weak whatever the input.
double sortKey(const TurboAtom &record, int axis)
{
    const double value = record.orthogonal[axis];
    return std::isnan(value) ? INFINITY : value;
}

// The partner positions in the order of their key along the axis, with the
// keys in that order. Keys are gathered first so the sort reads them in
// sequence rather than through the records.
void sortAlong(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners, int axis,
               std::vector<int64_t> &sorted, std::vector<double> &keys)
{
    std::vector<std::pair<double, int64_t>> keyed(partners.size());
    for (size_t i = 0; i < partners.size(); ++i)
        keyed[i] = {sortKey(records[size_t(partners[i])], axis), int64_t(i)};
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    sorted.resize(keyed.size());
    keys.resize(keyed.size());
    for (size_t place = 0; place < keyed.size(); ++place) {
        keys[place] = keyed[place].first;
        sorted[place] = keyed[place].second;
    }
}

std::vector<int64_t> ranksOf(const std::vector<int64_t> &sorted)
{
    std::vector<int64_t> rank(sorted.size());
    for (size_t place = 0; place < sorted.size(); ++place)
        rank[size_t(sorted[place])] = int64_t(place);
    return rank;
}

// Bisection over sorted keys for the last place whose key passes the test
// against the bound; place 0 counts without being compared, so the answer is
// 0 when no place passes.
template <class Passes>
int64_t lastPlacePassing(const std::vector<double> &keys, Passes passes)
{
    int64_t lo = 0;
    int64_t hi = int64_t(keys.size());
    while (hi - lo > 1) {
        const int64_t probe = (lo + hi) / 2;
        if (passes(keys[size_t(probe)]))
            lo = probe;
        else
            hi = probe;
    }
    return lo;
}

struct Window {
    int64_t lo, hi;
    bool holds(int64_t place) const { return place >= lo && place <= hi; }
};

// The low end is the last place strictly below the box, so that every
// partner lying exactly on the low face is in the window however the sort
// ordered equal coordinates; the high end is the last place on or below the
// high face.
Window windowAlong(const std::vector<double> &keys, double low, double high)
{
    return {lastPlacePassing(keys, [low](double v) { return v < low; }),
            lastPlacePassing(keys, [high](double v) { return v <= high; })};
}

// ---- Columns ------------------------------------------------------------------------

// Column coordinates stay below 2^31 an axis, so a column number fits in 62 bits.
constexpr double kMaxColumn = double((int64_t(1) << 31) - 1);
// The column table is kept dense while it has at most this many slots per
// binned partner (and a few more).
constexpr double kDenseSlotsPerPartner = 4;
constexpr double kDenseSlotsAlways = 4096;

// The column coordinate of a value, as a double (outside the columns for a
// value outside the binned partners). Monotonic in the value, so every value
// between two bounds falls in the columns between theirs.
double columnCoordinate(const TurboPartnerBins &bins, int axis, double value)
{
    return std::floor((value - bins.origin[axis]) / bins.edge);
}

bool isFinitePoint(const double point[3])
{
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// The bins' origin and number of columns from the partners with finite
// coordinates; false when they span more columns than are indexed.
bool measureColumns(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners, TurboPartnerBins &bins)
{
    bool any = false;
    double lowest[2] = {}, highest[2] = {};
    for (const int64_t partner : partners) {
        const double *point = records[size_t(partner)].orthogonal;
        if (!isFinitePoint(point))
            continue;
        for (int axis = 0; axis < 2; ++axis) {
            lowest[axis] = any ? std::min(lowest[axis], point[axis]) : point[axis];
            highest[axis] = any ? std::max(highest[axis], point[axis]) : point[axis];
        }
        any = true;
    }
    for (int axis = 0; axis < 2; ++axis) {
        bins.origin[axis] = lowest[axis];
        const double last = columnCoordinate(bins, axis, highest[axis]);
        if (!(last < kMaxColumn))
            return false;
        bins.columnsAlong[axis] = int64_t(last) + 1;
    }
    return true;
}

int64_t columnNumber(const TurboPartnerBins &bins, int64_t x, int64_t y)
{
    return x * bins.columnsAlong[1] + y;
}

// The column number of a binned point.
int64_t columnOfPoint(const TurboPartnerBins &bins, const double point[3])
{
    int64_t column[2];
    for (int axis = 0; axis < 2; ++axis)
        column[axis] =
            std::clamp(int64_t(columnCoordinate(bins, axis, point[axis])), int64_t(0), bins.columnsAlong[axis] - 1);
    return columnNumber(bins, column[0], column[1]);
}

// The slots of columnStart from the column of first to that of last: in a
// dense table those numbers themselves, in a sparse one the occupied columns
// among them.
std::pair<int64_t, int64_t> slotsOfColumns(const TurboPartnerBins &bins, int64_t first, int64_t last)
{
    if (bins.dense)
        return {first, last + 1};
    const auto begin = std::lower_bound(bins.columnNumbers.begin(), bins.columnNumbers.end(), first);
    const auto end = std::upper_bound(begin, bins.columnNumbers.end(), last);
    return {int64_t(begin - bins.columnNumbers.begin()), int64_t(end - bins.columnNumbers.begin())};
}

TurboBinnedPartner binnedPartner(const TurboAtom &record, int64_t place)
{
    return {{sortKey(record, 0), sortKey(record, 1), sortKey(record, 2)}, place};
}

// Bins the partners in columns of the given edge; the bins stay unusable when
// the edge is not a positive finite width or the partners span too many
// columns.
void binPartners(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                 const std::vector<int64_t> &byX, double edge, TurboPartnerBins &bins)
{
    if (!(edge > 0.0) || !std::isfinite(edge))
        return;
    bins.edge = edge;
    if (!measureColumns(records, partners, bins))
        return;

    struct Binned {
        int64_t column;
        TurboBinnedPartner partner;
    };
    std::vector<Binned> binned;
    binned.reserve(byX.size());
    for (size_t place = 0; place < byX.size(); ++place) {
        const TurboAtom &record = records[size_t(partners[size_t(byX[place])])];
        if (isFinitePoint(record.orthogonal))
            binned.push_back({columnOfPoint(bins, record.orthogonal), binnedPartner(record, int64_t(place))});
        else
            bins.unbinned.push_back(binnedPartner(record, int64_t(place)));
    }
    std::sort(binned.begin(), binned.end(), [](const Binned &a, const Binned &b) {
        return a.column != b.column ? a.column < b.column : a.partner.key[2] < b.partner.key[2];
    });

    const double columns = double(bins.columnsAlong[0]) * double(bins.columnsAlong[1]);
    bins.dense = columns <= kDenseSlotsPerPartner * double(binned.size()) + kDenseSlotsAlways;
    if (bins.dense) {
        bins.columnStart.assign(size_t(columns) + 1, 0);
        for (const Binned &entry : binned)
            ++bins.columnStart[size_t(entry.column) + 1];
        for (size_t slot = 1; slot < bins.columnStart.size(); ++slot)
            bins.columnStart[slot] += bins.columnStart[slot - 1];
    } else {
        for (size_t i = 0; i < binned.size(); ++i) {
            if (i == 0 || binned[i].column != binned[i - 1].column) {
                bins.columnNumbers.push_back(binned[i].column);
                bins.columnStart.push_back(int64_t(i));
            }
        }
        bins.columnStart.push_back(int64_t(binned.size()));
    }
    bins.entries.reserve(binned.size());
    for (const Binned &entry : binned)
        bins.entries.push_back(entry.partner);
    bins.usable = true;
}

struct Box {
    double low[3], high[3];

    bool holds(const double key[3]) const
    {
        return key[0] >= low[0] && key[0] <= high[0] && key[1] >= low[1] && key[1] <= high[1] && key[2] >= low[2] &&
               key[2] <= high[2];
    }
    bool hasFiniteFaces() const { return isFinitePoint(low) && isFinitePoint(high); }
};

// The x places of the binned partners inside the box, from the z interval
// of each column it overlaps.
void collectPlacesFromColumns(const TurboPartnerBins &bins, const Box &box, std::vector<int64_t> &places)
{
    double first[2], last[2];
    for (int axis = 0; axis < 2; ++axis) {
        first[axis] = std::max(columnCoordinate(bins, axis, box.low[axis]), 0.0);
        last[axis] = std::min(columnCoordinate(bins, axis, box.high[axis]), double(bins.columnsAlong[axis] - 1));
        if (first[axis] > last[axis])
            return;
    }
    const int64_t firstY = int64_t(first[1]), lastY = int64_t(last[1]);
    for (int64_t x = int64_t(first[0]); x <= int64_t(last[0]); ++x) {
        // The columns of one x follow each other in the numbering.
        const auto [firstSlot, endSlot] = slotsOfColumns(bins, columnNumber(bins, x, firstY), columnNumber(bins, x, lastY));
        for (int64_t slot = firstSlot; slot < endSlot; ++slot) {
            const auto begin = bins.entries.begin() + bins.columnStart[size_t(slot)];
            const auto end = bins.entries.begin() + bins.columnStart[size_t(slot) + 1];
            auto entry = std::partition_point(
                begin, end, [&box](const TurboBinnedPartner &partner) { return partner.key[2] < box.low[2]; });
            for (; entry != end && entry->key[2] <= box.high[2]; ++entry) {
                if (box.holds(entry->key))
                    places.push_back(entry->place);
            }
        }
    }
}

// The x places of the partners inside the box, ascending. A partner with a
// coordinate that is not finite can only lie in a box with such a face.
void collectPlacesFromBins(const TurboPartnerBins &bins, const Box &box, std::vector<int64_t> &places)
{
    if (box.hasFiniteFaces()) {
        collectPlacesFromColumns(bins, box, places);
    } else {
        for (const TurboBinnedPartner &partner : bins.unbinned) {
            if (box.holds(partner.key))
                places.push_back(partner.place);
        }
    }
    std::sort(places.begin(), places.end());
}

// The walk over the x window, keeping the places inside the y and z windows.
void collectPlacesFromWindows(const TurboSortedAxes &axes, const Box &box, std::vector<int64_t> &places)
{
    const Window x = windowAlong(axes.keyX, box.low[0], box.high[0]);
    if (x.hi < x.lo)
        return;
    const Window y = windowAlong(axes.keyY, box.low[1], box.high[1]);
    const Window z = windowAlong(axes.keyZ, box.low[2], box.high[2]);
    for (int64_t place = x.lo; place <= x.hi; ++place) {
        if (y.holds(axes.rankYInXOrder[size_t(place)]) && z.holds(axes.rankZInXOrder[size_t(place)]))
            places.push_back(place);
    }
}

void sortAlongYAndZ(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners, TurboSortedAxes &axes)
{
    sortAlong(records, partners, 1, axes.byY, axes.keyY);
    sortAlong(records, partners, 2, axes.byZ, axes.keyZ);
    const std::vector<int64_t> rankY = ranksOf(axes.byY), rankZ = ranksOf(axes.byZ);
    axes.rankYInXOrder.resize(partners.size());
    axes.rankZInXOrder.resize(partners.size());
    for (size_t place = 0; place < partners.size(); ++place) {
        axes.rankYInXOrder[place] = rankY[size_t(axes.byX[place])];
        axes.rankZInXOrder[place] = rankZ[size_t(axes.byX[place])];
    }
}

} // namespace

TurboSortedAxes turboSortedAxesForPartners(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                                           double halfWidth)
{
    TurboSortedAxes axes;
    sortAlong(records, partners, 0, axes.byX, axes.keyX);
    binPartners(records, partners, axes.byX, halfWidth, axes.bins);
    if (!axes.bins.usable)
        sortAlongYAndZ(records, partners, axes);
    return axes;
}

int64_t collectAtomsInSearchBox(const std::vector<TurboAtom> & /*records: the keys are in the axes*/,
                                const std::vector<int64_t> &partners, const TurboSortedAxes &axes, double halfWidth,
                                const double centre[3], std::vector<int64_t> &found)
{
    if (partners.empty())
        return 0;
    Box box;
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = centre[axis] - halfWidth;
        box.high[axis] = centre[axis] + halfWidth;
    }
    thread_local std::vector<int64_t> places;
    places.clear();
    if (axes.bins.usable)
        collectPlacesFromBins(axes.bins, box, places);
    else
        collectPlacesFromWindows(axes, box, places);
    for (const int64_t place : places)
        found.push_back(axes.byX[size_t(place)]);
    return int64_t(places.size());
}
