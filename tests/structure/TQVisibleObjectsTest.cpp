// The record of drawn objects: elements of kept lists by place, anything else
// on its own, in the order recorded either way, and ordered front first for
// picking.
#include "model/TQAtom.h"
#include "structure/TQStructureArrays.h"
#include "structure/TQVisibleObjects.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

std::shared_ptr<const TQObjectArray<TQAtom>> visibleAtomList(std::size_t count)
{
    auto list = std::make_shared<TQObjectArray<TQAtom>>();
    for (std::size_t i = 0; i < count; ++i)
        list->push_back(TQAtom::create());
    return list;
}

} // namespace

TEST(TQVisibleObjects, ElementsOfKeptListsAndOthersComeBackInOrder)
{
    // More lists than the record keeps: the later ones' elements are recorded
    // on their own, with the same result.
    std::vector<std::shared_ptr<const TQObjectArray<TQAtom>>> lists;
    for (int i = 0; i < 9; ++i)
        lists.push_back(visibleAtomList(3));
    const auto loose = TQAtom::create();

    TQVisibleObjects visible;
    std::vector<const TQSelection *> expected;
    for (const auto &list : lists) {
        visible.keepList(list);
        visible.keepList(list);
        visible.add((*list)[2]);
        visible.add((*list)[0]);
        expected.push_back((*list)[2].get());
        expected.push_back((*list)[0].get());
    }
    visible.add(loose);
    expected.push_back(loose.get());
    const std::shared_ptr<TQAtom> copy = (*lists[0])[1];
    visible.add(copy);
    expected.push_back(copy.get());

    ASSERT_EQ(visible.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(visible.objectAt(i), expected[i]) << i;
        EXPECT_EQ(visible.sharedObjectAt(i).get(), expected[i]) << i;
    }
    EXPECT_TRUE(visible.holds(loose.get()));
    EXPECT_FALSE(visible.holds((*lists[3])[1].get()));
}

TEST(TQVisibleObjects, SortingByKeyKeepsTheOrderOfEqualKeys)
{
    const auto list = visibleAtomList(5);
    TQVisibleObjects visible;
    visible.keepList(list);
    for (const auto &atom : *list)
        visible.add(atom);
    const std::vector<double> keys{1.0, 3.0, 1.0, 2.0, 3.0};
    visible.stableSortLargestFirst([&](const TQSelection *object) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].get() == object)
                return keys[i];
        }
        return 0.0;
    });
    const std::vector<std::size_t> order{1, 4, 3, 0, 2};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(visible.objectAt(i), (*list)[order[i]].get()) << i;

    visible.clear();
    EXPECT_TRUE(visible.empty());
}

// Front-most first: a missing object before everything, so that a walk meets
// it, and an unreadable depth after everything; once ordered, the entries are
// left as they stand until the list is cleared or told the depths moved.
TEST(TQVisibleObjects, SortingFrontFirstOrdersOnceUntilClearedOrTheDepthsMove)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto list = visibleAtomList(4);
    const double depths[] = {-1.0, nan, 3.0, 2.0};
    for (std::size_t i = 0; i < list->size(); ++i)
        (*list)[i]->setOrthoCoordinates(VectorRec(0.0, 0.0, depths[i]));
    TQVisibleObjects visible;
    visible.keepList(list);
    for (const auto &atom : *list)
        visible.add(atom);
    visible.addOnItsOwn(nullptr);
    const auto order = [&visible] {
        std::vector<const TQSelection *> objects;
        for (std::size_t i = 0; i < visible.size(); ++i)
            objects.push_back(visible.objectAt(i));
        return objects;
    };
    const auto atom = [&list](std::size_t i) -> const TQSelection * { return (*list)[i].get(); };
    EXPECT_FALSE(visible.isSortedFrontFirst());

    visible.sortFrontFirst();
    EXPECT_TRUE(visible.isSortedFrontFirst());
    const std::vector<const TQSelection *> frontFirst{nullptr, atom(2), atom(3), atom(0), atom(1)};
    EXPECT_EQ(order(), frontFirst);

    (*list)[0]->setOrthoCoordinates(VectorRec(0.0, 0.0, 9.0));
    visible.sortFrontFirst();
    EXPECT_EQ(order(), frontFirst) << "ordered already";
    visible.forgetFrontFirstOrder();
    EXPECT_FALSE(visible.isSortedFrontFirst());
    visible.sortFrontFirst();
    EXPECT_EQ(order(), (std::vector<const TQSelection *>{nullptr, atom(0), atom(2), atom(3), atom(1)}));

    visible.clear();
    EXPECT_FALSE(visible.isSortedFrontFirst());
}
