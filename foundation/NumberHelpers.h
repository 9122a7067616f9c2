#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Numbers and their text: trimmed decimals, fractions and their glyphs,
// wrapping of fractional coordinates, version ordering. Pure functions,
// callable from any thread. Functions that write a character string write into
// the caller's buffer of the given capacity and never beyond it (text that
// does not fit is cut, with its terminator).

// The value printed with a printf format for one double, then trimmed of
// trailing zeros after the decimal point down to one decimal ("0.250000" ->
// "0.25", "3.000000" -> "3.0"); a negative value that rounds to zero is shown
// as zero, never as "-0.0".
void formatTrimmedNumber(char *buffer, size_t capacity, const char *format, double value);
QString formatTrimmedNumber(const char *format, double value);

// "n/d" text as n divided by d (each read as a decimal integer), else a
// decimal number, else 0.
double parseFractionOrNumber(const char *text);

// The value as an improper fraction "%c%d/%d" with a sign character ("-" or a
// blank): 0.5 -> " 1/2", -2.25 -> "-9/4", 3.0 -> " 6/2", zero -> "  0 ". A
// value that no denominator up to 1000 fits is shown as its trimmed decimal
// after the sign character (0.5556 -> " 0.5556").
void formatFraction(char *buffer, size_t capacity, double value);

// Whether the fractional part, in thousandths, is 0 or that of one of the
// special crystallographic fractions (halves, thirds, quarters, fifths,
// sixths, eighths, ninths, twelfths).
bool isSpecialFraction(double value);

// Integer part and fraction glyph ("1½", "-½", "⅔"); a whole number as "%d";
// any other value as the text of formatFraction.
QString fractionStringForValue(double value);

// Greatest common divisor at a resolution of 1/1000 (0.5 and 0.75 give 0.25).
double greatestCommonDivisor(double a, double b);

// The coordinate moved into [0,1): a value above 1 loses its integer part, a
// negative value loses it and gains 1; a result within 1e-5 of 0 or 1 is 0.
double wrapFraction(double fraction);

// An ordering number for a version text "M.m.p", "MM.m.p" or " M.m.p", with an
// optional stage letter and build ("3.1.2b4"): a final release orders above
// its development ("d"/"p"), alpha ("a") and beta ("b") builds.
uint32_t versionNumberFromString(const char *version);
