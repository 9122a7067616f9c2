#include "foundation/TQShadow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage blankImage()
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A 10 x 10 white square at (20, 20) in device pixels, through a painter
// whose user space is shifted, so the shadow must follow the transform.
QImage squareWithShadow(const TQShadow &shadow)
{
    QImage image = blankImage();
    QPainter painter(&image);
    painter.translate(5, 5);
    shadow.drawWithShadow(&painter, QRectF(15, 15, 10, 10),
                          [](QPainter *target) { target->fillRect(QRectF(15, 15, 10, 10), Qt::white); });
    return image;
}

TEST(TQShadow, CastsABlurredShadowAtItsOffset)
{
    // 4 pixels down (offset y points up), 3 right, hardly blurred.
    const QImage image = squareWithShadow(TQShadow(QPointF(3, -4), 1.0, QColor(0, 0, 255, 255)));
    EXPECT_EQ(image.pixel(25, 25), qRgba(255, 255, 255, 255)); // the square itself on top
    const QRgb below = image.pixel(31, 33);                    // shadow only
    EXPECT_GT(qAlpha(below), 200);
    EXPECT_EQ(qRed(below), 0);
    EXPECT_GT(qBlue(below), 200);
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 0); // the opposite side stays clear
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0);
}

TEST(TQShadow, BlurSpreadsTheShadow)
{
    const QImage sharp = squareWithShadow(TQShadow(QPointF(0, -10), 0.0, Qt::black));
    const QImage soft = squareWithShadow(TQShadow(QPointF(0, -10), 6.0, Qt::black));
    // Just outside the offset square's edge: clear when sharp, shaded when blurred.
    EXPECT_EQ(qAlpha(sharp.pixel(31, 35)), 0);
    EXPECT_GT(qAlpha(soft.pixel(31, 35)), 0);
    EXPECT_LT(qAlpha(soft.pixel(25, 38)), 255);
}

TEST(TQShadow, EmptyShadowOnlyDraws)
{
    for (const TQShadow &shadow : {TQShadow(), TQShadow(QPointF(3, -4), 2.0, Qt::transparent)}) {
        EXPECT_TRUE(shadow.isEmpty());
        const QImage image = squareWithShadow(shadow);
        EXPECT_EQ(image.pixel(25, 25), qRgba(255, 255, 255, 255));
        EXPECT_EQ(qAlpha(image.pixel(31, 33)), 0);
    }
}

TEST(TQShadow, BoxBlurKeepsAFlatImageFlat)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(40, 80, 120, 200));
    TQShadow::blurImage(image, 5.0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgba(40, 80, 120, 200));
    }
}

} // namespace
