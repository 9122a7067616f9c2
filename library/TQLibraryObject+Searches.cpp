// The searches behind the browser's search types, the formula tests and the
// orderings of library objects.
#include "library/TQLibraryObject.h"

#include "foundation/Comparisons.h"
#include "structure/TQStructure.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Searches the library tree by title, notes, keywords or formula, and orders objects for sorting.
// Each search calls itself on the children and joins their answers in child order, so results
// follow the order of the tree. Notes and keywords are matched on leaves only, while a title or
// formula can also match a folder. Where the result is optional, nullopt is the answer of a leaf
// that does not match, and a folder without hits gives an empty list. The comparisons return the
// sign of the order, and one of them stores index titles in the objects it compares.
constexpr double kFormulaAmountTolerance = 0.01;

// What a leaf gives a search: itself when it matches, else nothing.
std::optional<TQLibraryObjectList> selfWhen(bool matches, const TQLibraryObjectRef &object)
{
    if (!matches)
        return std::nullopt;
    return TQLibraryObjectList{object};
}

// A folder's answer: its children's non-empty answers, one after another.
std::optional<TQLibraryObjectList>
unionOfChildren(const TQLibraryObjectArray &children,
                const std::function<std::optional<TQLibraryObjectList>(const TQLibraryObjectRef &)> &search)
{
    TQLibraryObjectList found;
    if (children) {
        for (const TQLibraryObjectRef &child : *children) {
            if (const std::optional<TQLibraryObjectList> results = search(child))
                found.insert(found.end(), results->begin(), results->end());
        }
    }
    // Empty rather than nullopt, even if there is no child list. A caller must therefore look at
    // the size, not just at whether a value is present, to learn if something was found.
    return found;
}

// A formula search: nothing asked finds nothing; an object whose formula
// matches is its own answer (a matching folder is not searched further); a leaf
// that does not match gives no answer; a folder gives its children's answers.
std::optional<TQLibraryObjectList>
formulaSearch(TQLibraryObject &object, bool nothingAsked, bool matches,
              const std::function<std::optional<TQLibraryObjectList>(const TQLibraryObjectRef &)> &search)
{
    if (nothingAsked)
        return TQLibraryObjectList();
    if (matches)
        return TQLibraryObjectList{object.shared_from_this()};
    if (object.isLeaf())
        return std::nullopt;
    return unionOfChildren(object.children(), search);
}

// The text without its diacritics, for searches that ignore accents.
QString withoutDiacritics(const QString &text)
{
    QString folded;
    // Form D splits an accented letter into its base and a combining mark, so "é" becomes "e" plus
    // an accent that is then skipped. Letters that have no such decomposition, such as "ø", stay
    // as they are.
    for (const QChar character : text.normalized(QString::NormalizationForm_D)) {
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    }
    return folded;
}

// Hyphens, apostrophes and underscores are punctuation, so "x-ray" is two words. Mathematical
// symbols such as "+" are not, and stay inside a word.
bool isWordSeparator(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space || character.isPunct();
}

// An element symbol as typed, written as element symbols are: "na" and "NA" are Na.
QString capitalisedSymbol(const QString &symbol)
{
    return symbol.left(1).toUpper() + symbol.mid(1).toLower();
}

QStringList capitalisedSymbols(const QStringList &symbols)
{
    QStringList capitalised;
    capitalised.reserve(symbols.size());
    for (const QString &symbol : symbols)
        capitalised << capitalisedSymbol(symbol);
    return capitalised;
}

bool dictionaryHoldsElements(const TQFormulaDictionary &dictionary, const QStringList &elements)
{
    return std::all_of(elements.begin(), elements.end(),
                       [&](const QString &element) { return dictionary.contains(element); });
}

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

int compareTitlesIgnoringCase(const QString &mine, const QString &theirs)
{
    // A collator is costly to build and must not be used by several threads at once, so each
    // thread keeps its own. It holds on to the locale it was made with.
    thread_local const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return signOf(collator.compare(mine, theirs));
}

} // namespace

// ---- Title searches ----------------------------------------------------------------

std::optional<TQLibraryObjectList> TQLibraryObject::flatDescendantsWithTitlesContainingString(const QString &query)
{
    // A matching folder brings in all its descendants, whatever their own titles are, and is not
    // searched further. An empty query is contained in every title, so it selects everything below
    // the object.
    if (title().contains(query, Qt::CaseInsensitive))
        return isLeaf() ? TQLibraryObjectList{shared_from_this()} : descendants();
    if (isLeaf())
        return std::nullopt;
    return unionOfChildren(children(), [&](const TQLibraryObjectRef &child) {
        return child->flatDescendantsWithTitlesContainingString(query);
    });
}

// Unlike the flat search, a matching folder is itself a result and its children are still searched
// one by one. Parents come before their children.
TQLibraryObjectList TQLibraryObject::descendantsWithTitlesContainingString(const QString &query)
{
    TQLibraryObjectList found;
    const QString ownTitle = title();
    // Only the title loses its accents: "cafe" and "café" both find "Café", but "café" does not
    // find "Cafe".
    if (ownTitle.contains(query, Qt::CaseInsensitive) ||
        withoutDiacritics(ownTitle).contains(query, Qt::CaseInsensitive))
        found.push_back(shared_from_this());
    if (const TQLibraryObjectArray list = children()) {
        for (const TQLibraryObjectRef &child : *list) {
            const TQLibraryObjectList results = child->descendantsWithTitlesContainingString(query);
            found.insert(found.end(), results.begin(), results.end());
        }
    }
    return found;
}

// ---- Notes searches ----------------------------------------------------------------

std::optional<TQLibraryObjectList> TQLibraryObject::descendantsWithNotesContainingString(const QString &query)
{
    if (!isLeaf()) {
        // A folder's own notes are not looked at; it only passes on what its children find.
        return unionOfChildren(children(), [&](const TQLibraryObjectRef &child) {
            return child->descendantsWithNotesContainingString(query);
        });
    }
    const std::optional<TQAttributedString> ownNotes = notes();
    return selfWhen(ownNotes && ownNotes->string().contains(query, Qt::CaseInsensitive), shared_from_this());
}

std::optional<TQLibraryObjectList> TQLibraryObject::descendantsWithNotesContainingWordsInString(const QString &query)
{
    if (!isLeaf()) {
        return unionOfChildren(children(), [&](const TQLibraryObjectRef &child) {
            return child->descendantsWithNotesContainingWordsInString(query);
        });
    }
    const std::optional<TQAttributedString> ownNotes = notes();
    if (!ownNotes)
        return std::nullopt;
    const QStringList noteWords = wordsInString(ownNotes->string());
    const QStringList queryWords = wordsInString(query);
    // Whole words are compared, in any order and however often they occur: "salt" is not found in
    // "salts". Case plays no part because wordsInString lowers both sides.
    const bool matches = std::all_of(queryWords.begin(), queryWords.end(),
                                     [&](const QString &word) { return noteWords.contains(word); });
    return selfWhen(matches, shared_from_this());
}

// Each separator closes a word, even an empty one: "Salt, pure" gives "salt", "" and "pure". The
// last word is added after the loop, so an empty text gives one empty word and the list is never
// empty.
QStringList TQLibraryObject::wordsInString(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar character : text) {
        if (isWordSeparator(character)) {
            words << word.toLower();
            word.clear();
        } else {
            word.append(character);
        }
    }
    words << word.toLower();
    return words;
}

// ---- Keyword searches ----------------------------------------------------------------

std::optional<TQLibraryObjectList> TQLibraryObject::descendantsWithKeywordsContainingString(const QString &query)
{
    if (!isLeaf()) {
        return unionOfChildren(children(), [&](const TQLibraryObjectRef &child) {
            return child->descendantsWithKeywordsContainingString(query);
        });
    }
    const QStringList ownKeywords = keywords().value_or(QStringList());
    const bool matches = std::any_of(ownKeywords.begin(), ownKeywords.end(), [&](const QString &keyword) {
        // A colon separates the levels of a keyword, and the query must equal one whole level.
        // "minerals:oxides" is found by "oxides", but neither by "oxide" nor by the full text with
        // its colon.
        const QStringList levels = keyword.split(u':');
        return std::any_of(levels.begin(), levels.end(),
                           [&](const QString &level) { return level.compare(query, Qt::CaseInsensitive) == 0; });
    });
    return selfWhen(matches, shared_from_this());
}

std::optional<TQLibraryObjectList> TQLibraryObject::descendantsWithKeywords(const QStringList &wanted)
{
    if (!isLeaf()) {
        return unionOfChildren(children(),
                               [&](const TQLibraryObjectRef &child) { return child->descendantsWithKeywords(wanted); });
    }
    const std::optional<QStringList> ownKeywords = keywords();
    // An object with fewer keywords than were asked for is turned away without comparing them. The
    // count includes repeats, so asking twice for the same keyword needs an object with at least
    // two. An empty request matches each leaf that has a keyword list.
    if (!ownKeywords || ownKeywords->size() < wanted.size())
        return std::nullopt;
    const bool matches = std::all_of(wanted.begin(), wanted.end(), [&](const QString &keyword) {
        // Keywords are compared whole here, not level by level as in the string search.
        return ownKeywords->contains(keyword, Qt::CaseInsensitive);
    });
    return selfWhen(matches, shared_from_this());
}

// ---- Formulae ------------------------------------------------------------------

bool TQLibraryObject::formulaContainsElements(const QStringList &elements) const
{
    if (elements.isEmpty())
        return true;
    const std::optional<QList<TQFormulaDictionary>> dictionaries = formulaeDictionaries();
    if (!dictionaries)
        return false;
    const QStringList symbols = capitalisedSymbols(elements);
    // The elements may be spread over several structures: an object with one formula of Na and Cl
    // and another of Fe and O contains Na and Fe.
    return std::all_of(symbols.begin(), symbols.end(), [&](const QString &symbol) {
        return std::any_of(dictionaries->begin(), dictionaries->end(),
                           [&](const TQFormulaDictionary &dictionary) { return dictionary.contains(symbol); });
    });
}

// Stricter than formulaContainsElements: a single structure must have exactly the elements asked
// for. Equal size plus every symbol present means equal sets, provided the symbols asked for are
// all different.
bool TQLibraryObject::formulaMatchesElements(const QStringList &elements) const
{
    if (elements.isEmpty())
        return true;
    const std::optional<QList<TQFormulaDictionary>> dictionaries = formulaeDictionaries();
    if (!dictionaries)
        return false;
    const QStringList symbols = capitalisedSymbols(elements);
    return std::any_of(dictionaries->begin(), dictionaries->end(), [&](const TQFormulaDictionary &dictionary) {
        return dictionary.size() == symbols.size() && dictionaryHoldsElements(dictionary, symbols);
    });
}

bool TQLibraryObject::formulaMatchesFormula(const TQFormulaDictionary &formula) const
{
    if (formula.isEmpty())
        return true;
    const std::optional<QList<TQFormulaDictionary>> dictionaries = formulaeDictionaries();
    if (!dictionaries)
        return false;
    TQFormulaDictionary query;
    // Keys are rewritten as element symbols so that they can be looked up directly in the stored
    // dictionaries; the amounts stay as given.
    for (auto entry = formula.constBegin(); entry != formula.constEnd(); ++entry)
        query.insert(capitalisedSymbol(entry.key()), entry.value());
    const bool relative = containsCrystal();
    const double querySum = TQStructure::formulaSumForDictionary(query);
    return std::any_of(dictionaries->begin(), dictionaries->end(), [&](const TQFormulaDictionary &dictionary) {
        // With equal sizes, finding every query element below also rules out extra elements in the
        // structure.
        if (dictionary.size() != query.size())
            return false;
        // Crystals compare by relative composition (NaCl is Na4Cl4), molecules by counts.
        const double factor = relative ? TQStructure::formulaSumForDictionary(dictionary) / querySum : 1.0;
        for (auto entry = query.constBegin(); entry != query.constEnd(); ++entry) {
            const auto found = dictionary.constFind(entry.key());
            if (found == dictionary.constEnd())
                return false;
            const std::optional<double> amount = formulaAmountOf(*found);
            const std::optional<double> wanted = formulaAmountOf(entry.value());
            // With sums of 2 for the query and 8 for the structure, the factor is 4, so a wanted
            // amount of 1 must be 4 within 0.01. The test is written as a negated "at most" so
            // that a NaN, as a zero query sum can produce, counts as a mismatch.
            if (!amount || !wanted || !(std::abs(*amount - factor * *wanted) <= kFormulaAmountTolerance))
                return false;
        }
        return true;
    });
}

std::optional<TQLibraryObjectList>
TQLibraryObject::descendantsWithFormulaContainingElements(const QStringList &elements)
{
    // formulaContainsElements says true to an empty request, whereas an empty search must find
    // nothing, so emptiness is passed separately and decided first in formulaSearch.
    return formulaSearch(*this, elements.isEmpty(), !elements.isEmpty() && formulaContainsElements(elements),
                         [&](const TQLibraryObjectRef &child) {
                             return child->descendantsWithFormulaContainingElements(elements);
                         });
}

std::optional<TQLibraryObjectList> TQLibraryObject::descendantsWithFormulaMatchingElements(const QStringList &elements)
{
    return formulaSearch(*this, elements.isEmpty(), !elements.isEmpty() && formulaMatchesElements(elements),
                         [&](const TQLibraryObjectRef &child) {
                             return child->descendantsWithFormulaMatchingElements(elements);
                         });
}

std::optional<TQLibraryObjectList>
TQLibraryObject::descendantsWithFormulaMatchingFormula(const TQFormulaDictionary &formula)
{
    // The children receive the formula as typed, because formulaMatchesFormula normalises it for
    // each object and picks relative or absolute amounts by that object's own crystal flag.
    return formulaSearch(*this, formula.isEmpty(), !formula.isEmpty() && formulaMatchesFormula(formula),
                         [&](const TQLibraryObjectRef &child) {
                             return child->descendantsWithFormulaMatchingFormula(formula);
                         });
}

// ---- Comparisons ----------------------------------------------------------------

int TQLibraryObject::compareByTitle(const TQLibraryObjectRef &other) const
{
    // A null reference orders before any object.
    if (!other)
        return 1;
    return compareTitlesIgnoringCase(title(), other->title());
}

int TQLibraryObject::compareByChildrenAndTitle(const TQLibraryObjectRef &other) const
{
    if (!other)
        return 1;
    // Objects with children come before leaves, whatever their titles are; the title decides only
    // between two of the same kind.
    if (isLeaf() != other->isLeaf())
        return isLeaf() ? 1 : -1;
    return compareByTitle(other);
}

// Not const, because the index title of either object is generated on first use and then kept, so
// that a sort does not strip the same title again at each comparison. An index title that is
// already present is used as it stands.
int TQLibraryObject::compareByChildrenAndIndexTitle(const TQLibraryObjectRef &other)
{
    if (!other)
        return 1;
    if (isLeaf() != other->isLeaf())
        return isLeaf() ? 1 : -1;
    const auto indexTitleOf = [](TQLibraryObject &object) {
        if (const std::optional<QString> cached = object.titleForNameIndex())
            return *cached;
        const QString generated = object.generateTitleForNameIndex();
        object.setTitleForNameIndex(generated);
        return generated;
    };
    const int order = compareTitlesIgnoringCase(indexTitleOf(*this), indexTitleOf(*other));
    // Titles that differ only in stripped characters, such as "(2) NaCl" and "NaCl", tie here, and
    // the full titles settle the order.
    return order != 0 ? order : compareByTitle(other);
}

// The characters are removed throughout the title, not just at its start. A title made only of
// digits and such signs becomes empty.
QString TQLibraryObject::generateTitleForNameIndex() const
{
    static const QString removed = QStringLiteral("()[]1234567890.,-+ ");
    QString indexTitle = title();
    indexTitle.removeIf([](QChar character) { return removed.contains(character); });
    return indexTitle;
}

// Compares byte by byte and the first difference decides. If one sequence is the beginning of the
// other, the lengths decide, as with 11, 17 against 11, 17, 8.
int TQLibraryObject::compareByFormula(const TQLibraryObjectRef &other) const
{
    if (!other)
        return 1;
    const QByteArray mine = elementsChars();
    const QByteArray theirs = other->elementsChars();
    const qsizetype common = std::min(mine.size(), theirs.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Plain char may be signed, in which case a byte of 200 would read as -56 and sort before
        // 11; the casts keep the order by byte value.
        if (mine[i] != theirs[i])
            return (unsigned char)mine[i] < (unsigned char)theirs[i] ? -1 : 1;
    }
    return compareValues(mine.size(), theirs.size());
}
