#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

// Helpers on zero-terminated byte strings and plain ASCII text. Functions that
// write a string write into the caller's buffer of the given capacity and
// never beyond it: text that does not fit is cut, with its terminator. A null
// buffer or string is treated as nothing to do. Callable from any thread.

void appendString(char *destination, size_t capacity, const char *source);
void copyString(char *destination, size_t capacity, const char *source);
// Copies only the bytes 0x21..0x7F: blanks, control characters and bytes of
// 0x80 and above are dropped.
void copyWithoutBlanks(char *destination, size_t capacity, const char *source);
bool stringsEqual(const char *a, const char *b);
// Index of the first occurrence of the pattern, or -1; also -1 when either is
// missing, the pattern is empty or it is not strictly shorter than the string.
int findSubstring(const char *string, const char *pattern);

bool isLetter(char c);
bool isUpperCaseLetter(char c);
bool isLowerCaseLetter(char c);
// A digit, "+", "-" or ".".
bool isNumberCharacter(char c);

// (byte 0 << 24) + (byte 1 << 16) + (byte 2 << 8) + byte 3, a zero fourth
// byte counting as a blank. Reading stops at a terminator: bytes after it
// count as zero.
uint32_t fourCharCodeFromString(const char *text);

// The data as ASCII text split into lines without their line ends. When the
// text holds a carriage return, CR LF pairs become LF and every newline
// character (LF, VT, FF, CR) ends a line; otherwise lines end at LF only. An
// empty line is an empty string, a final line end gives a trailing empty
// string, and empty data gives one empty line. No data, or data with bytes
// outside ASCII, gives nothing.
std::optional<QStringList> asciiLinesFromData(const std::optional<QByteArray> &data);

// The order in which the user's file browser lists names: case-insensitive,
// with runs of digits compared by value ("O2" before "O12"), by the user's
// locale (English standing in for the C locale, which has no collation of its
// own). Negative, 0 or positive; each thread keeps its own collator.
int localizedStandardCompare(const QString &a, const QString &b);

// The text without leading and trailing spaces and tabs (other white space,
// such as line ends, stays).
QString trimmedOfBlanksAndTabs(const QString &text);
