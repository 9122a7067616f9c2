/*
 * Checks a material object with four reflection settings and its conversion to and from a plain
 * record. The object holds its focus as a 64-bit integer while the record has a narrower field, so
 * the two routes are tested with different values. Copying and keyed archiving are then checked
 * field by field against the source.
 */
#include "foundation/TQReflectivity.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

TEST(TQReflectivity, NewMaterialAndItsRecord)
{
    // The factory fills in usable defaults, whereas a directly constructed object below starts
    // with all four values at zero.
    const auto material = TQReflectivity::create();
    EXPECT_EQ(material->ambient(), 0.75);
    EXPECT_EQ(material->diffuse(), 0.75);
    EXPECT_EQ(material->specular(), 1.0);
    EXPECT_EQ(material->focus(), 10);
    EXPECT_THAT(material->reflectivityRec(), ReflectivityEq(reflectivityRecMake(0.75, 0.75, 1.0, 10)));

    const TQReflectivity root;
    EXPECT_THAT(root.reflectivityRec(), ReflectivityEq(reflectivityRecMake(0, 0, 0, 0)));
    // A null material reads as an all-zero record, so the caller need not test for null first.
    EXPECT_THAT(TQReflectivity::reflectivityRecOf(nullptr), ReflectivityEq(reflectivityRecMake(0, 0, 0, 0)));
}

TEST(TQReflectivity, RecordRoundTripAndFocusNarrowing)
{
    const auto material = TQReflectivity::createWithReflectivityRec(reflectivityRecMake(0.3, 0.6, 0.9, 30));
    EXPECT_EQ(material->focus(), 30);
    EXPECT_THAT(material->reflectivityRec(), ReflectivityEq(reflectivityRecMake(0.3, 0.6, 0.9, 30)));

    // 2^32 + 5 needs 33 bits. The object keeps it whole, and the record keeps only the low 32
    // bits, which are 5.
    const auto wide = TQReflectivity::createWithAmbient_diffuse_specular_focus(0.1, 0.2, 0.3, (1LL << 32) + 5);
    EXPECT_EQ(wide->focus(), (1LL << 32) + 5);
    EXPECT_EQ(wide->reflectivityRec().focus, 5);
}

TEST(TQReflectivity, CopyIsIndependent)
{
    const auto material = TQReflectivity::createWithReflectivityRec(reflectivityRecMake(0.3, 0.6, 0.9, 30));
    const auto copy = material->copy();
    ASSERT_NE(copy, material);
    EXPECT_THAT(copy->reflectivityRec(), ReflectivityEq(reflectivityRecMake(0.3, 0.6, 0.9, 30)));
    // Writing to the copy must leave the original at 0.9.
    copy->setSpecular(0.1);
    EXPECT_EQ(material->specular(), 0.9);
}

TEST(TQReflectivity, KeyedArchiveRoundTrip)
{
    // The low 32 bits of 2^40 are all zero, so an archive that went through the narrower record
    // would bring back a focus of 0.
    const auto material = TQReflectivity::createWithAmbient_diffuse_specular_focus(0.125, 1e-7, 2.5, 1LL << 40);
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(material);
    QString error;
    // The set names the classes the decoder may create, and the error text is printed if decoding
    // returns null.
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQReflectivity>(
        archive, {TQCodingClass::of<TQReflectivity>()}, &error);
    ASSERT_NE(decoded, nullptr) << error.toStdString();
    EXPECT_EQ(decoded->ambient(), 0.125);
    EXPECT_EQ(decoded->diffuse(), 1e-7);
    EXPECT_EQ(decoded->specular(), 2.5);
    EXPECT_EQ(decoded->focus(), 1LL << 40);
    EXPECT_TRUE(TQReflectivity::supportsSecureCoding());
}

} // namespace
