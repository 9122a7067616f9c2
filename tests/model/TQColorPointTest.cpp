/*
 * Checks that a colour point carries its position, colour and normal together through creation,
 * copying and keyed archiving. The copy and archive tests both start from filledPoint() and
 * compare the result with that source record by record. Each test builds its own points, so the
 * order of the tests does not matter.
 */
#include "model/TQColorPoint.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"
#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

// Every component differs from the initial values, so a field lost on the way shows up as a
// mismatch. The normal has unit length: 0.36 + 0.64 = 1.
std::shared_ptr<TQColorPoint> filledPoint()
{
    auto point = TQColorPoint::create();
    point->initWithX_y_z(1.5, -2.0, 0.125);
    point->setColorRec(ColorRec(0.1, 0.2, 0.3, 0.4));
    point->setNormal(VectorRec(0.0, 0.6, -0.8));
    return point;
}

TEST(TQColorPoint, InitialValues)
{
    auto point = TQColorPoint::create();
    EXPECT_THAT(point->vectorRec(), VectorEq(vectorRecZero()));
    EXPECT_THAT(point->colorRec(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_THAT(point->normal(), VectorEq(VectorRec(0, 0, 1)));
}

TEST(TQColorPoint, CopiesKeepPointColourAndNormal)
{
    auto source = filledPoint();
    auto copy = std::make_shared<TQColorPoint>();
    copy->initWithColorPoint(source);
    EXPECT_THAT(copy->vectorRec(), VectorEq(source->vectorRec()));
    EXPECT_THAT(copy->colorRec(), ColorEq(source->colorRec()));
    EXPECT_THAT(copy->normal(), VectorEq(source->normal()));

    // Copying through the point interface keeps the colour point's kind.
    std::shared_ptr<TQPoint> asPoint = source;
    auto zoneCopy = std::dynamic_pointer_cast<TQColorPoint>(asPoint->copyWithZone());
    ASSERT_TRUE(zoneCopy);
    EXPECT_THAT(zoneCopy->colorRec(), ColorEq(source->colorRec()));
    // Changing the source after the copy proves that the two share no normal.
    source->setNormal(VectorRec(1, 0, 0));
    EXPECT_THAT(zoneCopy->normal(), VectorEq(VectorRec(0.0, 0.6, -0.8)));

    // Initialising from null resets a point that already holds values. The normal becomes zero
    // here, not the (0, 0, 1) that create() gives.
    copy->initWithColorPoint(nullptr);
    EXPECT_THAT(copy->vectorRec(), VectorEq(vectorRecZero()));
    EXPECT_THAT(copy->colorRec(), ColorEq(ColorRec()));
    EXPECT_THAT(copy->normal(), VectorEq(vectorRecZero()));
}

TEST(TQColorPoint, KeyedArchive)
{
    EXPECT_TRUE(TQColorPoint::supportsSecureCoding());
    auto source = filledPoint();
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(source);
    // The list comparison is sensitive to order as well as spelling, so renaming, adding or
    // reordering a key fails here.
    EXPECT_EQ(archivedKeysOfClass(data, QStringLiteral("TQColorPoint")),
              (QStringList{"x", "y", "z", "colorRec.red", "colorRec.green", "colorRec.blue", "colorRec.alpha",
                           "normal.x", "normal.y", "normal.z"}));
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQColorPoint>(data, {TQCodingClass::of<TQColorPoint>()});
    ASSERT_TRUE(decoded);
    EXPECT_THAT(decoded->vectorRec(), VectorEq(source->vectorRec()));
    EXPECT_THAT(decoded->colorRec(), ColorEq(source->colorRec()));
    EXPECT_THAT(decoded->normal(), VectorEq(source->normal()));
    // A plain point is not allowed to stand in for the colour point's class.
    EXPECT_FALSE(TQKeyedUnarchiver::unarchivedObjectOfClass<TQColorPoint>(data, {TQCodingClass::of<TQPoint>()}));
}

} // namespace
