/*
 * Checks the text the browser puts into the info pane and how it is styled. One selected object is
 * described by its title and notes; otherwise a running search describes itself, and without a
 * search the sidebar folder is described. The browser delivers the result to m_host, where
 * notesString is read back. The search sentence and the restyling of notes are also tested
 * directly, through searchDescriptionString and convertFolderNotesFromAttributedString.
 */
#include "tests/library/BrowserSearchFixture.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQParagraphStyle.h"
#include "tests/support/TQTestLogCapture.h"

namespace {

class BrowserInfoTest : public BrowserSearchFixture
{
protected:
    // A position without a font yields a default QFont, so a missing attribute shows up as a wrong
    // size or weight and not as an error.
    QFont fontAt(const TQAttributedString &text, int index) const
    {
        return text.attribute(TQAttributedString::FontAttribute, index).value<QFont>();
    }
};

} // namespace

TEST_F(BrowserInfoTest, OneSelectedObjectShowsItsTitleAndNotesEvenDuringASearch)
{
    // The search is left running on purpose: a single selected object takes precedence over its
    // description.
    searchFor("quartz", 7);
    m_browser->tableViewSelectionDidChange({m_byTitle["Quartz"]});
    const TQAttributedString &notes = m_host->notesString;
    EXPECT_EQ(notes.string(), QStringLiteral("Quartz\n\nThe common rock-forming mineral"));
    EXPECT_TRUE(fontAt(notes, 0).bold());
    EXPECT_DOUBLE_EQ(fontAt(notes, 0).pointSizeF(), 16.0);
    // The start of the notes is looked up rather than counted, so the title's length does not
    // matter here. Title and notes carry different fonts, 16 point bold and 14 point plain.
    const int body = int(notes.string().indexOf(QStringLiteral("The common")));
    EXPECT_FALSE(fontAt(notes, body).bold());
    EXPECT_DOUBLE_EQ(fontAt(notes, body).pointSizeF(), 14.0);
    EXPECT_TRUE(m_host->infoString.isEmpty());
    EXPECT_GT(m_host->infoPaneResizes, 0);
    EXPECT_TRUE(m_host->inspectorBackground.isValid());
}

TEST_F(BrowserInfoTest, WithoutOneSelectedObjectASearchDescribesItself)
{
    searchFor("NaCl", 7, 1);
    // An empty selection brings the description back to the search. Location 1 is worded as "all
    // folders", and type 7 names every field it looks in.
    m_browser->tableViewSelectionDidChange({});
    EXPECT_EQ(m_host->notesString.string(),
              QStringLiteral("Search Results\n\nShowing 2 crystals or molecules in all folders with names, notes, "
                             "keywords or formulae containing: \"NaCl\""));
    // Two selected objects describe the search as well.
    m_browser->tableViewSelectionDidChange(m_browser->libraryObjects());
    EXPECT_TRUE(m_host->notesString.string().startsWith(QStringLiteral("Search Results\n\nShowing 2 ")));
}

TEST_F(BrowserInfoTest, WithoutASearchTheSidebarFolderIsDescribed)
{
    m_byTitle["Sulfides"]->setNotes(TQAttributedString(QStringLiteral("Minerals with S2- anions")));
    showFolder(m_byTitle["Sulfides"]);
    EXPECT_EQ(m_host->notesString.string(), QStringLiteral("Sulfides\n\nMinerals with S2- anions"));
    m_host->sidebarSelection = nullptr;
    // Changing the host's field notifies nobody, so the pane has to be asked to read the sidebar
    // again. With no folder selected the text is emptied.
    m_browser->updateInfoInspector();
    EXPECT_TRUE(m_host->notesString.isEmpty());
}

TEST_F(BrowserInfoTest, TheSearchSentenceNamesKindLocationAndSearch)
{
    struct Case {
        const char *query;
        int type;
        int location;
        int structureType;
        const char *sentence;
    };
    // The structure type picks the noun, the result count picks singular or plural (1 crystal, but
    // 0 or 2 crystals), and the search type picks the ending. Element searches split the query
    // into symbols, so NaClO becomes "Na, Cl and O", and a formula gets lowered digits. A location
    // without a name, here 7, is written as "undefined".
    const Case cases[] = {
        {"Benzene", 1, 3, 3, "Showing 1 molecule in \"Reference\" with names containing: \"Benzene\""},
        {"xyz", 2, 2, 2, "Showing 0 crystals in \"Favourites\" with notes containing: \"xyz\""},
        {"xyz", 2, 2, 3, "Showing 0 molecules in \"Favourites\" with notes containing: \"xyz\""},
        {"Sulfides", 3, 3, 1, "Showing 1 crystal or molecule in \"Reference\" with keywords containing: \"Sulfides\""},
        {"NaClO", 4, 3, 1, "Showing 0 crystals or molecules in \"Reference\" which contain Na, Cl and O"},
        {"NaCl", 5, 3, 1, "Showing 2 crystals or molecules in \"Reference\" composed entirely out of Na and Cl"},
        {"S", 4, 3, 2, "Showing 2 crystals in \"Reference\" which contain S"},
        {"SiO2", 6, 3, 2, "Showing 1 crystal in \"Reference\" with the chemical formula: SiO\u2082"},
        {"Pyrite", 1, 4, 1, "Showing 1 crystal or molecule in current folder with names containing: \"Pyrite\""},
        {"Pyrite", 1, 7, 1, "Showing 1 crystal or molecule in undefined with names containing: \"Pyrite\""},
    };
    // Location 4 searches the sidebar folder, so one has to be selected before the cases run.
    m_host->sidebarSelection = m_byTitle["Sulfides"];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentence);
        searchFor(QString::fromUtf8(c.query), c.type, c.location, c.structureType);
        EXPECT_EQ(m_browser->searchDescriptionString(), QString::fromUtf8(c.sentence));
    }
    TQTestLogCapture quiet;
    // Type 9 does not exist, so no new search takes place and the count of 1 comes from the Pyrite
    // result of the last case. The sentence falls back to "matching".
    searchFor("Pyrite", 9, 4);
    EXPECT_EQ(m_browser->searchDescriptionString(),
              QStringLiteral("Showing 1 crystal or molecule in current folder matching: \"Pyrite\""));
}

TEST_F(BrowserInfoTest, NotesAreRestyledForThePane)
{
    // "H2O is water": red on yellow, set in a large serif, its 2 lowered.
    TQAttributedString notes(QStringLiteral("H2O is water"));
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 0, notes.length());
    notes.addAttribute(TQAttributedString::BackgroundColorAttribute, QColor(Qt::yellow), 0, notes.length());
    // The font covers only "H2O is"; the rest of the text has none, yet every position must come
    // out in the pane's size.
    notes.addAttribute(TQAttributedString::FontAttribute, QFont(QStringLiteral("Times"), 24), 0, 6);
    notes.addAttribute(TQAttributedString::SuperscriptAttribute, -1, 1, 1);

    const TQAttributedString restyled = TQBrowserController::convertFolderNotesFromAttributedString(notes);
    // The checks below go by position, which makes sense only if restyling left the characters as
    // they were.
    ASSERT_EQ(restyled.string(), notes.string());
    const QColor text = AttributedStringFromTaggedText::standardTextColor();
    for (int index = 0; index < restyled.length(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(restyled.hasAttribute(TQAttributedString::BackgroundColorAttribute, index));
        EXPECT_EQ(restyled.attribute(TQAttributedString::ForegroundColorAttribute, index).value<QColor>(), text);
        // The lowered 2 at index 1 gets three quarters of the body size: 14 x 0.75 = 10.5.
        EXPECT_DOUBLE_EQ(fontAt(restyled, index).pointSizeF(), index == 1 ? 10.5 : 14.0);
        EXPECT_DOUBLE_EQ(
            restyled.attribute(TQAttributedString::ParagraphStyleAttribute, index).value<TQParagraphStyle>().lineSpacing,
            4.0);
    }
}
