/*
 * Checks the conversion of text with inline tags into attributed strings, and the font
 * measurements that rely on the attributes it sets. Most tests call the helper converted with one
 * fixed font and colour, then read the font, colour or superscript level at a character index
 * through the small accessors. Conversions with a font also change a base font and colour shared
 * by the whole process, so the order of calls matters, and the test of that state resets it before
 * and after. Further tables cover crystal index markup and the removal of tags from plain text.
 */
#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/FontMetrics.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>

namespace {

using Tagged = AttributedStringFromTaggedText;

// The mark stands in front of the character it belongs to, so each barred character adds one
// position to the indices used below.
const QChar bar = TQAttributedString::overbarMark;
// U+2009, the thin space that separates single-digit indices.
const QString thin = QString(QChar(0x2009));

// The sizes expected further down follow from these 12 points: 8 for lowered or raised text and 10
// for small text.
QFont baseFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    return font;
}

// Converts with the fixed font and black. A missing result is reported as a failure and replaced
// by an empty string, so the caller can go on without dereferencing an empty optional.
TQAttributedString converted(const QString &tagged)
{
    const std::optional<TQAttributedString> text =
        Tagged::mutableAttributedStringFromTagContentWithFont_color(tagged, baseFont(), QColor(Qt::black));
    EXPECT_TRUE(text.has_value()) << tagged.toStdString();
    return text.value_or(TQAttributedString());
}

// Without a font attribute this gives a default-constructed QFont, so a test for absence has to
// ask hasAttribute instead.
QFont fontAt(const TQAttributedString &text, int index)
{
    return qvariant_cast<QFont>(text.attribute(TQAttributedString::FontAttribute, index));
}

QColor colorAt(const TQAttributedString &text, int index)
{
    return qvariant_cast<QColor>(text.attribute(TQAttributedString::ForegroundColorAttribute, index));
}

// A missing attribute reads as 0 here: positive is raised, negative is lowered.
int superscriptAt(const TQAttributedString &text, int index)
{
    return text.attribute(TQAttributedString::SuperscriptAttribute, index).toInt();
}

} // namespace

TEST(AttributedStringFromTaggedText, ConvertedTextOfMarkup)
{
    // A bar over several characters is split into one mark for each, so P<bar>12</bar> shows P,
    // mark, 1, mark, 2. The malformed rows show that a single unbalanced tag keeps the whole text
    // as typed, even the complete <b> pair next to the open <i>. Equal counts are not enough
    // either: a closing tag ahead of its opening one also blocks the conversion.
    const struct {
        QString tagged;
        QString shown;
    } cases[] = {
        {QStringLiteral("Fe<sub>2</sub>O<sub>3</sub>"), QStringLiteral("Fe2O3")},
        {QStringLiteral("<red>x</red><blue>y</blue>"), QStringLiteral("xy")},
        {QStringLiteral("<i>a</i> and <i>b</i>"), QStringLiteral("a and b")},
        {QStringLiteral("<b><i>x</i></b>"), QStringLiteral("x")},
        {QStringLiteral("P<bar>1</bar>"), QStringLiteral("P") + bar + QStringLiteral("1")},
        {QStringLiteral("P<bar>12</bar><sub>1</sub>"), QStringLiteral("P") + bar + "1" + bar + "2" + "1"},
        // Malformed or foreign markup stays as typed.
        {QStringLiteral("<b>bold"), QStringLiteral("<b>bold")},
        {QStringLiteral("a < b"), QStringLiteral("a < b")},
        {QStringLiteral("x</b>"), QStringLiteral("x</b>")},
        {QStringLiteral("<foo>x</foo>"), QStringLiteral("<foo>x</foo>")},
        {QStringLiteral("<b>x</b> and <i>y"), QStringLiteral("<b>x</b> and <i>y")},
        {QStringLiteral("</bar>1<bar>"), QStringLiteral("</bar>1<bar>")},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(converted(testCase.tagged).string(), testCase.shown) << testCase.tagged.toStdString();

    // A null string gives no result at all, with or without a font.
    EXPECT_FALSE(Tagged::mutableAttributedStringFromTagContentWithFont_color(QString(), baseFont(), std::nullopt));
    EXPECT_FALSE(Tagged::mutableAttributedStringFromTagContent(QString()));
}

TEST(AttributedStringFromTaggedText, SubscriptsAreLoweredInTheSuperscriptFont)
{
    const TQAttributedString formula = converted(QStringLiteral("Fe<sub>2</sub>O<sub>3</sub>"));
    ASSERT_EQ(formula.string(), QStringLiteral("Fe2O3"));
    // Positions count in the converted text "Fe2O3", where the tags are gone: the digits are at 2
    // and 4.
    for (int index : {2, 4}) {
        EXPECT_EQ(superscriptAt(formula, index), -1) << index;
        EXPECT_DOUBLE_EQ(fontAt(formula, index).pointSizeF(), 8.0) << index;
        EXPECT_EQ(fontAt(formula, index).family(), QStringLiteral("Helvetica"));
    }
    for (int index : {0, 1, 3}) {
        // Plain characters must lack the attribute altogether; superscriptAt could not tell that
        // from a stored 0.
        EXPECT_FALSE(formula.hasAttribute(TQAttributedString::SuperscriptAttribute, index)) << index;
        EXPECT_EQ(fontAt(formula, index), baseFont()) << index;
    }
    // "Fe", "2", "O", "3": two lowered runs after two plain ones.
    EXPECT_EQ(formula.formats().size(), 4);

    const TQAttributedString raised = converted(QStringLiteral("x<super>2</super>"));
    EXPECT_EQ(superscriptAt(raised, 1), 1);
    EXPECT_DOUBLE_EQ(fontAt(raised, 1).pointSizeF(), 8.0);
    EXPECT_DOUBLE_EQ(fontAt(converted(QStringLiteral("<small>s</small>")), 0).pointSizeF(), 10.0);
}

TEST(AttributedStringFromTaggedText, ColourFontAndUnderlineTags)
{
    // The expected colours are built from the same kind of fractions as the tags stand for, since
    // several of them, like the 0.5 of green, are not the Qt colour of that name.
    const struct {
        QString tagged;
        QColor color;
    } colours[] = {
        {QStringLiteral("<grey>x</grey>"), QColor::fromRgbF(0.45f, 0.45f, 0.45f)},
        {QStringLiteral("<red>x</red>"), QColor::fromRgbF(1, 0, 0)},
        {QStringLiteral("<green>x</green>"), QColor::fromRgbF(0, 0.5f, 0)},
        {QStringLiteral("<blue>x</blue>"), QColor::fromRgbF(0, 0, 1)},
        {QStringLiteral("<orange>x</orange>"), QColor::fromRgbF(1, 0.7f, 0)},
    };
    for (const auto &testCase : colours)
        EXPECT_EQ(colorAt(converted(testCase.tagged), 0), testCase.color) << testCase.tagged.toStdString();

    const TQAttributedString pair = converted(QStringLiteral("<red>x</red><blue>y</blue>"));
    // A component of 1.0 and one of 255 come to the same stored value in QColor, so the named
    // colours compare equal here.
    EXPECT_EQ(colorAt(pair, 0), QColor(Qt::red));
    EXPECT_EQ(colorAt(pair, 1), QColor(Qt::blue));

    EXPECT_TRUE(fontAt(converted(QStringLiteral("<b>x</b>")), 0).bold());
    EXPECT_TRUE(fontAt(converted(QStringLiteral("<i>x</i>")), 0).italic());
    // Font tags replace the font: inside both, the one processed last wins.
    const QFont both = fontAt(converted(QStringLiteral("<b><i>x</i></b>")), 0);
    EXPECT_TRUE(both.italic());
    EXPECT_FALSE(both.bold());

    // Underline survives a later font change of the same range.
    const TQAttributedString underlined = converted(QStringLiteral("<u>H<sub>2</sub></u>"));
    // Index 1 is the lowered 2, which has to carry the underline and the superscript level
    // together.
    EXPECT_EQ(underlined.attribute(TQAttributedString::UnderlineStyleAttribute, 1).toInt(), 1);
    EXPECT_EQ(superscriptAt(underlined, 1), -1);
}

TEST(AttributedStringFromTaggedText, OverbarMarksCarryKerningAndRaise)
{
    // At 16 points the expected numbers are easy to follow: a kerning of 16 * -0.75 = -12 and a
    // raise of 16 / 12, about 1.33.
    QFont font = baseFont();
    font.setPointSizeF(16);
    const TQAttributedString text =
        *Tagged::mutableAttributedStringFromTagContentWithFont_color(QStringLiteral("P<bar>1</bar>"), font, std::nullopt);
    ASSERT_EQ(text.string(), QStringLiteral("P") + bar + QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(text.attribute(TQAttributedString::KernAttribute, 1).toDouble(), double(float(16 * -0.75)));
    EXPECT_DOUBLE_EQ(text.attribute(TQAttributedString::BaselineOffsetAttribute, 1).toDouble(), 16.0 / 12.0);
    // Index 1 is the mark and index 2 the digit. The kerning belongs to the mark alone.
    EXPECT_FALSE(text.hasAttribute(TQAttributedString::KernAttribute, 2));

    // Unbalanced tags elsewhere leave the text as built: marks, no bar attributes.
    const TQAttributedString unbalanced = converted(QStringLiteral("<bar>1</bar><b>x"));
    // The bars are replaced before the balance of the other tags matters, so the mark is there
    // although the open <b> stops the attributes from being set.
    EXPECT_EQ(unbalanced.string(), bar + QStringLiteral("1<b>x"));
    EXPECT_FALSE(unbalanced.hasAttribute(TQAttributedString::KernAttribute, 0));

    // The 0 between the two pairs gets no mark, while 2 and 3 get one each.
    EXPECT_EQ(Tagged::replaceOverbarsInString(QStringLiteral("<bar>1</bar>0<bar>23</bar>")),
              bar + QStringLiteral("10") + bar + "2" + bar + "3");
    EXPECT_EQ(Tagged::replaceOverbarsInString(QStringLiteral("</bar>1<bar>")), QStringLiteral("</bar>1<bar>"));
}

TEST(AttributedStringFromTaggedText, BaseFontAndColour)
{
    // The base font and colour are the whole process's: every conversion with
    // a font leaves them set. Start as a process that has made no such call,
    // and leave nothing behind for later tests.
    Tagged::resetBaseFontAndColor();
    // The guard runs on any exit from the test, so a later early return cannot leave the shared
    // state changed.
    const auto restore = qScopeGuard([] { Tagged::resetBaseFontAndColor(); });

    // Without any font call the default base font is used, and no colour.
    const TQAttributedString plain = *Tagged::mutableAttributedStringFromTagContent(QStringLiteral("abc"));
    EXPECT_TRUE(plain.hasAttribute(TQAttributedString::FontAttribute, 0));
    EXPECT_FALSE(plain.hasAttribute(TQAttributedString::ForegroundColorAttribute, 0));
    // Converting with the default font must not set a base colour as a side effect.
    EXPECT_FALSE(Tagged::baseColor());

    // A call without a colour sets the standard text colour, and both persist.
    Tagged::mutableAttributedStringFromTagContentWithFont_color(QStringLiteral("x"), baseFont(), std::nullopt);
    // This call names no font or colour, so what it carries comes from the call before it.
    const TQAttributedString later = *Tagged::mutableAttributedStringFromTagContent(QStringLiteral("yz"));
    EXPECT_EQ(fontAt(later, 1), baseFont());
    EXPECT_EQ(colorAt(later, 1), QGuiApplication::palette().color(QPalette::Active, QPalette::Text));

    // This entry point parses no markup: the tags stay in the string and the colour covers them as
    // well.
    const TQAttributedString literal =
        Tagged::mutableAttributedStringWithFont_color(QStringLiteral("<b>x</b>"), baseFont(), QColor(Qt::red));
    EXPECT_EQ(literal.string(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(colorAt(literal, 0), QColor(Qt::red));
    EXPECT_FALSE(Tagged::mutableAttributedStringWithString(std::nullopt));
}

TEST(AttributedStringFromTaggedText, MillerIndexMarkup)
{
    // A negative index becomes its absolute value inside a bar tag. The separator depends on the
    // whole set: with single digits throughout it is the thin space, but one index of two digits
    // switches all gaps to ordinary blanks, as in "10 0 <bar>2</bar>". The rows with 9, -9 and -10
    // sit on both sides of that limit, which ignores the sign.
    const struct {
        std::vector<long> indices;
        QString markup;
    } cases[] = {
        {{1, -1, 0}, "1" + thin + "<bar>1</bar>" + thin + "0"},
        {{0, 0, 1}, "0" + thin + "0" + thin + "1"},
        {{-9, 9, 0}, "<bar>9</bar>" + thin + "9" + thin + "0"},
        {{12, 0, 0}, QStringLiteral("12 0 0")},
        {{10, 0, -2}, QStringLiteral("10 0 <bar>2</bar>")},
        {{1, 0, -1, 0}, "1" + thin + "0" + thin + "<bar>1</bar>" + thin + "0"},
        {{-10, 5, 5, 1}, QStringLiteral("<bar>10</bar> 5 5 1")},
    };
    for (const auto &testCase : cases) {
        const std::vector<long> &i = testCase.indices;
        // Three indices go to the h k l form and the others must have four, since i[3] is read
        // without a check.
        const QString markup = i.size() == 3 ? Tagged::stringWithH_k_l(i[0], i[1], i[2])
                                             : Tagged::stringWithH_k_i_l(i[0], i[1], i[2], i[3]);
        EXPECT_EQ(markup, testCase.markup);
    }
}

TEST(AttributedStringFromTaggedText, BareTextRemovesTheFirstPairOfEachTag)
{
    // One pair per kind of tag is removed, so the second <i> pair stays while <b> and <red> both
    // go in the same call. Bar tags are left alone, and so is a pair in the wrong order.
    const struct {
        QString tagged;
        QString bare;
    } cases[] = {
        {QStringLiteral("<i>a</i> and <i>b</i>"), QStringLiteral("a and <i>b</i>")},
        {QStringLiteral("Fe<sub>2</sub>O<sub>3</sub>"), QStringLiteral("Fe2O<sub>3</sub>")},
        {QStringLiteral("<b>x</b><red>y</red>"), QStringLiteral("xy")},
        {QStringLiteral("</b>x<b>"), QStringLiteral("</b>x<b>")},
        {QStringLiteral("P<bar>1</bar>"), QStringLiteral("P<bar>1</bar>")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(Tagged::bareTextFromTaggedString(testCase.tagged), testCase.bare) << testCase.tagged.toStdString();
}

TEST(FontMetrics, SubscriptsFirstFontAndDescender)
{
    // The two strings show the same number of characters in the same base font, so differences in
    // the measurements come from the lowered 2.
    const TQAttributedString water = converted(QStringLiteral("H<sub>2</sub>O"));
    const TQAttributedString plain = converted(QStringLiteral("HHO"));
    EXPECT_TRUE(FontMetrics::hasSubscript(water));
    EXPECT_FALSE(FontMetrics::hasSubscript(plain));
    EXPECT_FALSE(FontMetrics::hasSuperscript(water));
    EXPECT_TRUE(FontMetrics::hasSuperscript(converted(QStringLiteral("x<super>2</super>"))));

    EXPECT_EQ(FontMetrics::firstFont(water), baseFont());
    // Text without a font attribute has no first font, and its descender is 0 instead of that of
    // some default font.
    EXPECT_FALSE(FontMetrics::firstFont(TQAttributedString(QStringLiteral("x"))));
    EXPECT_EQ(FontMetrics::descender(TQAttributedString(QStringLiteral("x"))), 0.0);

    const double plainDescender = FontMetrics::descender(plain);
    // Descenders are negative, measured down from the baseline, while the subscript offset is a
    // positive distance. Subtracting it therefore moves the lower edge further down: -3 with an
    // offset of 2 would give -5.
    EXPECT_LT(plainDescender, 0.0);
    EXPECT_GT(FontMetrics::subscriptOffset(water), 0.0);
    EXPECT_EQ(FontMetrics::subscriptOffset(plain), 0.0);
    EXPECT_DOUBLE_EQ(FontMetrics::descender(water), plainDescender - FontMetrics::subscriptOffset(water));
    // Measuring leaves the first font as the base font.
    EXPECT_EQ(Tagged::baseFont(), baseFont());
}
