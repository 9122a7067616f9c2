/*
 * Covers screen measurements and font lookup. The resolution formula is tested as a pure function
 * with given numbers, and the live display only for plausible ranges, since its size varies
 * between machines. The font tests depend on fontconfig and on the installed fonts: they compare
 * the name a QFont was asked for with the face QFontInfo reports, and check what replaces a
 * missing family and whether a font has a given glyph.
 */
#include "foundation/TQFonts.h"
#include "foundation/TQScreen.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <cmath>
#include <limits>

TEST(TQScreen, DisplayDPIFallsBackWhenThePhysicalWidthIsUnknown)
{
    // Resolution is pixels over millimetres times 25.4, so 1280 over 338.666666 gives about 96. A
    // width of zero, below zero or NaN uses the logical value, and if that is zero too the result
    // is 72. The factor is written as a widened float because that differs from the double 25.4 by
    // more than the comparison allows.
    const struct {
        double pixels;
        double millimetres;
        double logicalDPI;
        double dpi;
    } cases[] = {
        {1280, 338.666666, 96, 1280 / 338.666666 * double(25.4f)},
        {2560, 600, 96, 2560 / 600.0 * double(25.4f)},
        {1280, 0, 96, 96},
        {1280, -1, 120, 120},
        {1280, std::numeric_limits<double>::quiet_NaN(), 96, 96},
        {1280, 0, 0, 72},
    };
    for (const auto &testCase : cases) {
        EXPECT_DOUBLE_EQ(TQScreen::displayDPIForWidth_physicalWidth_logicalDPI(
                             testCase.pixels, testCase.millimetres, testCase.logicalDPI),
                         testCase.dpi)
            << testCase.pixels << " px over " << testCase.millimetres << " mm";
    }
    const double dpi = TQScreen::displayDPI();
    EXPECT_TRUE(std::isfinite(dpi));
    EXPECT_GT(dpi, 0.0);
    EXPECT_GT(TQScreen::screenSize().width(), 0.0);
    EXPECT_GE(TQScreen::backingScaleFactor(), 1.0);
}

TEST(TQFonts, NamedFamiliesAndTheSystemFallback)
{
    // Helvetica reaches its metric twin through fontconfig and keeps its name.
    const QFont helvetica = TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), 13, std::nullopt);
    // family() repeats the requested name, while QFontInfo further down reports the face actually
    // found.
    EXPECT_EQ(helvetica.family(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(helvetica.pointSizeF(), 13.0);
    EXPECT_TRUE(TQFonts::fontFamilyExists(QStringLiteral("Helvetica")));
    EXPECT_TRUE(QFontInfo(helvetica).family().startsWith(QStringLiteral("Nimbus Sans")));

    const QFont missing =
        TQFonts::fontWithName_size_default(QStringLiteral("No Such Family 42"), 11, std::nullopt);
    EXPECT_FALSE(TQFonts::fontFamilyExists(QStringLiteral("No Such Family 42")));
    EXPECT_EQ(missing.family(), TQFonts::systemFontOfSize(11).family());
    // The system font lends its family, but the requested size still applies.
    EXPECT_DOUBLE_EQ(missing.pointSizeF(), 11.0);

    QFont fallback(QStringLiteral("DejaVu Sans"));
    fallback.setBold(true);
    // A given default replaces the system font and keeps its bold flag. Its own size is overridden
    // by the requested 9.
    const QFont defaulted = TQFonts::fontWithName_size_default(QStringLiteral("No Such Family 42"), 9, fallback);
    EXPECT_EQ(defaulted.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(defaulted.bold());
    EXPECT_DOUBLE_EQ(defaulted.pointSizeF(), 9.0);
}

TEST(TQFonts, AliasesOntoTheGeneralFallbackFaceStillExist)
{
    // fontconfig draws these with the face a name it does not know gets.
    const QString unknown = QStringLiteral("No Such Family 42");
    for (const char *name : {"Bitstream Vera Sans", "sans-serif"}) {
        const QString family = QString::fromLatin1(name);
        // This establishes the premise: the alias and an unknown name resolve to the same face.
        // Comparing resolved faces therefore cannot decide whether a family exists, yet the alias
        // must count as existing.
        EXPECT_EQ(QFontInfo(QFont(family)).family(), QFontInfo(QFont(unknown)).family()) << name;
        EXPECT_TRUE(TQFonts::fontFamilyExists(family)) << name;
        EXPECT_EQ(TQFonts::fontWithName_size_default(family, 10, std::nullopt).family(), family) << name;
    }
    EXPECT_FALSE(TQFonts::fontFamilyExists(unknown));
    EXPECT_FALSE(TQFonts::fontFamilyExists(QStringLiteral(" ")));
}

TEST(TQFonts, OverbarFontAndGlyphCoverage)
{
    const QFont overbar = TQFonts::fontForOverbarWithSize_bold_italic(10, true, true);
    EXPECT_EQ(overbar.family(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(overbar.pointSizeF(), 10.0);
    EXPECT_TRUE(overbar.bold());
    EXPECT_TRUE(overbar.italic());
    EXPECT_FALSE(TQFonts::fontForOverbarWithSize_bold_italic(10, false, false).bold());

    EXPECT_TRUE(TQFonts::isCharacter_supportedByFont(QLatin1Char('A'), overbar));
    EXPECT_TRUE(TQFonts::isCharacter_supportedByFont(QChar(0x00C5), overbar));
    // The font has A and U+00C5 but not the fullwidth macron U+FFE3, so the answer must come from
    // the font itself and not from a substitute face.
    EXPECT_FALSE(TQFonts::isCharacter_supportedByFont(QChar(0xFFE3), overbar));
}
