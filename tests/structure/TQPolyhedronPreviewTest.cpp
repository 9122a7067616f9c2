/*
 * Checks when a style preview is handed to the graphics engine and when it is answered without
 * one. A recording source acts as the engine: it logs each request, and its image is compared with
 * the returned one, so both the forwarded settings and the picture are covered. Style 1 and a null
 * atom must give the blank picture and leave the log empty.
 */
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQRecordingPreviewSource.h"

#include "model/TQAtom.h"
#include "structure/TQPolyhedron.h"

#include <gtest/gtest.h>

namespace {

const ReflectivityRec kPolyhedronMaterial{0.2, 0.7, 0.4, 25};
const QSizeF kSize(32, 32);

} // namespace

TEST(TQPolyhedronPreviewTest, StylesThatDrawAreAskedOfTheEngineWithTheAtomAndSettings)
{
    // Obsolete and out-of-table styles are the engine's to handle too.
    for (const int32_t style : {0, 2, 4, 11, 15, 16}) {
        const auto atom = TQAtom::create();
        atom->setPolyStyle(style);
        for (const bool useEllipsoid : {false, true}) {
            // A new recorder for each combination, so that the single logged request belongs to
            // this call alone.
            TQRecordingPreviewSource engine;
            const QImage image = TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
                atom.get(), kPolyhedronMaterial, kSize, useEllipsoid, 3, &engine);
            EXPECT_EQ(image, engine.image) << style;
            // Fatal on failure, because requests[0] is read next and has to exist.
            ASSERT_EQ(engine.requests.size(), 1u) << style;
            const TQPreviewRequestRecord &request = engine.requests[0];
            EXPECT_EQ(request.kind, TQPreviewRequestRecord::Kind::Polyhedron);
            EXPECT_EQ(request.atom, atom.get());
            EXPECT_THAT(request.reflectivity, ReflectivityEq(kPolyhedronMaterial));
            EXPECT_EQ(request.size, kSize);
            EXPECT_EQ(request.useEllipsoid, useEllipsoid);
            EXPECT_EQ(request.frameStyle, 3);
        }
    }
}

TEST(TQPolyhedronPreviewTest, BlankStyleAndMissingAtomGiveTheBlankPictureWithoutTheEngine)
{
    const QImage blank = blankStylePreviewImage();
    // Two null images would compare equal, so the comparisons below mean something only if the
    // blank picture is not null.
    ASSERT_FALSE(blank.isNull());
    const auto atom = TQAtom::create();
    atom->setPolyStyle(1);
    TQRecordingPreviewSource engine;
    EXPECT_EQ(TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
                  atom.get(), kPolyhedronMaterial, kSize, false, 2, &engine),
              blank);
    EXPECT_EQ(TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
                  nullptr, kPolyhedronMaterial, kSize, false, 2, &engine),
              blank);
    EXPECT_TRUE(engine.requests.empty());

    // Style 15 goes to the engine in the test above. With no engine the result is a null image,
    // which differs from the blank picture.
    atom->setPolyStyle(15);
    EXPECT_TRUE(TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
                    atom.get(), kPolyhedronMaterial, kSize, false, 2, nullptr)
                    .isNull());
}
