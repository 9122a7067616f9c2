// Attributed text put into a text view's document: overbars, tab stops, line
// spacing and line breaks as the text asks for them.
#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQAttributedTextDocument.h"
#include "foundation/TQParagraphStyle.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Builds a text the way the tests below need it: tagged text converted in a 10 point font, with
// one paragraph style of a tab stop at 140 and a line spacing of 4 over its whole length.
TQAttributedString documentTestSummary(const QString &tagged)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    TQAttributedString text =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(tagged, font, Qt::black)
            .value_or(TQAttributedString());
    // The base font and colour are reset for the class as a whole, so the font used here does not
    // carry over to later conversions.
    AttributedStringFromTaggedText::resetBaseFontAndColor();
    TQParagraphStyle style = TQParagraphStyle::defaultParagraphStyle();
    style.tabStops = {140.0};
    style.lineSpacing = 4.0;
    text.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, text.length());
    return text;
}

// The characters of the document drawn with an overline.
QString documentOverlinedCharacters(const QTextDocument &document)
{
    QString barred;
    // A fragment is a stretch of characters in one format, so each barred stretch is added whole
    // and in text order, with nothing between stretches or paragraphs.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().fontOverline())
                barred += fragment.fragment().text();
    return barred;
}

} // namespace

TEST(TQAttributedTextDocument, EachBarredCharacterIsOverlinedAndTheMarksAreGone)
{
    QTextDocument document;
    replaceDocumentWithAttributedString(
        document, documentTestSummary(QStringLiteral("<b>Space Group:</b>\tF m <bar>3</bar> m\n"
                                                     "<b>Point:</b>\t<bar>1</bar> <bar>12</bar>")));
    // The plain text has the tags' contents and nothing else, so no overbar character may be left
    // in the document.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Space Group:\tF m 3 m\nPoint:\t1 12"));
    // The barred "3", "1" and "12" join to "3112". The unbarred "3" of the first line must not
    // show up.
    EXPECT_EQ(documentOverlinedCharacters(document), QStringLiteral("3112"));
    // The label keeps its bold face, the barred digit its font.
    const QTextBlock first = document.begin();
    // The first fragment of the first paragraph is the label.
    EXPECT_TRUE(first.begin().fragment().charFormat().font().bold());
}

TEST(TQAttributedTextDocument, ParagraphsTakeTheirTabStopsAndLineSpacing)
{
    QTextDocument document;
    replaceDocumentWithAttributedString(
        document, documentTestSummary(QStringLiteral("<b>Composition:</b>\tNa Cl\n<b>Cell Volume:</b>\t179.4\n"
                                                     "<b>a:</b>\t5.64")));
    document.setTextWidth(400);
    ASSERT_EQ(document.blockCount(), 3);
    // A negative position means that no value has been measured yet; the first paragraph sets it
    // for the others.
    qreal valueStart = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        ASSERT_EQ(block.blockFormat().tabPositions().size(), 1);
        EXPECT_EQ(block.blockFormat().tabPositions().front().position, 140.0);
        EXPECT_EQ(block.blockFormat().lineHeight(), 4.0);
        // This type adds the 4.0 as distance between lines. As a fixed height the same number
        // would squeeze the lines together.
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        // Every value starts at the stop, clear of its label.
        document.documentLayout()->blockBoundingRect(block);
        // Asking for the block's rectangle makes the document lay it out. Before that the layout
        // could have no lines, and lineAt(0) would be of no use.
        ASSERT_GE(block.layout()->lineCount(), 1);
        const QTextLine line = block.layout()->lineAt(0);
        const int tab = int(block.text().indexOf(QLatin1Char('\t')));
        // The position of the tab character is where the label ends, and the position after it is
        // where the value starts.
        const qreal labelEnd = line.cursorToX(tab);
        const qreal value = line.cursorToX(tab + 1);
        EXPECT_GT(value - labelEnd, 4.0);
        if (valueStart < 0)
            valueStart = value;
        // The labels differ in length but all end before 140, so their values must share one
        // start.
        EXPECT_EQ(value, valueStart);
    }
}

// Lines break between words; a word longer than the line is set smaller to
// fit it rather than broken inside or cut at the edge. A paragraph of short
// words keeps its size.
TEST(TQAttributedTextDocument, LinesBreakBetweenWordsAndALongWordIsSetToFitItsLine)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(16);
    font.setBold(true);
    TQAttributedString text(QStringLiteral("Buckminsterfullerene C60\nA fullerene of sixty atoms"));
    text.addAttribute(TQAttributedString::FontAttribute, font, 0, text.length());
    const qreal word = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Buckminsterfullerene"));
    // The line is at least 30 narrower than the word at full size, so the word cannot fit without
    // being set smaller.
    const qreal lineWidth = std::floor(word - 30);
    // The position is 21, after 20 letters and a space. The title is the first paragraph, so this
    // also holds as a position within its block.
    const int secondWord = int(text.string().indexOf(QStringLiteral("C60")));

    QTextDocument document;
    // The third argument is the width that long words are fitted to.
    replaceDocumentWithAttributedString(document, text, lineWidth);
    // A margin would take room from both sides, and the line would be narrower than the width the
    // word was fitted to.
    document.setDocumentMargin(0);
    document.setTextWidth(lineWidth);
    const QTextBlock title = document.begin();
    document.documentLayout()->blockBoundingRect(title);
    const QTextLayout *layout = title.layout();
    ASSERT_EQ(layout->lineCount(), 2);
    // The second line has to start at "C60", so the break came at the space and not inside the
    // word.
    EXPECT_EQ(layout->lineAt(1).textStart(), secondWord);
    // The x position after the word's last letter shows that the word ends within the line.
    EXPECT_LE(layout->lineAt(0).cursorToX(int(QStringLiteral("Buckminsterfullerene").size())), lineWidth);
    const qreal titleSize = title.begin().fragment().charFormat().font().pointSizeF();
    EXPECT_LT(titleSize, 16.0);
    // The size may drop below 16 but must stay above 12.8, so the word is not made much smaller
    // than needed.
    EXPECT_GT(titleSize, 16.0 * 0.8);
    // The second paragraph has no word too long for the line, so it keeps its full size.
    EXPECT_EQ(title.next().begin().fragment().charFormat().font().pointSizeF(), 16.0);

    // Without a width to fit, the sizes stay and the long word keeps whole.
    replaceDocumentWithAttributedString(document, text);
    EXPECT_EQ(document.begin().begin().fragment().charFormat().font().pointSizeF(), 16.0);
    document.documentLayout()->blockBoundingRect(document.begin());
    // The document still has the narrow width set above. The long word may stick out of its line,
    // but the break stays between the words.
    ASSERT_EQ(document.begin().layout()->lineCount(), 2);
    EXPECT_EQ(document.begin().layout()->lineAt(1).textStart(), secondWord);
}
