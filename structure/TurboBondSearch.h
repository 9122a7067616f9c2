#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The working records and the neighbour query of the structure's bond search.
//
// The search never tests all pairs. The partners are binned in columns
// along z whose square cross-section has the search's half-width as edge,
// each column sorted by z, so a box query reads a z interval of the 3 x 3
// columns the box overlaps and keeps the partners inside it; only those get
// the caller's exact distance test. Where the columns cannot serve (a width
// that is not a positive finite number, partners spread over more columns
// than are indexed) the query uses the partners sorted along x, y and z
// instead: six bisections give a window of each list, and a walk over the x
// window keeps what lies in the other two.

// One atom taking part in a search.
struct TurboAtom {
    int64_t index = 0;        // position in the structure's atoms
    std::string symbol;       // principal element symbol, "??" when it has none
    double fractional[3] = {};
    double orthogonal[3] = {}; // A
};

// One pair found by a search: positions in the structure's atoms.
struct TurboBond {
    int64_t first = 0;
    int64_t second = 0;
    double distance = 0.0; // A; written only by the concurrent search
};

// A binned partner: its sort keys and its place in the x-sorted list.
struct TurboBinnedPartner {
    double key[3];
    int64_t place;
};

// The partners of a search in columns along z whose cross-section is a
// square of a fixed edge; a column lists its partners by ascending z.
// Partners with a coordinate that is not finite are in no column but in a
// list of their own.
struct TurboPartnerBins {
    bool usable = false;
    double edge = 0.0;
    double origin[2] = {};        // the lowest x and y binned
    int64_t columnsAlong[2] = {}; // columns along x and y
    // Columns are numbered x-major. Dense: columnStart has a slot per column;
    // sparse: only the occupied columns have one, and their numbers
    // (ascending) are in columnNumbers.
    bool dense = false;
    std::vector<int64_t> columnNumbers;
    std::vector<int64_t> columnStart; // first entry of each slot; one more at the end
    std::vector<TurboBinnedPartner> entries;
    std::vector<TurboBinnedPartner> unbinned;
};

// The partner list of one search sorted along x (the order in which a query
// answers), binned in columns, and, where the columns cannot serve, sorted
// along y and z too. Positions are positions in the partner list, not record
// positions.
struct TurboSortedAxes {
    std::vector<int64_t> byX;
    std::vector<double> keyX; // the sort keys in x order
    TurboPartnerBins bins;
    // Only without usable bins: the lists along y and z, and the y and z
    // ranks by x place, for the walk over the x window.
    std::vector<int64_t> byY, byZ;
    std::vector<double> keyY, keyZ;
    std::vector<int64_t> rankYInXOrder, rankZInXOrder;
};

// Sorts the partners (record positions) along x and bins them for queries of
// the given half-width; without usable bins sorts them along y and z too.
TurboSortedAxes turboSortedAxesForPartners(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                                           double halfWidth);

// Appends to `found` the partner positions in the box of half-width
// halfWidth about the centre (faces included), in x order, and answers how
// many it appended. The walk over the x window (without usable bins) may
// append a partner just below a face too; the caller's distance test removes
// it.
int64_t collectAtomsInSearchBox(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners,
                                const TurboSortedAxes &axes, double halfWidth, const double centre[3],
                                std::vector<int64_t> &found);

// The squared distance of the two records' orthogonal coordinates.
inline double turboSquaredDistance(const TurboAtom &a, const TurboAtom &b)
{
    const double dx = a.orthogonal[0] - b.orthogonal[0];
    const double dy = a.orthogonal[1] - b.orthogonal[1];
    const double dz = a.orthogonal[2] - b.orthogonal[2];
    return dx * dx + dy * dy + dz * dz;
}
