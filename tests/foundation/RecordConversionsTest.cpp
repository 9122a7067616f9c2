/*
 * Converts records to and from Qt colours, raw bytes and text. Colours are compared with a
 * tolerance because QColor keeps 16-bit channels, while matrix bytes must come back exactly. An
 * invalid colour, short data and a null pointer each have a fixed result, and the tests pin those
 * too.
 */
#include "foundation/RecordConversions.h"

#include "foundation/MatrixMath.h"
#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordConversions, ColourObjects)
{
    const ColorRec color(0.2, 0.4, 0.6, 0.8);
    const QColor object = colorFromColorRec(color);
    EXPECT_TRUE(object.isValid());
    EXPECT_EQ(object.spec(), QColor::Rgb);
    const ColorRec back = colorRecFromColor(object);
    // One step of a 16-bit channel, 1/65535, is the most a component may move.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back.components[i], color.components[i], 1.0 / 65535) << i;

    EXPECT_THAT(colorRecFromColor(QColor()), ColorEq(ColorRec(0, 0, 0, 1)));
    // Colours of another model come back as RGB.
    const ColorRec fromHsv = colorRecFromColor(QColor::fromHsvF(0.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_NEAR(fromHsv.red, 1.0, 1e-6);
    EXPECT_NEAR(fromHsv.green, 0.0, 1e-6);
    EXPECT_NEAR(fromHsv.alpha, 0.5, 1e-4);
}

TEST(RecordConversions, RedBlueAdjustedColours)
{
    const QColor red = QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.4f);
    const ColorRec adjusted = colorRecFromColor(redBlueAdjustedColor(red, false));
    EXPECT_NEAR(adjusted.red, 1.0, 1e-4);
    EXPECT_NEAR(adjusted.green, 0.5, 1e-4);
    EXPECT_NEAR(adjusted.blue, 0.0, 1e-4);
    EXPECT_NEAR(adjusted.alpha, 0.4, 1e-4);
    // The adjustment returns a new colour, and the one passed in must stay as it was.
    EXPECT_EQ(red, QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.4f));

    const ColorRec grey = colorRecFromColor(redBlueAdjustedColor(red, true));
    // Pure red turns into a grey of 0.3 in all three channels, with the alpha kept.
    for (double component : {grey.red, grey.green, grey.blue})
        EXPECT_NEAR(component, 0.3, 1e-4);
    EXPECT_NEAR(grey.alpha, 0.4, 1e-4);

    // An invalid colour gets through the adjustment and still converts to opaque black.
    EXPECT_THAT(colorRecFromColor(redBlueAdjustedColor(QColor(), false)), ColorEq(ColorRec(0, 0, 0, 1)));
}

TEST(RecordConversions, RawMatrixData)
{
    const MatrixRec matrix(1, 2, 3, 4, 5, 6, 7, 8, -0.125);
    const QByteArray data = dataWithMatrixRec(matrix);
    // Nine doubles of 8 bytes make 72. The assertion stops the test before the memcpy below could
    // read past shorter data.
    ASSERT_EQ(data.size(), 72);
    double first;
    // Offset 8 is the second double. Row by row that is 2; column by column it would be 4.
    std::memcpy(&first, data.constData() + 8, sizeof first);
    EXPECT_EQ(first, 2.0);  // row-major
    EXPECT_TRUE(matricesEqual(matrixRecFromData(data), matrix));
    EXPECT_TRUE(matricesEqual(matrixRecFromData(data + QByteArray("extra")), matrix));
    // Short data is never read past its end.
    EXPECT_TRUE(matricesEqual(matrixRecFromData(data.left(71)), matrixIdentity()));
    // Even one byte short of 72, as above, gives the identity, and so does empty data, while
    // surplus bytes are ignored.
    EXPECT_TRUE(matricesEqual(matrixRecFromData(QByteArray()), matrixIdentity()));
}

TEST(RecordConversions, Descriptions)
{
    const VectorRec vector(1, -2.5, 1234.5);
    // Each number is right-aligned in 17 characters with eight decimals, so the rows of a matrix
    // line up in columns.
    EXPECT_EQ(vectorRecDescription(&vector), QStringLiteral("[       1.00000000      -2.50000000    1234.50000000 ]"));
    EXPECT_EQ(vectorRecDescription(nullptr), QStringLiteral("NULL vector"));
    const MatrixRec matrix = matrixIdentity();
    EXPECT_EQ(matrixRecDescription(&matrix), QStringLiteral("[       1.00000000       0.00000000       0.00000000 ]\n"
                                                            "[       0.00000000       1.00000000       0.00000000 ]\n"
                                                            "[       0.00000000       0.00000000       1.00000000 ]"));
    EXPECT_EQ(matrixRecDescription(nullptr), QStringLiteral("NULL matrix"));
}

} // namespace
