/*
 * Resolves a space group given as a number, a Schoenflies symbol or another symbol to the first
 * fitting row of spaceGroupTable, and derives symbol, number or crystal system from that row.
 * lookUpSpaceGroup tries these readings in that order, with the alias table as last resort, and
 * the number and crystal system queries go through it. Table searches have no size to go by: they
 * stop at an entry whose number reaches kSpaceGroupTerminatorNumber, so both tables must end with
 * one.
 */
#include "model/TQSpaceGroupLookup.h"

#include "model/TQSpaceGroupTables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kNotFound = -1;

// A text ends at its first NUL, as the C strings the tables are read from.
std::string_view untilNul(std::string_view text)
{
    const std::size_t end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// Only printable ASCII counts: blanks, control characters and bytes of 128 and
// above are dropped.
bool countsInSymbol(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte > 32 && byte < 128;
}

std::string withoutBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char character : untilNul(text)) {
        if (countsInSymbol(character))
            result.push_back(character);
    }
    return result;
}

// Compares a blank-free text with a table symbol whose blanks are skipped,
// without copying the symbol.
bool equalsIgnoringBlanks(std::string_view compact, const char *symbol)
{
    // Counts the characters of the compact text matched so far. "P 21/c" in the table matches
    // "P21/c"; the final test rejects a symbol that is only the beginning of the text, as "P2" is
    // of "P21".
    std::size_t position = 0;
    for (; *symbol != '\0'; ++symbol) {
        if (!countsInSymbol(*symbol))
            continue;
        if (position == compact.size() || compact[position] != *symbol)
            return false;
        ++position;
    }
    return position == compact.size();
}

bool passesFilters(const SpaceGroupRec &row, int origin, int setting)
{
    // A 0 leaves origin or setting open; any other value must equal the row's.
    return (origin == 0 || origin == row.origin) && (setting == 0 || setting == row.setting);
}

template <class Predicate>
int firstRowIndex(Predicate matches)
{
    // The first match wins, so the order of the table rows decides which origin and setting a
    // caller gets when the filters are 0.
    for (int index = 0; spaceGroupTable[index].number < kSpaceGroupTerminatorNumber; ++index) {
        if (matches(spaceGroupTable[index]))
            return index;
    }
    return kNotFound;
}

// The leading integer of a text read as "%ld" reads it: leading white space
// and a sign are allowed, and the first non-digit ends it.
bool leadingInteger(std::string_view text, long &value)
{
    // strtol needs a terminating NUL, which a string_view need not have, hence the copy.
    const std::string copy(untilNul(text));
    const char *start = copy.c_str();
    char *end = nullptr;
    errno = 0;
    value = std::strtol(start, &end, 10);
    // end stays at start when there are no digits, and errno reports a number too large for long.
    // It is cleared above because strtol does not reset it on success.
    return end != start && errno != ERANGE;
}

// The short symbol stands for a row; a row without one (some monoclinic
// settings) is named by its full symbol rather than by an empty text.
const char *shortOrFullSymbol(const SpaceGroupRec &row)
{
    return row.shortSymbol[0] != '\0' ? row.shortSymbol : row.fullSymbol;
}

} // namespace

bool fullSymbolForSpaceGroupNumber(int number, std::string &fullSymbol)
{
    if (number < 1 || number >= kSpaceGroupTerminatorNumber)
        return false;
    const int index = firstRowIndex([number](const SpaceGroupRec &row) { return row.number == number; });
    if (index == kNotFound)
        return false;
    fullSymbol = spaceGroupTable[index].fullSymbol;
    return true;
}

int spaceGroupIndexForNumberString(std::string_view text, int origin, int setting)
{
    long number = 0;
    if (!leadingInteger(text, number))
        return kNotFound;
    return firstRowIndex([=](const SpaceGroupRec &row) {
        return row.number == number && passesFilters(row, origin, setting);
    });
}

int spaceGroupIndexForSchoenflies(std::string_view text, int origin, int setting)
{
    const std::string_view symbol = untilNul(text);
    // Text without a bracket is left to the symbol search. The comparison below is exact, blanks
    // included, unlike that search.
    if (symbol.size() <= 1 || symbol.find('(') == std::string_view::npos)
        return kNotFound;
    return firstRowIndex([=](const SpaceGroupRec &row) {
        return row.schoenflies[0] != '\0' && symbol == row.schoenflies && passesFilters(row, origin, setting);
    });
}

int spaceGroupIndexForSymbol(std::string_view text, int origin, int setting)
{
    const std::string compact = withoutBlanks(text);
    if (compact.empty())
        return kNotFound;
    const int index = firstRowIndex([&](const SpaceGroupRec &row) {
        const bool shortMatches = row.shortSymbol[0] != '\0' && equalsIgnoringBlanks(compact, row.shortSymbol);
        // The filters belong to the match: a row with the right symbol but another origin or
        // setting is passed over and the search goes on.
        return (shortMatches || equalsIgnoringBlanks(compact, row.fullSymbol)) && passesFilters(row, origin, setting);
    });
    if (index != kNotFound)
        return index;
    // The alias search takes no setting, so it may return a row whose setting differs from the one
    // asked for.
    return spaceGroupIndexForAlias(text, origin);
}

int spaceGroupIndexForAlias(std::string_view text, int origin)
{
    const std::string compact = withoutBlanks(text);
    if (compact.empty())
        return kNotFound;
    for (std::size_t alias = 0; spaceGroupAliasTable[alias].number < kSpaceGroupTerminatorNumber; ++alias) {
        if (!equalsIgnoringBlanks(compact, spaceGroupAliasTable[alias].alternativeSymbol))
            continue;
        const int number = spaceGroupAliasTable[alias].number;
        // The first alias that matches decides. Without a positive number it ends the search, and
        // later aliases are not tried.
        if (number <= 0)
            return kNotFound;
        return firstRowIndex([=](const SpaceGroupRec &row) { return row.number == number && passesFilters(row, origin, 0); });
    }
    return kNotFound;
}

bool lookUpSpaceGroup(std::string &symbol, int origin, int setting, int *index)
{
    // Set first, so a failed look-up leaves -1 in the index; the symbol is then unchanged.
    if (index)
        *index = kNotFound;
    int found = spaceGroupIndexForNumberString(symbol, origin, setting);
    if (found == kNotFound)
        found = spaceGroupIndexForSchoenflies(symbol, origin, setting);
    if (found != kNotFound) {
        symbol = shortOrFullSymbol(spaceGroupTable[found]);
    } else {
        found = spaceGroupIndexForSymbol(symbol, origin, setting);
        if (found == kNotFound)
            return false;
        const SpaceGroupRec &row = spaceGroupTable[found];
        const std::string_view text = untilNul(symbol);
        // Text that already equals the row's short or full symbol is kept. Other spellings, such
        // as different blanks or an alias, are replaced by the full symbol.
        if (text != row.shortSymbol && text != row.fullSymbol)
            symbol = row.fullSymbol;
    }
    if (index)
        *index = found;
    return true;
}

int spaceGroupNumberForSymbol(std::string_view text, int origin, int setting)
{
    // The look-up may rewrite its argument, so it works on a copy. An unknown symbol gives 0, not
    // -1, because the result is a group number and not an index.
    std::string copy(untilNul(text));
    int index = kNotFound;
    if (!lookUpSpaceGroup(copy, origin, setting, &index))
        return 0;
    return spaceGroupTable[index].number;
}

bool crystalSystemForSpaceGroup(std::string &symbol, int origin, int &system, double alpha, double beta,
                                double gamma)
{
    // Preset so that the system is defined even when the function returns false.
    system = CrystalSystemTriclinic;
    if (untilNul(symbol).empty())
        return false;
    int index = kNotFound;
    if (!lookUpSpaceGroup(symbol, origin, 0, &index))
        return false;
    const int number = spaceGroupTable[index].number;
    // The limits must stay in ascending order, as each branch relies on the earlier ones having
    // failed: 62 is above 15 and not above 74, hence orthorhombic.
    if (number <= 2) {
        system = CrystalSystemTriclinic;
    } else if (number <= 15) {
        system = CrystalSystemMonoclinic;
    } else if (number <= 74) {
        system = CrystalSystemOrthorhombic;
    } else if (number <= 142) {
        system = CrystalSystemTetragonal;
    } else if (number <= 167) {
        // std::round takes halves away from zero; NaN angles never agree.
        const bool rhombohedralAxes = std::round(alpha) == std::round(beta) && std::round(beta) == std::round(gamma);
        // Tests the symbol as rewritten by the look-up, so a group entered by number is judged by
        // its row's symbol. With an R symbol, angles 57.6, 57.7 and 58.2 all round to 58 and give
        // rhombohedral, while 90, 90 and 120 give trigonal.
        system = symbol.starts_with('R') && rhombohedralAxes ? CrystalSystemRhombohedral : CrystalSystemTrigonal;
    } else if (number <= 194) {
        system = CrystalSystemHexagonal;
    } else {
        system = CrystalSystemCubic;
    }
    return true;
}
