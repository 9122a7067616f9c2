/*
 * Checks how free text is resolved to a row of the space group table, and how that row yields a
 * number, a normalised symbol or a crystal system. Text may be a number, a Schoenflies symbol, a
 * Hermann-Mauguin symbol in varying spacing, or an alias. Origin and setting narrow the search,
 * with 0 meaning no restriction. The combined lookups rewrite the caller's string on success and
 * leave it alone on failure, so the tests check the text as well as the result.
 */
#include "model/TQSpaceGroupLookup.h"

#include "model/TQSpaceGroupTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Index of the first row with this full symbol, origin and (unless -1)
// setting, found by scanning the table directly, so the tests name rows
// without restating the lookups.
int rowIndex(const char *fullSymbol, int origin = 0, int setting = -1)
{
    // The scan stops at the terminator row, which works only while every real group number is
    // smaller than the terminator's.
    for (int index = 0; spaceGroupTable[index].number < kSpaceGroupTerminatorNumber; ++index) {
        const SpaceGroupRec &row = spaceGroupTable[index];
        if (std::string(row.fullSymbol) == fullSymbol && row.origin == origin && (setting < 0 || row.setting == setting))
            return index;
    }
    // The failure is recorded here because -1 is also what a lookup returns for no match. Without
    // it, a mistyped symbol in a test could agree with a failed lookup and pass.
    ADD_FAILURE() << "no row " << fullSymbol;
    return -1;
}

} // namespace

// Numbers are read leniently: leading blanks, a plus sign and trailing text are accepted, so "
// +14 and more" gives 14. Values outside 1 to 230 give 0, even one too long for a 64-bit integer.
// Spacing in symbols is free but case is not.
TEST(TQSpaceGroupLookup, NumberForSymbolResolvesNumbersSchoenfliesSymbolsAndAliases)
{
    struct Case {
        const char *text;
        int origin;
        int number;
    };
    const Case cases[] = {
        {"14", 0, 14},
        {"  +14 and more", 0, 14},
        {"C2h(5)", 0, 14},
        {"P 21/c", 0, 14},
        {"P21/c", 0, 14},
        {"P 1 21/c 1", 0, 14},
        {"P21/n", 0, 14},
        {"Pm3m", 0, 221},
        {"P m 3 m", 0, 221},
        {"I a 3 d", 0, 230},
        {"P 3 m", 0, 156},
        {"A e m 2", 0, 39},
        {"Cmce", 0, 64},
        {"Fd-3m", 2, 227},
        {"Pn3n", 2, 222},
        // Symbols are case-sensitive; text that resolves to nothing gives 0.
        {"p 21/c", 0, 0},
        {"hello", 0, 0},
        {"", 0, 0},
        {"   \t ", 0, 0},
        {"0", 0, 0},
        {"231", 0, 0},
        {"-14", 0, 0},
        {"99999999999999999999", 0, 0},
        // Only the first row of a number carries its Schoenflies symbol.
        {"C2h(5)", 1, 0},
        {"Oh(7)", 2, 0},
        {"Oh(7)", 1, 227},
        // The alias path filters by origin too.
        {"P m 3 m", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' origin " + std::to_string(c.origin));
        // The string is const, so this call cannot rewrite the caller's text, unlike
        // lookUpSpaceGroup().
        const std::string before = c.text;
        EXPECT_EQ(spaceGroupNumberForSymbol(before, c.origin, 0), c.number);
    }
}

TEST(TQSpaceGroupLookup, LookUpRewritesTheTextIntoTheTablesForm)
{
    struct Case {
        const char *text;
        int origin;
        int setting;
        const char *rewritten;
        const char *rowFullSymbol;
        int rowOrigin;
        // Left at -1, any setting will do. The R -3 2/m cases need it because that full symbol
        // occurs with settings 111 and 112, and rowIndex() would otherwise return whichever comes
        // first.
        int rowSetting = -1;
    };
    const Case cases[] = {
        // A number or Schoenflies symbol becomes the short symbol.
        {"14", 0, 0, "P 21/c", "P 1 21/c 1", 0},
        {"C2h(5)", 0, 0, "P 21/c", "P 1 21/c 1", 0},
        {"D3d(5)", 0, 111, "R -3 m", "R -3 2/m", 0, 111},
        // A Hermann-Mauguin symbol in another spacing becomes the full symbol;
        // one already in the table's spelling stays.
        {"P21/c", 0, 0, "P 1 21/c 1", "P 1 21/c 1", 0},
        {"P 21/c", 0, 0, "P 21/c", "P 1 21/c 1", 0},
        {"P 1 21/c 1", 0, 0, "P 1 21/c 1", "P 1 21/c 1", 0},
        {" P 21/c", 0, 0, "P 1 21/c 1", "P 1 21/c 1", 0},
        {"P21/n", 0, 0, "P 1 21/n 1", "P 1 21/n 1", 0},
        {"Pm3m", 0, 0, "P 4/m -3 2/m", "P 4/m -3 2/m", 0},
        {"R -3 m", 0, 0, "R -3 m", "R -3 2/m", 0, 112},
        {"F d -3 m", 0, 0, "F d -3 m", "F 41/d -3 2/m", 1},
        {"F d -3 m", 2, 0, "F d -3 m", "F 41/d -3 2/m", 2},
        {"48", 2, 0, "P n n n", "P 2/n 2/n 2/n", 2},
        // A row without a short symbol is named by its full symbol.
        {"3", 0, 30, "P 1 1 2", "P 1 1 2", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        std::string symbol = c.text;
        // The value -2 is neither a row nor the -1 of a failed search, so an index the lookup
        // never wrote cannot pass.
        int index = -2;
        // This is fatal because symbol and index mean nothing for the checks below once the lookup
        // has failed.
        ASSERT_TRUE(lookUpSpaceGroup(symbol, c.origin, c.setting, &index));
        EXPECT_EQ(symbol, c.rewritten);
        EXPECT_EQ(index, rowIndex(c.rowFullSymbol, c.rowOrigin, c.rowSetting));
    }
}

TEST(TQSpaceGroupLookup, FailedLookUpLeavesTheTextAlone)
{
    for (const char *text : {"p 21/c", "", "X 9", "C2h(5"}) {
        SCOPED_TRACE(text);
        std::string symbol = text;
        // Starting from a plausible row number proves that failure actively stores -1 and does not
        // just leave the variable alone.
        int index = 7;
        EXPECT_FALSE(lookUpSpaceGroup(symbol, 0, 0, &index));
        EXPECT_EQ(symbol, text);
        EXPECT_EQ(index, -1);
    }
}

// Each single lookup accepts only its own kind of text: "P1" is no number, "C2h" lacks its
// bracketed part, and a standard symbol is no alias. A filter that excludes every matching row
// gives -1, not a fallback to another row.
TEST(TQSpaceGroupLookup, IndexLookupsApplyTheirFilters)
{
    EXPECT_EQ(spaceGroupIndexForNumberString("14", 0, 0), rowIndex("P 1 21/c 1"));
    EXPECT_EQ(spaceGroupIndexForNumberString("14", 0, 13), rowIndex("P 21/c 1 1"));
    EXPECT_EQ(spaceGroupIndexForNumberString("14", 1, 0), -1);
    EXPECT_EQ(spaceGroupIndexForNumberString("P1", 0, 0), -1);

    EXPECT_EQ(spaceGroupIndexForSchoenflies("(", 0, 0), -1);
    EXPECT_EQ(spaceGroupIndexForSchoenflies("C2h", 0, 0), -1);
    EXPECT_EQ(spaceGroupIndexForSchoenflies("c2h(5)", 0, 0), -1);
    EXPECT_EQ(spaceGroupIndexForSchoenflies("D3d(5)", 0, 0), rowIndex("R -3 2/m"));
    EXPECT_EQ(spaceGroupIndexForSchoenflies("D3d(5)", 0, 111), rowIndex("R -3 2/m", 0, 111));

    EXPECT_EQ(spaceGroupIndexForSymbol("P 1 21/n 1", 0, 0), rowIndex("P 1 21/n 1"));
    EXPECT_EQ(spaceGroupIndexForSymbol("P21/c", 0, 22), -1);
    EXPECT_EQ(spaceGroupIndexForSymbol("P 2 2 21", 0, 102), rowIndex("P 2 2 21", 0, 102));
    // Bytes outside printable ASCII are dropped like blanks.
    EXPECT_EQ(spaceGroupIndexForSymbol("P\xc2\xa0" "21/c", 0, 0), rowIndex("P 1 21/c 1"));

    EXPECT_EQ(spaceGroupIndexForAlias("I m 3 m", 0), rowIndex("I 4/m -3 2/m"));
    EXPECT_EQ(spaceGroupIndexForAlias("F d 3 m", 2), rowIndex("F 41/d -3 2/m", 2));
    // "END" is the text of the terminator row, which must not count as a match.
    EXPECT_EQ(spaceGroupIndexForAlias("END", 0), -1);
    EXPECT_EQ(spaceGroupIndexForAlias("P m -3 m", 0), -1); // standard symbols are not aliases
}

// Valid numbers run from 1 to 230. On either side the call returns false and the output string
// keeps its old content.
TEST(TQSpaceGroupLookup, FullSymbolOfAStandardSetting)
{
    std::string symbol = "unchanged";
    EXPECT_FALSE(fullSymbolForSpaceGroupNumber(0, symbol));
    EXPECT_FALSE(fullSymbolForSpaceGroupNumber(231, symbol));
    EXPECT_FALSE(fullSymbolForSpaceGroupNumber(-1, symbol));
    EXPECT_EQ(symbol, "unchanged");

    const std::pair<int, const char *> cases[] = {{1, "P 1"}, {14, "P 1 21/c 1"}, {227, "F 41/d -3 2/m"},
                                                  {230, "I 41/a -3 2/d"}};
    for (const auto &[number, full] : cases) {
        ASSERT_TRUE(fullSymbolForSpaceGroupNumber(number, symbol));
        EXPECT_EQ(symbol, full);
    }
}

// Many of the numbers are the last of their system: 2, 15, 74, 142, 167 and 194, where a limit off
// by one would show. The angles matter only for R lattices: "P 3 m" stays trigonal at 60, 60, 60,
// while "R -3 m" turns rhombohedral. Angles are rounded first, so 59.6, 60.4 and 60.0 all count as
// 60, but 60.5 becomes 61 and the group stays trigonal.
TEST(TQSpaceGroupLookup, CrystalSystemSeparatesRhombohedralAxesFromTrigonal)
{
    struct Case {
        const char *text;
        double alpha, beta, gamma;
        int system;
        const char *rewritten;
    };
    const Case cases[] = {
        {"P 1", 90, 90, 90, CrystalSystemTriclinic, "P 1"},
        {"2", 90, 90, 90, CrystalSystemTriclinic, "P -1"},
        {"P21/c", 90, 100, 90, CrystalSystemMonoclinic, "P 1 21/c 1"},
        {"15", 90, 100, 90, CrystalSystemMonoclinic, "C 2/c"},
        {"Pnma", 90, 90, 90, CrystalSystemOrthorhombic, "P 21/n 21/m 21/a"},
        {"74", 90, 90, 90, CrystalSystemOrthorhombic, "I m m a"},
        {"P 4/m m m", 90, 90, 90, CrystalSystemTetragonal, "P 4/m m m"},
        {"142", 90, 90, 90, CrystalSystemTetragonal, "I 41/a c d"},
        {"P 3 m", 60, 60, 60, CrystalSystemTrigonal, "P 3 m 1"},
        {"R -3 m", 90, 90, 120, CrystalSystemTrigonal, "R -3 m"},
        {"R -3 m", 60, 60, 60, CrystalSystemRhombohedral, "R -3 m"},
        {"R -3 m", 59.6, 60.4, 60.0, CrystalSystemRhombohedral, "R -3 m"},
        {"R -3 m", 59.5, 60.0, 60.4, CrystalSystemRhombohedral, "R -3 m"}, // a half goes up
        {"R -3 m", 60.5, 60.0, 60.0, CrystalSystemTrigonal, "R -3 m"},
        {"166", 60, 60, 60, CrystalSystemRhombohedral, "R -3 m"},
        {"167", 90, 90, 120, CrystalSystemTrigonal, "R -3 c"},
        {"P 63/m m c", 90, 90, 120, CrystalSystemHexagonal, "P 63/m m c"},
        {"194", 90, 90, 120, CrystalSystemHexagonal, "P 63/m m c"},
        {"F m -3 m", 90, 90, 90, CrystalSystemCubic, "F m -3 m"},
        {"Pm3m", 90, 90, 90, CrystalSystemCubic, "P 4/m -3 2/m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        std::string symbol = c.text;
        int system = 0;
        ASSERT_TRUE(crystalSystemForSpaceGroup(symbol, 0, system, c.alpha, c.beta, c.gamma));
        EXPECT_EQ(system, c.system);
        EXPECT_EQ(symbol, c.rewritten);
    }
}

TEST(TQSpaceGroupLookup, CrystalSystemOfAnUnresolvedSymbolIsReportedAsFailure)
{
    for (const char *text : {"", "nonsense", "r -3 m"}) {
        SCOPED_TRACE(text);
        std::string symbol = text;
        int system = 0;
        EXPECT_FALSE(crystalSystemForSpaceGroup(symbol, 0, system, 90, 90, 90));
        // Triclinic is also a valid answer, so callers must look at the return value to tell a
        // failure from a real triclinic group.
        EXPECT_EQ(system, CrystalSystemTriclinic);
        EXPECT_EQ(symbol, text);
    }
    // The origin filter applies: group 166 has one origin only.
    std::string symbol = "R -3 m";
    int system = 0;
    // The angles would make this rhombohedral, but no row is left after the filter, so they are
    // never decisive.
    EXPECT_FALSE(crystalSystemForSpaceGroup(symbol, 2, system, 60, 60, 60));
}
