/*
 * Looks up value transformers by name in the binding catalogue and runs them on QVariant values in
 * both directions. The first test drives a table of inputs and compares the type and value of each
 * result, or the message of the exception. The second compares the complete list of registered
 * names with the class and reversibility each should report. The last follows images through the
 * two image transformers, one of which also reads a crystal image that is set globally.
 */
#include "structure/TQBindingCatalogue.h"
#include "foundation/TQValueTransformer.h"

#include "foundation/TQStructureKindImages.h"
#include "foundation/TQBoundValue.h"
#include "foundation/TQColorButtonTransformer.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQResources.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <limits>

namespace {

enum class Direction { Forward, Reverse };

// One row of the table. A row with a message in raises leaves expected empty, because the loop
// never looks at it.
struct TransformerCase {
    const char *transformer;
    QVariant input;
    Direction direction;
    QVariant expected;          // checked with its type; invalid: nothing
    const char *raises = nullptr; // the exception's message instead of a result
};

QVariant nothing()
{
    return QVariant();
}

// Integer results are expected as 64-bit values; a bare literal in the table would make an int
// variant.
QVariant number(qlonglong value)
{
    return QVariant(value);
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The label for a failing row. The class name is included because an image, for one, has no text
// form and would otherwise show as blank.
std::string describe(const TransformerCase &testCase)
{
    return std::string(testCase.transformer) + (testCase.direction == Direction::Reverse ? " reverse of " : " of ")
        + testCase.input.toString().toStdString() + " (" + TQBoundValue::className(testCase.input).toStdString() + ")";
}

} // namespace

TEST(TQValueTransformer, TransformsBoundValuesBothWays)
{
    // A colour and an image serve as values that have no number in them, for the rows that must
    // raise.
    const QVariant color = QColor(Qt::red);
    const QVariant image = QImage(2, 2, QImage::Format_ARGB32);
    const Direction F = Direction::Forward;
    const Direction R = Direction::Reverse;
    // The comparison rows truncate to an integer first: 0.7 becomes 0 and is not above zero, 5.9
    // becomes 5, and text counts by its leading number, so " 3 apples" is 3 and "x" is 0. The
    // TQDouble rows compare without truncating, so 1e-300 passes; NaN counts as zero. Reversing
    // TQValueIsThree gives 3 whatever the input. Scaling yields a float forwards and a double
    // backwards: 0.5 becomes 50.0f, and 50 becomes 0.5. TQInvertValueTransformer gives 0 for zero
    // and negative input, where 1/x is not used.
    const TransformerCase cases[] = {
        {"TQGreaterThanZero", 0.7, F, false},
        {"TQGreaterThanZero", 1.2, F, true},
        {"TQGreaterThanZero", QStringLiteral(" 3 apples"), F, true},
        {"TQGreaterThanZero", nothing(), F, nothing()},
        {"TQGreaterThanZero", color, F, {}, "Value (QColor) does not respond to -integerValue."},
        {"TQGreaterThanZero", 1, R, {}, "A value transformer that allows no reverse transformation was asked to reverse a value."},
        {"TQGreaterThanFive", 6, F, true},
        {"TQGreaterThanFive", 5.9, F, false},
        {"TQLessThanOne", 0.7, F, true},
        {"TQLessThanZero", -0.7, F, false},
        {"TQLessThanZero", -1.5, F, true},
        {"TQLessThanThree", QStringLiteral("2.9"), F, true},
        {"TQLessThanN", image, F, {}, "Value (QImage) does not respond to -integerValue."},
        {"TQValueIsThree", 3, F, true},
        {"TQValueIsThree", 3.9, F, true},
        {"TQValueIsThree", 4, F, false},
        {"TQValueIsThree", false, R, number(3)},
        {"TQValueIsThree", nothing(), R, number(3)},
        {"TQValueIsZero", true, R, number(0)},
        {"TQValueIsNine", 9, F, true},
        {"TQValueIsN", 7, R, number(0)},
        {"TQDoubleGreaterThanZero", -0.0, F, false},
        {"TQDoubleGreaterThanZero", 1e-300, F, true},
        {"TQDoubleNonZero", notANumber, F, false},
        {"TQDoubleNonZero", -0.0, F, false},
        {"TQDoubleNonZero", -1e-300, F, true},
        {"TQDoubleNonZero", color, F, {}, "Value (QColor) does not respond to -doubleValue."},
        {"TQNegateFloatValue", 1.5, F, -1.5f},
        {"TQNegateFloatValue", 2.5, R, -2.5},
        {"TQNegateFloatValue", image, R, {}, "Value (QImage) does not respond to -floatValue."},
        {"TQFractionToPercent", 0.5, F, 50.0f},
        {"TQFractionToPercent", 50, R, 0.5},
        {"TQBytesToMegabytes", 2, F, 2.0e6f},
        {"TQMegabytesToBytes", 3.0e6, F, 3.0f},
        {"TQBytesToKilobytes", 1500, R, 1.5},
        {"TQKilobytesToBytes", 2, R, 2000.0},
        {"TQMultiplierTransformer", 2, R, {}, "A multiplier transformer with multiplier 0 cannot reverse a value."},
        {"TQValueMinusOne", 5, F, number(4)},
        {"TQValueMinusOne", 4, R, number(5)},
        {"TQValuePlusOne", 0, F, number(1)},
        {"TQValuePlusOne", 1, R, number(0)},
        {"TQValuePlusOne", QStringLiteral("x"), F, number(1)},
        {"TQInvertValueTransformer", 4, F, 0.25f},
        {"TQInvertValueTransformer", 0, F, 0.0f},
        {"TQInvertValueTransformer", -2, F, 0.0f},
        {"TQInvertValueTransformer", 4, R, 0.25f},
        {"TQDoubleToStringTransformer", 3.7, F, QStringLiteral("4")},
        {"TQDoubleToStringTransformer", -0.2, F, QStringLiteral("-0")},
        {"TQDoubleToStringTransformer", -0.2, R, QStringLiteral("-0")},
        {"TQColorButtonTransformer", QStringLiteral("red"), F, QStringLiteral("?")},
        {"TQColorButtonTransformer", nothing(), F, nothing()},
    };
    for (const TransformerCase &testCase : cases) {
        SCOPED_TRACE(describe(testCase));
        const std::shared_ptr<TQValueTransformer> transformer =
            TQBindingCatalogue::valueTransformerForName(QString::fromLatin1(testCase.transformer));
        // A fatal check, since the calls below go through this pointer.
        ASSERT_NE(transformer, nullptr);
        // Wrapping the call lets the raising and the returning rows share one choice of direction.
        const auto transform = [&] {
            return testCase.direction == Direction::Forward ? transformer->transformedValue(testCase.input)
                                                            : transformer->reverseTransformedValue(testCase.input);
        };
        if (testCase.raises != nullptr) {
            try {
                transform();
                // Reached only if the call returned. An exception of another type is not caught
                // here and fails the test through the framework.
                ADD_FAILURE() << "no exception";
            } catch (const TQInternalInconsistency &error) {
                EXPECT_EQ(error.reason(), QString::fromLatin1(testCase.raises));
            }
            continue;
        }
        const QVariant result = transform();
        // QVariant equality converts between numeric types, so 1.5f and 1.5 would compare equal.
        // Comparing the class names as well catches results that have the right value but the
        // wrong kind.
        EXPECT_EQ(TQBoundValue::className(result), TQBoundValue::className(testCase.expected));
        EXPECT_EQ(result, testCase.expected);
    }
}

TEST(TQValueTransformer, EveryInterfaceNameHasOneSharedTransformer)
{
    // Reversible here is what the transformer reports, not a promise that a reverse call raises
    // otherwise: TQGreaterThanZero raises, while TQDoubleToStringTransformer reports false and
    // still answers with its forward result.
    const struct {
        const char *names;
        TQValueTransformer::ValueClass resultClass;
        bool reversible;
    } families[] = {
        {"TQColorButtonTransformer TQPreviewImageTransformer", TQValueTransformer::ValueClass::Image, false},
        {"TQGreaterThanN TQGreaterThanZero TQGreaterThanOne TQGreaterThanTwo TQGreaterThanThree TQGreaterThanFour "
         "TQGreaterThanFive TQLessThanN TQLessThanZero TQLessThanOne TQLessThanTwo TQLessThanThree TQLessThanFour "
         "TQLessThanFive TQDoubleGreaterThanZero TQDoubleNonZero TQThermalEllipsoidType",
         TQValueTransformer::ValueClass::Number, false},
        {"TQValueIsN TQValueIsZero TQValueIsOne TQValueIsTwo TQValueIsThree TQValueIsFour TQValueIsFive TQValueIsSix "
         "TQValueIsSeven TQValueIsEight TQValueIsNine TQNegateFloatValue TQMultiplierTransformer TQFractionToPercent "
         "TQBytesToMegabytes TQBytesToKilobytes TQMegabytesToBytes TQKilobytesToBytes TQValueMinusOne TQValuePlusOne "
         "TQInvertValueTransformer",
         TQValueTransformer::ValueClass::Number, true},
        {"TQDoubleToStringTransformer", TQValueTransformer::ValueClass::String, false},
    };
    QStringList allNames;
    for (const auto &family : families) {
        // The names are split at single spaces. Adjacent literals are joined by the compiler, so
        // each piece but the last must end in a space or two names would fuse.
        for (const QString &name : QString::fromLatin1(family.names).split(QLatin1Char(' '))) {
            SCOPED_TRACE(name.toStdString());
            const std::shared_ptr<TQValueTransformer> transformer = TQBindingCatalogue::valueTransformerForName(name);
            ASSERT_NE(transformer, nullptr);
            // A second lookup must return the same object, not an equal new one.
            EXPECT_EQ(transformer, TQBindingCatalogue::valueTransformerForName(name));
            EXPECT_EQ(transformer->transformedValueClass(), family.resultClass);
            EXPECT_EQ(transformer->allowsReverseTransformation(), family.reversible);
            allNames.append(name);
        }
    }
    // The catalogue lists its names in sorted order and list equality depends on order. A
    // transformer added to the catalogue must be added to a family above too, or this comparison
    // fails.
    allNames.sort();
    EXPECT_EQ(TQBindingCatalogue::valueTransformerNames(), allNames);
    EXPECT_EQ(TQBindingCatalogue::valueTransformerForName(QStringLiteral("TQNoSuchTransformer")), nullptr);
}

TEST(TQValueTransformer, ImageTransformers)
{
    const QColor translucentBlue = QColor::fromRgbF(0, 0, 1, 0.5);
    const QImage swatch = TQColorButtonTransformer::imageWithColor(translucentBlue);
    EXPECT_EQ(swatch.size(), QSize(32, 32));
    // The comparison uses rgba(), which has 8 bits a channel. QColor stores 16, so an alpha of 0.5
    // need not equal the value read back from a pixel if the colours were compared directly.
    EXPECT_EQ(swatch.pixelColor(0, 0).rgba(), translucentBlue.rgba());
    EXPECT_EQ(swatch.pixelColor(31, 31).rgba(), translucentBlue.rgba());
    const QVariant shown = TQBindingCatalogue::valueTransformerForName(QStringLiteral("TQColorButtonTransformer"))
                               ->transformedValue(QColor(Qt::green));
    // The type is checked first because value<QImage>() on another type would only give a null
    // image.
    ASSERT_EQ(shown.metaType(), QMetaType::fromType<QImage>());
    EXPECT_EQ(shown.value<QImage>().pixelColor(16, 16), QColor(Qt::green));

    const std::shared_ptr<TQValueTransformer> preview =
        TQBindingCatalogue::valueTransformerForName(QStringLiteral("TQPreviewImageTransformer"));
    // With no value and no crystal image set, the result is empty. This relies on no earlier test
    // leaving one behind.
    EXPECT_FALSE(preview->transformedValue(QVariant()).isValid());
    QImage crystal(4, 4, QImage::Format_ARGB32);
    crystal.fill(Qt::cyan);
    // From here on the missing value is replaced by this image, which the transformer reads at the
    // time of the call.
    TQStructureKindImages::setCrystalImage(crystal);
    EXPECT_EQ(preview->transformedValue(QVariant()).value<QImage>(), crystal);
    // The image is shared by the whole process, so it is cleared again for later tests.
    TQStructureKindImages::setCrystalImage(QImage());

    QImage own(3, 3, QImage::Format_RGB32);
    own.fill(Qt::magenta);
    // An image passes through untouched, with the same pixel data behind it.
    EXPECT_EQ(preview->transformedValue(own).value<QImage>().cacheKey(), own.cacheKey());

    const QImage warning = preview->transformedValue(QStringLiteral("no preview")).value<QImage>();
    // Two null images compare equal, so without this check a missing resource would let the next
    // line pass.
    EXPECT_FALSE(warning.isNull());
    EXPECT_EQ(warning, TQResources::imageNamed(QStringLiteral("TQWarningTriangle")));
}
