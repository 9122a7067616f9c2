/*
 * Builds clouds of atoms, prepares sorted axes for them with turboSortedAxesForPartners, then asks
 * collectAtomsInSearchBox for boxes about many centres and compares the answers with a scan by
 * inBox. The scan and the order checks share orderKey, so both treat a NaN alike. Where the axes
 * report usable bins the answer must match the scan exactly; where they do not, a few extra
 * partners are accepted but none may be missing. An empty partner list is tested on its own.
 */
#include "structure/TurboBondSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>

// The box query of the bond search against the plain test of every partner.

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TurboAtom record(double x, double y, double z)
{
    return TurboAtom{0, std::string("O"), {}, {x, y, z}};
}

// The coordinate as the search orders it: a NaN counts as +infinity.
double orderKey(const TurboAtom &atom, int axis)
{
    const double value = atom.orthogonal[axis];
    // A NaN compares false with everything, so left as it is it would have no place in a sorted
    // order; as +infinity it sorts last.
    return std::isnan(value) ? kInfinity : value;
}

bool inBox(const TurboAtom &atom, const double centre[3], double halfWidth)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double key = orderKey(atom, axis);
        // Both faces belong to the box. The test is negated so that a NaN centre, whose bounds are
        // NaN too, puts the record outside. About a centre at +infinity both bounds are +infinity,
        // and records with an infinite or NaN key on that axis are inside.
        if (!(key >= centre[axis] - halfWidth && key <= centre[axis] + halfWidth))
            return false;
    }
    return true;
}

// Every record is a partner, so partner positions and record positions agree.
std::vector<int64_t> everyRecord(const std::vector<TurboAtom> &records)
{
    std::vector<int64_t> partners(records.size());
    for (size_t i = 0; i < partners.size(); ++i)
        partners[i] = int64_t(i);
    return partners;
}

// Points on a grid of 0.5 A, so that many share coordinates and lie exactly
// on the faces of boxes about other points.
std::vector<TurboAtom> latticeCloud(std::mt19937 &random, int count, double offset)
{
    // Steps 0 to 16 give coordinates from 0 to 8. Multiples of 0.5 are exact in a double, so
    // centre plus or minus a half-width of 0.5 or 1.0 meets a neighbour's coordinate without
    // rounding. The offset moves x and y but not z.
    std::uniform_int_distribution<int> step(0, 16);
    std::vector<TurboAtom> records;
    for (int i = 0; i < count; ++i)
        records.push_back(record(offset + 0.5 * step(random), offset + 0.5 * step(random), 0.5 * step(random)));
    return records;
}

struct QueryCase {
    const char *name;
    std::vector<TurboAtom> records;
    // The half-width the axes are built for. The queries may use others: the lattice case is built
    // for 1.0 and asked with 1.0, 0.5 and 2.5.
    double binnedHalfWidth;
    std::vector<double> queryHalfWidths;
};

std::vector<QueryCase> queryCases()
{
    // One seeded generator feeds the clouds in turn, so a cloud inserted here changes those drawn
    // after it.
    std::mt19937 random(5);
    std::vector<QueryCase> cases;
    cases.push_back({"lattice points", latticeCloud(random, 400, 0.0), 1.0, {1.0, 0.5, 2.5}});

    // Two clusters far apart in x and y: most columns between them are empty.
    std::vector<TurboAtom> apart = latticeCloud(random, 200, 0.0);
    const std::vector<TurboAtom> far = latticeCloud(random, 200, 40000.0);
    apart.insert(apart.end(), far.begin(), far.end());
    cases.push_back({"clusters far apart", apart, 1.0, {1.0, 3.0}});

    std::vector<TurboAtom> unfinished = latticeCloud(random, 200, 0.0);
    // Inserted in the middle, so that the input order does not already have these records where
    // they sort. They also become query centres through queryCentres.
    for (const TurboAtom &odd : {record(kNaN, 1.0, 1.0), record(1.0, kInfinity, 1.0), record(-kInfinity, 1.0, 2.0),
                                 record(kInfinity, kInfinity, kInfinity), record(1.0, 1.0, kNaN)})
        unfinished.insert(unfinished.begin() + 50, odd);
    cases.push_back({"coordinates that are not finite", unfinished, 1.0, {1.0}});
    return cases;
}

std::vector<std::array<double, 3>> queryCentres(const std::vector<TurboAtom> &records)
{
    std::vector<std::array<double, 3>> centres;
    for (const TurboAtom &atom : records)
        centres.push_back({atom.orthogonal[0], atom.orthogonal[1], atom.orthogonal[2]});
    // Points between the lattice points, and beyond every partner.
    centres.push_back({0.25, 0.75, 1.3});
    // With half-width 3.0 the upper faces lie exactly at 0, the lowest lattice coordinate; with
    // 2.5 they stop at -0.5 and the box misses the lattice.
    centres.push_back({-3.0, -3.0, -3.0});
    // Inside the far cluster where there is one: half-width 1.0 spans x from 40003.1 to 40005.1,
    // so lattice values 40003.5 to 40005 qualify.
    centres.push_back({40004.1, 40002.0, 3.9});
    return centres;
}

} // namespace

TEST(TurboBondSearchTest, BoxQueryAnswersEveryPartnerInTheBoxInXOrder)
{
    for (const QueryCase &c : queryCases()) {
        const std::vector<int64_t> partners = everyRecord(c.records);
        const TurboSortedAxes axes = turboSortedAxesForPartners(c.records, partners, c.binnedHalfWidth);
        // The exact comparison below depends on the columns; without them the query may answer
        // partners just outside the box.
        EXPECT_TRUE(axes.bins.usable) << c.name;
        for (const double halfWidth : c.queryHalfWidths) {
            for (const auto &centre : queryCentres(c.records)) {
                std::vector<int64_t> found{-7}; // the query appends
                const int64_t count = collectAtomsInSearchBox(c.records, partners, axes, halfWidth, centre.data(), found);
                // The marker -7 can be no record position. It must survive in front, and it is
                // removed before the returned count is compared with what was appended.
                ASSERT_EQ(found.front(), -7);
                found.erase(found.begin());
                ASSERT_EQ(count, int64_t(found.size()));

                std::multiset<int64_t> expected;
                for (size_t i = 0; i < c.records.size(); ++i) {
                    if (inBox(c.records[i], centre.data(), halfWidth))
                        expected.insert(int64_t(i));
                }
                // Multisets ignore order but keep repeats, so a partner answered twice fails here
                // as surely as a missing one.
                const std::multiset<int64_t> answered(found.begin(), found.end());
                ASSERT_EQ(answered, expected) << c.name << ", half-width " << halfWidth << ", centre " << centre[0]
                                              << " " << centre[1] << " " << centre[2];
                // Equal x is allowed, as many lattice points share it and their mutual order is
                // left open.
                for (size_t i = 1; i < found.size(); ++i)
                    ASSERT_LE(orderKey(c.records[size_t(found[i - 1])], 0), orderKey(c.records[size_t(found[i])], 0))
                        << c.name << ": not in x order";
            }
        }
    }
}

TEST(TurboBondSearchTest, WithoutColumnsTheWindowsHoldTheBoxAndAtMostOnePartnerBelowEachFace)
{
    // Widths the columns cannot take (none, or so fine that the partners
    // span more columns than are indexed) leave the walk over the windows.
    std::mt19937 random(8);
    const std::vector<TurboAtom> records = latticeCloud(random, 300, 0.0);
    const std::vector<int64_t> partners = everyRecord(records);
    // The cloud spans at most 8 per axis, which at 1e-12 is about 8e12 widths.
    for (const double binned : {0.0, -1.0, kInfinity, kNaN, 1e-12}) {
        const TurboSortedAxes axes = turboSortedAxesForPartners(records, partners, binned);
        EXPECT_FALSE(axes.bins.usable) << binned;
        // Half-width 0 shrinks the box to its centre, so just the points coinciding with it are
        // inside.
        for (const double halfWidth : {1.0, 0.0}) {
            for (const auto &centre : queryCentres(records)) {
                std::vector<int64_t> found;
                collectAtomsInSearchBox(records, partners, axes, halfWidth, centre.data(), found);
                std::set<int64_t> answered(found.begin(), found.end());
                ASSERT_EQ(answered.size(), found.size()) << "a partner answered twice";
                size_t outside = 0;
                for (size_t i = 0; i < records.size(); ++i) {
                    if (inBox(records[i], centre.data(), halfWidth))
                        ASSERT_TRUE(answered.count(int64_t(i))) << "partner " << i << " in the box is missing";
                    else if (answered.count(int64_t(i)))
                        ++outside;
                }
                // One partner below the lower face on each of three axes makes 3 the limit,
                // however many partners there are.
                ASSERT_LE(outside, 3u);
                for (size_t i = 1; i < found.size(); ++i)
                    ASSERT_LE(orderKey(records[size_t(found[i - 1])], 0), orderKey(records[size_t(found[i])], 0));
            }
        }
    }
}

TEST(TurboBondSearchTest, NoPartnersAnswerNothing)
{
    // The record sits at the centre of the box but is not listed as a partner, so it must not be
    // answered.
    const std::vector<TurboAtom> records{record(0, 0, 0)};
    const std::vector<int64_t> none;
    const TurboSortedAxes axes = turboSortedAxesForPartners(records, none, 1.0);
    std::vector<int64_t> found;
    const double centre[3] = {0, 0, 0};
    EXPECT_EQ(collectAtomsInSearchBox(records, none, axes, 1.0, centre, found), 0);
    EXPECT_TRUE(found.empty());
}
