/*
 * Pins down the C-string helpers and the line splitter at their limits: full buffers, null
 * pointers, characters next to a range, and mixed line ends. The buffer test reuses one guarded
 * array from step to step, so the append checks depend on what the previous call left there. The
 * other tests hold no shared state.
 */
#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextHelpers, BoundedCopiesNeverOverrunTheBuffer)
{
    char guarded[12];
    std::memset(guarded, '#', sizeof guarded);
    // The usable bytes are guarded[2] to guarded[9], so guarded[10] is the first byte a write past
    // the end would change.
    char *buffer = guarded + 2;  // capacity 8, guard bytes on either side
    // Twelve characters go into 8 bytes: seven are kept and the last byte holds the terminator.
    copyString(buffer, 8, "abcdefghijkl");
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(guarded[0], '#');
    EXPECT_EQ(guarded[1], '#');
    EXPECT_EQ(guarded[10], '#');

    copyString(buffer, 8, "ab");
    appendString(buffer, 8, "cd");
    EXPECT_STREQ(buffer, "abcd");
    // The size passed is that of the whole buffer, not the room left. With "abcd" in place only
    // "efg" still fits, and the next append finds the buffer full and adds nothing.
    appendString(buffer, 8, "efghij");
    EXPECT_STREQ(buffer, "abcdefg");
    appendString(buffer, 8, "x");
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(guarded[10], '#');

    copyWithoutBlanks(buffer, 8, " P 2 1 ");
    EXPECT_STREQ(buffer, "P21");
    // The literal is split because a hex escape takes in all hex digits that follow, so "\x01c"
    // would be a single character. Tab, control and non-ASCII bytes are dropped, but 0x7F is kept.
    copyWithoutBlanks(buffer, 8, "a\tb\x01" "c\xC3\xA5" "d~\x7F");
    EXPECT_STREQ(buffer, "abcd~\x7F");
    // The limit counts the characters kept, not those read, so the skipped blanks use no room.
    copyWithoutBlanks(buffer, 4, "A B C D E");
    EXPECT_STREQ(buffer, "ABC");

    copyString(buffer, 8, nullptr);
    EXPECT_STREQ(buffer, "");
    // A null target or a size of zero has to be a harmless no-op; these two calls pass by
    // returning.
    copyString(nullptr, 8, "abc");
    copyString(buffer, 0, "abc");
}

TEST(TextHelpers, ComparisonAndSearch)
{
    EXPECT_TRUE(stringsEqual("P 21/c", "P 21/c"));
    EXPECT_FALSE(stringsEqual("P 21/c", "P 21/n"));
    EXPECT_FALSE(stringsEqual("abc", nullptr));

    // Positions count from zero: in "P 21/c" the "2" is at 2 and the "/" at 4.
    EXPECT_EQ(findSubstring("P 21/c", "21"), 2);
    EXPECT_EQ(findSubstring("P 21/c", "/c"), 4);
    EXPECT_EQ(findSubstring("abc", "abc"), -1);  // the pattern must be shorter
    EXPECT_EQ(findSubstring("abc", ""), -1);
    EXPECT_EQ(findSubstring("abc", "x"), -1);
    EXPECT_EQ(findSubstring(nullptr, "a"), -1);
    EXPECT_EQ(findSubstring("abc", nullptr), -1);
}

TEST(TextHelpers, CharacterClasses)
{
    for (char c : std::string("azAZmQ"))
        EXPECT_TRUE(isLetter(c)) << c;
    // Includes the direct neighbours of both letter ranges, "@" and "[" around A to Z and "`" and
    // "{" around a to z, to catch bounds that are off by one.
    for (char c : std::string("09@[`{ .\xC3"))
        EXPECT_FALSE(isLetter(c)) << c;
    EXPECT_TRUE(isUpperCaseLetter('Q'));
    EXPECT_FALSE(isUpperCaseLetter('q'));
    EXPECT_TRUE(isLowerCaseLetter('q'));
    EXPECT_FALSE(isLowerCaseLetter('Q'));
    for (char c : std::string("0123456789+-."))
        EXPECT_TRUE(isNumberCharacter(c)) << c;
    // Exponent letters do not count, so "1e5" is not made up of number characters alone.
    for (char c : std::string("eE/ ,"))
        EXPECT_FALSE(isNumberCharacter(c)) << c;
}

TEST(TextHelpers, FourCharacterCodes)
{
    // The first character lands in the highest byte: F, V, E and R are 0x46, 0x56, 0x45 and 0x52.
    EXPECT_EQ(fourCharCodeFromString("FVER"), 0x46564552u);
    EXPECT_EQ(fourCharCodeFromString("ELM"), fourCharCodeFromString("ELM "));
    EXPECT_EQ(fourCharCodeFromString("ELM"), 0x454C4D20u);
    const char unterminated[4] = {'S', 'I', 'T', 'E'};
    EXPECT_EQ(fourCharCodeFromString(unterminated), 0x53495445u);
    // The terminator fills the third byte with zero and the fourth becomes a space (0x20), so "AB"
    // differs from "AB  ".
    EXPECT_EQ(fourCharCodeFromString("AB"), 0x41420020u);  // nothing read past the terminator
    EXPECT_EQ(fourCharCodeFromString(nullptr), 0u);
}

TEST(TextHelpers, LinesFromData)
{
    struct Case {
        const char *what;
        QByteArray data;
        QStringList expected;
    };
    // Form feed and vertical tab split lines only when the data also contains a CR. Empty and null
    // byte arrays both give one empty line, unlike an absent value, which gives no result.
    const Case cases[] = {
        {"LF", "a\nb\nc", {"a", "b", "c"}},
        {"mixed ends", "a\r\nb\rc", {"a", "b", "c"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"empty lines", "a\n\nb\n", {"a", "", "b", ""}},
        {"lone CR pair order", "a\n\rb", {"a", "", "b"}},
        {"other newlines with CR", "a\fb\vc\r", {"a", "b", "c", ""}},
        {"form feed without CR", "a\fb", {"a\fb"}},
        {"empty", QByteArray(""), {""}},
        {"null bytes", QByteArray(), {""}},
    };
    for (const Case &c : cases) {
        const std::optional<QStringList> lines = asciiLinesFromData(c.data);
        ASSERT_TRUE(lines.has_value()) << c.what;
        EXPECT_EQ(*lines, c.expected) << c.what;
    }
    EXPECT_FALSE(asciiLinesFromData(std::nullopt).has_value());
    EXPECT_FALSE(asciiLinesFromData(QByteArray("caf\xC3\xA9\n")).has_value());
}

} // namespace
