// The start, length and turn of an atom vector's arrow, without a context.
#include "render/atoms_bonds/TQAtomVectorPlacement.h"

#include "foundation/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The turn read the way the arrow program reads it: the four groups as columns.
std::array<float, 3> turnedByColumns(const TQAtomVectorPlacement &placement, std::array<float, 3> v)
{
    // Entry r[4 * column + row] is read, so for v = (0, 1, 0) only r[4], r[5] and r[6] count: the
    // second group is the arrow's direction. The fourth entry of each group and the whole last
    // group play no part.
    const auto &r = placement.rotation;
    std::array<float, 3> out{};
    for (int row = 0; row < 3; ++row)
        out[row] = r[0 + row] * v[0] + r[4 + row] * v[1] + r[8 + row] * v[2];
    return out;
}

void expectNear3(std::array<float, 3> actual, std::array<float, 3> expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

// The 16 floats are compared in storage order, so each group of four written here is a column to
// turnedByColumns.
struct TurnCase {
    const char *name;
    VectorRec tip;
    std::array<float, 16> rows;
};

TEST(AtomVectorPlacement, TurnsTheArrowOntoTheDirectionForTheAxisCases)
{
    // The sine of a float pi is not exactly zero; the 1e-5 tolerance absorbs the remainder.
    const float pi = std::numbers::pi_v<float>;
    const TurnCase cases[] = {
        {"along +y: identity", {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"along -y: half turn about x",
         {0, -1, 0},
         {1, 0, 0, 0, 0, std::cos(pi), -std::sin(pi), 0, 0, std::sin(pi), std::cos(pi), 0, 0, 0, 0, 1}},
        {"along +x: quarter turn about z", {1, 0, 0}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = TQAtomVectorPlacement::place({0, 0, 0}, c.tip, 0, 2.0, matrixIdentity());
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(placement.rotation[i], c.rows[i], 1e-5f) << "element " << i;
        // Guards the storage order as well: for the +x case the transposed reading would give (-1,
        // 0, 0).
        expectNear3(turnedByColumns(placement, {0, 1, 0}), {float(c.tip.x), float(c.tip.y), float(c.tip.z)});
    }
}

TEST(AtomVectorPlacement, AnyDirectionIsReachedFromPlusY)
{
    // The step is (2, -1, 2), 3 long, hence the thirds; the host's offset must cancel out.
    const auto placement = TQAtomVectorPlacement::place({0.1, 0.2, 0.3}, {0.1 + 2.0, 0.2 - 1.0, 0.3 + 2.0}, 0, 3.0,
                                                        matrixIdentity());
    expectNear3(turnedByColumns(placement, {0, 1, 0}), {2.0f / 3.0f, -1.0f / 3.0f, 2.0f / 3.0f});
}

TEST(AtomVectorPlacement, TheCentredStyleStartsHalfWayBackWithHalfTheLength)
{
    const VectorRec host(0.25, 0.5, 0.0);
    const VectorRec tip(0.25, 0.5, 0.5);
    // Style 1 puts z at 0.25, midway between host (0) and tip (0.5). The length argument 2.0 is
    // halved to 1.0 but does not move the start.
    const auto centred = TQAtomVectorPlacement::place(host, tip, 1, 2.0, matrixIdentity());
    EXPECT_FLOAT_EQ(centred.length, 1.0f);
    EXPECT_FLOAT_EQ(centred.styleFactor, 6.0f);
    expectNear3(centred.position, {0.25f, 0.5f, 0.25f});

    const auto plain = TQAtomVectorPlacement::place(host, tip, 2, 2.0, matrixIdentity());
    EXPECT_FLOAT_EQ(plain.length, 2.0f);
    EXPECT_FLOAT_EQ(plain.styleFactor, 0.5f);
    expectNear3(plain.position, {0.25f, 0.5f, 0.0f});
}

TEST(AtomVectorPlacement, TheDirectionIsTakenInCartesianNotInCellFractions)
{
    // A cell whose b axis leans over a: the fractional step along b points
    // half-way between Cartesian x and y.
    const MatrixRec frame = matrixMake(1, 1, 0, 0, 1, 0, 0, 0, 1);
    // The frame takes (0, 1, 0) to (1, 1, 0), normalised to (0.707, 0.707, 0). Using the fractions
    // directly would leave (0, 1, 0).
    const auto placement = TQAtomVectorPlacement::place({0, 0, 0}, {0, 1, 0}, 0, 1.0, frame);
    const float half = std::sqrt(0.5f);
    expectNear3(turnedByColumns(placement, {0, 1, 0}), {half, half, 0.0f});
}

TEST(AtomVectorPlacement, AVectorWithoutLengthPointsAlongZ)
{
    // Host and tip coincide, so there is no direction to normalise and +z is the expected
    // fallback.
    const auto placement = TQAtomVectorPlacement::place({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0, 1.0, matrixIdentity());
    expectNear3(turnedByColumns(placement, {0, 1, 0}), {0, 0, 1});
}

} // namespace
