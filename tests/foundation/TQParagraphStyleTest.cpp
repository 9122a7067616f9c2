/*
 * Checks paragraph styles first as plain values, then through the measured size of attributed
 * strings that carry them. Tab stops show up in the width of a line, line spacing and height
 * limits in the height of the text. Expected sizes are built from other measurements with the same
 * font, so they do not depend on the font's actual metrics.
 */
#include "foundation/TQAttributedString.h"
#include "foundation/TQParagraphStyle.h"

#include <gtest/gtest.h>

#include <QFont>

namespace {

// Font and style are set as attributes over the whole string, so two results differ in size only
// through their text or their style.
TQAttributedString styledText(const QString &string, const TQParagraphStyle &style)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    QTextCharFormat attributes;
    attributes.setProperty(TQAttributedString::FontAttribute, font);
    attributes.setProperty(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style));
    return TQAttributedString(string, attributes);
}

TEST(TQParagraphStyle, DefaultTabStopsAndNextStop)
{
    const TQParagraphStyle style = TQParagraphStyle::defaultParagraphStyle();
    // The default stops are 28 apart, and the twelfth is at 12 * 28 = 336.
    ASSERT_EQ(style.tabStops.size(), 12);
    EXPECT_EQ(style.tabStops.front(), 28.0);
    EXPECT_EQ(style.tabStops.back(), 336.0);
    EXPECT_EQ(style.nextTabStopAfter(0), 28.0);
    // The search is strict: a position exactly on a stop moves to the following one. Past the last
    // stop the position itself comes back.
    EXPECT_EQ(style.nextTabStopAfter(28), 56.0);
    EXPECT_EQ(style.nextTabStopAfter(400), 400.0);
}

TEST(TQParagraphStyle, TabsMoveTextToTheNextStop)
{
    TQParagraphStyle style;
    style.tabStops = {94.0};
    const TQAttributedString name = styledText(QStringLiteral("Z:"), style);
    const TQAttributedString value = styledText(QStringLiteral("4"), style);
    const TQAttributedString line = styledText(QStringLiteral("Z:\t4"), style);
    // The label must end before the stop, otherwise the tab would not land on 94 and the sum below
    // would not hold.
    ASSERT_LT(name.size().width(), 94.0);
    EXPECT_NEAR(line.size().width(), 94.0 + value.size().width(), 0.01);
    // Past the last stop a tab takes no room.
    const TQAttributedString wide = styledText(QString(40, QLatin1Char('W')) + QStringLiteral("\t4"), style);
    EXPECT_NEAR(wide.size().width(), styledText(QString(40, QLatin1Char('W')) + QStringLiteral("4"), style).size().width(),
                0.01);
}

TEST(TQParagraphStyle, LineSpacingAndLineHeightBounds)
{
    const TQParagraphStyle plain;
    TQParagraphStyle spaced;
    spaced.lineSpacing = 4.0;
    const double plainHeight = styledText(QStringLiteral("a\nb\nc"), plain).size().height();
    // Spacing goes between lines only: three lines have two gaps, so 2 * 4.0 = 8.0 is added.
    EXPECT_NEAR(styledText(QStringLiteral("a\nb\nc"), spaced).size().height(), plainHeight + 8.0, 0.01);

    const double oneLine = styledText(QStringLiteral("a"), plain).size().height();
    TQParagraphStyle tall;
    // Equal lower and upper bounds pin the line to exactly that height.
    tall.minimumLineHeight = tall.maximumLineHeight = oneLine + 10.0;
    EXPECT_NEAR(styledText(QStringLiteral("a"), tall).size().height(), oneLine + 10.0, 0.01);
}

} // namespace
