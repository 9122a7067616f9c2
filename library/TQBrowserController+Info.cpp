// The browser pane: the text of the info pane beside it.
#include "library/TQBrowserController.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQFonts.h"
#include "foundation/TQParagraphStyle.h"
#include "library/TQBrowserHost.h"
#include "structure/TQStructure.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Composes what the info pane shows: a bold heading followed by a body in one plain style.
// updateInfoInspector picks the source, hands the finished text to the host and asks it to resize
// the pane. The sentence describing a search is put together by searchDescriptionString from the
// small helpers below, using the same option members that runSearch reads. Notes and search
// sentence alike pass through convertFolderNotesFromAttributedString, so fonts and colours stored
// with the notes do not reach the pane.
constexpr double kInfoTitleFontSize = 16.0;
constexpr double kInfoNotesFontSize = 14.0;
constexpr double kInfoScriptFontSize = 10.5;
constexpr double kInfoLineSpacing = 4.0;

// The plural is made by replacing inside the noun, so the double form needs no case of its own:
// "crystal or molecule" becomes "crystals or molecules". A count of 0 takes the plural too.
QString infoNounForStructureType(int structureType, qsizetype shown)
{
    QString noun = structureType == TQBrowserController::StructureTypeCrystal    ? QStringLiteral("crystal")
                   : structureType == TQBrowserController::StructureTypeMolecule ? QStringLiteral("molecule")
                                                                                 : QStringLiteral("crystal or molecule");
    if (shown != 1) {
        noun.replace(QStringLiteral("molecule"), QStringLiteral("molecules"));
        noun.replace(QStringLiteral("crystal"), QStringLiteral("crystals"));
    }
    return noun;
}

QString infoLocationName(int location)
{
    switch (location) {
    case TQBrowserController::SearchAll:
        return QStringLiteral("all folders");
    case TQBrowserController::SearchUserFiles:
        return QStringLiteral("\"Favourites\"");
    case TQBrowserController::SearchReference:
        return QStringLiteral("\"Reference\"");
    case TQBrowserController::SearchCurrent:
        return QStringLiteral("current folder");
    default:
        return QStringLiteral("undefined");
    }
}

// "Na", "Na and Cl", "Na, Cl and O".
QString infoElementList(const QStringList &elements)
{
    // value(0) gives an empty string for an empty list, so last() below is reached only with two
    // or more elements.
    if (elements.size() <= 1)
        return elements.value(0);
    // For Na, Cl and O, mid(0, 2) joins to "Na, Cl" and " and O" follows. With two elements the
    // first part holds one name, hence no comma.
    return elements.mid(0, elements.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + elements.last();
}

// The query is read into a dictionary and written out again, so the pane shows the formula as it
// was understood rather than as typed. If either step gives nothing, the typed text stands in.
QString infoFormulaText(const QString &query)
{
    const std::optional<TQFormulaDictionary> formula = TQStructure::dictionaryWithArbitraryFormulaString(query);
    if (!formula)
        return query;
    return TQStructure::subscriptedStringForFormulaString(TQStructure::formulaStringWithDictionary(*formula))
        .value_or(query);
}

// Each non-empty clause starts with its own blank, because searchDescriptionString joins the parts
// without adding one.
QString infoSearchTypeClause(int searchType, const QString &query)
{
    switch (searchType) {
    case TQBrowserController::SearchByName:
        return QStringLiteral(" with names containing: \"%1\"").arg(query);
    case TQBrowserController::SearchByNotes:
        return QStringLiteral(" with notes containing: \"%1\"").arg(query);
    case TQBrowserController::SearchByKeywords:
        return QStringLiteral(" with keywords containing: \"%1\"").arg(query);
    case TQBrowserController::SearchByFormulaContainsElements:
    case TQBrowserController::SearchByFormulaMatchesElements: {
        const std::optional<QStringList> elements = TQStructure::arrayOfElementsWithArbitraryFormulaString(query);
        // Without elements the sentence simply ends after the location, instead of breaking off
        // after "which contain".
        if (!elements || elements->isEmpty())
            return QString();
        const QString lead = searchType == TQBrowserController::SearchByFormulaContainsElements
                                 ? QStringLiteral(" which contain ")
                                 : QStringLiteral(" composed entirely out of ");
        return lead + infoElementList(*elements);
    }
    case TQBrowserController::SearchByFormula:
        return QStringLiteral(" with the chemical formula: ") + infoFormulaText(query);
    case TQBrowserController::SearchByAuto:
        return QStringLiteral(" with names, notes, keywords or formulae containing: \"%1\"").arg(query);
    default:
        return QStringLiteral(" matching: \"%1\"").arg(query);
    }
}

} // namespace

// The count is that of the objects now shown, so the sentence is right only after
// showLibraryObjects has taken the new results. Three molecules found by the name "ring" in all
// folders give: Showing 3 molecules in all folders with names containing: "ring".
QString TQBrowserController::searchDescriptionString() const
{
    const qsizetype shown = qsizetype(libraryObjects().size());
    const QString query = m_searchField ? m_searchField->text() : QString();
    // The typed query goes into a string of its own and is then joined with +, so a "%1" typed by
    // the user is not filled in by a later arg().
    return QStringLiteral("Showing %1 %2").arg(shown).arg(infoNounForStructureType(m_searchStructureType, shown)) +
           QStringLiteral(" in %1").arg(infoLocationName(m_searchLocation)) +
           infoSearchTypeClause(m_searchType, query);
}

// One selected object comes before the search text, and the search text before the host's folder.
// Several selected objects count like none and fall through to the next source.
void TQBrowserController::updateInfoInspector()
{
    TQBrowserHost *host = windowController();
    if (!host)
        return;
    std::optional<QString> title;
    std::optional<TQAttributedString> body;
    const TQLibraryObjectList selected = selectedLibraryObjects();
    if (selected.size() == 1) {
        title = selected.front()->title();
        body = selected.front()->notes();
    } else if (m_searchField && !m_searchField->text().isEmpty()) {
        title = QStringLiteral("Search Results");
        body = TQAttributedString(searchDescriptionString());
        host->browserBottomBarStringChanged();
    } else if (const TQLibraryObjectRef folder = host->selectedLibraryObject()) {
        title = folder->title();
        body = folder->notes();
    }

    // With no source at all this stays empty and is still handed over, in place of the text given
    // before.
    TQAttributedString text;
    if (title) {
        TQAttributedString heading(*title);
        QFont bold = TQFonts::systemFontOfSize(kInfoTitleFontSize);
        bold.setBold(true);
        heading.addAttribute(TQAttributedString::FontAttribute, bold, 0, heading.length());
        heading.addAttribute(TQAttributedString::ForegroundColorAttribute,
                             AttributedStringFromTaggedText::standardTextColor(), 0, heading.length());
        text.append(heading);
        text.append(TQAttributedString(QStringLiteral("\n\n")));
    }
    // Only the body is restyled. Passing the heading through as well would replace its bold
    // 16-point font with the 14-point one.
    if (body)
        text.append(convertFolderNotesFromAttributedString(*body));

    host->setNotesString(text);
    host->setInfoString(TQAttributedString());
    host->resizeInfoPane();
    host->setInspectorBackgroundColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
}

TQAttributedString TQBrowserController::convertFolderNotesFromAttributedString(const TQAttributedString &notes)
{
    // Work goes on in a copy. Attributes not named below are kept, which matters for the
    // superscript mark: the loop over the runs needs it to find raised and lowered text.
    TQAttributedString restyled = notes;
    const int length = restyled.length();
    restyled.removeAttribute(TQAttributedString::BackgroundColorAttribute, 0, length);
    restyled.removeAttribute(TQAttributedString::ForegroundColorAttribute, 0, length);
    restyled.addAttribute(TQAttributedString::ForegroundColorAttribute,
                          AttributedStringFromTaggedText::standardTextColor(), 0, length);
    restyled.removeAttribute(TQAttributedString::FontAttribute, 0, length);
    // The base size covers the whole length, so it must be set before the smaller script size; the
    // other way round it would overwrite it.
    restyled.addAttribute(TQAttributedString::FontAttribute, TQFonts::systemFontOfSize(kInfoNotesFontSize), 0, length);
    // Raised and lowered runs (sub- and superscripts) keep a smaller size.
    const QList<QTextLayout::FormatRange> runs = restyled.formats();
    // The runs were fetched into a separate list, so adding attributes in the loop does not
    // disturb the iteration. A run without the superscript property reads as 0 and keeps the base
    // size.
    for (const QTextLayout::FormatRange &run : runs) {
        if (run.format.property(TQAttributedString::SuperscriptAttribute).toInt() != 0)
            restyled.addAttribute(TQAttributedString::FontAttribute, TQFonts::systemFontOfSize(kInfoScriptFontSize),
                                  run.start, run.length);
    }
    TQParagraphStyle style = TQParagraphStyle::defaultParagraphStyle();
    style.lineSpacing = kInfoLineSpacing;
    restyled.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, length);
    return restyled;
}
