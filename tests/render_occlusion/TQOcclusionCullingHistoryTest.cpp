// Whether a large opaque draw is tested for hidden records, by what the last
// test left out: a test that did not pay is tried again only now and then.
#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// How many of the next `draws` draws of `records` are tested, each test
// noting that it drew `drawnOfEach`.
template <typename Culling>
int occlusionHistoryTests(Culling &culling, unsigned records, std::size_t drawnOfEach, int draws)
{
    int tests = 0;
    for (int i = 0; i < draws; ++i) {
        if (culling.paysNow(records)) {
            ++tests;
            culling.noteTest(records, drawnOfEach);
        }
    }
    return tests;
}

template <typename Culling>
class OcclusionModeScope
{
public:
    explicit OcclusionModeScope(typename Culling::Mode mode) { Culling::setMode(mode); }
    ~OcclusionModeScope() { Culling::setMode(Culling::Mode::Automatic); }
    OcclusionModeScope(const OcclusionModeScope &) = delete;
    OcclusionModeScope &operator=(const OcclusionModeScope &) = delete;
};

TEST(OcclusionCullingHistory, ATestThatLeftOutTooLittleIsTriedAgainOnlyNowAndThen)
{
    TQAtomOcclusionCulling culling;
    constexpr unsigned kSpheres = 1000000;
    constexpr unsigned kEvery = TQAtomOcclusionCulling::kDrawsBetweenTrials + 1;
    // Nothing known yet: tested.
    EXPECT_TRUE(culling.paysNow(kSpheres));
    culling.noteTest(kSpheres, 700000);
    // 30% left out: the next draws are drawn whole, every kEvery-th tested again.
    for (unsigned i = 1; i < kEvery; ++i)
        EXPECT_FALSE(culling.paysNow(kSpheres)) << i;
    EXPECT_TRUE(culling.paysNow(kSpheres));
    // Another number of records is another scene: tested at once.
    culling.noteTest(kSpheres, 700000);
    EXPECT_FALSE(culling.paysNow(kSpheres));
    EXPECT_TRUE(culling.paysNow(kSpheres + 1));
    // Once a test leaves out enough, every draw is tested.
    culling.noteTest(kSpheres, 200000);
    EXPECT_EQ(occlusionHistoryTests(culling, kSpheres, 200000, 20), 20);
    // ...until the view turns to where little is hidden.
    EXPECT_EQ(occlusionHistoryTests(culling, kSpheres, 990000, 3 * int(kEvery)), 3);
    // Too few records are never tested, whatever the history.
    EXPECT_FALSE(TQAtomOcclusionCulling().paysNow(TQAtomOcclusionCulling::kFewestToCull - 1));
}

TEST(OcclusionCullingHistory, ForcedModesIgnoreTheHistory)
{
    TQAtomOcclusionCulling culling;
    culling.noteTest(1000, 1000);
    {
        const OcclusionModeScope<TQAtomOcclusionCulling> always(TQAtomOcclusionCulling::Mode::Always);
        EXPECT_EQ(occlusionHistoryTests(culling, 1000, 1000, 5), 5);
    }
    culling.noteTest(1000000, 0);
    const OcclusionModeScope<TQAtomOcclusionCulling> never(TQAtomOcclusionCulling::Mode::Never);
    EXPECT_FALSE(culling.paysNow(1000000));
}

// The share a test must leave out is each kind's own: bonds' test costs
// less for what it leaves out than the spheres'.
TEST(OcclusionCullingHistory, EachKindKeepsTestingWhileItLeavesOutItsShare)
{
    struct Case {
        std::size_t drawnOfAMillion;
        bool spheresKeepTesting;
        bool bondsKeepTesting;
    };
    const std::vector<Case> cases = {
        {1000000, false, false}, {800000, false, false}, {700000, false, true}, {600000, true, true}, {0, true, true}};
    constexpr unsigned kRecords = 1000000;
    constexpr int kDraws = 2 * int(TQAtomOcclusionCulling::kDrawsBetweenTrials);
    for (const Case &c : cases) {
        TQAtomOcclusionCulling spheres;
        TQBondOcclusionCulling bonds;
        EXPECT_EQ(occlusionHistoryTests(spheres, kRecords, c.drawnOfAMillion, kDraws) == kDraws,
                  c.spheresKeepTesting)
            << c.drawnOfAMillion;
        EXPECT_EQ(occlusionHistoryTests(bonds, kRecords, c.drawnOfAMillion, kDraws) == kDraws, c.bondsKeepTesting)
            << c.drawnOfAMillion;
    }
}

} // namespace
