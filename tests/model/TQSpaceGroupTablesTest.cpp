/*
 * Guards the static tables that symbol lookups scan: row counts, ordering, text lengths and the
 * closing terminator rows. The row counts exclude the terminator, so indexing with the count
 * itself lands on it.
 */
#include "model/TQSpaceGroupTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

// The compiled table is what the lookups read; check it holds what the printed
// tables promise, independent of the generator's own checks.
TEST(TQSpaceGroupTables, CompiledTableHoldsEverySettingOfEveryGroup)
{
    // A wrong count must stop the test here, since the count bounds the loop and locates the
    // terminator below.
    ASSERT_EQ(spaceGroupTableRowCount, 543u);
    EXPECT_EQ(spaceGroupTable[spaceGroupTableRowCount].number, kSpaceGroupTerminatorNumber);

    std::set<int> numbers;
    std::set<int> twoOriginGroups;
    int emptyShortSymbols = 0;
    int previousNumber = 1;
    for (std::size_t index = 0; index < spaceGroupTableRowCount; ++index) {
        const SpaceGroupRec &row = spaceGroupTable[index];
        SCOPED_TRACE(row.fullSymbol);
        // Numbers may repeat but never fall, so all the settings of a group stand together.
        EXPECT_GE(row.number, previousNumber);
        EXPECT_LE(std::strlen(row.fullSymbol), 16u);
        EXPECT_LE(std::strlen(row.shortSymbol), 10u);
        EXPECT_LE(std::strlen(row.schoenflies), 7u);
        previousNumber = row.number;
        numbers.insert(row.number);
        // A set is used because one group can have several rows with origin 2 but should count
        // once.
        if (row.origin == 2)
            twoOriginGroups.insert(row.number);
        if (row.shortSymbol[0] == '\0')
            ++emptyShortSymbols;
    }
    // Together these three checks leave no gap: 230 distinct whole numbers between 1 and 230 must
    // include each one.
    EXPECT_EQ(numbers.size(), 230u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 230);
    EXPECT_EQ(emptyShortSymbols, 64);
    EXPECT_EQ(twoOriginGroups.size(), 24u);
}

TEST(TQSpaceGroupTables, AliasTableEndsWithItsTerminator)
{
    // Both symbol columns of the terminator read "END", and a scan should stop on its number
    // before comparing them.
    ASSERT_EQ(spaceGroupAliasTableRowCount, 26u);
    const SpaceGroupAliasRec &end = spaceGroupAliasTable[spaceGroupAliasTableRowCount];
    EXPECT_EQ(end.number, kSpaceGroupTerminatorNumber);
    EXPECT_STREQ(end.standardSymbol, "END");
    EXPECT_STREQ(end.alternativeSymbol, "END");
    EXPECT_EQ(spaceGroupAliasTable[0].number, 39);
    EXPECT_STREQ(spaceGroupAliasTable[0].alternativeSymbol, "A e m 2");
}
