/*
 * Copies, appends, compares and scans zero-terminated byte strings, and splits, trims and orders
 * QStrings. The three buffer writers share one filtered append loop; the copying ones empty the
 * buffer first, so that the loop starts at index 0. Character tests compare byte ranges directly,
 * independent of the C locale. Only the collation keeps state, one collator per thread.
 */
#include "foundation/TextHelpers.h"

#include <QCollator>
#include <QLocale>

#include <cstring>

namespace {

// Appends the bytes of source that pass the filter, keeping room for the terminator.
template <class Filter>
void appendFiltered(char *destination, size_t capacity, const char *source, Filter keep)
{
    if (destination == nullptr || capacity == 0)
        return;
    size_t length = ::strnlen(destination, capacity);
    if (length == capacity) {
        // Not terminated within its capacity: cut it there.
        destination[capacity - 1] = '\0';
        return;
    }
    if (source != nullptr) {
        // Stopping at length + 1 reserves the last byte for the terminator: with capacity 4 and
        // "ab" in place, appending "xyz" stores only the x and leaves "abx".
        for (const char *c = source; *c != '\0' && length + 1 < capacity; ++c) {
            if (keep(static_cast<unsigned char>(*c)))
                destination[length++] = *c;
        }
    }
    destination[length] = '\0';
}

bool keepEveryByte(unsigned char)
{
    return true;
}

bool isVisibleAscii(unsigned char c)
{
    return c >= 0x21 && c <= 0x7F;
}

bool isNewline(char c)
{
    return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void appendString(char *destination, size_t capacity, const char *source)
{
    appendFiltered(destination, capacity, source, keepEveryByte);
}

void copyString(char *destination, size_t capacity, const char *source)
{
    if (destination == nullptr || capacity == 0)
        return;
    // Makes the old length 0, so the buffer may arrive uninitialised. It also means source must
    // not point to the start of destination, or its text is lost before it is read.
    destination[0] = '\0';
    appendFiltered(destination, capacity, source, keepEveryByte);
}

void copyWithoutBlanks(char *destination, size_t capacity, const char *source)
{
    if (destination == nullptr || capacity == 0)
        return;
    destination[0] = '\0';
    appendFiltered(destination, capacity, source, isVisibleAscii);
}

bool stringsEqual(const char *a, const char *b)
{
    // Two null pointers are equal; a null pointer and an empty string are not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

int findSubstring(const char *string, const char *pattern)
{
    if (string == nullptr || pattern == nullptr)
        return -1;
    const size_t patternLength = std::strlen(pattern);
    if (patternLength == 0 || patternLength >= std::strlen(string))
        return -1;
    const char *found = std::strstr(string, pattern);
    return found == nullptr ? -1 : int(found - string);
}

bool isLetter(char c)
{
    return isUpperCaseLetter(c) || isLowerCaseLetter(c);
}

bool isUpperCaseLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLowerCaseLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

uint32_t fourCharCodeFromString(const char *text)
{
    if (text == nullptr)
        return 0;
    unsigned char bytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && text[i] != '\0'; ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    // Only the fourth byte is padded: "ABC" gives 0x41424320, while "AB" keeps its zero third byte
    // and gives 0x41420020.
    if (bytes[3] == 0)
        bytes[3] = ' ';
    return (uint32_t(bytes[0]) << 24) + (uint32_t(bytes[1]) << 16) + (uint32_t(bytes[2]) << 8) + uint32_t(bytes[3]);
}

std::optional<QStringList> asciiLinesFromData(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    // Rejecting bytes above 0x7F here makes the narrowing to char in the line loop below lossless.
    for (char byte : *data) {
        if (static_cast<unsigned char>(byte) > 0x7F)
            return std::nullopt;
    }
    QString text = QString::fromLatin1(*data);
    if (!text.contains(QLatin1Char('\r')))
        return text.split(QLatin1Char('\n'));
    // Pairs must collapse before the scan, or CR LF would end two lines: "a\r\nb\rc" gives a, b
    // and c.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isNewline(char(text.at(i).unicode()))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

int localizedStandardCompare(const QString &a, const QString &b)
{
    // Built on a thread's first call with the default locale of that moment; a later change of the
    // default locale does not reach it.
    thread_local const QCollator collator = [] {
        const QLocale user;
        QCollator naturalOrder(user.language() == QLocale::C ? QLocale(QLocale::English) : user);
        naturalOrder.setNumericMode(true);
        naturalOrder.setCaseSensitivity(Qt::CaseInsensitive);
        return naturalOrder;
    }();
    return collator.compare(a, b);
}

QString trimmedOfBlanksAndTabs(const QString &text)
{
    const auto isBlankOrTab = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The bounds never pass each other, so text of nothing but blanks ends with begin equal to end
    // and gives an empty string.
    while (begin < end && isBlankOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
