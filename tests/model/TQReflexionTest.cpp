/*
 * Exercises a reflexion object from creation to archive: default values, copying, two sort orders,
 * index queries, the text form and decoding. Small builders supply the inputs, and one shared
 * comparison of all nine properties judges both copies and decoded objects. Each test builds its
 * own objects, so no state passes between tests and their order does not matter.
 */
#include "model/TQReflexion.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::shared_ptr<TQReflexion> reflexion(int h, int k, int l, double dSpacing = 0.0)
{
    auto made = TQReflexion::create();
    made->setH(h);
    made->setK(k);
    made->setL(l);
    made->setDSpacing(dSpacing);
    return made;
}

// The nine values all differ, so two fields swapped by a copy or an archive cannot go unnoticed.
std::shared_ptr<TQReflexion> fullyFilled()
{
    auto made = reflexion(-3, 2, 11, 1.2345);
    made->setMultiplicity(12);
    made->setFReal(-0.5);
    made->setFImag(1.0e-7);
    made->setFMod(7.25);
    made->setPhaseAngle(-90.5);
    return made;
}

// Doubles are compared exactly, without a tolerance, because copying and archiving must give back
// the same value. The checks are non-fatal, so one run reports every property that differs.
void expectSameProperties(const TQReflexion &actual, const TQReflexion &expected)
{
    EXPECT_EQ(actual.h(), expected.h());
    EXPECT_EQ(actual.k(), expected.k());
    EXPECT_EQ(actual.l(), expected.l());
    EXPECT_EQ(actual.multiplicity(), expected.multiplicity());
    EXPECT_EQ(actual.dSpacing(), expected.dSpacing());
    EXPECT_EQ(actual.fReal(), expected.fReal());
    EXPECT_EQ(actual.fImag(), expected.fImag());
    EXPECT_EQ(actual.fMod(), expected.fMod());
    EXPECT_EQ(actual.phaseAngle(), expected.phaseAngle());
}

TEST(TQReflexion, InitialValuesAndCopies)
{
    auto fresh = TQReflexion::create();
    EXPECT_TRUE(fresh->hasBlankIndices());
    EXPECT_EQ(fresh->multiplicity(), 1);
    EXPECT_EQ(fresh->dSpacing(), 0.0);
    EXPECT_EQ(fresh->fMod(), 0.0);

    auto source = fullyFilled();
    auto copy = std::make_shared<TQReflexion>();
    copy->initWithReflexion(source);
    expectSameProperties(*copy, *source);
    expectSameProperties(*source->copyWithZone(), *source);

    source->setH(99);
    EXPECT_EQ(copy->h(), -3);

    // The target already holds the copied values, so this shows that a null source brings back the
    // defaults and does not leave old data in place.
    copy->initWithReflexion(nullptr);
    expectSameProperties(*copy, TQReflexion());
}

// Signs do not count in the order: (-1, 0, 0) ties with (1, 0, 0), and l = -3 ranks above l = 2
// because 3 > 2. A larger h outweighs k and l, so (0, 999, 999) still comes before (1, 0, 0).
// Running each pair both ways shows that swapping the operands negates the result, which sorting
// relies on.
TEST(TQReflexion, CompareByHKLRanksTheIndexKeyAscending)
{
    struct Case {
        int mine[3];
        int theirs[3];
        int expected;
    };
    const Case cases[] = {
        {{0, 0, 2}, {0, 1, 0}, -1},
        {{1, 0, 0}, {0, 9, 9}, 1},
        {{-1, 0, 0}, {1, 0, 0}, 0},
        {{0, -2, 1}, {0, 2, -1}, 0},
        {{0, 0, -3}, {0, 0, 2}, 1},
        {{0, 999, 999}, {1, 0, 0}, -1},
    };
    for (const Case &c : cases) {
        auto mine = reflexion(c.mine[0], c.mine[1], c.mine[2]);
        auto theirs = reflexion(c.theirs[0], c.theirs[1], c.theirs[2]);
        EXPECT_EQ(mine->compareByHKL(theirs), c.expected) << mine->description().toStdString();
        EXPECT_EQ(theirs->compareByHKL(mine), -c.expected);
    }
    EXPECT_EQ(reflexion(0, 0, 0)->compareByHKL(nullptr), 1);
    // The most negative index must not overflow into a small key.
    EXPECT_EQ(reflexion(0, 0, INT32_MIN)->compareByHKL(reflexion(0, 0, 5)), 1);
}

TEST(TQReflexion, CompareByDSpacingSortsDescending)
{
    std::vector<std::shared_ptr<TQReflexion>> list{reflexion(1, 0, 0, 1.5), reflexion(1, 1, 0, 3.2),
                                                   reflexion(1, 1, 1, 0.9), reflexion(2, 0, 0, 3.2)};
    // A negative result puts a first, and the larger spacing gets it. The two 3.2 entries compare
    // as 0, so neither is less than the other, as a strict ordering requires.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->compareByDSpacing(b) < 0; });
    std::vector<double> spacings;
    for (const auto &r : list)
        spacings.push_back(r->dSpacing());
    EXPECT_EQ(spacings, (std::vector<double>{3.2, 3.2, 1.5, 0.9}));
    EXPECT_EQ(list[0]->compareByDSpacing(list[1]), 0);
    EXPECT_EQ(list[0]->compareByDSpacing(nullptr), 1);
}

// Signs matter here, unlike in compareByHKL(): (1, -2, 3) and (1, 2, 3) are different reflexions.
// Clearing the indices leaves the multiplicity at 6.
TEST(TQReflexion, IndexQueries)
{
    auto a = reflexion(1, -2, 3);
    EXPECT_TRUE(a->hasSameIndicesAs(reflexion(1, -2, 3)));
    EXPECT_FALSE(a->hasSameIndicesAs(reflexion(1, 2, 3)));
    EXPECT_FALSE(a->hasSameIndicesAs(nullptr));
    EXPECT_FALSE(a->hasBlankIndices());
    a->setMultiplicity(6);
    a->clearIndices();
    EXPECT_TRUE(a->hasBlankIndices());
    EXPECT_EQ(a->multiplicity(), 6);
}

// Indices are padded to three characters, d is cut to two decimals (1.2345 gives 1.23) and the f
// parts use exponent form. The text leaves out fMod and phaseAngle.
TEST(TQReflexion, Description)
{
    auto r = fullyFilled();
    EXPECT_EQ(r->description(), QStringLiteral("Reflexion:  -3  2 11  m: 12  d: 1.23  f: {-5.00e-01, 1.00e-07}"));
}

TEST(TQReflexion, KeyedArchive)
{
    EXPECT_TRUE(TQReflexion::supportsSecureCoding());
    auto source = fullyFilled();
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(source);
    EXPECT_EQ(archivedKeysOfClass(data, QStringLiteral("TQReflexion")),
              (QStringList{"h", "k", "l", "multiplicity", "dSpacing", "fReal", "fImag", "fMod", "phaseAngle"}));
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQReflexion>(data, {TQCodingClass::of<TQReflexion>()});
    ASSERT_TRUE(decoded);
    expectSameProperties(*decoded, *source);
    // The same data yields null once the class is missing from the allowed list.
    EXPECT_FALSE(TQKeyedUnarchiver::unarchivedObjectOfClass<TQReflexion>(data, {}));
}

} // namespace
