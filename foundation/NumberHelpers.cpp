/*
 * Turns doubles into display text and text into numbers, with some arithmetic on fractional values
 * alongside. Fractions take two routes: a lookup of the fractional part, rounded to thousandths,
 * in a glyph table, and a search for the smallest denominator that fits. fractionStringForValue
 * tries the glyph first and falls back on formatFraction, which in turn falls back on a trimmed
 * decimal. No state is kept between calls, so their order does not matter.
 */
#include "foundation/NumberHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Beyond this a whole part no longer fits the integer arithmetic of the
// fraction texts; such values are shown as decimals.
constexpr double kLargestFractionValue = 1e15;

// A fraction rounded to thousandths (1/12 = 0.0833 gives 83, 2/3 gives 667) and its UTF-16 text,
// which must end in a zero because it is converted without a length.
struct SpecialFraction {
    int thousandths;
    const char16_t *glyph;
};

// Sorted by thousandths.
constexpr SpecialFraction kSpecialFractions[] = {
    {83, u"\u00B9\u2044\u2081\u2082"},         // 1/12
    {111, u"\u00B9\u2044\u2089"},              // 1/9
    {125, u"\u215B"},                          // 1/8
    {167, u"\u2159"},                          // 1/6
    {200, u"\u2155"},                          // 1/5
    {222, u"\u00B2\u2044\u2089"},              // 2/9
    {250, u"\u00BC"},                          // 1/4
    {333, u"\u2153"},                          // 1/3
    {375, u"\u215C"},                          // 3/8
    {400, u"\u2156"},                          // 2/5
    {417, u"\u2075\u2044\u2081\u2082"},        // 5/12
    {444, u"\u2074\u2044\u2089"},              // 4/9
    {500, u"\u00BD"},                          // 1/2
    {556, u"\u2075\u2044\u2089"},              // 5/9
    {583, u"\u2077\u2044\u2081\u2082"},        // 7/12
    {600, u"\u2157"},                          // 3/5
    {625, u"\u215D"},                          // 5/8
    {667, u"\u2154"},                          // 2/3
    {750, u"\u00BE"},                          // 3/4
    {778, u"\u2077\u2044\u2089"},              // 7/9
    {800, u"\u2158"},                          // 4/5
    {833, u"\u215A"},                          // 5/6
    {875, u"\u215E"},                          // 7/8
    {889, u"\u2078\u2044\u2089"},              // 8/9
    {917, u"\u00B9\u00B9\u2044\u2081\u2082"},  // 11/12, written with two superscript ones
};

// The fractional part in thousandths, rounded half up: 0..1000.
int fractionThousandths(double value)
{
    // The absolute value makes -2.25 and 2.25 both give 250; the sign is left to the caller.
    const double f = std::fabs(value - std::trunc(value));
    const double scaled = 1000.0 * f;
    int k = int(std::trunc(scaled));
    // 0.9996 scales to 999.6 and rounds up to 1000, which stands for the next whole number.
    if (scaled - k >= 0.5)
        ++k;
    return k;
}

const SpecialFraction *specialFractionWithThousandths(int k)
{
    for (const SpecialFraction &fraction : kSpecialFractions) {
        if (fraction.thousandths == k)
            return &fraction;
    }
    return nullptr;
}

// Guards the casts to long long. Below 1e15 the product whole * q in formatFraction stays under
// 1e18 for q up to 1000, inside the 64-bit limit of about 9.2e18. NaN and infinities answer false.
bool fitsFractionArithmetic(double value)
{
    return std::isfinite(value) && std::fabs(value) < kLargestFractionValue;
}

// A non-digit counts as 0, so blanks and absent characters pass through the version arithmetic
// without a special case.
int digitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters at fixed positions; a position past the end reads as a zero byte.
class FixedPositionText
{
public:
    // Keeps the pointer without copying, so the text must outlive this object; null behaves as an
    // empty text.
    explicit FixedPositionText(const char *text) : m_text(text), m_length(text ? std::strlen(text) : 0) {}
    char at(size_t index) const { return index < m_length ? m_text[index] : '\0'; }

private:
    const char *m_text;
    size_t m_length;
};

// The last three digits of a version number. A build has at most two digits, so the bands stay
// apart: 0-99 for development, 100-199 for alpha, 200-299 for beta, and 300 for other characters,
// including the zero byte after a final release. A '-' gives 200 and ignores the build.
uint32_t stageValue(char letter, int build)
{
    switch (letter) {
    case 'd':
    case 'D':
    case 'p':
    case 'P':
        return uint32_t(build);
    case 'a':
    case 'A':
        return 100 + uint32_t(build);
    case 'b':
    case 'B':
        return 200 + uint32_t(build);
    case '-':
        return 200;
    default:
        return 300;
    }
}

// Writes text into the buffer, cut at its capacity.
void writeText(char *buffer, size_t capacity, const char *text)
{
    std::snprintf(buffer, capacity, "%s", text);
}

void trimTrailingZeros(char *text)
{
    char *point = std::strchr(text, '.');
    if (point == nullptr)
        return;
    char *digitsEnd = point + 1;
    while (isDigit(*digitsEnd))
        ++digitsEnd;
    // Only a digit run that ends the text is trimmed, so an exponent or a
    // unit after the number stays whole.
    if (*digitsEnd != '\0')
        return;
    // Stopping at point + 2 keeps the first decimal even when it is 0.
    while (digitsEnd > point + 2 && digitsEnd[-1] == '0')
        --digitsEnd;
    *digitsEnd = '\0';
}

} // namespace

void formatTrimmedNumber(char *buffer, size_t capacity, const char *format, double value)
{
    if (buffer == nullptr || capacity == 0)
        return;
    if (format == nullptr) {
        buffer[0] = '\0';
        return;
    }
    std::snprintf(buffer, capacity, format, value);
    const char *minus = std::strchr(buffer, '-');
    // With "%.6f", -0.0000001 prints as "-0.000000", which parses to -0.0 and compares as >= 0, so
    // the text is printed again from a plain 0.0. The minus of an exponent, as in "1e-05", parses
    // to -5 and leaves the text alone.
    if (minus != nullptr && std::strtod(minus, nullptr) >= 0.0)
        std::snprintf(buffer, capacity, format, 0.0);
    trimTrailingZeros(buffer);
}

QString formatTrimmedNumber(const char *format, double value)
{
    char buffer[256];
    formatTrimmedNumber(buffer, sizeof buffer, format, value);
    return QString::fromUtf8(buffer);
}

double parseFractionOrNumber(const char *text)
{
    if (text == nullptr)
        return 0.0;
    const char *slash = std::strchr(text, '/');
    // Text that begins with the slash has no numerator; it goes on to the decimal parse, fails
    // there and gives 0.
    if (slash != nullptr && slash != text) {
        const long long numerator = std::strtoll(text, nullptr, 10);
        const long long denominator = std::strtoll(slash + 1, nullptr, 10);
        // Converted before dividing, so "1/2" gives 0.5 and not the integer quotient 0.
        return double(numerator) / double(denominator);
    }
    double number = 0.0;
    if (std::sscanf(text, "%lf", &number) != 1)
        return 0.0;
    return number;
}

void formatFraction(char *buffer, size_t capacity, double value)
{
    if (buffer == nullptr || capacity == 0)
        return;
    if (value == 0.0 || std::isnan(value)) {
        writeText(buffer, capacity, "  0 ");
        return;
    }
    const char sign = value < 0.0 ? '-' : ' ';
    const double v = std::fabs(value);
    if (fitsFractionArithmetic(v)) {
        const long long whole = (long long)std::trunc(v);
        const double d = v - double(whole);
        // The tolerances are the single-precision values 1e-4 and 0.9999.
        constexpr double kNearlyWhole = 9.999999747378752e-05;
        constexpr double kNearlyNext = 0.9998999834060669;
        // Denominators rise, so the first hit is the smallest. For 2.25, d is 0.25: q = 2 gives
        // 0.5, q = 3 gives 0.75 and q = 4 gives 1.0, hence 1 + 2 * 4 = 9 and "9/4". Starting at 2
        // is why 3.0 comes out as "6/2".
        for (long long q = 2; q <= 1000; ++q) {
            const double scaled = double(q) * d;
            const long long e = (long long)std::trunc(scaled);
            const double r = std::fabs(scaled - double(e));
            if (r < kNearlyWhole || r > kNearlyNext) {
                // A product just under a whole number was truncated one too low: 0.33333 * 3 =
                // 0.99999 has e = 0 and r = 0.99999, so e + 1 gives 1/3.
                const long long numerator = (r < kNearlyWhole ? e : e + 1) + whole * q;
                std::snprintf(buffer, capacity, "%c%lld/%lld", sign, numerator, q);
                return;
            }
        }
    }
    char decimal[64];
    formatTrimmedNumber(decimal, sizeof decimal, "%.6f", v);
    std::snprintf(buffer, capacity, "%c%s", sign, decimal);
}

bool isSpecialFraction(double value)
{
    const int k = fractionThousandths(value);
    return k == 0 || specialFractionWithThousandths(k) != nullptr;
}

QString fractionStringForValue(double value)
{
    // Has to precede the casts below, which need a finite value within range.
    if (!fitsFractionArithmetic(value)) {
        char text[256];
        formatFraction(text, sizeof text, value);
        return QString::fromUtf8(text);
    }
    const long long whole = (long long)std::trunc(value);
    const int k = fractionThousandths(value);
    if (k == 0)
        return QString::number(whole);
    // The rounding reached the next whole number away from zero: 1.9996 gives "2" and -0.9996
    // gives "-1".
    if (k == 1000)
        return QString::number(value > 0.0 ? whole + 1 : whole - 1);
    if (const SpecialFraction *special = specialFractionWithThousandths(k)) {
        const QString glyph = QString::fromUtf16(special->glyph);
        // A non-zero whole part brings its own sign. With whole == 0 the minus of -0.5 would be
        // lost, so it is put in front by hand.
        if (whole != 0)
            return QString::number(whole) + glyph;
        return value < 0.0 ? QStringLiteral("-") + glyph : glyph;
    }
    char text[256];
    formatFraction(text, sizeof text, value);
    return QString::fromUtf8(text);
}

double greatestCommonDivisor(double a, double b)
{
    // Truncates and does not round: 0.3337 becomes 333. Values out of range or not finite count as
    // 0.
    const auto thousandths = [](double x) {
        const double scaled = std::trunc(x * 1000.0);
        return fitsFractionArithmetic(scaled) ? (long long)scaled : 0LL;
    };
    long long first = thousandths(a);
    // Written as a negation so that a NaN in b also returns here, with a cut to thousandths.
    if (!(std::fabs(b) >= 0.001))
        return double(first) / 1000.0;
    long long second = thousandths(b);
    // Euclid's algorithm: 500 and 750 go through (750, 500), (500, 250) and (250, 0), giving 0.25.
    while (second != 0) {
        const long long remainder = first % second;
        first = second;
        second = remainder;
    }
    return double(first) / 1000.0;
}

double wrapFraction(double fraction)
{
    double wrapped = fraction;
    if (wrapped > 1.0)
        wrapped -= std::trunc(wrapped);
    else if (wrapped < 0.0)
        wrapped = wrapped - std::trunc(wrapped) + 1.0;
    // -0.25 has become 0.75 by now, while -2.0 has become exactly 1.0 and is caught here, as is an
    // input of 1.0, which neither branch above changes.
    if (wrapped < 1e-5 || wrapped > 0.99999)
        return 0.0;
    return wrapped;
}

uint32_t versionNumberFromString(const char *version)
{
    const FixedPositionText text(version);
    // "M." has a one-digit major; otherwise the first two characters hold it
    // (a leading blank reading as 0).
    const bool oneDigitMajor = text.at(1) == '.';
    const uint32_t major = oneDigitMajor ? digitValue(text.at(0)) : 10 * digitValue(text.at(0)) + digitValue(text.at(1));
    const size_t point = oneDigitMajor ? 1 : 2;
    // Minor and patch are one digit each, read at fixed distances from the first point.
    const uint32_t minorAndPatch = 10 * digitValue(text.at(point + 1)) + digitValue(text.at(point + 3));
    const char stage = text.at(point + 4);
    const char buildFirst = text.at(point + 5);
    const char buildSecond = text.at(point + 6);
    const int build = isDigit(buildSecond) ? 10 * digitValue(buildFirst) + digitValue(buildSecond)
                                           : digitValue(buildFirst);
    // "3.1.2b4" gives 3 * 100000 + 12 * 1000 + 204 = 312204; the final "3.1.2" gives 312300.
    return major * 100000 + minorAndPatch * 1000 + stageValue(stage, build);
}
