// The picking lists of one scene: one list per structure drawn into it, kept
// until the structure leaves the scene or is gone.
#include "model/TQAtom.h"
#include "structure/TQPickingLists.h"
#include "structure/TQStructure.h"
#include "structure/TQVisibleObjects.h"
#include "tests/structure/TQStructureTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

class TQPickingListsTest : public TQStructureTestEnvironment
{
};

TEST_F(TQPickingListsTest, EachStructureHasAListOfItsOwnMadeWhenFirstAskedFor)
{
    TQPickingLists lists;
    const auto first = TQStructure::create();
    const auto second = TQStructure::create();
    // listOf only looks up: it returns null for a structure without a list and makes none. listFor
    // makes the list when it is missing.
    EXPECT_EQ(lists.listOf(*first), nullptr);

    TQVisibleObjects *firstList = lists.listFor(*first);
    ASSERT_NE(firstList, nullptr);
    EXPECT_TRUE(firstList->empty());
    // The entry marks this list, so a list emptied or rebuilt by the next listFor would show in
    // the size check below.
    firstList->addOnItsOwn(TQAtom::create());
    EXPECT_EQ(lists.listFor(*first), firstList) << "the same list again, entries and all";
    EXPECT_EQ(lists.listOf(*first), firstList);
    EXPECT_EQ(std::as_const(lists).listOf(*first), firstList);
    EXPECT_EQ(firstList->size(), 1u);

    EXPECT_EQ(lists.listOf(*second), nullptr);
    TQVisibleObjects *secondList = lists.listFor(*second);
    ASSERT_NE(secondList, nullptr);
    EXPECT_NE(secondList, firstList);
    EXPECT_TRUE(secondList->empty());
    // Two structures were asked for through listFor, so two lists exist; the listOf lookups added
    // none.
    EXPECT_EQ(lists.size(), 2u);
}

TEST_F(TQPickingListsTest, AStructureNoSharedPointerHoldsGetsNoList)
{
    TQPickingLists lists;
    // This structure lives on the stack, so no shared pointer owns it. listFor must then return
    // null and leave the count at zero.
    TQStructure unowned;
    EXPECT_EQ(lists.listFor(unowned), nullptr);
    EXPECT_EQ(lists.listOf(unowned), nullptr);
    EXPECT_EQ(lists.size(), 0u);
}

TEST_F(TQPickingListsTest, OnlyTheListsOfTheStructuresKeptAndAliveStay)
{
    struct Case {
        const char *name;
        std::vector<std::size_t> kept; // indices of the structures kept
    };
    // The indices of "some" are out of order on purpose: what is kept must not depend on the order
    // of the structures passed in.
    const Case cases[] = {
        {"all", {0, 1, 2}},
        {"some", {2, 0}},
        {"none", {}},
    };
    for (const Case &c : cases) {
        TQPickingLists lists;
        std::vector<std::shared_ptr<TQStructure>> structures{TQStructure::create(), TQStructure::create(),
                                                             TQStructure::create()};
        // Every structure gets a list first, so a null lookup afterwards can only come from
        // keepOnlyListsOf.
        for (const auto &structure : structures)
            lists.listFor(*structure);
        std::vector<std::shared_ptr<TQStructure>> kept;
        for (const std::size_t index : c.kept)
            kept.push_back(structures[index]);
        lists.keepOnlyListsOf(kept);
        for (std::size_t i = 0; i < structures.size(); ++i) {
            const bool isKept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
            EXPECT_EQ(lists.listOf(*structures[i]) != nullptr, isKept) << c.name << ", structure " << i;
        }
        // The count catches lists left behind that no lookup by structure would reach.
        EXPECT_EQ(lists.size(), c.kept.size()) << c.name;
    }

    // A structure gone takes its list with it at the next keep, listed or not.
    TQPickingLists lists;
    auto gone = TQStructure::create();
    const auto staying = TQStructure::create();
    lists.listFor(*gone);
    lists.listFor(*staying);
    // This drops the test's only pointer to the structure, so its list can no longer be looked up
    // by reference and only the count can show that it went.
    gone.reset();
    // A null among the structures kept must be tolerated, and must not be matched with the
    // structure that is gone.
    lists.keepOnlyListsOf(std::vector<std::shared_ptr<TQStructure>>{staying, nullptr});
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_NE(lists.listOf(*staying), nullptr);
}

} // namespace
