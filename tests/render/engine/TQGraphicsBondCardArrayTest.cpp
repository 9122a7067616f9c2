// The array bond cards of a batch live in: made by parts on all cores in
// their order, grown, copied and let go of like a vector.
#include "render/engine/cards/TQGraphicsBondCardArray.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "platform/TQInternalInconsistency.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::shared_ptr<TQBond>> cardArrayBonds(std::size_t count)
{
    std::vector<std::shared_ptr<TQBond>> bonds;
    for (std::size_t i = 0; i < count; ++i) {
        auto bond = std::make_shared<TQBond>();
        bond->setStyle(int(i % 3) == 0 ? 15 : 9);
        bond->setRadius(0.001 * double(i));
        bonds.push_back(std::move(bond));
    }
    return bonds;
}

// The bonds of cards made by parts: part p places counts[p] cards of the
// bonds from offset firstOf[p] on.
TQGraphicsBondCardArray cardArrayInParts(const std::vector<std::shared_ptr<TQBond>> &bonds,
                                         const std::vector<std::size_t> &counts)
{
    std::vector<std::size_t> firstOf(counts.size(), 0);
    for (std::size_t part = 1; part < counts.size(); ++part)
        firstOf[part] = firstOf[part - 1] + counts[part - 1];
    return TQGraphicsBondCardArray::madeInParts(counts, [&](std::size_t part, TQGraphicsBondCardArray::Placer &placer) {
        for (std::size_t k = 0; k < counts[part]; ++k)
            placer.place(*TQGraphicsBondCard::createWithBond(bonds[firstOf[part] + k]));
    });
}

} // namespace

// Parts of any length, empty ones among them, many more than there are
// threads: the cards follow each other part by part, each where its part
// placed it.
TEST(BondCardArray, PartsMadeOnAllCoresFollowEachOtherInOrder)
{
    std::vector<std::size_t> counts;
    for (std::size_t part = 0; part < 300; ++part)
        counts.push_back(part % 7 == 3 ? 0 : (part * 37) % 101);
    std::size_t total = 0;
    for (std::size_t count : counts)
        total += count;
    const auto bonds = cardArrayBonds(total);
    const TQGraphicsBondCardArray cards = cardArrayInParts(bonds, counts);
    ASSERT_EQ(cards.size(), total);
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_EQ(cards[i].bond(), bonds[i]) << i;
        ASSERT_DOUBLE_EQ(cards[i].radius(), 0.001 * double(i)) << i;
    }
    EXPECT_TRUE(TQGraphicsBondCardArray::madeInParts({}, nullptr).empty());
}

// A part placing more or fewer cards than it counted breaks the contract:
// the cards placed are let go of and no bond stays held.
TEST(BondCardArray, APartPlacingOtherThanItsCountFailsAndHoldsNothing)
{
    for (const std::size_t placedInPartTwo : {std::size_t(2), std::size_t(4)}) {
        SCOPED_TRACE(placedInPartTwo);
        auto bonds = cardArrayBonds(20);
        std::weak_ptr<TQBond> first = bonds.front();
        const std::vector<std::size_t> counts = {5, 5, 3, 5};
        EXPECT_THROW(TQGraphicsBondCardArray::madeInParts(
                         counts,
                         [&](std::size_t part, TQGraphicsBondCardArray::Placer &placer) {
                             const std::size_t placing = part == 2 ? placedInPartTwo : counts[part];
                             for (std::size_t k = 0; k < placing; ++k)
                                 placer.place(*TQGraphicsBondCard::createWithBond(bonds[part * 5 + k]));
                         }),
                     TQInternalInconsistency);
        bonds.clear();
        EXPECT_TRUE(first.expired());
    }
}

// Growing one card at a time past its room and copying, small and large (a
// large array is copied and let go of on all cores): every copy holds the
// same cards, and a copy changed leaves the original alone.
TEST(BondCardArray, GrowingAndCopyingKeepEveryCard)
{
    for (const std::size_t count : {std::size_t(40), std::size_t(50000)}) {
        SCOPED_TRACE(count);
        const auto bonds = cardArrayBonds(count);
        TQGraphicsBondCardArray grown;
        for (std::size_t i = 0; i < count / 2; ++i)
            grown.push_back(*TQGraphicsBondCard::createWithBond(bonds[i]));
        grown.reserve(count);
        for (std::size_t i = count / 2; i < count; ++i)
            grown.push_back(*TQGraphicsBondCard::createWithBond(bonds[i]));
        TQGraphicsBondCardArray copy = grown;
        copy.front().setRadius(-1.0);
        TQGraphicsBondCardArray assigned;
        assigned = copy;
        const TQGraphicsBondCardArray moved = std::move(copy);
        ASSERT_EQ(grown.size(), count);
        ASSERT_EQ(moved.size(), count);
        EXPECT_TRUE(copy.empty());
        EXPECT_DOUBLE_EQ(grown.front().radius(), 0.0);
        EXPECT_DOUBLE_EQ(moved.front().radius(), -1.0);
        EXPECT_DOUBLE_EQ(assigned.front().radius(), -1.0);
        for (std::size_t i = 1; i < count; ++i) {
            ASSERT_EQ(grown[i].bond(), bonds[i]) << i;
            ASSERT_TRUE(moved[i].isEqual(grown[i])) << i;
            ASSERT_TRUE(assigned[i].isEqual(grown[i])) << i;
        }
    }
}
