// The chemical formula of a set of atoms: the formula dictionary, its
// reduction to relative amounts, formula order, the plain, tagged and
// subscripted texts and the breaking of a long tagged formula into lines.
#include "structure/TQStructure.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/NumberHelpers.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

const QString kCarbon = QStringLiteral("C");
const QString kHydrogen = QStringLiteral("H");
const QString kNitrogen = QStringLiteral("N");

// Moved to the end of an inorganic formula, one after the other: the
// framework cations, then carbon, then the anions, hydroxyl and water.
constexpr std::array<QLatin1StringView, 11> kTrailingSymbols = {
    QLatin1StringView("Al"), QLatin1StringView("Si"), QLatin1StringView("C"),  QLatin1StringView("O"),
    QLatin1StringView("N"),  QLatin1StringView("F"),  QLatin1StringView("Cl"), QLatin1StringView("Br"),
    QLatin1StringView("I"),  QLatin1StringView("OH"), QLatin1StringView("Wa")};

// Carbon atoms closer than this belong to one organic framework.
constexpr double kCarbonBondLength = 1.7;
// A structure with one carbon atom and fewer atoms than this is organic.
constexpr std::size_t kSmallOrganicAtomCount = 6;

// The two group symbols get parentheses, so that a following amount applies to the whole group: Wa
// with the amount 2 reads "(H2O)2 ".
QString formulaNameForSymbol(const QString &symbol)
{
    if (symbol == QLatin1StringView("OH"))
        return QStringLiteral("(OH)");
    if (symbol == QLatin1StringView("Wa"))
        return QStringLiteral("(H2O)");
    return symbol;
}

// Only the ASCII digits count, not those of other scripts, which QChar::isDigit would accept as
// well.
bool isDigitOrPoint(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Alphabetical in the user's language, ignoring case; equal keys keep the
// plain order so the result never depends on the sort's whims.
void sortSymbolsCaseInsensitively(QStringList &symbols)
{
    std::sort(symbols.begin(), symbols.end(), [](const QString &a, const QString &b) {
        const int order = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
        return order != 0 ? order < 0 : a < b;
    });
}

// An index of -1 means the symbol is absent and 0 that it is in front already; neither needs a
// move.
void moveToFront(QStringList &symbols, const QString &symbol)
{
    const qsizetype index = symbols.indexOf(symbol);
    if (index > 0)
        symbols.move(index, 0);
}

// Absent symbols are passed over, so the whole trailing table can be applied to any formula.
void moveToEnd(QStringList &symbols, QLatin1StringView symbol)
{
    const qsizetype index = symbols.indexOf(symbol);
    if (index >= 0)
        symbols.move(index, symbols.size() - 1);
}

// The amount with that many decimals and a blank, rounded as C's "%.*f"
// rounds (an exact tie to even: 1/16 is "0.062"), whatever the locale.
QString amountWithDecimals(double amount, int decimals)
{
    // The largest double has 309 digits before the point, so with a sign, the point and the three
    // decimals used at most, any finite amount fits.
    std::array<char, 400> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), amount, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return QString::asprintf("%.*f ", decimals, amount);
    return QString::fromLatin1(digits.data(), written.ptr - digits.data()) + QLatin1Char(' ');
}

// Each pair is tested once and the first close pair ends the search. Fewer than two atoms give
// false. The cost grows with the square of the number of atoms when no pair is close.
bool anyTwoCloserThan(const std::vector<const TQAtom *> &atoms, double distance)
{
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        for (std::size_t j = i + 1; j < atoms.size(); ++j) {
            if (vectorDistance(atoms[i]->orthoCoordinates(), atoms[j]->orthoCoordinates()) < distance)
                return true;
        }
    }
    return false;
}

double taggedTextWidth(const QString &taggedText, const QFont &font)
{
    const std::optional<TQAttributedString> text =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(taggedText, font,
                                                                                           std::nullopt);
    // Text that yields no attributed string has the width 0 and so counts as fitting in any line.
    return text ? text->size().width() : 0.0;
}

// Each piece runs up to and including the next blank or "</sub>".
QStringList formulaPiecesAtBreakPoints(const QString &taggedFormula)
{
    // The pieces joined together give the input again, and each is at least one character long, so
    // the loop ends. "Ca<sub>2</sub> Si" becomes "Ca<sub>2</sub>", " " and "Si". In text from
    // taggedStringForFormulaString a blank ends the subscript, so no piece ends inside one.
    static const QString subscriptEnd = QStringLiteral("</sub>");
    QStringList pieces;
    qsizetype start = 0;
    while (start < taggedFormula.size()) {
        const qsizetype blank = taggedFormula.indexOf(QLatin1Char(' '), start);
        const qsizetype tagEnd = taggedFormula.indexOf(subscriptEnd, start);
        qsizetype end = taggedFormula.size();
        if (blank >= 0 && (tagEnd < 0 || blank < tagEnd))
            end = blank + 1;
        else if (tagEnd >= 0)
            end = tagEnd + subscriptEnd.size();
        pieces.append(taggedFormula.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace

// An atom is left out if it is hidden itself or belongs to a hidden site; an atom without a site
// is judged by its own flag alone. The amounts are the full sums, not reduced.
QString TQStructure::formulaStringForDisplayedAtomsIncludingHidden(bool includeHidden) const
{
    std::vector<std::shared_ptr<TQAtom>> counted;
    if (const auto all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (!atom)
                continue;
            if (!includeHidden) {
                const std::shared_ptr<TQSite> site = atom->site();
                if (!atom->visible() || (site && !site->visible()))
                    continue;
            }
            counted.push_back(atom);
        }
    }
    return formulaStringForAtoms_useRelativeAmounts(counted, false);
}

QString TQStructure::formulaStringForAtoms_useRelativeAmounts(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                              bool useRelativeAmounts)
{
    // The flag is needed in both steps: the dictionary is reduced by it, and the text then leaves
    // out the amount of a lone symbol.
    return formulaStringWithDictionary_useRelativeAmounts(
        formulaDictionaryForAtoms_useRelativeAmounts(atoms, useRelativeAmounts), useRelativeAmounts);
}

TQFormulaDictionary TQStructure::formulaDictionaryForAtoms_useRelativeAmounts(
    const std::vector<std::shared_ptr<TQAtom>> &atoms, bool useRelativeAmounts)
{
    TQFormulaDictionary dictionary;
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        const TQOccupantListRef occupants = atom ? atom->occupantsForAtomOrSite() : nullptr;
        if (!occupants)
            continue;
        for (const std::shared_ptr<TQSiteOccupant> &occupant : *occupants) {
            if (!occupant)
                continue;
            const QString symbol = occupant->symbol();
            const double occupancy = occupant->occupancy();
            // A zero occupancy must not create an entry, since an amount of 0 is printed without a
            // number and would read like an amount of 1.
            if (symbol.isEmpty() || occupancy == 0.0)
                continue;
            const auto entry = dictionary.find(symbol);
            // The first contribution is kept in single precision, as the
            // stored formulae of documents were made.
            if (entry == dictionary.end())
                dictionary.insert(symbol, double(float(occupancy)));
            else
                *entry = formulaAmountOf(*entry).value_or(0.0) + occupancy;
        }
    }
    // The reduction has to wait until all atoms are summed, as the common divisor depends on the
    // final amounts.
    if (useRelativeAmounts)
        optimizeFormulaDictionary(dictionary);
    return dictionary;
}

// Divides the amounts by their greatest common divisor, in place: 4, 8 and 12 share 4 and become
// 1, 2 and 3. Values that are not amounts take no part and are left as they are.
void TQStructure::optimizeFormulaDictionary(TQFormulaDictionary &dictionary)
{
    if (dictionary.isEmpty())
        return;
    // A lone entry has nothing to be relative to, so it becomes 1 whatever its amount was.
    if (dictionary.size() == 1) {
        dictionary.first() = 1.0;
        return;
    }
    std::vector<double> amounts;
    amounts.reserve(std::size_t(dictionary.size()));
    for (const QVariant &value : std::as_const(dictionary)) {
        if (const std::optional<double> amount = formulaAmountOf(value))
            amounts.push_back(*amount);
    }
    if (amounts.empty())
        return;
    // Starting from the smallest amount keeps the divisor no larger than needed, and the loop
    // stops once it has fallen to 1 or below. If the smallest amount is 0.5, no divisor is
    // computed and nothing changes.
    std::sort(amounts.begin(), amounts.end());
    double divisor = amounts.front();
    for (std::size_t i = 1; i < amounts.size() && divisor > 1.0; ++i)
        divisor = greatestCommonDivisor(divisor, amounts[i]);
    // Written as a negated comparison so that a divisor that is not a number also leaves the
    // dictionary unchanged.
    if (!(divisor > 1.0))
        return;
    for (QVariant &value : dictionary) {
        if (const std::optional<double> amount = formulaAmountOf(value))
            value = *amount / divisor;
    }
}

QString TQStructure::formulaStringWithDictionary(const TQFormulaDictionary &dictionary)
{
    return formulaStringWithDictionary_useRelativeAmounts(dictionary, false);
}

QString TQStructure::formulaStringWithDictionary_useRelativeAmounts(const TQFormulaDictionary &dictionary,
                                                                    bool useRelativeAmounts)
{
    // The key is returned as it stands, without the blank that ends each symbol in the longer
    // form.
    if (useRelativeAmounts && dictionary.size() == 1)
        return dictionary.firstKey();
    QString text;
    // Each amount text ends in a blank, which separates the symbols. Ca 1, O 3 and Si 1 are
    // ordered Ca, Si, O and give "Ca Si O3 ", with a blank at the end.
    for (const QString &symbol : sortedElementsForFormulaDictionary(dictionary)) {
        text += formulaNameForSymbol(symbol);
        text += stringForChemicalFormulaAmount(formulaAmountOf(dictionary.value(symbol)).value_or(0.0));
    }
    return text;
}

QStringList TQStructure::sortedElementsForFormulaDictionary(const TQFormulaDictionary &dictionary)
{
    QStringList symbols = dictionary.keys();
    sortSymbolsCaseInsensitively(symbols);
    // Only the symbols present decide here, with no look at distances as in
    // isOrganicStructureWithAtoms. Carbon without hydrogen or nitrogen, as in a carbonate, takes
    // the inorganic order: Ca, C, O.
    const bool organic =
        dictionary.contains(kCarbon) && (dictionary.contains(kHydrogen) || dictionary.contains(kNitrogen));
    if (organic) {
        // Hydrogen is moved first so that carbon, moved after it, ends up in front: C, H, then the
        // others alphabetically. If hydrogen is absent, its move does nothing.
        moveToFront(symbols, kHydrogen);
        moveToFront(symbols, kCarbon);
    } else {
        // The symbol moved last stands last, so the order of the table becomes the order at the
        // end. Al, Ca, O, Si turns into Ca, O, Si, Al, then Ca, O, Al, Si and finally Ca, Al, Si,
        // O.
        for (QLatin1StringView symbol : kTrailingSymbols)
            moveToEnd(symbols, symbol);
    }
    return symbols;
}

// Uses as few decimals as the thousandths allow, and ends with a blank in each case: 0.125 gives
// "0.125 ", 1.25 gives "1.25 ", 2.5 gives "2.5 " and 2 gives "2 ". An amount of 1 gives the blank
// alone.
QString TQStructure::stringForChemicalFormulaAmount(double amount)
{
    // The fraction in thousandths, rounded as "%.0f" rounds (to even on a tie).
    const long thousandths = long(std::nearbyint((amount - std::floor(amount)) * 1000.0));
    if (thousandths % 10 != 0)
        return amountWithDecimals(amount, 3);
    // The last digit is known to be zero here, so a remainder of 10 or more means that the
    // hundredths are not zero: 250 leaves 50 and needs two decimals, 500 leaves 0 and needs one.
    if (thousandths % 100 >= 10)
        return amountWithDecimals(amount, 2);
    if (thousandths >= 100)
        return amountWithDecimals(amount, 1);
    // A whole amount is judged by its rounded value: an occupancy sum a hair
    // above 1 (single-precision occupancies) still prints no number.
    if (std::nearbyint(amount) > 1.0)
        return amountWithDecimals(amount, 0);
    return QStringLiteral(" ");
}

// The tests go from cheap to costly: the symbols present come first, and distances are measured
// only for more than one carbon in sum. Carbon alone counts as organic; carbon with neither
// hydrogen nor nitrogen does not.
bool TQStructure::isOrganicStructureWithAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms)
{
    const TQFormulaDictionary dictionary = formulaDictionaryForAtoms_useRelativeAmounts(atoms, false);
    if (!dictionary.contains(kCarbon))
        return false;
    if (dictionary.size() == 1)
        return true;
    if (!dictionary.contains(kHydrogen) && !dictionary.contains(kNitrogen))
        return false;
    // This is the sum of occupancies and not a number of atoms: two half-occupied carbon atoms add
    // up to 1 and are judged by the atom count below.
    if (formulaAmountOf(dictionary.value(kCarbon)).value_or(0.0) > 1.0) {
        std::vector<const TQAtom *> carbons;
        for (const std::shared_ptr<TQAtom> &atom : atoms) {
            if (atom && atom->principalElementSymbol() == kCarbon)
                carbons.push_back(atom.get());
        }
        return anyTwoCloserThan(carbons, kCarbonBondLength);
    }
    // The size covers all entries of the list, not just carbon. One carbon with four hydrogen
    // atoms makes 5, which is below 6, so it is organic.
    return atoms.size() < kSmallOrganicAtomCount;
}

// Breaks the text greedily: each piece joins the current line while it fits, and otherwise starts
// a new one after a line break and a tab. Text that fits is returned unchanged.
QString TQStructure::splitFormulaString_forFont_maxWidth(const QString &taggedFormula, const QFont &font,
                                                         double maxWidth)
{
    if (!(taggedTextWidth(taggedFormula, font) > maxWidth))
        return taggedFormula;
    // Without a blank or a closing tag there is nowhere to break, so the text stays on one line
    // even if it is too wide.
    if (!taggedFormula.contains(QLatin1Char(' ')) && !taggedFormula.contains(QLatin1StringView("</sub>")))
        return taggedFormula;
    QString result;
    QString line;
    for (const QString &piece : formulaPiecesAtBreakPoints(taggedFormula)) {
        // The line is measured together with the new piece, as one text. The variable line holds
        // only what follows the last break, while result collects everything.
        if (taggedTextWidth(line + piece, font) > maxWidth) {
            result += QLatin1StringView("\n\t");
            line = piece;
        } else {
            line += piece;
        }
        result += piece;
    }
    return result;
}

// A value that is not an amount counts as 0, and an empty dictionary gives 0.
double TQStructure::formulaSumForDictionary(const TQFormulaDictionary &dictionary)
{
    double sum = 0.0;
    for (const QVariant &value : dictionary)
        sum += formulaAmountOf(value).value_or(0.0);
    return sum;
}

// Wraps each run of digits and points in one pair of tags: "(H2O)2 " becomes
// "(H<sub>2</sub>O)<sub>2</sub> ". An empty formula gives no value instead of an empty string.
std::optional<QString> TQStructure::taggedStringForFormulaString(const QString &formula)
{
    if (formula.isEmpty())
        return std::nullopt;
    QString tagged;
    bool inRun = false;
    for (QChar c : formula) {
        const bool runCharacter = isDigitOrPoint(c);
        // A tag is written only where the kind of character changes, and before the character
        // itself, so "0.5" stays in a single subscript.
        if (runCharacter && !inRun)
            tagged += QLatin1StringView("<sub>");
        else if (!runCharacter && inRun)
            tagged += QLatin1StringView("</sub>");
        inRun = runCharacter;
        tagged += c;
    }
    // A formula that ends in a digit, such as "H2", has no later character to close its run.
    if (inRun)
        tagged += QLatin1StringView("</sub>");
    return tagged;
}

// Replaces digits with the Unicode subscript digits and drops all blanks; a point stays an
// ordinary point, as do letters and parentheses. A formula of blanks only gives an empty string,
// whereas an empty one gives no value.
std::optional<QString> TQStructure::subscriptedStringForFormulaString(const QString &formula)
{
    if (formula.isEmpty())
        return std::nullopt;
    constexpr char16_t subscriptZero = 0x2080;
    QString subscripted;
    subscripted.reserve(formula.size());
    for (QChar c : formula) {
        if (c == QLatin1Char(' '))
            continue;
        // The subscript digits follow one another in Unicode from zero to nine, so the digit's
        // value is the offset: '2' becomes 0x2082.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            subscripted += QChar(char16_t(subscriptZero + (c.unicode() - u'0')));
        else
            subscripted += c;
    }
    return subscripted;
}
