/*
 * Checks the conversions between numbers and the text shown for them: trimmed decimals, plain
 * fractions, fraction glyphs and version numbers, along with the divisor and wrapping helpers. The
 * fraction functions form a chain, in which values without a glyph fall back to plain fraction
 * text and values without a small denominator fall back to a trimmed decimal. A leading space
 * takes the place of the minus sign in that fallback text, and one test uses it to tell the two
 * kinds apart. Text written to a buffer is cut to the given capacity, which includes the
 * terminator.
 */
#include "foundation/NumberHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The capacity may be lowered to test cutting but must not exceed the 256 bytes of the buffer.
// Building the string relies on the text being terminated even when it is cut.
std::string trimmed(const char *format, double value, size_t capacity = 256)
{
    char buffer[256];
    formatTrimmedNumber(buffer, capacity, format, value);
    return buffer;
}

std::string fraction(double value, size_t capacity = 256)
{
    char buffer[256];
    formatFraction(buffer, capacity, value);
    return buffer;
}

TEST(NumberHelpers, TrimmedNumbers)
{
    struct Case {
        const char *format;
        double value;
        const char *expected;
    };
    // Trailing zeros go but one digit stays after the point, and a value that prints as zero loses
    // its minus sign: -0.0000001 prints as -0.000000 and ends as 0.0. The last case shows that
    // this also works behind leading text.
    const Case cases[] = {
        {"%.6f", -0.0000001, "0.0"},
        {"%.6f", -0.0, "0.0"},
        {"%.6f", 0.5, "0.5"},
        {"%.6f", 12.0, "12.0"},
        {"%.6f", 0.25, "0.25"},
        {"%.3f", -1.5, "-1.5"},
        {"%.6f", -0.000123, "-0.000123"},
        {"%.0f", 3.7, "4"},              // no decimal point, nothing trimmed
        {"%.4f Å", 2.5, "2.5000 Å"},     // text after the number is left whole
        {"%.2e", 1000.0, "1.00e+03"},    // the exponent keeps its zeros
        {"x = %.2f", -0.001, "x = 0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimmed(c.format, c.value), c.expected) << c.format << " " << c.value;
    // The overload without a buffer returns a QString and must follow the same rules.
    EXPECT_EQ(formatTrimmedNumber("%.6f", -0.0), QStringLiteral("0.0"));
    // Capacity 5 leaves four characters and the terminator.
    EXPECT_EQ(trimmed("%.6f", 123.456, 5), "123.");  // cut at the capacity
}

TEST(NumberHelpers, ParseFractionOrNumber)
{
    EXPECT_EQ(parseFractionOrNumber("3/4"), 0.75);
    EXPECT_EQ(parseFractionOrNumber("-1/2"), -0.5);
    // Spaces around either number are accepted.
    EXPECT_EQ(parseFractionOrNumber(" 1 / 3"), 1.0 / 3.0);
    EXPECT_EQ(parseFractionOrNumber("0.125"), 0.125);
    EXPECT_EQ(parseFractionOrNumber("-2.5e1"), -25.0);
    // A part that does not parse counts as 0, so this is 0 / 2; text without any number gives 0 as
    // well, which cannot be told from a real zero.
    EXPECT_EQ(parseFractionOrNumber("/2"), 0.0);
    EXPECT_EQ(parseFractionOrNumber("abc"), 0.0);
    EXPECT_EQ(parseFractionOrNumber("x/4"), 0.0);
    EXPECT_EQ(parseFractionOrNumber(nullptr), 0.0);
    // A zero denominator is not caught, so the division yields infinity and callers have to expect
    // it.
    EXPECT_TRUE(std::isinf(parseFractionOrNumber("1/0")));
}

TEST(NumberHelpers, FractionText)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Denominators start at 2, which is why 3.0 becomes 6/2. The match is tight: 0.333 is not
    // taken for 1/3 but becomes 333/1000. NaN reads like zero.
    const Case cases[] = {
        {1.0 / 3.0, " 1/3"},
        {0.5, " 1/2"},
        {-2.25, "-9/4"},
        {3.0, " 6/2"},
        {0.0, "  0 "},
        {NAN, "  0 "},
        {0.333, " 333/1000"},
        {0.1234567, " 10/81"},   // 81 x 0.1234567 lies just below 10
        {-1.0 / 12.0, "-1/12"},
        // No denominator up to 1000 fits: the trimmed decimal, not " 0/1001".
        {0.5556, " 0.5556"},
        {-1.23456, "-1.23456"},
        {0.70710678, " 0.707107"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fraction(c.value), c.expected) << c.value;
    // Two characters and the terminator fit, so " 1/2" is cut after the 1.
    EXPECT_EQ(fraction(0.5, 3), " 1");
}

TEST(NumberHelpers, SpecialFractions)
{
    // The fractional part is judged in thousandths and the sign is ignored. 5/9 counts as 556,
    // while 0.00049 rounds to 0 and passes like a whole number.
    for (double value : {2.0, 0.25, -0.75, 1.0 / 12.0, 11.0 / 12.0, 0.8, 5.0 / 9.0, 0.00049})
        EXPECT_TRUE(isSpecialFraction(value)) << value;
    // 0.675 is no crystallographic fraction; 0.9996 rounds to a whole thousand.
    for (double value : {0.3, 0.9996, 0.675, 0.7})
        EXPECT_FALSE(isSpecialFraction(value)) << value;
}

TEST(NumberHelpers, FractionGlyphs)
{
    struct Case {
        double value;
        const char16_t *expected;
    };
    // The whole part is written before the glyph, so 1.5 is a 1 followed by the half sign.
    // Rounding to thousandths can carry: 2.9996 becomes 3, not 2 with a leftover. Fractions
    // without a single glyph, such as 5/9, are put together from superscript digits, the fraction
    // slash and subscript digits.
    const Case cases[] = {
        {0.5, u"\u00BD"},
        {-0.5, u"-\u00BD"},
        {1.5, u"1\u00BD"},
        {-2.5, u"-2\u00BD"},
        {2.0001, u"2"},
        {-3.0, u"-3"},
        {0.9996, u"1"},
        {2.9996, u"3"},
        {-0.9996, u"-1"},
        {0.3, u" 3/10"},
        {5.0 / 9.0, u"\u2075\u2044\u2089"},
        {1.0 / 12.0, u"\u00B9\u2044\u2081\u2082"},
        {11.0 / 12.0, u"\u00B9\u00B9\u2044\u2081\u2082"},
        {0.8, u"\u2158"},
        {0.675, u" 27/40"},
        {2.0 / 3.0, u"\u2154"},
        {0.5556, u"\u2075\u2044\u2089"},  // rounds to the thousandths of 5/9
        {-0.3141, u"-0.3141"},
        {1.23456, u" 1.23456"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fractionStringForValue(c.value), QString::fromUtf16(c.expected)) << c.value;

    // Every thousandth between 0 and 1 maps to text; the glyph table and the
    // special test agree.
    for (int k = 1; k < 1000; ++k) {
        const double value = k / 1000.0;
        const QString text = fractionStringForValue(value);
        // For positive values the fallback text starts with a space and glyph text does not, so
        // the first character shows which path was taken. Zero is left out of the loop.
        EXPECT_EQ(isSpecialFraction(value), !text.startsWith(QLatin1Char(' '))) << k;
    }
}

TEST(NumberHelpers, GreatestCommonDivisor)
{
    // Euclid's method on fractions: 0.75 leaves 0.25 over 0.5, and 0.5 divides evenly by 0.25. The
    // order of the arguments does not matter here.
    EXPECT_EQ(greatestCommonDivisor(0.5, 0.75), 0.25);
    EXPECT_EQ(greatestCommonDivisor(0.75, 0.5), 0.25);
    EXPECT_EQ(greatestCommonDivisor(6.0, 4.0), 2.0);
    EXPECT_EQ(greatestCommonDivisor(0.0, 0.5), 0.5);
    // The second value is too small to count, so the first comes back cut, not rounded, to
    // thousandths: 1.234 rather than 1.235.
    EXPECT_EQ(greatestCommonDivisor(1.23456, 0.0005), 1.234);  // tiny second argument
    // -0.75 leaves -0.25 over 0.5, which then divides 0.5 evenly, so callers may get a negative
    // divisor.
    EXPECT_EQ(greatestCommonDivisor(-0.75, 0.5), -0.25);  // remainders take the dividend's sign
}

TEST(NumberHelpers, WrapFraction)
{
    struct Case {
        double value, expected;
    };
    // The result lies from 0 up to but not including 1. Values within a hair of a whole number
    // snap to 0 from either side, so 0.999995 and 0.000005 describe the same position.
    const Case cases[] = {
        {1.0, 0.0}, {-1.0, 0.0}, {0.999995, 0.0}, {1.25, 0.25}, {-0.3, 0.7}, {0.000005, 0.0},
        {0.5, 0.5}, {3.75, 0.75}, {-2.25, 0.75},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(wrapFraction(c.value), c.expected, 1e-15) << c.value;
}

TEST(NumberHelpers, VersionNumbers)
{
    struct Case {
        const char *text;
        uint32_t expected;
    };
    // Major counts 100000, minor 10000, patch 1000, and the stage adds 0, 100, 200 or 300 plus its
    // own number. So 3.1.2b4 is 300000 + 12000 + 200 + 4 = 312204, and a plain release ends in
    // 300.
    const Case cases[] = {
        {"3.1.2", 3 * 100000 + 12 * 1000 + 300},
        {"3.1.2b4", 3 * 100000 + 12 * 1000 + 204},
        {"3.1.2B12", 3 * 100000 + 12 * 1000 + 212},
        {"3.1.2a3", 3 * 100000 + 12 * 1000 + 103},
        {"3.1.2d7", 3 * 100000 + 12 * 1000 + 7},
        {"3.1.2P7", 3 * 100000 + 12 * 1000 + 7},
        {"10.0.1a1", 10 * 100000 + 1 * 1000 + 101},
        {" 3.1.2", 3 * 100000 + 12 * 1000 + 300},
        // "-" after the patch keeps the thousands factor of the other forms.
        {"3.1.2-rc", 3 * 100000 + 12 * 1000 + 200},
        // Positions past the end, or holding no digit, read as 0.
        {"3.1", 3 * 100000 + 10 * 1000 + 300},
        {"", 300},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionNumberFromString(c.text), c.expected) << c.text;
    // Null reads like empty text: version zero at the release stage.
    EXPECT_EQ(versionNumberFromString(nullptr), 300u);

    // Ordering: development < alpha < beta < release < next patch.
    EXPECT_LT(versionNumberFromString("3.1.2d9"), versionNumberFromString("3.1.2a1"));
    EXPECT_LT(versionNumberFromString("3.1.2a9"), versionNumberFromString("3.1.2b1"));
    // 99 is the highest beta number that still sorts before the release: 200 + 99 = 299 against
    // 300.
    EXPECT_LT(versionNumberFromString("3.1.2b99"), versionNumberFromString("3.1.2"));
    EXPECT_LT(versionNumberFromString("3.1.2-1"), versionNumberFromString("3.1.2"));
    EXPECT_GT(versionNumberFromString("3.1.2-1"), versionNumberFromString("3.1.1"));
    EXPECT_LT(versionNumberFromString("3.1.2"), versionNumberFromString("3.1.3d1"));
    // 999300 against 1000001: a two-digit major version must be read as a number, not as single
    // digits.
    EXPECT_LT(versionNumberFromString("9.9.9"), versionNumberFromString("10.0.0d1"));
}

} // namespace
