/*
 * Checks the formatters that turn cell values into plain or attributed text and read typed text
 * back into values: site occupancies, space groups, Miller indices, coordinates and chemical
 * formulae. In the showing direction an empty optional means that the formatter cannot show the
 * value, which differs from an empty text. In the reading direction the result arrives through a
 * value pointer and the message through an optional error pointer, with the return value telling
 * success. The last tests cover the lookup of shared formatters by name and the validator that
 * puts a formatter behind an input field.
 */
#include "structure/TQBindingCatalogue.h"
#include "foundation/TQFormatter.h"
#include "foundation/TQFormatterValidator.h"
#include "structure/TQFormulaFormatter.h"
#include "foundation/TQMillerIndicesFormatter.h"
#include "foundation/TQParagraphStyle.h"
#include "foundation/TQSiteCoordinateFormatter.h"
#include "model/TQSiteOccupancyFormatter.h"
#include "foundation/TQSpacegroupFormatter.h"
#include "structure/TQSubscriptedFormulaFormatter.h"
#include "model/TQSiteOccupant.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>

#include <utility>
#include <vector>

namespace {

using Occupancies = std::vector<std::pair<QString, float>>;

// Flattens the list held by the variant into pairs that can be compared with ==. Occupancies are
// narrowed to float so that they equal the float literals in the tables. A variant of another type
// or a null list gives an empty result, so a test expecting no occupants could not tell these
// cases apart.
Occupancies occupanciesOf(const QVariant &value)
{
    Occupancies result;
    const TQOccupantListRef list = value.value<TQOccupantListRef>();
    if (!list)
        return result;
    for (const auto &occupant : *list)
        result.emplace_back(occupant->symbol(), float(occupant->occupancy()));
    return result;
}

// Builds the input for the showing tests as a shared list inside a variant, the form that
// occupanciesOf reads back. An empty argument gives a list without occupants, not a null list.
QVariant occupantArray(const Occupancies &occupancies)
{
    auto list = std::make_shared<TQOccupantList>();
    for (const auto &[symbol, occupancy] : occupancies)
        list->push_back(TQSiteOccupant::createWithSymbol_occupancy(symbol, occupancy));
    return QVariant::fromValue(list);
}

// Stands in for the default attributes a table cell passes to a formatter. The point size is a
// parameter because some formatters derive their sizes from it and others keep their own.
QTextCharFormat cellAttributes(double pointSize)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(pointSize);
    QTextCharFormat attributes;
    attributes.setProperty(TQAttributedString::FontAttribute, font);
    attributes.setProperty(TQAttributedString::ForegroundColorAttribute, QColor(Qt::darkBlue));
    return attributes;
}

// A character without the attribute yields a default-constructed style, not an error, so the tests
// must compare particular fields.
TQParagraphStyle paragraphStyleAt(const TQAttributedString &text, int index)
{
    return text.attribute(TQAttributedString::ParagraphStyleAttribute, index).value<TQParagraphStyle>();
}

// ---- Site occupancy: reading --------------------------------------------------

struct OccupancyCase {
    const char *text;
    Occupancies expected;
};

class OccupancyReading : public ::testing::TestWithParam<OccupancyCase> {};

TEST_P(OccupancyReading, GivesOccupantsByDecreasingOccupancy)
{
    const OccupancyCase &example = GetParam();
    QVariant value;
    QString error;
    ASSERT_TRUE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(
        &value, QString::fromUtf8(example.text), &error))
        << error.toStdString();
    EXPECT_EQ(occupanciesOf(value), example.expected);
}

// Symbols without amounts share the site equally, rounded to six decimals: three of them get
// 0.333333 each. Blanks between occupants are optional, a number before the first symbol is
// ignored and letter case is put right, with "oH" becoming "OH". A single amount above 1 is
// lowered to 1, and the comma in "Fe0,5" is no decimal sign, so the amount reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OccupancyReading,
    ::testing::Values(OccupancyCase{"Fe", {{"Fe", 1.0f}}}, OccupancyCase{"Fe Ni", {{"Fe", 0.5f}, {"Ni", 0.5f}}},
                      OccupancyCase{"Fe Ni Co", {{"Fe", 0.333333f}, {"Ni", 0.333333f}, {"Co", 0.333333f}}},
                      OccupancyCase{"Fe0.7 Ni0.3", {{"Fe", 0.7f}, {"Ni", 0.3f}}},
                      OccupancyCase{"Ni0.3 Fe0.7", {{"Fe", 0.7f}, {"Ni", 0.3f}}},
                      OccupancyCase{"Ni0.1Fe0.2Co0.6", {{"Co", 0.6f}, {"Fe", 0.2f}, {"Ni", 0.1f}}},
                      OccupancyCase{"Fe1.5", {{"Fe", 1.0f}}}, OccupancyCase{"Fe0,5", {{"Fe", 0.0f}}},
                      OccupancyCase{"1Fe", {{"Fe", 1.0f}}},
                      OccupancyCase{"fe0.5 NI0.5", {{"Fe", 0.5f}, {"Ni", 0.5f}}},
                      OccupancyCase{"OH0.5 oH0.25 FE0.25", {{"OH", 0.5f}, {"OH", 0.25f}, {"Fe", 0.25f}}},
                      OccupancyCase{"  Fe0.5\tNi0.25  ", {{"Fe", 0.5f}, {"Ni", 0.25f}}}));

struct RefusedCase {
    const char *text;
    const char *message;
};

class OccupancyRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OccupancyRefusal, FailsWithTheMessage)
{
    // The value starts as something no reading could produce, so that any write to it would be
    // noticed.
    QVariant value(42);
    QString error;
    EXPECT_FALSE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(
        &value, QString::fromUtf8(GetParam().text), &error));
    EXPECT_EQ(error, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(value, QVariant(42)) << "a refused text leaves the value alone";
}

// Amounts must be given for all the symbols or for none, hence the refusal of "Fe0.5 Ni". The
// total is checked after reading: 0.8 + 0.3 = 1.1 fails, although a lone "Fe1.5" is accepted. A
// wrong first character has its own message, which quotes the symbol without its amount.
INSTANTIATE_TEST_SUITE_P(
    Table, OccupancyRefusal,
    ::testing::Values(RefusedCase{"", "'' is not a site occupancy string"},
                      RefusedCase{"   ", "'   ' is not a site occupancy string"},
                      RefusedCase{"Fe0.5 Ni", "'Fe0.5 Ni' is not a site occupancy string"},
                      RefusedCase{"0.5", "'0.5' is not a site occupancy string"},
                      RefusedCase{"Fe0.8 Ni0.3", "Total occupancy for this site must not exceed 1"},
                      RefusedCase{"+0.5", "Invalid element symbol '+' - must begin with a letter A-Z"},
                      RefusedCase{"Fe0.5 _Ni0.5", "Invalid element symbol '_Ni' - must begin with a letter A-Z"}));

TEST(TQSiteOccupancyFormatter, NilTextFailsAndTheErrorArgumentIsOptional)
{
    QString error;
    // Nil text is reported like an empty one. The value pointer is null as well, so the refusal
    // must come without a write through it.
    EXPECT_FALSE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(nullptr, std::nullopt, &error));
    EXPECT_EQ(error, QStringLiteral("'' is not a site occupancy string"));
    EXPECT_FALSE(
        TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(nullptr, QStringLiteral("Fe2 Ni"), nullptr));
}

TEST(TQSiteOccupancyFormatter, TextLongerThanTheWorkBufferIsRefusedWhole)
{
    // Text one byte over the limit must not be read as a cut-down site.
    const auto occupancyText = [](int count) {
        QStringList parts(count, QStringLiteral("Fe0.01"));
        return parts.join(QLatin1Char(' '));
    };
    // 36 parts of 6 characters and 35 blanks make 251 bytes, and 4 more blanks fill up to 255. The
    // amounts add up to 0.36, so length is the one thing that could get this text refused.
    const QString longest = occupancyText(36) + QString(255 - occupancyText(36).size(), QLatin1Char(' '));
    ASSERT_EQ(longest.toUtf8().size(), 255);
    QVariant value;
    EXPECT_TRUE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(&value, longest, nullptr));
    EXPECT_EQ(occupanciesOf(value).size(), 36u);

    // If the 256th byte were simply cut off, the rest would be the valid text from above and would
    // be accepted. The refusal shows that the length is checked before anything is read.
    const QString tooLong = longest + QStringLiteral("N");
    QString error;
    EXPECT_FALSE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(&value, tooLong, &error));
    EXPECT_EQ(error, QStringLiteral("'%1' is not a site occupancy string").arg(tooLong));

    // Multi-byte characters count by their UTF-8 bytes (and separate runs).
    const QString wide = QStringLiteral("Fe") + QString(126, QChar(0x00E9));
    // "Fe" and 126 characters of two bytes take 254 bytes, which fits; one more makes 256. Counted
    // as characters, both texts would be far below the limit.
    EXPECT_TRUE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(&value, wide, nullptr));
    EXPECT_FALSE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(&value, wide + QChar(0x00E9),
                                                                                       nullptr));
}

TEST(TQSiteOccupancyFormatter, ComparatorIsAStrictWeakOrderingByDecreasingOccupancy)
{
    const auto fe = TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.7);
    const auto ni = TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Ni"), 0.3);
    const auto co = TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Co"), 0.3);
    // -1 puts the first argument ahead, so the larger occupancy comes first. Swapping the
    // arguments must flip the sign, and an occupant must compare equal to itself, or sorting with
    // this function would not be reliable.
    EXPECT_EQ(compareOccupantsByOccupancy(*fe, *ni), -1);
    EXPECT_EQ(compareOccupantsByOccupancy(*ni, *fe), 1);
    EXPECT_EQ(compareOccupantsByOccupancy(*ni, *co), 0);
    EXPECT_EQ(compareOccupantsByOccupancy(*fe, *fe), 0);
    // Equal in single precision counts as equal.
    const auto nearly = TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Mn"), 0.3 + 1e-12);
    // Near 0.3 neighbouring floats are about 3e-8 apart, so a difference of 1e-12 vanishes when
    // both are narrowed.
    EXPECT_EQ(compareOccupantsByOccupancy(*ni, *nearly), 0);
}

TEST(TQSiteOccupancyFormatter, EqualOccupanciesKeepTheirTypedOrder)
{
    QVariant value;
    ASSERT_TRUE(TQSiteOccupancyFormatter().getObjectValue_forString_errorDescription(
        &value, QStringLiteral("Mn0.2 Fe0.3 Co0.2 Ni0.3"), nullptr));
    // The sort must be stable: Mn stays ahead of Co because it was typed first, although both have
    // 0.2. The amounts add up to exactly 1, which is still allowed.
    const Occupancies expected{{"Fe", 0.3f}, {"Ni", 0.3f}, {"Mn", 0.2f}, {"Co", 0.2f}};
    EXPECT_EQ(occupanciesOf(value), expected);
}

TEST(TQSiteOccupancyFormatter, WhiteSpaceComponentsSplitAtBlanksControlsAndNonAscii)
{
    EXPECT_EQ(TQSiteOccupancyFormatter::componentsSeparatedByWhiteSpaceForString(QStringLiteral(" Fe\tNi\n Co ")),
              QStringList({"Fe", "Ni", "Co"}));
    EXPECT_EQ(TQSiteOccupancyFormatter::componentsSeparatedByWhiteSpaceForString(QString::fromUtf8("Fe\u00e9Ni")),
              QStringList({"Fe", "Ni"}));
    EXPECT_TRUE(TQSiteOccupancyFormatter::componentsSeparatedByWhiteSpaceForString(QStringLiteral("  ")).isEmpty());
}

// ---- Site occupancy: showing ----------------------------------------------------

TEST(TQSiteOccupancyFormatter, DisplayText)
{
    const TQSiteOccupancyFormatter formatter;
    // Plain text puts two blanks between occupants and keeps at least one decimal, as in "Cu 1.0".
    // An empty list is a valid value and gives an empty string, while a null list or a value of
    // another type gives no string at all.
    EXPECT_EQ(formatter.stringForObjectValue(occupantArray({{"Fe", 0.5f}, {"Ni", 0.25f}})),
              QStringLiteral("Fe 0.5  Ni 0.25"));
    EXPECT_EQ(formatter.stringForObjectValue(occupantArray({{"Cu", 1.0f}})), QStringLiteral("Cu 1.0"));
    EXPECT_EQ(formatter.stringForObjectValue(occupantArray({})), QString());
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("Fe")), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(TQOccupantListRef())), std::nullopt);

    // A list of variants: items that are no occupant are skipped, unless the
    // first one is not.
    const auto fe = TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.5);
    const QVariantList mixed{QVariant::fromValue(fe), QStringLiteral("junk"), QVariant::fromValue(fe)};
    EXPECT_EQ(formatter.stringForObjectValue(mixed), QStringLiteral("Fe 0.5  Fe 0.5"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariantList{3, QVariant::fromValue(fe)}), QStringLiteral("???"));
}

TEST(TQSiteOccupancyFormatter, AttributedTextLowersTheOccupanciesAndTruncatesAtTheTail)
{
    const TQSiteOccupancyFormatter formatter;
    const std::optional<TQAttributedString> text = formatter.attributedStringForObjectValue_withDefaultAttributes(
        occupantArray({{"Fe", 0.5f}, {"Ni", 0.25f}}), cellAttributes(13));
    ASSERT_TRUE(text.has_value());
    // Attributed text has one blank between occupants where the plain text has two. The indices
    // below count in this string: 2, 4, 8 and 11 are digits of the amounts and 6 is the "N" of Ni.
    EXPECT_EQ(text->string(), QStringLiteral("Fe0.5 Ni0.25"));
    EXPECT_EQ(text->attribute(TQAttributedString::SuperscriptAttribute, 0).toInt(), 0);
    for (const int digit : {2, 4, 8, 11}) {
        EXPECT_EQ(text->attribute(TQAttributedString::SuperscriptAttribute, digit).toInt(), -1) << digit;
        // Amounts are set smaller as well as lower: a 13 point cell gives 9 point digits, while
        // the symbols keep the cell's 13.
        EXPECT_EQ(text->attribute(TQAttributedString::FontAttribute, digit).value<QFont>().pointSizeF(), 9.0);
    }
    EXPECT_EQ(text->attribute(TQAttributedString::FontAttribute, 6).value<QFont>().pointSizeF(), 13.0);
    EXPECT_EQ(text->attribute(TQAttributedString::ForegroundColorAttribute, 9).value<QColor>(), QColor(Qt::darkBlue));
    for (int i = 0; i < text->length(); ++i)
        EXPECT_EQ(paragraphStyleAt(*text, i).lineBreakMode, TQParagraphStyle::LineBreakByTruncatingTail);

    EXPECT_EQ(formatter.attributedStringForObjectValue_withDefaultAttributes(occupantArray({}), {}), std::nullopt);
    EXPECT_EQ(formatter.attributedStringForObjectValue_withDefaultAttributes(QVariantList{1}, {}), TQAttributedString());
}

// ---- Space groups -------------------------------------------------------------

TEST(TQSpacegroupFormatter, SymbolMarkup)
{
    // Letters become italic, a minus turns into a bar over the digit after it, and the second
    // digit of a pair is lowered as a screw axis: "21" gives 2 with subscript 1. Blanks and
    // slashes pass through, and separate digits as in "2 2" stay on the line.
    const std::vector<std::pair<const char *, const char *>> table{
        {"P 21/c", "<i>P</i> 2<sub>1</sub>/<i>c</i>"},
        {"P -3 m 1", "<i>P</i> <bar>3</bar> <i>m</i> 1"},
        {"F m -3 m", "<i>F</i> <i>m</i> <bar>3</bar> <i>m</i>"},
        {"P 42/m n m", "<i>P</i> 4<sub>2</sub>/<i>m</i> <i>n</i> <i>m</i>"},
        {"P 61 2 2", "<i>P</i> 6<sub>1</sub> 2 2"},
        {"I 41/a -3 2/d", "<i>I</i> 4<sub>1</sub>/<i>a</i> <bar>3</bar> 2/<i>d</i>"},
        {"P -1", "<i>P</i> <bar>1</bar>"},
        {"", ""},
    };
    for (const auto &[symbol, markup] : table)
        EXPECT_EQ(TQSpacegroupFormatter::taggedStringForSpacegroup(QString::fromUtf8(symbol)), QString::fromUtf8(markup))
            << symbol;
    // Digits alone pass through without markup, although the second digit of "21" is lowered in a
    // full symbol. Nil gives an empty string, not an error.
    EXPECT_EQ(TQSpacegroupFormatter::taggedStringForSpacegroup(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(TQSpacegroupFormatter::taggedStringForSpacegroup(std::nullopt), QString());
    EXPECT_EQ(TQSpacegroupFormatter::taggedStringForSymmetryOperator(std::nullopt), QString());
}

TEST(TQSpacegroupFormatter, MarkupIsCutAtTheBufferWithoutSplittingACharacter)
{
    // Each letter becomes 8 bytes of markup.
    const QString letters(100, QLatin1Char('m'));
    // 100 letters would need 800 bytes. The limit of 255 holds 31 letters of 8 bytes and 7 bytes
    // of the next, so the cut goes by bytes and not by whole tags.
    const QString markup = TQSpacegroupFormatter::taggedStringForSymmetryOperator(letters);
    EXPECT_EQ(markup.toUtf8().size(), 255);
    EXPECT_TRUE(markup.startsWith(QStringLiteral("<i>m</i><i>m</i>")));

    // A two-byte character straddling the limit is dropped whole.
    const QString accented = QString(254, QLatin1Char('/')) + QString(QChar(0x00E9));
    const QString cut = TQSpacegroupFormatter::taggedStringForSymmetryOperator(accented);
    EXPECT_EQ(cut, QString(254, QLatin1Char('/')));
}

TEST(TQSpacegroupFormatter, SchoenfliesMarkup)
{
    // What follows the first letter is lowered, with letters italic there too, and a number in
    // brackets is raised. The subscript is left out when nothing stands between letter and
    // bracket, and text after the closing bracket is dropped. A lone ")" still writes its closing
    // tag, since each bracket is turned into a tag by itself.
    const std::vector<std::pair<const char *, const char *>> table{
        {"C2v(9)", "<i>C</i><sub>2<i>v</i></sub><super>9</super>"},
        {"D4h(14)", "<i>D</i><sub>4<i>h</i></sub><super>14</super>"},
        {"Oh", "<i>O</i><sub><i>h</i></sub>"},
        {"T(2)x", "<i>T</i><super>2</super>"},
        {")", "</super>"},
        {"(5)", "<super>5</super>"},
    };
    for (const auto &[symbol, markup] : table)
        EXPECT_EQ(TQSpacegroupFormatter::taggedStringForSchoenfliesSymbol(QString::fromUtf8(symbol)),
                  QString::fromUtf8(markup))
            << symbol;
}

TEST(TQSpacegroupFormatter, TextAndAttributedText)
{
    const TQSpacegroupFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("P 21/c")), QStringLiteral("P 21/c"));
    EXPECT_EQ(formatter.stringForObjectValue(14), std::nullopt);
    QVariant value;
    // Reading does no check against known space groups: the text is passed on as typed.
    EXPECT_TRUE(formatter.getObjectValue_forString_errorDescription(&value, QStringLiteral("anything"), nullptr));
    EXPECT_EQ(value, QVariant(QStringLiteral("anything")));

    const std::optional<TQAttributedString> text =
        formatter.attributedStringForObjectValue_withDefaultAttributes(QStringLiteral("P 21/c"), cellAttributes(13));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("P 21/c"));
    // Index 0 is the "P" and index 3 the "1" of "21", the screw part that must be lowered.
    EXPECT_TRUE(text->attribute(TQAttributedString::FontAttribute, 0).value<QFont>().italic());
    EXPECT_LT(text->attribute(TQAttributedString::SuperscriptAttribute, 3).toInt(), 0);
    EXPECT_EQ(text->attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>(), QColor(Qt::darkBlue));
    const TQParagraphStyle style = paragraphStyleAt(*text, 0);
    // Equal minimum and maximum fix the line height, 18 for a 13 point cell, so a lowered digit
    // cannot make the row taller.
    EXPECT_DOUBLE_EQ(style.minimumLineHeight, 18.0);
    EXPECT_DOUBLE_EQ(style.maximumLineHeight, 18.0);
    EXPECT_EQ(formatter.attributedStringForObjectValue_withDefaultAttributes(3, {}), std::nullopt);
}

// ---- Miller indices and coordinates ----------------------------------------------

TEST(TQMillerIndicesFormatter, PlainTextDropsBracketsAndWritesBarsAsMinus)
{
    const TQMillerIndicesFormatter formatter;
    // A barred digit gets its minus directly in front, and only blanks already in the text are
    // kept. Without them the indices run together, so "[<bar>1</bar>2<bar>3</bar>]" becomes
    // "-12-3".
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("(1 <bar>1</bar> 0)")), QStringLiteral("1 -1 0"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("[<bar>1</bar>2<bar>3</bar>]")), QStringLiteral("-12-3"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), std::nullopt);

    const std::optional<TQAttributedString> text =
        formatter.attributedStringForObjectValue_withDefaultAttributes(QStringLiteral("(1 <bar>1</bar> 0)"), {});
    ASSERT_TRUE(text.has_value());
    // Unlike the plain text, the attributed one keeps the brackets and marks a bar with
    // overbarMark before the digit. With no default attributes the font size falls back to 12.
    EXPECT_EQ(text->string(), QStringLiteral("(1 ") + TQAttributedString::overbarMark + QStringLiteral("1 0)"));
    EXPECT_EQ(text->attribute(TQAttributedString::FontAttribute, 0).value<QFont>().pointSizeF(), 12.0);
}

TEST(TQSiteCoordinateFormatter, ShowsTrimmedDecimalsAndReadsFractions)
{
    const TQSiteCoordinateFormatter formatter;
    // Up to six decimals are shown, with trailing zeros removed but at least one decimal kept, so
    // an integer 1 shows as "1.0". A string is not accepted as a number, even when it would parse
    // as one.
    EXPECT_EQ(formatter.stringForObjectValue(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(formatter.stringForObjectValue(1), QStringLiteral("1.0"));
    EXPECT_EQ(formatter.stringForObjectValue(1.0 / 3.0), QStringLiteral("0.333333"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("0.25")), std::nullopt);

    // Unreadable and empty texts succeed with 0, so a true result does not prove that a number was
    // typed. Of the inputs tried here, nil text alone fails.
    const std::vector<std::pair<const char *, double>> readings{
        {"2/3", 2.0 / 3.0}, {"0.3333", 0.3333}, {"-1/4", -0.25}, {"junk", 0.0}, {"", 0.0}};
    for (const auto &[text, expected] : readings) {
        QVariant value;
        EXPECT_TRUE(formatter.getObjectValue_forString_errorDescription(&value, QString::fromUtf8(text), nullptr));
        EXPECT_DOUBLE_EQ(value.toDouble(), expected) << text;
    }
    QString error;
    EXPECT_FALSE(formatter.getObjectValue_forString_errorDescription(nullptr, std::nullopt, &error));
    EXPECT_EQ(error, QStringLiteral("Invalid coordinate!"));
}

// ---- Chemical formulae ------------------------------------------------------------

TEST(TQFormulaFormatters, PlainTextHasSubscriptDigitsAndNoBlanks)
{
    // The subscripts are Unicode digits in the string itself, so no attributes are needed to show
    // them. The decimal point stays an ordinary one, and the blanks that separate elements in the
    // stored formula are removed.
    const std::vector<std::pair<QVariant, std::optional<QString>>> table{
        {QStringLiteral("Mg2 Si O4 "), QString::fromUtf8("Mg\u2082SiO\u2084")},
        {QStringLiteral("Na Cl "), QStringLiteral("NaCl")},
        {QStringLiteral("Ca0.5 Sr1.25 "), QString::fromUtf8("Ca\u2080.\u2085Sr\u2081.\u2082\u2085")},
        {QStringLiteral("C12 H22 O11 "), QString::fromUtf8("C\u2081\u2082H\u2082\u2082O\u2081\u2081")},
        {QString(), std::nullopt},
        {QVariant(42), std::nullopt},
        {QVariant(), std::nullopt},
    };
    const TQFormulaFormatter formula;
    const TQSubscriptedFormulaFormatter subscripted;
    for (const auto &[value, expected] : table) {
        EXPECT_EQ(formula.stringForObjectValue(value), expected) << value.toString().toStdString();
        EXPECT_EQ(subscripted.stringForObjectValue(value), expected) << value.toString().toStdString();
    }
    // Formulae are shown, never read back.
    QVariant value;
    EXPECT_FALSE(formula.getObjectValue_forString_errorDescription(&value, QStringLiteral("Fe2 O3 "), nullptr));
    // This formatter's plain text already contains subscript characters, and it offers no
    // attributed form.
    EXPECT_EQ(subscripted.attributedStringForObjectValue_withDefaultAttributes(QStringLiteral("Fe2 O3 "), {}),
              std::nullopt);
}

TEST(TQFormulaFormatters, AttributedTextSetsTheAmountsAsSubscriptsInTheCellColour)
{
    const TQFormulaFormatter formatter;
    const std::optional<TQAttributedString> text = formatter.attributedStringForObjectValue_withDefaultAttributes(
        QStringLiteral("Fe2 O3 "), cellAttributes(13));
    ASSERT_TRUE(text.has_value());
    // The digits here are ordinary ones, lowered by an attribute; replacing them with Unicode
    // subscripts would lower them twice. Indices 2 and 4 are the amounts.
    EXPECT_EQ(text->string(), QStringLiteral("Fe2O3"));
    for (const int index : {0, 1, 3}) {
        EXPECT_EQ(text->attribute(TQAttributedString::SuperscriptAttribute, index).toInt(), 0) << index;
        // The formula's own font size, not the cell's.
        EXPECT_EQ(text->attribute(TQAttributedString::FontAttribute, index).value<QFont>().pointSizeF(), 11.0);
    }
    for (const int index : {2, 4})
        EXPECT_LT(text->attribute(TQAttributedString::SuperscriptAttribute, index).toInt(), 0) << index;
    for (int i = 0; i < text->length(); ++i)
        EXPECT_EQ(text->attribute(TQAttributedString::ForegroundColorAttribute, i).value<QColor>(),
                  QColor(Qt::darkBlue));

    // Without a cell colour the text takes the standard one.
    const std::optional<TQAttributedString> plain =
        formatter.attributedStringForObjectValue_withDefaultAttributes(QStringLiteral("H2 O "), {});
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->string(), QStringLiteral("H2O"));
    EXPECT_TRUE(plain->attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>().isValid());

    // A null string, a string of blanks and values that are no string give no text, even when the
    // cell supplies attributes.
    for (const QVariant &nothing : {QVariant(QString()), QVariant(QStringLiteral("   ")), QVariant(7), QVariant()})
        EXPECT_EQ(formatter.attributedStringForObjectValue_withDefaultAttributes(nothing, cellAttributes(13)),
                  std::nullopt)
            << nothing.toString().toStdString();
}

// ---- Lookup by name and validation -------------------------------------------------

TEST(TQFormatter, InterfaceNamesGiveOneSharedFormatterEach)
{
    for (const QString &name : TQBindingCatalogue::formatterNames()) {
        const std::shared_ptr<TQFormatter> formatter = TQBindingCatalogue::formatterForName(name);
        ASSERT_NE(formatter, nullptr) << name.toStdString();
        // Both lookups must return the same object, not an equal one. Fields using one name
        // therefore share its formatter, and any state kept in it would be shared as well.
        EXPECT_EQ(formatter, TQBindingCatalogue::formatterForName(name));
    }
    EXPECT_NE(std::dynamic_pointer_cast<TQSiteOccupancyFormatter>(
                  TQBindingCatalogue::formatterForName(QStringLiteral("TQSiteOccupancyFormatter"))),
              nullptr);
    for (const char *name : {"TQSiteOccupancyFormatter", "TQSpacegroupFormatter", "TQMillerIndicesFormatter",
                             "TQSiteCoordinateFormatter", "TQFormulaFormatter", "TQSubscriptedFormulaFormatter"})
        EXPECT_TRUE(TQBindingCatalogue::formatterNames().contains(QString::fromLatin1(name))) << name;
    EXPECT_NE(std::dynamic_pointer_cast<TQSubscriptedFormulaFormatter>(
                  TQBindingCatalogue::formatterForName(QStringLiteral("TQSubscriptedFormulaFormatter"))),
              nullptr);
    // An unknown name gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(TQBindingCatalogue::formatterForName(QStringLiteral("TQNoSuchFormatter")), nullptr);
}

TEST(TQFormatterValidator, AcceptsWhatTheFormatterReadsAndKeepsItsMessage)
{
    TQFormatterValidator validator(std::make_shared<TQSiteOccupancyFormatter>());
    int position = 0;
    QString text = QStringLiteral("Fe0.7 Ni0.3");
    EXPECT_EQ(validator.validate(text, position), QValidator::Acceptable);
    EXPECT_TRUE(validator.lastErrorDescription().isEmpty());
    text = QStringLiteral("Fe0.8 Ni0.3");
    // The amounts add up to 1.1, but the result is Intermediate and not Invalid: Qt input fields
    // refuse keystrokes that lead to Invalid, which would stop the user on the way to a correct
    // text. The formatter's message stays available to explain the refusal.
    EXPECT_EQ(validator.validate(text, position), QValidator::Intermediate);
    EXPECT_EQ(validator.lastErrorDescription(), QStringLiteral("Total occupancy for this site must not exceed 1"));
}

} // namespace
