// Reading Miller indices typed by the user: blank-separated integers, a run of
// single digits ("111"), or digits with minus signs ("1-10", "11-20").
#include "model/TQLatticePlane.h"

#include "foundation/TQAlerts.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allAsciiDigits(const QString &text)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// Reads a text the way a scanf format of "%d", " " and "%c" directives does:
// each directive either matches or ends the scan, and the number of values
// converted so far is the answer. Text after the last directive is ignored.
class FormatScanner
{
public:
    explicit FormatScanner(const QString &text) : m_text(text) {}

    // "%d": blanks, an optional sign, then at least one digit. A number outside
    // the int range does not convert.
    std::optional<int> integer()
    {
        skipBlanks();
        qsizetype position = m_position;
        bool negative = false;
        if (position < m_text.size() && (m_text[position] == QLatin1Char('-') || m_text[position] == QLatin1Char('+'))) {
            negative = m_text[position] == QLatin1Char('-');
            ++position;
        }
        const qsizetype firstDigit = position;
        int64_t magnitude = 0;
        while (position < m_text.size() && isAsciiDigit(m_text[position])) {
            magnitude = magnitude * 10 + (m_text[position].unicode() - '0');
            if (magnitude > int64_t(std::numeric_limits<int>::max()) + 1)
                return std::nullopt;
            ++position;
        }
        if (position == firstDigit)
            return std::nullopt;
        const int64_t value = negative ? -magnitude : magnitude;
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
        m_position = position;
        return int(value);
    }

    // "%c": the next character, blanks included.
    std::optional<QChar> character()
    {
        if (m_position >= m_text.size())
            return std::nullopt;
        return m_text[m_position++];
    }

    // " ": any run of blanks, possibly empty.
    void skipBlanks()
    {
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
    }

private:
    const QString &m_text;
    qsizetype m_position = 0;
};

// "%d %d ... %d" with count conversions, all of which must succeed.
template <size_t Count>
std::optional<std::array<int, Count>> scanIntegers(const QString &text)
{
    FormatScanner scanner(text);
    std::array<int, Count> values{};
    for (size_t index = 0; index < Count; ++index) {
        if (index > 0)
            scanner.skipBlanks();
        const std::optional<int> value = scanner.integer();
        if (!value)
            return std::nullopt;
        values[index] = *value;
    }
    return values;
}

// "%d %d %c %d": two indices, any one character standing for i, then l.
std::optional<std::array<int, 3>> scanIntegersWithPlaceholder(const QString &text)
{
    FormatScanner scanner(text);
    const std::optional<int> h = scanner.integer();
    if (!h)
        return std::nullopt;
    scanner.skipBlanks();
    const std::optional<int> k = scanner.integer();
    if (!k)
        return std::nullopt;
    scanner.skipBlanks();
    if (!scanner.character())
        return std::nullopt;
    scanner.skipBlanks();
    const std::optional<int> l = scanner.integer();
    if (!l)
        return std::nullopt;
    return std::array<int, 3>{*h, *k, *l};
}

template <size_t Count>
std::array<int, Count> singleDigits(const QString &text)
{
    std::array<int, Count> values{};
    for (size_t index = 0; index < Count; ++index)
        values[index] = text[qsizetype(index)].unicode() - '0';
    return values;
}

// Character by character: each digit is the next index, negative when a "-"
// came before it; digits beyond the last index are ignored. Any other
// character refuses the text, and so does a text with too few digits (the
// missing indices would have no value).
template <size_t Count>
std::optional<std::array<int, Count>> readDigitsWithSigns(const QString &text)
{
    std::array<int, Count> values{};
    size_t read = 0;
    int sign = 1;
    for (QChar c : text) {
        if (c == QLatin1Char('-')) {
            sign = -1;
        } else if (isAsciiDigit(c)) {
            if (read < Count)
                values[read++] = sign * (c.unicode() - '0');
            sign = 1;
        } else {
            return std::nullopt;
        }
    }
    if (read < Count)
        return std::nullopt;
    return values;
}

// i = -h - k, when that is an int.
std::optional<int> thirdHexagonalIndex(int h, int k)
{
    const int64_t i = -int64_t(h) - int64_t(k);
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(i);
}

std::optional<std::array<int, 4>> withThirdIndex(const std::array<int, 3> &hkl)
{
    const std::optional<int> i = thirdHexagonalIndex(hkl[0], hkl[1]);
    if (!i)
        return std::nullopt;
    return std::array<int, 4>{hkl[0], hkl[1], *i, hkl[2]};
}

std::optional<std::array<int, 3>> parseThreeIndices(const QString &text)
{
    if (std::optional<std::array<int, 3>> scanned = scanIntegers<3>(text))
        return scanned;
    if (text.size() == 3) {
        if (allAsciiDigits(text))
            return singleDigits<3>(text);
        return std::nullopt;
    }
    if (text.size() >= 4)
        return readDigitsWithSigns<3>(text);
    return std::nullopt;
}

// The second member tells whether a refusal sounds the beep.
std::pair<std::optional<std::array<int, 4>>, bool> parseFourIndices(const QString &text)
{
    if (std::optional<std::array<int, 4>> scanned = scanIntegers<4>(text))
        return {scanned, false};
    if (std::optional<std::array<int, 3>> scanned = scanIntegers<3>(text))
        return {withThirdIndex(*scanned), false};
    if (std::optional<std::array<int, 3>> scanned = scanIntegersWithPlaceholder(text))
        return {withThirdIndex(*scanned), false};
    if (text.size() == 3 || text.size() == 4) {
        if (!allAsciiDigits(text))
            return {std::nullopt, false};
        if (text.size() == 4)
            return {singleDigits<4>(text), false};
        return {withThirdIndex(singleDigits<3>(text)), false};
    }
    if (text.size() < 3)
        return {std::nullopt, true};
    std::optional<std::array<int, 4>> read = readDigitsWithSigns<4>(text);
    return {read, !read.has_value()};
}

} // namespace

bool TQLatticePlane::readH_k_l_fromString(int &h, int &k, int &l, const QString &text)
{
    if (text.isNull()) {
        TQAlerts::beep();
        return false;
    }
    const std::optional<std::array<int, 3>> indices = parseThreeIndices(text.trimmed());
    if (!indices)
        return false;
    h = (*indices)[0];
    k = (*indices)[1];
    l = (*indices)[2];
    return true;
}

bool TQLatticePlane::readH_k_i_l_fromString(int &h, int &k, int &i, int &l, const QString &text)
{
    if (text.isNull())
        return false;
    const auto [indices, refusalBeeps] = parseFourIndices(text.trimmed());
    if (!indices) {
        if (refusalBeeps)
            TQAlerts::beep();
        return false;
    }
    h = (*indices)[0];
    k = (*indices)[1];
    i = (*indices)[2];
    l = (*indices)[3];
    return true;
}
