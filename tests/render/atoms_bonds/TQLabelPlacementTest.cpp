/*
 * Checks the label placement as pure arithmetic, with no drawing. A ring holds one slot per
 * degree, neighbours block the slots round their bearings, and the label goes to the middle of a
 * free sector unless no neighbour has a direction to decide by. The early tests take these steps
 * one at a time, the later ones run them together through placeLabel, also with unusable numbers.
 * The last three cover the ellipsoid radii, which use no ring. The tests share no state.
 */
#include "render/atoms_bonds/TQLabelPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Ring = TQLabelPlacement::Ring;
using Neighbour = TQLabelPlacement::Neighbour;

// A slot of 1 is free and 0 is blocked, so tests start from this ring and take slots away.
Ring freeRing()
{
    Ring ring;
    ring.fill(1);
    return ring;
}

// The leading 1 selects ball-and-stick, where the blocked half-width comes from the bond radius;
// the space-filling tests pass 2 there and get it from the spheres.
TQLabelPlacement::Settings ballAndStick()
{
    // bond radius 0.25 x 0.2 = 0.05 A against an atom radius of 1: asin 0.05 = 2.87 deg -> 3.
    return {1, 0.25, 0.2};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// These bearings are in radians, counterclockwise from the x axis, unlike the degree bearings of
// the ring, where 90 is right and 180 is up. The start point (2, 3) lies off the origin, so the
// result must come from the difference of the points. Two equal points give 3 pi / 2, the same as
// straight down.
TEST(TQLabelPlacementTest, VectorBearingPlacesEachQuadrantAndAxis)
{
    const float pi = 3.14159265f;
    struct Case {
        float dx, dy, expected;
    };
    const Case cases[] = {
        {1, 0, 0},          {-1, 0, pi},           {0, 1, pi / 2},        {0, -1, 3 * pi / 2},
        {0, 0, 3 * pi / 2}, {1, 1, pi / 4},        {-1, 1, 3 * pi / 4},   {-1, -1, 5 * pi / 4},
        {1, -1, 7 * pi / 4},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(TQLabelPlacement::vectorBearing(2, 3, 2 + c.dx, 3 + c.dy), c.expected, 1e-5)
            << c.dx << ", " << c.dy;
}

TEST(TQLabelPlacementTest, BearingsAreBroughtIntoRangeWithoutOverflow)
{
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(-1), 359);
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(360), 0);
    // 725.7 less two turns is 5.7, and the fraction is dropped.
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(725.7), 5);
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(1e300), TQLabelPlacement::bringBearingIntoRange(1e300));
    // 1e300 doesn't fit an int, and converting it directly would be undefined behaviour, so the
    // turns have to come off while the value is still a double.
    EXPECT_GE(TQLabelPlacement::bringBearingIntoRange(1e300), 0);
    EXPECT_LT(TQLabelPlacement::bringBearingIntoRange(-1e300), 360);
    // NaN and infinity have no remainder by 360, so they fall back to bearing 0.
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(kNaN), 0);
    EXPECT_EQ(TQLabelPlacement::bringBearingIntoRange(-kInf), 0);
}

TEST(TQLabelPlacementTest, BearingInSectorHandlesWrappingSectors)
{
    EXPECT_TRUE(TQLabelPlacement::bearingLiesInSector(10, 0, 20));
    EXPECT_FALSE(TQLabelPlacement::bearingLiesInSector(21, 0, 20));
    // A start greater than the end means the sector runs through 0: 350 to 10 holds 355 and 5 but
    // not 180.
    EXPECT_TRUE(TQLabelPlacement::bearingLiesInSector(355, 350, 10));
    EXPECT_TRUE(TQLabelPlacement::bearingLiesInSector(5, 350, 10));
    EXPECT_FALSE(TQLabelPlacement::bearingLiesInSector(180, 350, 10));
    // The bearing is brought into range first: -5 counts as 355.
    EXPECT_TRUE(TQLabelPlacement::bearingLiesInSector(-5, 350, 10));
}

// With all slots alike there is no edge where a sector could start or end, so a wholly free ring
// gives no sector, just as a wholly blocked one does.
TEST(TQLabelPlacementTest, UniformRingsHaveNoSector)
{
    Ring ring = freeRing();
    EXPECT_FALSE(TQLabelPlacement::maxFreeSector(ring));
    EXPECT_FALSE(TQLabelPlacement::sectorForBearing(ring, 42));
    ring.fill(0);
    EXPECT_FALSE(TQLabelPlacement::maxFreeSector(ring));
}

TEST(TQLabelPlacementTest, WidestFreeSectorWrapsAndFirstOfEqualsWins)
{
    Ring ring = freeRing();
    // A half-width of 10 blocks 20 slots, from centre - 10 up to but not including centre + 10.
    TQLabelPlacement::blockSlots(ring, 90, 10);  // 80..99
    TQLabelPlacement::blockSlots(ring, 270, 10); // 260..279
    const auto widest = TQLabelPlacement::maxFreeSector(ring);
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->start, 100);
    EXPECT_EQ(widest->end, 259);
    // Both ends belong to the sector: 259 - 100 + 1 = 160. The other free sector, 280 to 79, is 80
    // + 80 = 160 slots wide as well, so the tie goes to the one met first.
    EXPECT_EQ(widest->width(), 160);

    const auto other = TQLabelPlacement::sectorForBearing(ring, 0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->start, 280);
    EXPECT_EQ(other->end, 79);
    EXPECT_EQ(other->width(), 160);
    // A bearing on a blocked slot gets the blocked run round it, here starting at 80, so a caller
    // can't take the answer as free without looking at the ring.
    EXPECT_EQ(TQLabelPlacement::sectorForBearing(ring, 85)->start, 80);
}

// The neighbour at bearing 90 blocks 87 to 92, which leaves 93 to 86 free. The middle is (93 + 86
// + 360) / 2 = 269.5, hence the tolerance of one degree.
TEST(TQLabelPlacementTest, NeighbourToTheRightSendsTheLabelLeft)
{
    const auto placement =
        TQLabelPlacement::placeLabel({0, 0, 0}, 1.0, {{{2, 0, 0}, 1.0}}, 0.0, ballAndStick());
    ASSERT_TRUE(placement.placed);
    EXPECT_NEAR(placement.bearing, 270.0, 1.0);
    EXPECT_NEAR(placement.direction[0], -1.0f, 1e-3f);
    EXPECT_NEAR(placement.direction[1], 0.0f, 0.02f);
}

TEST(TQLabelPlacementTest, HysteresisKeepsANarrowerSectorUntilTheWidestLeadsBy15)
{
    // Free sectors: one of 40 slots round bearing 20 (the current one), the other of 50 and then 55.
    const auto ringWithSectors = [](int otherWidth) {
        Ring ring;
        ring.fill(0);
        for (int slot = 0; slot < 40; ++slot)
            ring[std::size_t(slot)] = 1;
        for (int slot = 100; slot < 100 + otherWidth; ++slot)
            ring[std::size_t(slot)] = 1;
        return ring;
    };
    // 50 slots lead the current 40 by only 10, so the label stays; 55 lead by exactly 15, which is
    // enough to move it.
    const auto stays = TQLabelPlacement::chooseSector(ringWithSectors(50), 20.0);
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->start, 0);
    const auto moves = TQLabelPlacement::chooseSector(ringWithSectors(55), 20.0);
    ASSERT_TRUE(moves);
    EXPECT_EQ(moves->start, 100);
}

TEST(TQLabelPlacementTest, SpaceFillingBlocksTenDegreesOrTheOverlapAngle)
{
    // Spheres of radius 1 whose centres are 3 apart don't touch, so there is no overlap angle and
    // the fixed 10 degrees apply.
    EXPECT_DOUBLE_EQ(TQLabelPlacement::overlapHalfWidthDegrees(1.0, 1.0, 3.0), 10.0);
    // Equal spheres one radius apart meet at 60 degrees from the neighbour's centre.
    EXPECT_NEAR(TQLabelPlacement::overlapHalfWidthDegrees(1.0, 1.0, 1.0), 60.0, 1e-9);
    const TQLabelPlacement::Settings spaceFilling{2, 0.25, 0.2};
    const auto placement = TQLabelPlacement::placeLabel({0, 0, 0}, 1.0, {{{0, 3, 0}, 1.0}}, 0.0, spaceFilling);
    ASSERT_TRUE(placement.placed);
    // The neighbour above (bearing 180) blocks 170..189.
    EXPECT_NEAR(placement.bearing, (190 + 169 + 360) / 2.0, 1e-9);
}

// Radii and positions straight from a document: none of them may give a NaN
// direction or bearing, and the ring arithmetic must stay within its slots.
TEST(TQLabelPlacementTest, HostileRadiiAndCoincidentAtomsGiveFiniteResults)
{
    struct Case {
        const char *name;
        int modelType;
        double atomRadius;
        Neighbour neighbour;
        double currentBearing;
    };
    const Case cases[] = {
        {"zero atom radius", 1, 0.0, {{1, 0, 0}, 1.0}, 0.0},
        {"negative atom radius", 1, -2.0, {{1, 0, 0}, 1.0}, 0.0},
        {"bond wider than atom", 1, 0.01, {{1, 0, 0}, 1.0}, 0.0},
        {"NaN atom radius", 1, kNaN, {{1, 0, 0}, 1.0}, 0.0},
        {"coincident neighbour", 1, 1.0, {{0, 0, 0}, 1.0}, 0.0},
        {"neighbour straight behind", 1, 1.0, {{0, 0, -3}, 1.0}, 0.0},
        {"space-filling coincident", 2, 1.0, {{0, 0, 0}, 1.0}, 0.0},
        {"space-filling zero radii", 2, 0.0, {{0.5, 0, 0}, 0.0}, 0.0},
        {"space-filling negative neighbour", 2, 1.0, {{0.5, 0, 0}, -1.0}, 0.0},
        {"space-filling negative atom", 2, -3.0, {{0.5, 0, 0}, 1.0}, 0.0},
        {"space-filling nested spheres", 2, 5.0, {{0.5, 0, 0}, 1.0}, 0.0},
        {"NaN neighbour position", 1, 1.0, {{kNaN, 0, 0}, 1.0}, 0.0},
        {"infinite neighbour position", 2, 1.0, {{kInf, 1, 0}, 1.0}, 0.0},
        {"NaN stored bearing", 1, 1.0, {{1, 0, 0}, 1.0}, kNaN},
        {"huge stored bearing", 1, 1.0, {{1, 0, 0}, 1.0}, 1e300},
    };
    for (const Case &c : cases) {
        const TQLabelPlacement::Settings settings{c.modelType, 0.25, 0.2};
        const auto placement =
            TQLabelPlacement::placeLabel({0, 0, 0}, c.atomRadius, {c.neighbour}, c.currentBearing, settings);
        // Finite results are asked of every case, the bearing's range only of labels that were
        // placed.
        EXPECT_TRUE(std::isfinite(placement.bearing)) << c.name;
        EXPECT_TRUE(std::isfinite(placement.direction[0]) && std::isfinite(placement.direction[1])) << c.name;
        if (placement.placed) {
            EXPECT_GE(placement.bearing, 0.0) << c.name;
            EXPECT_LE(placement.bearing, 360.0) << c.name;
        }
    }
    // An atom radius of zero or less, or one smaller than the bond's (0.05 / 0.01 = 5, beyond the
    // domain of asin), blocks the full 90 degrees to each side. A negative bond radius blocks
    // nothing.
    EXPECT_EQ(TQLabelPlacement::bondHalfWidthDegrees(0.25, 0.2, 0.0), 90);
    EXPECT_EQ(TQLabelPlacement::bondHalfWidthDegrees(0.25, 0.2, -1.0), 90);
    EXPECT_EQ(TQLabelPlacement::bondHalfWidthDegrees(0.25, 0.2, 0.01), 90);
    EXPECT_EQ(TQLabelPlacement::bondHalfWidthDegrees(-0.25, 0.2, 1.0), 0);
    EXPECT_EQ(TQLabelPlacement::bondHalfWidthDegrees(0.25, 0.2, 1.0), 3);
}

TEST(TQLabelPlacementTest, CoincidentNeighbourBlocksNothing)
{
    // Only the real neighbour (to the right) decides; the coincident one has no screen direction.
    const auto placement = TQLabelPlacement::placeLabel({1, 1, 0}, 1.0, {{{1, 1, 0}, 1.0}, {{3, 1, 0}, 1.0}}, 0.0,
                                                        ballAndStick());
    ASSERT_TRUE(placement.placed);
    EXPECT_NEAR(placement.bearing, 270.0, 1.0);
    // With no other neighbour the ring stays wholly free, so no sector can be chosen and the label
    // is reported as not placed.
    const auto alone = TQLabelPlacement::placeLabel({1, 1, 0}, 1.0, {{{1, 1, 0}, 1.0}}, 33.0, ballAndStick());
    EXPECT_FALSE(alone.placed);
}

TEST(TQLabelPlacementTest, EllipsoidRadiusAlongAnAxisIsThatAxisLength)
{
    const MatrixRec axes(2, 0, 0, 0, 1, 0, 0, 0, 0.5);
    EXPECT_NEAR(TQLabelPlacement::radiusForEllipsoid(axes, {1, 0, 0}), 2.0f, 1e-6f);
    // Neither the length nor the sign of the direction matters: (0, -3, 0) still gives the y axis
    // length of 1.
    EXPECT_NEAR(TQLabelPlacement::radiusForEllipsoid(axes, {0, -3, 0}), 1.0f, 1e-6f);
    EXPECT_NEAR(TQLabelPlacement::radiusForEllipsoid(axes, {0, 0, 1}), 0.5f, 1e-6f);
    // The unit diagonal has squared components of 0.5, each divided by its squared axis length: 1
    // / sqrt(0.125 + 0.5) is about 1.265.
    const double diagonal = 1.0 / std::sqrt(0.5 / 4.0 + 0.5 / 1.0);
    EXPECT_NEAR(TQLabelPlacement::radiusForEllipsoid(axes, {1, 1, 0}), float(diagonal), 1e-6f);
}

TEST(TQLabelPlacementTest, OutlineReachesTheLongestScreenAxis)
{
    const MatrixRec axes(2, 0, 0, 0, 1, 0, 0, 0, 0.5);
    EXPECT_NEAR(TQLabelPlacement::boundaryEllipseRadius(axes, {1, 0, 0}), 2.0f, 0.01f);
    EXPECT_NEAR(TQLabelPlacement::boundaryEllipseRadius(axes, {0, 1, 0}), 1.0f, 0.01f);
    // A zero vector names no direction, and the radius is then 0.
    EXPECT_EQ(TQLabelPlacement::boundaryEllipseRadius(axes, {0, 0, 0}), 0.0f);
}

// One unusable axis spoils the whole ellipsoid: the flat one gives 0 even along x, where its axis
// is 2 long. EXPECT_EQ would also fail on a NaN, which equals nothing.
TEST(TQLabelPlacementTest, DegenerateEllipsoidsGiveZeroNotNaN)
{
    const MatrixRec flat(2, 0, 0, 0, 1, 0, 0, 0, 0);
    const MatrixRec nanAxes(kNaN, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(TQLabelPlacement::radiusForEllipsoid(flat, {1, 0, 0}), 0.0f);
    EXPECT_EQ(TQLabelPlacement::radiusForEllipsoid(nanAxes, {1, 0, 0}), 0.0f);
    EXPECT_EQ(TQLabelPlacement::radiusForEllipsoid(MatrixRec(), {1, 0, 0}), 0.0f);
    EXPECT_EQ(TQLabelPlacement::boundaryEllipseRadius(flat, {1, 0, 0}), 0.0f);
    EXPECT_EQ(TQLabelPlacement::boundaryEllipseRadius(nanAxes, {kNaN, 0, 0}), 0.0f);
}
