#pragma once

#include <string>
#include <string_view>

// Lookups over the built-in space-group tables (TQSpaceGroupTables.h). A text
// may be a space-group number ("14"), a Schoenflies symbol ("C2h(5)"), or a
// Hermann-Mauguin symbol in any spacing ("P21/c", "P 1 21/c 1") including the
// alternative symbols of the alias table ("P m 3 m"). Symbols are ASCII and
// compared case-sensitively; a NUL ends a text.
//
// The origin and setting arguments are filters, 0 meaning "any": a row passes
// when the argument is 0 or equals the row's origin choice or setting code. A
// row index is the row's position in spaceGroupTable (0 is "P 1"); -1 means
// not found. All functions are pure and safe from any thread.

// Crystal systems as the lookups number them.
enum CrystalSystemIndex : int {
    CrystalSystemUnresolved = 0,
    CrystalSystemTriclinic = 1,
    CrystalSystemMonoclinic = 2,
    CrystalSystemOrthorhombic = 3,
    CrystalSystemTetragonal = 4,
    CrystalSystemTrigonal = 5,
    CrystalSystemRhombohedral = 6,
    CrystalSystemHexagonal = 7,
    CrystalSystemCubic = 8,
};

// The full symbol of the first (standard) row of a number; false for numbers
// outside 1..230, leaving the output alone.
bool fullSymbolForSpaceGroupNumber(int number, std::string &fullSymbol);

// First row numbered by the integer at the start of the text (leading blanks
// and a sign allowed).
int spaceGroupIndexForNumberString(std::string_view text, int origin, int setting);

// First row whose Schoenflies field equals the text exactly; only texts that
// hold "(" and are longer than one character are looked up.
int spaceGroupIndexForSchoenflies(std::string_view text, int origin, int setting);

// First row whose short or full symbol equals the text when blanks (and bytes
// outside printable ASCII) are ignored; else the alias lookup.
int spaceGroupIndexForSymbol(std::string_view text, int origin, int setting);

// First row with the number of the alias whose alternative symbol equals the
// text, blanks ignored; filtered by origin only.
int spaceGroupIndexForAlias(std::string_view text, int origin);

// Resolves the text by number, then Schoenflies symbol, then Hermann-Mauguin
// symbol or alias. On success the text is rewritten into the table's form: the
// short symbol for a number or Schoenflies symbol, the full symbol for a
// Hermann-Mauguin symbol unless it already is the row's short or full symbol.
// index (when given) receives the row index, -1 when nothing is found; the
// text is unchanged then.
bool lookUpSpaceGroup(std::string &symbol, int origin, int setting, int *index = nullptr);

// The number 1..230 of the row lookUpSpaceGroup finds, 0 when none; the text
// itself is not changed.
int spaceGroupNumberForSymbol(std::string_view text, int origin, int setting);

// The CrystalSystemIndex of the space group
// the text resolves to, with setting 0 and the origin filter; the text is
// rewritten as by lookUpSpaceGroup. Groups 143..167 are trigonal (5), or
// rhombohedral (6) when the symbol begins with "R" and the three cell angles
// (degrees) have the same nearest whole degree. False, with system 1, when
// the text is empty or does not resolve.
bool crystalSystemForSpaceGroup(std::string &symbol, int origin, int &system, double alpha, double beta,
                                double gamma);
