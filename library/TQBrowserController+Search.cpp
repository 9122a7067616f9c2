// The browser pane: the search typed into its search field and its options.
#include "library/TQBrowserController.h"

#include "library/TQBrowserHost.h"
#include "library/TQLibraryController.h"
#include "model/TQElementLookup.h"
#include "platform/TQLog.h"
#include "structure/TQStructure.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>

namespace {

// Turns the typed text and the three options (type, location and structure) into the list of
// objects the browser shows. Typing, Return and a changed option all end in runSearch, which reads
// everything afresh, so callers only set a member and call it. It interprets the query, picks a
// root, gathers matches from the root's children, repeats this for another spelling, then filters
// and removes duplicates. An empty field leads to cancelSearch instead. The helpers below decide
// whether the text is chemistry or plain words.
const char *const kSearchPlaceholders[] = {"Filename", "Notes", "Keywords", "Elements", "Matching Elements", "Formula",
                                          "Search"};

// An absent list adds nothing, so one child without matches does not end the search. Duplicates
// are let in here and taken out by searchDistinct at the end.
void searchAppend(TQLibraryObjectList &results, const std::optional<TQLibraryObjectList> &found)
{
    if (found)
        results.insert(results.end(), found->begin(), found->end());
}

// Each object once, in the order first met.
TQLibraryObjectList searchDistinct(const TQLibraryObjectList &objects)
{
    // Objects are told apart by address, so two different ones with the same title both stay. The
    // raw pointers remain valid because the list passed in holds its references throughout.
    std::unordered_set<const TQLibraryObject *> seen;
    TQLibraryObjectList distinct;
    for (const TQLibraryObjectRef &object : objects) {
        if (object && seen.insert(object.get()).second)
            distinct.push_back(object);
    }
    return distinct;
}

// A plain range check, since QChar::isDigit would also accept the digits of other scripts.
bool searchIsAmountCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Empty text passes, which lets a symbol stand without an amount. Only the characters are checked,
// not whether they form a number.
bool searchIsAmountText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), searchIsAmountCharacter);
}

// One blank-separated term as the formula reader takes it: a symbol of one or
// two letters (the first read upper case, the second lower case) with its
// amount after it, or an amount alone for the symbol before it.
bool searchTermReadsAsElement(const QString &term, const QStringList &symbols, bool &readSymbol)
{
    // A term that does not start with an ASCII letter can only be an amount, and needs a symbol
    // before it: "Na 2" reads, "2 Na" does not. The term must not be empty; the caller's split
    // skips empty parts.
    if (!term.front().isLetter() || term.front().unicode() > 0x7f)
        return readSymbol && searchIsAmountText(term);
    // "co" takes two letters and becomes "Co", while "o2" takes one and leaves "2" as its amount.
    // A term holds one symbol only: "NaCl O" fails, because "Cl" is left over after "Na" and is no
    // amount.
    qsizetype length = term.size() > 1 && term.at(1).isLetter() && term.at(1).unicode() <= 0x7f ? 2 : 1;
    const QString symbol = term.left(1).toUpper() + term.mid(1, length - 1).toLower();
    // Set before the symbol is looked up, which does no harm: a false result ends the caller's
    // loop at once.
    readSymbol = true;
    return symbols.contains(symbol) && searchIsAmountText(QStringView(term).sliced(length));
}

// Typed text without blanks: element symbols (an upper-case letter and at
// most one lower-case letter; a lower-case first letter is read as upper
// case), amounts and brackets, and nothing else.
bool searchRunReadsAsElements(QString run, const QStringList &symbols)
{
    // The run is a copy and must not be empty, which the caller has checked. Only the first letter
    // is raised, so "naCl" reads but "nacl" stops at its "c".
    run[0] = run.front().toUpper();
    bool readSymbol = false;
    for (qsizetype index = 0; index < run.size();) {
        const QChar c = run.at(index);
        // Brackets are not paired and amounts may stand anywhere. A run of nothing else, such as
        // "2", gets through the loop but is refused at the end because no symbol was read.
        if (searchIsAmountCharacter(c) || QStringLiteral("()[]").contains(c)) {
            ++index;
            continue;
        }
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
        // A following lower-case letter always belongs to the symbol, with no second try at one
        // letter. In "SiO2" the steps are "Si", then "O" because "2" is no letter, then the
        // amount.
        const bool twoLetters = index + 1 < run.size() && run.at(index + 1) >= QLatin1Char('a') &&
                                run.at(index + 1) <= QLatin1Char('z');
        const qsizetype length = twoLetters ? 2 : 1;
        if (!symbols.contains(run.mid(index, length)))
            return false;
        readSymbol = true;
        index += length;
    }
    return readSymbol;
}

// Whether the typed text reads entirely as element symbols with their
// amounts: "NaCl", "Na Cl", "SiO2" and "Co" do; "Caffeine" (Ca and then
// letters that are no symbol), "Iron" or "quartz" do not, and are looked for
// as words instead.
bool searchQueryReadsAsElements(const QString &query, const QStringList &symbols)
{
    const QString typed = query.trimmed();
    if (typed.isEmpty() || symbols.isEmpty())
        return false;
    // Only a blank inside the text selects the term-by-term reading. Another separator, such as a
    // tab, stays in the run and makes it fail there.
    if (!typed.contains(QLatin1Char(' ')))
        return searchRunReadsAsElements(typed, symbols);
    bool readSymbol = false;
    for (const QString &term : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!searchTermReadsAsElement(term, symbols, readSymbol))
            return false;
    }
    return readSymbol;
}

// The typed text as a formula when it reads entirely as element symbols.
std::optional<TQFormulaDictionary> searchFormulaOfQuery(const QString &query)
{
    if (!searchQueryReadsAsElements(query, TQElementLookup::elementSymbols()))
        return std::nullopt;
    std::optional<TQFormulaDictionary> formula = TQStructure::dictionaryWithArbitraryFormulaString(query);
    // Having no formula matters to the caller: SearchByAuto then looks for words, while
    // SearchByFormula finds nothing.
    if (!formula || formula->isEmpty())
        return std::nullopt;
    return formula;
}

// The other spelling of a one-word query: its British form, or the American
// one. Letter case counts, so only the lower-case words are found.
std::optional<QString> searchOtherSpellingOf(const QString &query, const QHash<QString, QString> &synonyms)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    // Empty parts are counted, so a blank before or after the word already makes two parts and no
    // other spelling is tried.
    if (query.split(blanks).size() != 1)
        return std::nullopt;
    if (const auto found = synonyms.constFind(query); found != synonyms.cend())
        return found.value();
    // QHash::key searches the values one by one and returns an empty string when none matches.
    // With "sulfur" stored under "sulphur" as its value, this is the way back from "sulphur" to
    // "sulfur".
    if (const QString key = synonyms.key(query); !key.isEmpty())
        return key;
    return std::nullopt;
}

} // namespace

// Whole words are compared, so "sulfuric" needs an entry beside "sulfur". Keep each value unique
// as well, or the lookup from value to key becomes ambiguous.
QHash<QString, QString> TQBrowserController::standardSearchSynonyms()
{
    return {
        {QStringLiteral("aluminum"), QStringLiteral("aluminium")},
        {QStringLiteral("analcite"), QStringLiteral("analcime")},
        {QStringLiteral("barite"), QStringLiteral("baryte")},
        {QStringLiteral("cesium"), QStringLiteral("caesium")},
        {QStringLiteral("color"), QStringLiteral("colour")},
        {QStringLiteral("disk"), QStringLiteral("disc")},
        {QStringLiteral("eudialite"), QStringLiteral("eudialyte")},
        {QStringLiteral("gray"), QStringLiteral("grey")},
        {QStringLiteral("graywacke"), QStringLiteral("greywacke")},
        {QStringLiteral("hematite"), QStringLiteral("haematite")},
        {QStringLiteral("heme"), QStringLiteral("haem")},
        {QStringLiteral("luster"), QStringLiteral("lustre")},
        {QStringLiteral("odor"), QStringLiteral("odour")},
        {QStringLiteral("polymerize"), QStringLiteral("polymerise")},
        {QStringLiteral("sulfate"), QStringLiteral("sulphate")},
        {QStringLiteral("sulfide"), QStringLiteral("sulphide")},
        {QStringLiteral("sulfur"), QStringLiteral("sulphur")},
        {QStringLiteral("sulfuric"), QStringLiteral("sulphuric")},
        {QStringLiteral("synthesize"), QStringLiteral("synthesise")},
    };
}

void TQBrowserController::controlTextDidChange(QObject *sender)
{
    // A null sender is refused first, because it would equal an m_searchField that is itself null,
    // and the field is used right after.
    if (!sender || sender != m_searchField.data())
        return;
    // Emptying the field by hand ends the search as its cancel button does.
    if (m_searchField->text().isEmpty()) {
        closeSearchPanel();
        // The view has to be refreshed here: runSearch passes the empty text to cancelSearch,
        // which returns before its own refresh when the field is already empty.
        if (TQBrowserHost *host = windowController())
            host->updateBrowserViewWithSelection();
        runSearch();
        return;
    }
    showSearchPanel();
    runSearch();
}

void TQBrowserController::search(QObject *)
{
    runSearch();
    closeSearchPanel();
}

void TQBrowserController::cancelSearch(QObject *)
{
    closeSearchPanel();
    // runSearch comes this way with an empty field and then updates the title and bottom bar
    // itself, so only the panel is closed for it.
    if (!m_searchField || m_searchField->text().isEmpty())
        return;
    // setText does not emit textEdited, so controlTextDidChange is not called and the button, view
    // and title are brought up to date by hand.
    m_searchField->setText(QString());
    updateCancelButton();
    if (TQBrowserHost *host = windowController()) {
        host->updateBrowserViewWithSelection();
        host->resetBrowserTitle();
    }
}

TQLibraryObjectRef TQBrowserController::searchRoot() const
{
    switch (m_searchLocation) {
    case SearchAll:
        return m_libraryController ? m_libraryController->rootObject() : nullptr;
    case SearchUserFiles:
        return m_libraryController ? m_libraryController->userFiles() : nullptr;
    case SearchReference:
        return m_libraryController ? m_libraryController->materialsFiles() : nullptr;
    // SearchCurrent and any unlisted value use the host's selected object. Without a host, or
    // without a library for the other cases, the root is null and runSearch stops.
    default: {
        const TQBrowserHost *host = windowController();
        return host ? host->selectedLibraryObject() : nullptr;
    }
    }
}

// Asks each child of the root, not the root itself, and needs a root that is not null. An empty
// list means nothing matched, whereas no list at all means the search type is unknown.
std::optional<TQLibraryObjectList>
TQBrowserController::searchResultsUnder(const TQLibraryObjectRef &root, const QString &query,
                                        const std::optional<TQFormulaDictionary> &formula,
                                        const std::optional<QStringList> &elements) const
{
    const QStringList elementList = elements.value_or(QStringList());
    TQLibraryObjectList results;
    const TQLibraryObjectArray children = root->children();
    if (!children)
        return results;
    for (const TQLibraryObjectRef &child : *children) {
        switch (m_searchType) {
        case SearchByName:
            // m_showFolders affects title matching only, here and under SearchByAuto; the other
            // kinds of search ignore it.
            if (m_showFolders)
                searchAppend(results, child->descendantsWithTitlesContainingString(query));
            else
                searchAppend(results, child->flatDescendantsWithTitlesContainingString(query));
            break;
        case SearchByNotes:
            searchAppend(results, child->descendantsWithNotesContainingString(query));
            break;
        case SearchByKeywords:
            searchAppend(results, child->descendantsWithKeywordsContainingString(query));
            break;
        case SearchByFormulaContainsElements:
            searchAppend(results, child->descendantsWithFormulaContainingElements(elementList));
            break;
        case SearchByFormulaMatchesElements:
            searchAppend(results, child->descendantsWithFormulaMatchingElements(elementList));
            break;
        case SearchByFormula:
            if (formula)
                searchAppend(results, child->descendantsWithFormulaMatchingFormula(*formula));
            break;
        case SearchByAuto:
            // A query that reads as a formula is matched as nothing else, so "Co" does not also
            // look through titles.
            if (formula) {
                searchAppend(results, child->descendantsWithFormulaMatchingFormula(*formula));
                break;
            }
            // An object may match by title, keyword and note and be added three times.
            // searchDistinct keeps its first place, so within one child title matches stay ahead
            // of the others.
            if (m_showFolders)
                searchAppend(results, child->descendantsWithTitlesContainingString(query));
            else
                searchAppend(results, child->flatDescendantsWithTitlesContainingString(query));
            searchAppend(results, child->descendantsWithKeywordsContainingString(query));
            searchAppend(results, child->descendantsWithNotesContainingWordsInString(query));
            break;
        default:
            TQLog::processLog(QString::asprintf("Unknown search type: %d", m_searchType));
            return std::nullopt;
        }
    }
    return results;
}

void TQBrowserController::runSearch()
{
    TQBrowserHost *host = windowController();
    const QString query = m_searchField ? m_searchField->text() : QString();
    updateCancelButton();
    if (query.isEmpty()) {
        cancelSearch(this);
        if (host) {
            host->resetBrowserTitle();
            host->updateBrowserBottomBar();
        }
        return;
    }
    std::optional<TQFormulaDictionary> formula;
    std::optional<QStringList> elements;
    // At most one of the two gets a value, and only for a type that uses it.
    if (m_searchType == SearchByFormula || m_searchType == SearchByAuto)
        formula = searchFormulaOfQuery(query);
    else if (m_searchType == SearchByFormulaContainsElements || m_searchType == SearchByFormulaMatchesElements)
        elements = TQStructure::arrayOfElementsWithArbitraryFormulaString(query);

    const TQLibraryObjectRef root = searchRoot();
    if (!root)
        return;

    // A query already read as formula or elements has no other spelling worth trying. A word does:
    // with the pair in the table, "sulphur" by name is searched again as "sulfur".
    const std::optional<QString> secondQuery =
        formula || elements ? std::nullopt : searchOtherSpellingOf(query, m_searchSynonyms);
    std::optional<TQLibraryObjectList> results = searchResultsUnder(root, query, formula, elements);
    if (!results)
        return;
    if (secondQuery) {
        const std::optional<TQLibraryObjectList> more = searchResultsUnder(root, *secondQuery, formula, elements);
        if (!more)
            return;
        // Matches for the typed spelling stay in front, and searchDistinct drops those found by
        // both.
        results->insert(results->end(), more->begin(), more->end());
    }
    // An empty result is shown too, so matches of an earlier query do not linger.
    showLibraryObjects(searchDistinct(filterObjectsByStructureType(results)));
    if (host) {
        host->resetBrowserTitle();
        host->updateBrowserBottomBar();
    }
}

TQLibraryObjectList TQBrowserController::filterObjectsByStructureType(const std::optional<TQLibraryObjectList> &objects) const
{
    if (!objects || objects->empty())
        return {};
    // Only the crystal and molecule choices filter; any other value keeps all.
    if (m_searchStructureType != StructureTypeCrystal && m_searchStructureType != StructureTypeMolecule)
        return *objects;
    TQLibraryObjectList kept;
    for (const TQLibraryObjectRef &object : *objects) {
        const bool kind =
            m_searchStructureType == StructureTypeCrystal ? object->containsCrystal() : object->containsMolecule();
        // Choosing crystals or molecules also drops folders, even those containing a match;
        // without that choice folders pass through unchanged.
        if (kind && object->isLeaf())
            kept.push_back(object);
    }
    return kept;
}

void TQBrowserController::applySearchType(int value)
{
    m_searchType = value;
    // The member is set before the signal, so a directly connected slot reads the new value, but
    // the browser still shows the old results.
    emit searchTypeChanged(value);
    // The check guards the table index. Types start at 1 and the table at 0, so type 1 takes
    // "Filename" and type 7 "Search"; the table must keep the order of the type values.
    if (value >= SearchByName && value <= SearchByAuto && m_searchField)
        m_searchField->setPlaceholderText(QString::fromLatin1(kSearchPlaceholders[value - 1]));
    updateSearchPanel();
    runSearch();
}

void TQBrowserController::applySearchLocation(int value)
{
    m_searchLocation = value;
    emit searchLocationChanged(value);
    updateSearchPanel();
    runSearch();
}

void TQBrowserController::applySearchStructureType(int value)
{
    m_searchStructureType = value;
    emit searchStructureTypeChanged(value);
    updateSearchPanel();
    runSearch();
}
