// The element knowledge that needs no table file: symbols in atomic-number
// order, masses, valencies, anions and metals, and the reading of element
// symbols out of site labels. Constant data only, so safe on any thread.
#include "model/TQElementsController.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The position carries the meaning: index 0 is H with atomic number 1, index 108 is Mt with 109.
// Reordering changes the answers in both directions of the lookup. The size must grow along with
// the list; if it is larger than the list, the spare entries are empty views, which would match an
// empty symbol.
constexpr std::array<std::string_view, 109> kElementSymbols = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
    "Mt"};

struct MassRow {
    std::string_view symbol;
    double mass;
};

// Searched from the top; water and hydroxyl first. Lawrencium is spelled Lw
// here, so Lr has no mass, and the elements after it have none.
constexpr MassRow kMasses[] = {
    {"Wa", 18.016}, {"OH", 17.008}, {"H", 1.0078},  {"D", 2.0141},  {"He", 4.003},  {"Li", 6.941},  {"Be", 9.012},
    {"B", 10.81},   {"C", 12.01},   {"N", 14.01},   {"O", 16},      {"F", 19},      {"Ne", 20.18},  {"Na", 22.99},
    {"Mg", 24.31},  {"Al", 26.98},  {"Si", 28.09},  {"P", 30.97},   {"S", 32.06},   {"Cl", 35.45},  {"Ar", 39.95},
    {"K", 39.1},    {"Ca", 40.08},  {"Sc", 44.96},  {"Ti", 47.9},   {"V", 50.94},   {"Cr", 52},     {"Mn", 54.94},
    {"Fe", 55.85},  {"Co", 58.93},  {"Ni", 58.71},  {"Cu", 63.55},  {"Zn", 65.37},  {"Ga", 69.72},  {"Ge", 72.6},
    {"As", 74.92},  {"Se", 78.96},  {"Br", 79.9},   {"Kr", 83.8},   {"Rb", 85.47},  {"Sr", 87.62},  {"Y", 88.91},
    {"Zr", 91.22},  {"Nb", 92.91},  {"Mo", 95.94},  {"Tc", 99},     {"Ru", 101.1},  {"Rh", 102.9},  {"Pd", 106.4},
    {"Ag", 107.9},  {"Cd", 112.4},  {"In", 114.8},  {"Sn", 118.7},  {"Sb", 121.8},  {"Te", 127.6},  {"I", 126.9},
    {"Xe", 131.3},  {"Cs", 132.9},  {"Ba", 137.3},  {"La", 138.9},  {"Hf", 178.5},  {"Ta", 180.9},  {"W", 183.9},
    {"Re", 186.2},  {"Os", 190.2},  {"Ir", 192.2},  {"Pt", 195.1},  {"Au", 197},    {"Hg", 200.6},  {"Tl", 204.4},
    {"Pb", 207.2},  {"Bi", 209},    {"Po", 210},    {"At", 210},    {"Rn", 222},    {"Fr", 223},    {"Ra", 226},
    {"Ac", 227},    {"Ce", 140.1},  {"Pr", 140.9},  {"Nd", 144.2},  {"Pm", 147},    {"Sm", 150.4},  {"Eu", 152},
    {"Gd", 157.3},  {"Tb", 158.9},  {"Dy", 162.5},  {"Ho", 164.9},  {"Er", 167.3},  {"Tm", 168.9},  {"Yb", 173},
    {"Lu", 175},    {"Th", 232},    {"Pa", 231},    {"U", 238},     {"Np", 237},    {"Pu", 242},    {"Am", 243},
    {"Cm", 248},    {"Bk", 247},    {"Cf", 251},    {"Es", 254},    {"Fm", 253},    {"Md", 256},    {"No", 254},
    {"Lw", 257},    {"##", 0}};

// Catches a row lost or doubled while editing; adding a row on purpose means raising the number.
// The last row, "##", yields 0, the same answer as a symbol that is not found.
static_assert(std::size(kMasses) == 107);

struct ValencyRow {
    std::string_view symbol;
    int32_t valency;
};

// OH, Wa and the elements from Rf on have no row here, so valencyForSymbol answers them with its
// fallback of 1.
constexpr ValencyRow kValencies[] = {
    {"H", 1},  {"D", 1},  {"He", 0}, {"Li", 1}, {"Be", 2}, {"B", 3},  {"C", 4},  {"N", 3},  {"O", 2},  {"F", 1},
    {"Ne", 0}, {"Na", 1}, {"Mg", 2}, {"Al", 3}, {"Si", 4}, {"P", 3},  {"S", 2},  {"Cl", 1}, {"Ar", 0}, {"K", 1},
    {"Ca", 2}, {"Sc", 3}, {"Ti", 4}, {"V", 4},  {"Cr", 3}, {"Mn", 2}, {"Fe", 3}, {"Co", 2}, {"Ni", 3}, {"Cu", 2},
    {"Zn", 2}, {"Ga", 3}, {"Ge", 4}, {"As", 3}, {"Se", 2}, {"Br", 1}, {"Kr", 0}, {"Rb", 1}, {"Sr", 2}, {"Y", 3},
    {"Zr", 4}, {"Nb", 5}, {"Mo", 2}, {"Tc", 7}, {"Ru", 2}, {"Rh", 3}, {"Pd", 2}, {"Ag", 1}, {"Cd", 2}, {"In", 3},
    {"Sn", 2}, {"Sb", 5}, {"Te", 4}, {"I", 1},  {"Xe", 0}, {"Cs", 1}, {"Ba", 2}, {"La", 3}, {"Hf", 4}, {"Ta", 5},
    {"W", 2},  {"Re", 4}, {"Os", 2}, {"Ir", 1}, {"Pt", 2}, {"Au", 3}, {"Hg", 1}, {"Tl", 1}, {"Pb", 2}, {"Bi", 3},
    {"Po", 4}, {"At", 7}, {"Rn", 0}, {"Fr", 1}, {"Ra", 2}, {"Ac", 3}, {"Ce", 3}, {"Pr", 3}, {"Nd", 3}, {"Pm", 3},
    {"Sm", 3}, {"Eu", 3}, {"Gd", 3}, {"Tb", 3}, {"Dy", 3}, {"Ho", 3}, {"Er", 3}, {"Tm", 3}, {"Yb", 2}, {"Lu", 3},
    {"Th", 4}, {"Pa", 5}, {"U", 4},  {"Np", 5}, {"Pu", 3}, {"Am", 3}, {"Cm", 3}, {"Bk", 3}, {"Cf", 3}, {"Es", 2},
    {"Fm", 3}, {"Md", 3}, {"No", 2}, {"Lw", 3}};

static_assert(std::size(kValencies) == 104);

constexpr std::string_view kAnions[] = {"O", "OH", "Wa", "F", "Cl", "Br", "I", "At"};

// Membership in this list is all that isMetalWithSymbol checks. It includes H, B, Si, Ge, As and
// Te, but not La or U.
constexpr std::string_view kMetals[] = {"H",  "Li", "Na", "K",  "Rb", "Cs", "Be", "Mg", "Ca", "Sr", "Ba", "Sc",
                                        "Y",  "Ti", "Zr", "V",  "Nb", "Ta", "Cr", "Mo", "W",  "Mn", "Fe", "Co",
                                        "Rh", "Ir", "Ni", "Pd", "Pt", "Cu", "Ag", "Au", "Zn", "Cd", "Hg", "B",
                                        "Al", "Ga", "In", "Tl", "Si", "Ge", "Sn", "Pb", "As", "Sb", "Bi", "Te"};

static_assert(std::size(kMetals) == 48);

// Symbols are short ASCII texts; anything else matches no row.
bool symbolEquals(const QString &symbol, std::string_view row)
{
    // Equal lengths are required first, which keeps the index into the row within range below.
    if (symbol.size() != qsizetype(row.size()))
        return false;
    for (qsizetype i = 0; i < symbol.size(); ++i) {
        // The step through unsigned char keeps a byte above 0x7F from being sign-extended. The
        // comparison is case-sensitive, so "FE" does not match "Fe".
        if (symbol.at(i).unicode() != char16_t(static_cast<unsigned char>(row[size_t(i)])))
            return false;
    }
    return true;
}

// A template so that both std::array and plain arrays can be searched.
template <class Range>
bool listContains(const Range &list, const QString &symbol)
{
    return std::any_of(std::begin(list), std::end(list),
                       [&symbol](std::string_view row) { return symbolEquals(symbol, row); });
}

// Plain ASCII ranges, independent of the locale. Unlike std::isupper, this is also defined for the
// negative char values that UTF-8 bytes can have.
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

} // namespace

double TQElementsController::massForElementSymbol(const QString &symbol)
{
    for (const MassRow &row : kMasses) {
        if (symbolEquals(symbol, row.symbol))
            return row.mass;
    }
    // Zero stands for an unknown mass, so a caller that divides by the result must check it.
    return 0.0;
}

QString TQElementsController::symbolForAtomicNumber(qint64 atomicNumber)
{
    // The check must precede the subtraction: 0 would otherwise turn into a huge unsigned index.
    // 109 gives "Mt", 110 an empty string.
    if (atomicNumber < 1 || atomicNumber > qint64(kElementSymbols.size()))
        return QString();
    const std::string_view symbol = kElementSymbols[size_t(atomicNumber - 1)];
    return QString::fromLatin1(symbol.data(), qsizetype(symbol.size()));
}

qint64 TQElementsController::atomicNumberForSymbol(const QString &symbol)
{
    for (size_t index = 0; index < kElementSymbols.size(); ++index) {
        if (symbolEquals(symbol, kElementSymbols[index]))
            return qint64(index + 1);
    }
    // The pseudo-symbols share numbers with real elements: D with H, OH with F, Wa with Ne. The
    // way back through symbolForAtomicNumber therefore gives "H" for D, not "D".
    if (symbol == QLatin1String("D"))
        return 1;
    if (symbol == QLatin1String("OH"))
        return 9;
    if (symbol == QLatin1String("Wa"))
        return 10;
    // Zero is outside the range symbolForAtomicNumber accepts, so it cannot be confused with an
    // element.
    return 0;
}

int32_t TQElementsController::valencyForSymbol(const QString &symbol)
{
    for (const ValencyRow &row : kValencies) {
        if (symbolEquals(symbol, row.symbol))
            return row.valency;
    }
    return 1;
}

// Gives the 109 elements in atomic-number order, then D and Wa, 111 in all; OH is not among them.
QStringList TQElementsController::allowedElementSymbols()
{
    QStringList symbols;
    symbols.reserve(qsizetype(kElementSymbols.size()) + 2);
    for (std::string_view symbol : kElementSymbols)
        symbols.append(QString::fromLatin1(symbol.data(), qsizetype(symbol.size())));
    symbols.append(QStringLiteral("D"));
    symbols.append(QStringLiteral("Wa"));
    return symbols;
}

// Builds a symbol of one or two characters from the first two bytes only, correcting the case:
// "fe2" gives "Fe", "O1" gives "O", "1a" gives "?a" and an empty text "?". It does not check that
// the element exists, so "xx" comes back as "Xx".
QString TQElementsController::validateElementSymbol(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A missing byte becomes '\0', which is neither upper nor lower case and so is treated like a
    // digit.
    const char first = bytes.size() > 0 ? bytes.at(0) : '\0';
    const char second = bytes.size() > 1 ? bytes.at(1) : '\0';

    QString symbol;
    if (isUpper(first))
        symbol += QChar(first);
    else if (isLower(first))
        symbol += QChar(first - 'a' + 'A');
    else
        symbol += QLatin1Char('?');

    if (isUpper(second)) {
        // Hydroxyl keeps its capital H.
        if (symbol == QLatin1String("O") && second == 'H')
            symbol += QLatin1Char('H');
        else
            symbol += QChar(second - 'A' + 'a');
    } else if (isLower(second)) {
        // A lower-case letter is kept as it is, so "Oh" stays "Oh" and only a capital H makes
        // hydroxyl.
        symbol += QChar(second);
    }
    return symbol;
}

// Tries two letters before one: "CA1" gives "Ca", while "OW1" becomes "Ow", which is no element,
// and falls back to "O". Only the 109 elements count here, so "OH1" also ends as "O".
QString TQElementsController::elementSymbolWithSiteLabel(const QString &label)
{
    const QString symbol = validateElementSymbol(label);
    // A single character is returned without a lookup, which lets "D" through and also "?".
    if (symbol.size() == 1 || listContains(kElementSymbols, symbol))
        return symbol;
    const QString first = symbol.left(1);
    if (listContains(kElementSymbols, first))
        return first;
    // Neither reading is an element, so the two-letter form is returned; callers cannot rely on
    // getting a known symbol.
    return symbol;
}

bool TQElementsController::isAnionWithSymbol(const QString &symbol)
{
    return listContains(kAnions, symbol);
}

// Decides by exclusion: whatever is not C, N or a listed anion counts as a cation, including S,
// the noble gases and unknown or empty symbols.
bool TQElementsController::isCationWithSymbol(const QString &symbol)
{
    if (symbol == QLatin1String("C") || symbol == QLatin1String("N"))
        return false;
    return !isAnionWithSymbol(symbol);
}

// Independent of the cation test: P counts as a cation but not as a metal.
bool TQElementsController::isMetalWithSymbol(const QString &symbol)
{
    return listContains(kMetals, symbol);
}
