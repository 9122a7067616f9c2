/*
 * Checks which picture TQBond hands back for a bond style, and what it asks of the drawing engine
 * to get it. A recording source stands in for the engine: it keeps the requests it receives and
 * returns its own image, so a test can compare both the returned picture and the recorded
 * arguments. Style 0 takes a separate path that needs no engine.
 */
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQRecordingPreviewSource.h"

#include "model/TQBond.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

using PreviewKind = TQPreviewRequestRecord::Kind;

const ReflectivityRec kBondMaterial{0.15, 0.85, 0.35, 12};
const QSizeF kSize(48, 24);

} // namespace

TEST(TQBondPreviewTest, DrawnStylesAreAskedOfTheEngineWithBothColoursInOrder)
{
    // Every style but 0 is drawn by the engine, also those outside the table.
    for (const int32_t style : {1, 3, 28, 30, 31, -1}) {
        // A fresh recorder for each style keeps the expected count at one and makes entry 0 belong
        // to this style.
        TQRecordingPreviewSource engine;
        const QImage image = TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(
            style, QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f), QColor::fromRgbF(1.0f, 0.0f, 0.25f, 1.0f), kBondMaterial,
            kSize, &engine);
        EXPECT_EQ(image, engine.image) << style;
        ASSERT_EQ(engine.requests.size(), 1u) << style;
        const TQPreviewRequestRecord &request = engine.requests[0];
        EXPECT_EQ(request.kind, PreviewKind::Bond);
        EXPECT_EQ(request.style, style);
        // QColor keeps 16 bits per channel, so 0.25 becomes 16384/65535, about 0.250004; hence the
        // tolerance instead of exact equality.
        EXPECT_THAT(request.color1, ColorNear(ColorRec(0.2, 0.4, 0.6, 0.8), 1e-4)) << style;
        EXPECT_THAT(request.color2, ColorNear(ColorRec(1.0, 0.0, 0.25, 1.0), 1e-4)) << style;
        EXPECT_THAT(request.reflectivity, ReflectivityEq(kBondMaterial));
        EXPECT_EQ(request.size, kSize);
    }
}

TEST(TQBondPreviewTest, MissingColoursAreDrawnOpaqueBlack)
{
    TQRecordingPreviewSource engine;
    TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(3, QColor(), QColor(Qt::white), kBondMaterial,
                                                                          kSize, &engine);
    TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(3, QColor(Qt::white), QColor(), kBondMaterial,
                                                                          kSize, &engine);
    // Stops here if a request is absent, since the lines below index both entries.
    ASSERT_EQ(engine.requests.size(), 2u);
    const ColorRec black(0.0, 0.0, 0.0, 1.0);
    const ColorRec white(1.0, 1.0, 1.0, 1.0);
    EXPECT_THAT(engine.requests[0].color1, ColorEq(black));
    EXPECT_THAT(engine.requests[0].color2, ColorEq(white));
    EXPECT_THAT(engine.requests[1].color1, ColorEq(white));
    EXPECT_THAT(engine.requests[1].color2, ColorEq(black));
}

TEST(TQBondPreviewTest, StyleZeroIsTheBlankPictureWithoutAskingTheEngine)
{
    TQRecordingPreviewSource engine;
    const QImage blank = blankStylePreviewImage();
    // A null blank picture would let the comparisons below succeed on two null images, so its
    // presence is established first.
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(
                  0, QColor(Qt::red), QColor(Qt::blue), kBondMaterial, kSize, &engine),
              blank);
    // Style 0 is answered before the engine matters, so a null engine is accepted and gives the
    // same picture.
    EXPECT_EQ(TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(
                  0, QColor(Qt::red), QColor(Qt::blue), kBondMaterial, kSize, nullptr),
              blank);
    EXPECT_TRUE(engine.requests.empty());

    // A style that needs drawing gets no picture without an engine.
    EXPECT_TRUE(TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(
                    1, QColor(Qt::red), QColor(Qt::blue), kBondMaterial, kSize, nullptr)
                    .isNull());
}
