/*
 * Checks a two-colour gradient: its defaults, swapping and averaging of its ends, conversion from
 * Qt colours, copying and archiving. Much of it concerns red-blue stereo, where
 * optimizeForRedBlueStereo replaces the colours in place and restoreFromRedBlueStereo brings the
 * originals back. Those two calls work as a pair on colours saved inside the gradient, and neither
 * a copy nor an archive carries the saved colours along.
 */
#include "display/TQGradient.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

TEST(TQGradient, NewGradientRunsBlackToWhite)
{
    const auto gradient = TQGradient::create();
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    EXPECT_THAT(gradient->stopColor(), ColorNear(colorRecMake(1, 1, 1, 1), 1e-12));
    EXPECT_EQ(gradient->scale(), 1.0);
    EXPECT_EQ(gradient->angle(), 0.0);
    EXPECT_EQ(gradient->style(), 5);
}

TEST(TQGradient, FlipColorsExchangesStartAndStop)
{
    const auto gradient = TQGradient::create();
    gradient->flipColors();
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(1, 1, 1, 1), 1e-12));
    EXPECT_THAT(gradient->stopColor(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    gradient->flipColors();
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
}

TEST(TQGradient, AverageColorIsOpaque)
{
    const QColor grey = TQGradient::create()->averageColor();
    // QColor keeps 16 bits for each channel, so 0.5 comes back as 32768 / 65535, about 0.500008.
    // Hence the loose 1e-4 here, while 0 and 1 are held exactly.
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.5, 1e-4);
    EXPECT_EQ(grey.alphaF(), 1.0f);

    // Both ends have alpha 0, yet the average is opaque and red and blue still come out at 0.5
    // each: alpha neither weights the mean nor carries into it.
    const auto transparent =
        TQGradient::createWithStartColor_stopColor_scale_angle_style({1, 0, 0, 0}, {0, 0, 1, 0}, 1, 0, 5);
    const QColor purple = transparent->averageColor();
    EXPECT_NEAR(purple.redF(), 0.5, 1e-4);
    EXPECT_EQ(purple.greenF(), 0.0f);
    EXPECT_NEAR(purple.blueF(), 0.5, 1e-4);
    EXPECT_EQ(purple.alphaF(), 1.0f);
}

TEST(TQGradient, ColourObjectsConvertToRecords)
{
    TQGradient gradient;
    // An invalid QColor is accepted and gives opaque black.
    gradient.initWithStartNSColor_stopNSColor_scale_angle_style(QColor(), QColor::fromRgbF(0, 1, 0, 0.5), 2.0, 45.0, 3);
    EXPECT_THAT(gradient.startColor(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    EXPECT_EQ(gradient.stopColor().green, 1.0);
    EXPECT_NEAR(gradient.stopColor().alpha, 0.5, 1e-4);
    EXPECT_EQ(gradient.scale(), 2.0);
    EXPECT_EQ(gradient.angle(), 45.0);
    EXPECT_EQ(gradient.style(), 3);
}

TEST(TQGradient, StereoRemapIsUndoneExactly)
{
    // A value such as 0.123456789 would not survive rounding to the 16-bit channels of a QColor
    // within 1e-12, so the colours have to be kept as doubles while the remap is in force.
    const auto gradient = TQGradient::createWithStartColor_stopColor_scale_angle_style(
        {1, 0, 0, 1}, {0.123456789, 0.3, 0.7, 0.5}, 1, 0, 5);
    gradient->optimizeForRedBlueStereo(false);
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(1, 0.5, 0, 1), 1e-12));
    EXPECT_EQ(gradient->stopColor().alpha, 0.5);

    // A copy made meanwhile takes the remapped colours and saves none.
    const auto copy = gradient->copy();
    EXPECT_THAT(copy->startColor(), ColorNear(colorRecMake(1, 0.5, 0, 1), 1e-12));
    EXPECT_THAT(copy->saveStartColor(), ColorNear(colorRecMake(0, 0, 0, 0), 1e-12));
    EXPECT_THAT(copy->saveStopColor(), ColorNear(colorRecMake(0, 0, 0, 0), 1e-12));

    gradient->restoreFromRedBlueStereo();
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(1, 0, 0, 1), 1e-12));
    EXPECT_THAT(gradient->stopColor(), ColorNear(colorRecMake(0.123456789, 0.3, 0.7, 0.5), 1e-12));

    // With true the colours turn grey: pure red becomes 0.3 in all three channels. A grey does not
    // tell which colour it came from, so the way back depends on the saved originals.
    gradient->optimizeForRedBlueStereo(true);
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(0.3, 0.3, 0.3, 1), 1e-12));
    gradient->restoreFromRedBlueStereo();
    EXPECT_THAT(gradient->startColor(), ColorNear(colorRecMake(1, 0, 0, 1), 1e-12));
}

TEST(TQGradient, KeyedArchiveRoundTripLeavesOutTheSavedColours)
{
    const auto gradient = TQGradient::createWithStartColor_stopColor_scale_angle_style(
        {0.1, 0.2, 0.3, 0.4}, {0.9, 0.8, 0.7, 0.6}, 1.5, -30.0, 7);
    // Remapping and restoring first makes sure the saved colours have been in use before the
    // gradient is archived, and that the archive holds the original colours.
    gradient->optimizeForRedBlueStereo(true);
    gradient->restoreFromRedBlueStereo();
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(gradient);
    const auto decoded =
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQGradient>(archive, {TQCodingClass::of<TQGradient>()});
    ASSERT_NE(decoded, nullptr);
    EXPECT_THAT(decoded->startColor(), ColorNear(colorRecMake(0.1, 0.2, 0.3, 0.4), 1e-12));
    EXPECT_THAT(decoded->stopColor(), ColorNear(colorRecMake(0.9, 0.8, 0.7, 0.6), 1e-12));
    EXPECT_EQ(decoded->scale(), 1.5);
    EXPECT_EQ(decoded->angle(), -30.0);
    EXPECT_EQ(decoded->style(), 7);
    EXPECT_THAT(decoded->saveStartColor(), ColorNear(colorRecMake(0, 0, 0, 0), 1e-12));
}

} // namespace
