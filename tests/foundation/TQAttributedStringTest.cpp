/*
 * Checks text whose attributes are held as runs of neighbouring characters: each edit has to leave
 * runs that cover the text without gaps and join where attributes are equal. The later tests
 * measure and paint the text. Those compare one text with another instead of with fixed numbers,
 * since font metrics differ between systems.
 */
#include "foundation/TQAttributedString.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QTextCharFormat colored(const QColor &color)
{
    QTextCharFormat format;
    format.setProperty(TQAttributedString::ForegroundColorAttribute, color);
    return format;
}

// One expected run. The flag stands for the presence of the foreground attribute, whatever its
// colour.
struct RunShape {
    int start;
    int length;
    bool red;
};

void expectRuns(const TQAttributedString &text, const std::vector<RunShape> &expected)
{
    // Stops before the loop could index past the runs there are. It leaves only this helper, so
    // the calling test goes on.
    ASSERT_EQ(text.formats().size(), qsizetype(expected.size())) << text.string().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QTextLayout::FormatRange &run = text.formats()[qsizetype(i)];
        EXPECT_EQ(run.start, expected[i].start) << "run " << i;
        EXPECT_EQ(run.length, expected[i].length) << "run " << i;
        EXPECT_EQ(run.format.hasProperty(TQAttributedString::ForegroundColorAttribute), expected[i].red) << "run " << i;
    }
}

QFont testFont(double size)
{
    // Qt picks another family where this one is not installed, so no test may count on exact
    // widths.
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(size);
    return font;
}

QImage rendered(const TQAttributedString &text, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // Black text on opaque white lets ink be found by its darkness.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    text.drawAtPoint(&painter, QPointF(4, 4));
    return image;
}

int topmostInkedRow(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels darker than middle grey count, which leaves out the faint edges of
            // smoothed glyphs.
            if (qGray(image.pixel(x, y)) < 128)
                return y;
        }
    }
    // An image without ink gives its height, one past the last row, and so compares as lower than
    // any ink.
    return image.height();
}

} // namespace

TEST(TQAttributedString, RangeAttributesSplitAndMergeRuns)
{
    TQAttributedString text(QStringLiteral("abcdef"));
    expectRuns(text, {{0, 6, false}});

    // The last two arguments are start and length: 1 and 2 mark "bc" and split the text into "a",
    // "bc" and "def".
    text.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 1, 2);
    expectRuns(text, {{0, 1, false}, {1, 2, true}, {3, 3, false}});

    // Giving the neighbouring character the same attribute joins the runs.
    text.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 3, 1);
    expectRuns(text, {{0, 1, false}, {1, 3, true}, {4, 2, false}});

    // Ranges beyond the text are clamped; removing leaves a single run.
    text.removeAttribute(TQAttributedString::ForegroundColorAttribute, -5, 100);
    expectRuns(text, {{0, 6, false}});
    // Empty text has no runs at all, not one of length 0.
    EXPECT_TRUE(TQAttributedString().formats().isEmpty());
}

TEST(TQAttributedString, EditingKeepsTheAttributesOfRemainingCharacters)
{
    TQAttributedString text(QStringLiteral("<b>xy</b>z"));
    // In this string "xy" stands at 3 and 4, the closing tag at 5 to 8 and "z" at 9.
    text.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 3, 2);
    // The closing tag goes first, because removing the opening one would shift all later positions
    // by 3.
    text.deleteCharacters(5, 4);
    text.deleteCharacters(0, 3);
    EXPECT_EQ(text.string(), QStringLiteral("xyz"));
    expectRuns(text, {{0, 2, true}, {2, 1, false}});

    // Replaced characters pass their attributes on; an insertion at the start
    // takes those of the first character, elsewhere those of the one before.
    text.replaceCharacters(1, 1, QStringLiteral("YYY"));
    EXPECT_EQ(text.string(), QStringLiteral("xYYYz"));
    expectRuns(text, {{0, 4, true}, {4, 1, false}});
    // The new first character takes the red of "x". The text is then six characters long, so the
    // insertion at 6 is at its end and takes the plain format of "z": five red characters, then
    // two plain.
    text.replaceCharacters(0, 0, QStringLiteral(">"));
    text.replaceCharacters(6, 0, QStringLiteral("!"));
    EXPECT_EQ(text.string(), QStringLiteral(">xYYYz!"));
    expectRuns(text, {{0, 5, true}, {5, 2, false}});

    // Appended text brings its own attributes, so its red run starts at 7 and leaves the plain run
    // before it alone.
    TQAttributedString tail(QStringLiteral("ab"), colored(Qt::red));
    text.append(tail);
    expectRuns(text, {{0, 5, true}, {5, 2, false}, {7, 2, true}});
}

TEST(TQAttributedString, SizeGrowsWithLoweredTextAndWithLines)
{
    const QFont font = testFont(12);
    QTextCharFormat base;
    base.setProperty(TQAttributedString::FontAttribute, font);

    const TQAttributedString plain(QStringLiteral("H2O"), base);
    // A copy, so the changes below leave the plain text as the measure to compare with.
    TQAttributedString lowered = plain;
    QFont small = font;
    small.setPointSizeF(8);
    lowered.addAttribute(TQAttributedString::FontAttribute, small, 1, 1);
    // Only the "2" at index 1 changes. Set below the baseline it makes the text taller although it
    // is smaller, and its smaller size makes the text narrower.
    lowered.addAttribute(TQAttributedString::SuperscriptAttribute, -1, 1, 1);
    const TQAttributedString twoLines(QStringLiteral("H2O\nH2O"), base);

    EXPECT_GT(plain.size().width(), 0);
    EXPECT_GT(lowered.size().height(), plain.size().height());
    EXPECT_LT(lowered.size().width(), plain.size().width());
    // The factor 1.9 instead of 2 leaves some room for rounding of the line heights.
    EXPECT_GT(twoLines.size().height(), 1.9 * plain.size().height());
    // The width is that of the widest line, so a second equal line adds nothing.
    EXPECT_DOUBLE_EQ(twoLines.size().width(), plain.size().width());
    EXPECT_EQ(TQAttributedString().size(), QSizeF(0, 0));
}

TEST(TQAttributedString, DrawsRunsInTheirColoursAndBarsOverMarkedCharacters)
{
    QTextCharFormat base;
    base.setProperty(TQAttributedString::FontAttribute, testFont(24));
    TQAttributedString text(QStringLiteral("xy"), base);
    text.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 0, 1);
    const QImage colours = rendered(text, QSize(80, 50));
    bool sawRed = false;
    for (int y = 0; y < colours.height(); ++y) {
        for (int x = 0; x < colours.width(); ++x) {
            const QColor pixel = colours.pixelColor(x, y);
            // The limits are loose because smoothing mixes red with the white ground. The black
            // "y" cannot pass, as its red channel stays low.
            sawRed = sawRed || (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80);
        }
    }
    EXPECT_TRUE(sawRed);

    // The mark takes no room of its own and puts ink above the digit.
    const TQAttributedString plain(QStringLiteral("P1"), base);
    TQAttributedString barred(QStringLiteral("P") + TQAttributedString::overbarMark + QStringLiteral("1"), base);
    // The offset is set on index 1, the mark itself, and not on the digit after it.
    barred.addAttribute(TQAttributedString::BaselineOffsetAttribute, 2.0, 1, 1);
    EXPECT_DOUBLE_EQ(barred.size().width(), plain.size().width());
    const QSize canvas(80, 60);
    // Rows count downwards, so a smaller row means that the bar lies above the tops of the plain
    // glyphs.
    EXPECT_LT(topmostInkedRow(rendered(barred, canvas)), topmostInkedRow(rendered(plain, canvas)));
}
