/*
 * Checks how label texts are packed into one texture and painted there. Each test lays out a list
 * of texts for a font size, two scales and a texture limit, then reads the atlas's figures, the
 * per-label rectangles and, in most tests, the rendered image. The layout has to come first, since
 * image() and labels() give its result. When space runs short the glyphs shrink first, and labels
 * are dropped once the smallest size is reached; a message reports either case. The label list
 * keeps one entry per text, null for a dropped one.
 */
#include "render/atoms_bonds/TQLabelAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fe1, Fe2 and so on: the texts are distinct, and they get longer as the number gains digits.
QStringList manyLabels(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("Fe%1").arg(i + 1);
    return texts;
}

// Opaque texels of the image inside a label's texture rectangle.
int coveredTexels(const QImage &image, const TQGraphicsLabel &label)
{
    // Texture coordinates run from 0 to 1 over the image, so multiplying by its size gives texels.
    // Row 0 of the image corresponds to coordinate 0, and y grows downwards in both.
    const QPointF topLeft = label.texCoordTopLeft();
    const QPointF bottomRight = label.texCoordBottomRight();
    int covered = 0;
    for (int y = int(topLeft.y() * image.height()); y < int(bottomRight.y() * image.height()); ++y)
        for (int x = int(topLeft.x() * image.width()); x < int(bottomRight.x() * image.width()); ++x)
            covered += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return covered;
}

} // namespace

TEST(TQLabelAtlasTest, SizesPadAndOutlineFollowTheFontSize)
{
    // At 30 points the pad is half the size; at 12 it is 10 rather than 6, so small labels keep
    // more room around them.
    EXPECT_DOUBLE_EQ(TQLabelAtlas::padForSize(12.0), 10.0);
    EXPECT_DOUBLE_EQ(TQLabelAtlas::padForSize(30.0), 15.0);
    EXPECT_NEAR(TQLabelAtlas::lineWidthForSize(12.0), 3.85, 0.01);

    TQLabelAtlas atlas;
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize({QStringLiteral("O1")},
                                                                                  QStringLiteral("Helvetica"), 12.0,
                                                                                  2.0, 1.0, 4096);
    ASSERT_EQ(atlas.placedCount(), 1);
    EXPECT_DOUBLE_EQ(atlas.glyphScale(), 1.0);
    EXPECT_TRUE(atlas.degradationMessage().isEmpty());
    const auto &label = atlas.labels().front();
    ASSERT_TRUE(label);
    // The glyphs start one pad in from the corner of the atlas, and the pad for 12 points is 10.
    EXPECT_FLOAT_EQ(label->xOffset(), 10.0f);
    EXPECT_FLOAT_EQ(label->yOffset(), 10.0f);
    // 24-point glyphs: a capital stands roughly 17 points above its baseline.
    const QRectF box = label->textPath().boundingRect();
    EXPECT_GT(box.height(), 12.0);
    EXPECT_LT(box.height(), 26.0);
    // The atlas has y pointing up, so top(), the smallest y of the box, is the foot of the glyphs
    // and sits on the baseline at 10.
    EXPECT_NEAR(box.top(), 10.0, 1.0);
}

TEST(TQLabelAtlasTest, LabelsGetDisjointRectanglesHoldingTheirGlyphs)
{
    TQLabelAtlas atlas;
    const QStringList texts = manyLabels(40);
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(texts, QStringLiteral("Helvetica"),
                                                                                  12.0, 2.0, 1.0, 2048);
    ASSERT_EQ(atlas.placedCount(), 40);
    EXPECT_LE(atlas.width(), atlas.layoutLimit());
    EXPECT_LE(atlas.height(), atlas.layoutLimit());
    const QImage image = atlas.image(1.0);
    std::vector<QRectF> rectangles;
    for (const auto &label : atlas.labels()) {
        ASSERT_TRUE(label);
        const QRectF rectangle(label->texCoordTopLeft(), label->texCoordBottomRight());
        EXPECT_GT(rectangle.width(), 0.0);
        EXPECT_GT(rectangle.height(), 0.0);
        EXPECT_GE(rectangle.left(), 0.0);
        EXPECT_LE(rectangle.right(), 1.0);
        EXPECT_GE(rectangle.top(), 0.0);
        EXPECT_LE(rectangle.bottom(), 1.0);
        // Each rectangle is compared with those before it. Shrinking it by 0.002 on each side lets
        // neighbours share an edge without counting as overlap.
        for (const QRectF &other : rectangles)
            EXPECT_FALSE(rectangle.adjusted(0.002, 0.002, -0.002, -0.002).intersects(other));
        rectangles.push_back(rectangle);
        // Shows that the rectangle really covers painted glyphs and not an empty part of the
        // atlas.
        EXPECT_GT(coveredTexels(image, *label), 20);
    }
}

TEST(TQLabelAtlasTest, GlyphsAreFilledBlackAndOutlinedWhite)
{
    TQLabelAtlas atlas;
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize({QStringLiteral("I")},
                                                                                  QStringLiteral("Helvetica"), 30.0,
                                                                                  2.0, 1.0, 4096);
    const QImage image = atlas.image(1.0).convertToFormat(QImage::Format_ARGB32);
    const QRectF box = atlas.labels().front()->textPath().boundingRect();
    // The middle of the stem (y up in the atlas, down in the image), and just beside its outline.
    const int row = int(atlas.height() - box.center().y());
    const QRgb stem = image.pixel(int(box.center().x()), row);
    EXPECT_GT(qAlpha(stem), 200);
    EXPECT_LT(qRed(stem), 60);
    const QRgb outline = image.pixel(int(box.right() + 1.0), row);
    EXPECT_GT(qAlpha(outline), 100);
    EXPECT_GT(qRed(outline), 180);
    // Nine texels out is past the white outline but still within the 15-texel pad for this size,
    // so nothing may be painted there.
    EXPECT_EQ(qAlpha(image.pixel(int(box.right() + 9.0), row)), 0);
}

// A magnified export asks for labels many times their screen size; the atlas
// must shrink its glyphs instead of dropping every label that no longer fits.
TEST(TQLabelAtlasTest, LabelsBeyondTheTextureLimitShrinkInsteadOfVanishing)
{
    const QStringList texts = manyLabels(60);
    TQLabelAtlas atlas;
    // 96 points at a screen scale of 2 ask for 192-point glyphs, and sixty such labels cannot fit
    // the limit at full size.
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(texts, QStringLiteral("Helvetica"),
                                                                                  12.0 * 8.0, 2.0, 1.0, 2048);
    EXPECT_EQ(atlas.placedCount(), 60);
    EXPECT_LT(atlas.glyphScale(), 1.0);
    EXPECT_GT(atlas.glyphScale(), 0.0);
    EXPECT_FALSE(atlas.degradationMessage().isEmpty());
    // The layout is held to half the texture maximum of 2048 here, a tighter bound than the one on
    // the image below.
    EXPECT_LE(atlas.width(), 1024);
    EXPECT_LE(atlas.height(), 1024);
    const QImage image = atlas.image(1.0);
    EXPECT_LE(image.width(), 2048);
    for (const auto &label : atlas.labels()) {
        ASSERT_TRUE(label);
        EXPECT_GT(coveredTexels(image, *label), 10);
    }
}

TEST(TQLabelAtlasTest, WhatCannotFitEvenAtTheSmallestGlyphsIsDroppedAndReported)
{
    const QStringList texts = manyLabels(400);
    TQLabelAtlas atlas;
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(texts, QStringLiteral("Helvetica"),
                                                                                  12.0, 2.0, 1.0, 256);
    EXPECT_GT(atlas.placedCount(), 0);
    EXPECT_LT(atlas.placedCount(), 400);
    // The laid-out size times the screen scale of 2 is the real glyph size. It has to have reached
    // the minimum before labels are given up.
    EXPECT_NEAR(atlas.laidOutSize() * 2.0, TQLabelAtlas::kSmallestGlyphPoints, 1e-6);
    EXPECT_TRUE(atlas.degradationMessage().contains(QStringLiteral("are not drawn")));
    // The labels that fit come first, in order; the rest have no image.
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(atlas.labels()[std::size_t(i)] != nullptr, i < atlas.placedCount()) << i;
}

TEST(TQLabelAtlasTest, BackingScaleAndHostileSizesKeepTheImageWithinTheLimit)
{
    TQLabelAtlas atlas;
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(manyLabels(30),
                                                                                  QStringLiteral("NoSuchFont"), 24.0,
                                                                                  2.0, 3.0, 1024);
    // A font name that does not exist must not cost labels: all thirty are still placed.
    EXPECT_EQ(atlas.placedCount(), 30);
    // The image is asked for at the backing scale used for the layout. The limit applies to the
    // enlarged image, so the layout must leave room for the factor of 3.
    const QImage image = atlas.image(3.0);
    EXPECT_LE(image.width(), 1024);
    EXPECT_LE(image.height(), 1024);

    // NaN compares false with everything, so a plain range check can let it through. Zero,
    // negative and NaN sizes must all end in a finite scale and a usable image, even though the
    // width may be 0.
    for (double size : {0.0, -5.0, std::nan("")}) {
        TQLabelAtlas hostile;
        hostile.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(
            {QStringLiteral("C1")}, QStringLiteral("Helvetica"), size, 2.0, 1.0, 1024);
        EXPECT_GE(hostile.width(), 0);
        EXPECT_TRUE(std::isfinite(hostile.glyphScale()));
        EXPECT_FALSE(hostile.image(1.0).isNull());
    }
}
