/*
 * Exercises a mutable point object around a three-component vector record: initialising, copying,
 * comparing by one axis, wrapping into the unit cell, describing and archiving. Points are held by
 * shared pointer, so several checks are about which object is changed and what a null point does.
 * The initialisers can be run again on a live object and overwrite its earlier coordinates.
 */
#include "foundation/TQPoint.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

TEST(TQPoint, Initialisers)
{
    auto point = std::make_shared<TQPoint>();
    EXPECT_THAT(point->vectorRec(), VectorEq(vectorRecZero()));
    point->initWithX_y_z(1.5, -2, 3);
    EXPECT_EQ(point->x(), 1.5);
    EXPECT_EQ(point->y(), -2.0);
    EXPECT_EQ(point->z(), 3.0);

    auto copy = std::make_shared<TQPoint>();
    copy->initWithPoint(point);
    EXPECT_THAT(copy->vectorRec(), VectorEq(VectorRec(1.5, -2, 3)));
    // The copy still holds 1.5, -2, 3 here, so a null source must actively reset it to zero, not
    // merely leave it alone.
    copy->initWithPoint(nullptr);
    EXPECT_THAT(copy->vectorRec(), VectorEq(vectorRecZero()));

    EXPECT_THAT(TQPoint::createWithVectorRec(VectorRec(4, 5, 6))->vectorRec(), VectorEq(VectorRec(4, 5, 6)));
    point->init();
    EXPECT_THAT(point->vectorRec(), VectorEq(vectorRecZero()));
}

TEST(TQPoint, CopyIsIndependent)
{
    auto point = TQPoint::createWithX_y_z(1, 2, 3);
    std::shared_ptr<TQPoint> copy = point->copyWithZone();
    ASSERT_NE(copy, point);
    // Changing the source after the copy shows that the two share no coordinates.
    point->setX(9);
    EXPECT_EQ(copy->x(), 1.0);
    EXPECT_EQ(copy->codingClassName(), QStringLiteral("TQPoint"));
}

TEST(TQPoint, Comparisons)
{
    auto point = TQPoint::createWithX_y_z(1, 2, 3);
    auto other = TQPoint::createWithX_y_z(0, 2, 4);
    // The result is the sign of this coordinate against the other: 1 against 0 gives 1, 2 against
    // 2 gives 0, 3 against 4 gives -1. A null point gives 1.
    EXPECT_EQ(point->compareByX(other), 1);
    EXPECT_EQ(point->compareByY(other), 0);
    EXPECT_EQ(point->compareByZ(other), -1);
    EXPECT_EQ(point->compareByZ(nullptr), 1);
    EXPECT_EQ(point->compareByX(nullptr), 1);
}

TEST(TQPoint, MoveIntoCellAndDescription)
{
    auto point = TQPoint::createWithX_y_z(1.25, -0.25, 1.0);
    // Each coordinate is reduced to the range from 0 up to but not including 1: 1.25 becomes 0.25,
    // -0.25 becomes 0.75, and exactly 1.0 becomes 0.0.
    point->moveIntoCell();
    EXPECT_THAT(point->vectorRec(), VectorEq(VectorRec(0.25, 0.75, 0.0)));
    // Each number is padded to ten characters with four decimals, so 1234.56789 is rounded to
    // 1234.5679.
    EXPECT_EQ(TQPoint::createWithX_y_z(1, -2.5, 1234.56789)->description(),
              QStringLiteral("Point at {    1.0000,    -2.5000,  1234.5679}"));
}

TEST(TQPoint, KeyedArchiveRoundTrip)
{
    EXPECT_TRUE(TQPoint::supportsSecureCoding());
    // Neither 0.1 nor 1e-300 would survive storage as a float; the latter would become zero.
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(TQPoint::createWithX_y_z(0.1, -7, 1e-300));
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPoint>(data, {TQCodingClass::of<TQPoint>()});
    ASSERT_TRUE(decoded);
    EXPECT_THAT(decoded->vectorRec(), VectorEq(VectorRec(0.1, -7, 1e-300)));
}

} // namespace
