#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The working records and the neighbour query of the structure's bond search.
//
// The search never tests all pairs: the candidate partners are kept as three
// lists sorted by their orthogonal x, y and z, with the rank of each
// candidate in the y and z lists. A box query is then six bisections and one
// walk over the x window, and only what falls in all three windows gets the
// exact distance test of the caller.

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

// The partner list of one search sorted along each axis. Positions are
// positions in the partner list, not record positions.
struct TurboSortedAxes {
    std::vector<int64_t> byX, byY, byZ;
    std::vector<int64_t> rankY, rankZ; // per partner: its place in byY, byZ
    // The y and z ranks again in x order, so the walk over an x window reads
    // memory in sequence.
    std::vector<int64_t> rankYInXOrder, rankZInXOrder;
};

// Sorts the partners (record positions) along each axis and fills the ranks.
TurboSortedAxes turboSortedAxesForPartners(const std::vector<TurboAtom> &records, const std::vector<int64_t> &partners);

// Appends to `found` the partner positions inside the box of half-width
// halfWidth about the centre, in x order, and answers how many it appended.
// The windows may also hold partners just outside the box; the caller's
// distance test removes them.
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
