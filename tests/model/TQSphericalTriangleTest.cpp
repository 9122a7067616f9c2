/*
 * Tests a coloured triangle on a sphere: construction, copying, centroid, normal and archiving.
 * The builder fixes centre and colour so that cases differ only in their vertices, and one
 * comparison of all five properties serves copies and decoded objects alike.
 */
#include "model/TQSphericalTriangle.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"
#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

// The four components differ, so a mix-up of colour channels is caught.
const ColorRec kSphericalTriangleColor(0.9, 0.5, 0.25, 1.0);

std::shared_ptr<TQSphericalTriangle> triangle(VectorRec a, VectorRec b, VectorRec c)
{
    return TQSphericalTriangle::createWithCentre_vertexA_vertexB_vertexC_colorRec(VectorRec(0.5, 0.5, 0.5), a, b, c,
                                                                                  kSphericalTriangleColor);
}

void expectSameTriangle(const TQSphericalTriangle &actual, const TQSphericalTriangle &expected)
{
    EXPECT_THAT(actual.sphereCen(), VectorEq(expected.sphereCen()));
    EXPECT_THAT(actual.ptA(), VectorEq(expected.ptA()));
    EXPECT_THAT(actual.ptB(), VectorEq(expected.ptB()));
    EXPECT_THAT(actual.ptC(), VectorEq(expected.ptC()));
    EXPECT_THAT(actual.colorRec(), ColorEq(expected.colorRec()));
}

TEST(TQSphericalTriangle, InitialisersAndCopies)
{
    auto source = triangle(VectorRec(1, 0, 0), VectorRec(0, 1, 0), VectorRec(0, 0, 1));
    EXPECT_THAT(source->sphereCen(), VectorEq(VectorRec(0.5, 0.5, 0.5)));
    EXPECT_THAT(source->ptC(), VectorEq(VectorRec(0, 0, 1)));
    EXPECT_THAT(source->colorRec(), ColorEq(kSphericalTriangleColor));

    auto copy = std::make_shared<TQSphericalTriangle>();
    copy->initWithSphericalTriangle(source);
    expectSameTriangle(*copy, *source);
    expectSameTriangle(*source->copyWithZone(), *source);
    // Changing the source afterwards shows that the copy holds its own vertices.
    source->setPtA(VectorRec(7, 7, 7));
    EXPECT_THAT(copy->ptA(), VectorEq(VectorRec(1, 0, 0)));

    // A null source resets an object already in use to its default state.
    copy->initWithSphericalTriangle(nullptr);
    expectSameTriangle(*copy, TQSphericalTriangle());
}

TEST(TQSphericalTriangle, CentroidAndNormalNeverPointingDown)
{
    // The vertices alone are averaged, (3 + 0 + 0) / 3 = 1 on each axis. The sphere centre at 0.5
    // plays no part.
    EXPECT_THAT(triangle(VectorRec(3, 0, 0), VectorRec(0, 3, 0), VectorRec(0, 0, 3))->centroid(),
                VectorNear(VectorRec(1, 1, 1), 1e-15));

    struct Case {
        VectorRec a, b, c;
        VectorRec normal;
    };
    // The raw normals follow (a - b) x (c - b). In the first case that is (0, 1, 0) x (1, 0, 0) =
    // (0, 0, -1), which is reversed to point up. A zero z is not reversed, so the winding still
    // decides the direction of a vertical triangle. Vertices on one line give a zero product with
    // no direction, hence the fixed fallback.
    const Case cases[] = {
        // Counter-clockwise and clockwise seen from +z: both normals up.
        {VectorRec(0, 1, 0), VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(0, 0, 1)},
        {VectorRec(1, 0, 0), VectorRec(0, 0, 0), VectorRec(0, 1, 0), VectorRec(0, 0, 1)},
        // A tilted triangle whose raw normal is (0, -0.6, -0.8).
        {VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(1, 0.8, -0.6), VectorRec(0, 0.6, 0.8)},
        // A vertical triangle keeps its horizontal normal as it is.
        {VectorRec(0, 0, 1), VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(0, 1, 0)},
        // Degenerate: (0, 0, 1).
        {VectorRec(1, 1, 1), VectorRec(2, 2, 2), VectorRec(3, 3, 3), VectorRec(0, 0, 1)},
    };
    for (const Case &c : cases) {
        const VectorRec normal = triangle(c.a, c.b, c.c)->normal();
        EXPECT_THAT(normal, VectorNear(c.normal, 1e-12));
        // The tolerance above would let a tiny negative z through, so the sign is checked
        // separately.
        EXPECT_GE(normal.z, 0.0);
    }
}

TEST(TQSphericalTriangle, KeyedArchive)
{
    EXPECT_TRUE(TQSphericalTriangle::supportsSecureCoding());
    auto source = triangle(VectorRec(1, 2, 3), VectorRec(-4, 5, 6), VectorRec(7, -8, 0.1));
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(source);
    // Each vector and the colour are stored as separate numbers under dotted keys, 4 * 3 + 4 = 16
    // in all. The list fixes names and order, so renaming a field in the archive fails here even
    // if encoder and decoder still agree.
    EXPECT_EQ(archivedKeysOfClass(data, QStringLiteral("TQSphericalTriangle")),
              (QStringList{"sphereCen.x", "sphereCen.y", "sphereCen.z", "ptA.x", "ptA.y", "ptA.z", "ptB.x", "ptB.y",
                           "ptB.z", "ptC.x", "ptC.y", "ptC.z", "colorRec.red", "colorRec.green", "colorRec.blue",
                           "colorRec.alpha"}));
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQSphericalTriangle>(
        data, {TQCodingClass::of<TQSphericalTriangle>()});
    ASSERT_TRUE(decoded);
    expectSameTriangle(*decoded, *source);
}

} // namespace
