/*
 * Checks how typed Miller indices are read, in the three-index form and in the four-index form
 * with its extra i. Two small helpers call the parsers and turn a refusal into an empty optional,
 * so the tests are plain tables of text and expected numbers. Numbers separated by blanks may have
 * several digits; a text without blanks is read one digit at a time, with a minus sign belonging
 * to the digit after it.
 */
#include "model/TQLatticePlane.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

// Not a value that any text below yields, so an output written during a refused parse shows up.
constexpr int kUntouched = 99;

std::optional<std::array<int, 3>> threeIndices(const QString &text)
{
    std::array<int, 3> indices{kUntouched, kUntouched, kUntouched};
    if (!TQLatticePlane::readH_k_l_fromString(indices[0], indices[1], indices[2], text)) {
        // A refusal leaves every output as it was.
        EXPECT_EQ(indices, (std::array<int, 3>{kUntouched, kUntouched, kUntouched})) << text.toStdString();
        return std::nullopt;
    }
    return indices;
}

std::optional<std::array<int, 4>> fourIndices(const QString &text)
{
    std::array<int, 4> indices{kUntouched, kUntouched, kUntouched, kUntouched};
    if (!TQLatticePlane::readH_k_i_l_fromString(indices[0], indices[1], indices[2], indices[3], text)) {
        EXPECT_EQ(indices, (std::array<int, 4>{kUntouched, kUntouched, kUntouched, kUntouched})) << text.toStdString();
        return std::nullopt;
    }
    return indices;
}

TEST(TQLatticePlaneIndexParsing, ThreeIndexTexts)
{
    using Result = std::optional<std::array<int, 3>>;
    struct Case {
        const char *text;
        Result expected;
    };
    // "1-10" reads as 1, -1, 0 and not as 1 and -10; an index of two digits therefore needs
    // blanks, as in "10 0 -12". The last text is refused because its first number does not fit an
    // int.
    const Case cases[] = {
        {"1 1 1", std::array<int, 3>{1, 1, 1}},
        {" 2 -1 0 ", std::array<int, 3>{2, -1, 0}},
        {"111", std::array<int, 3>{1, 1, 1}},
        {"1-10", std::array<int, 3>{1, -1, 0}},
        {"-1-1-1", std::array<int, 3>{-1, -1, -1}},
        {"10 0 -12", std::array<int, 3>{10, 0, -12}},
        {"1 1 1 and more", std::array<int, 3>{1, 1, 1}}, // text after three numbers is ignored
        {"12-10", std::array<int, 3>{1, 2, -1}},          // digits after the third index are ignored
        {"12", std::nullopt},
        {"1a1", std::nullopt},
        {"1 1", std::nullopt},
        {"1,1,1", std::nullopt},
        {"", std::nullopt},
        // Too few digits read character by character: refused, nothing left unset.
        {"1---", std::nullopt},
        {"-1-1-", std::nullopt},
        {"99999999999 1 1", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(threeIndices(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A null string is a separate case from the empty text in the table.
    EXPECT_EQ(threeIndices(QString()), std::nullopt);
}

TEST(TQLatticePlaneIndexParsing, FourIndexTexts)
{
    using Result = std::optional<std::array<int, 4>>;
    struct Case {
        const char *text;
        Result expected;
    };
    // With three indices, or a dot in third place, i is worked out as -(h + k), so 1 1 0 gives -2.
    // A written i is taken without checking that sum. In the last text i would be -2147483649, one
    // below the smallest 32-bit int.
    const Case cases[] = {
        {"1 0 -1 0", std::array<int, 4>{1, 0, -1, 0}},
        {"1 0 5 0", std::array<int, 4>{1, 0, 5, 0}}, // i as written
        {"1 1 0", std::array<int, 4>{1, 1, -2, 0}},
        {"1 1 . 0", std::array<int, 4>{1, 1, -2, 0}},
        {"1120", std::array<int, 4>{1, 1, 2, 0}},
        {"110", std::array<int, 4>{1, 1, -2, 0}},
        {"11-20", std::array<int, 4>{1, 1, -2, 0}},
        {"1a0", std::nullopt},
        {"1a10", std::nullopt},
        {"12", std::nullopt},
        {"11-2x", std::nullopt},
        // Fewer than four digits character by character: refused.
        {"1-1--", std::nullopt},
        {"2147483647 2 0", std::nullopt}, // i = -h - k is not an int
    };
    for (const Case &c : cases)
        EXPECT_EQ(fourIndices(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(fourIndices(QString()), std::nullopt);
}

} // namespace
