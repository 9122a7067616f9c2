/*
 * Checks the controller's static image helpers: grey values, edge colours, resizing, cropping and
 * icon scaling for menus and toolbars. The images are filled with plain colours, so scaling does
 * not alter the pixels sampled inside an area, and icons are judged by the largest size they
 * offer. The icon test creates pixmaps and widgets, so a QApplication must exist before it runs.
 */
#include "app/TQAppController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace {

QImage filledImage(int width, int height, const QColor &color)
{
    // The format keeps an alpha channel, which the edge colour test needs for its transparent
    // background. A new QImage has undefined pixels until it is filled.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QIcon iconOfHeight(int height)
{
    // The icon holds a single pixmap, so it offers just this one size.
    return QIcon(QPixmap::fromImage(filledImage(height, height, Qt::blue)));
}

int largestIconHeight(const QIcon &icon)
{
    // Stays 0 for an icon without sizes. Taking the largest means that an icon which only gained a
    // small version, and kept the big one, still reports the old height.
    int height = 0;
    for (const QSize &size : icon.availableSizes())
        height = std::max(height, size.height());
    return height;
}

} // namespace

TEST(TQAppControllerImages, GreyValueWeighsTheChannels)
{
    // The three weights add up to 1, so white gives 1.0. Channels of exactly 0 or 1 suffer no
    // rounding in QColor, which allows the tight tolerance, and the last colour is given as HSV to
    // cover another model.
    const struct {
        QColor color;
        double grey;
    } cases[] = {
        {QColor::fromRgbF(0, 1, 0), 0.587},
        {QColor::fromRgbF(1, 0, 0), 0.299},
        {QColor::fromRgbF(0, 0, 1), 0.114},
        {QColor::fromRgbF(1, 1, 1), 1.0},
        {QColor::fromHsvF(0.0f, 0.0f, 0.0f), 0.0},
    };
    for (const auto &testCase : cases)
        EXPECT_NEAR(TQAppController::greyValueForColor(testCase.color), testCase.grey, 1e-12);
}

TEST(TQAppControllerImages, EdgeColourSamplesTwelveBorderPixels)
{
    // On a 9 x 9 image the samples sit at x = 0 four times, at y = 0 four
    // times, at x = 8 four times and at y = 8 four times (corners shared).
    const struct {
        // Four samples on each of four sides make 16, less the 4 corners counted twice: 12. A
        // white strip along one side therefore covers 4 of 12, the inner 7 x 7 square none and the
        // full image all of them.
        QRect whiteStrip;
        double expected;
    } cases[] = {
        {QRect(0, 0, 1, 9), 4.0 / 12.0},
        {QRect(8, 0, 1, 9), 4.0 / 12.0},
        {QRect(0, 0, 9, 1), 4.0 / 12.0},
        {QRect(0, 8, 9, 1), 4.0 / 12.0},
        {QRect(1, 1, 7, 7), 0.0},
        {QRect(0, 0, 9, 9), 1.0},
    };
    for (const auto &testCase : cases) {
        // The background is transparent black, yet the edge colour must come out fully opaque.
        QImage image = filledImage(9, 9, QColor(0, 0, 0, 0));
        // QRect's bottom and right are the last row and column inside it, hence the <=.
        for (int y = testCase.whiteStrip.top(); y <= testCase.whiteStrip.bottom(); ++y) {
            for (int x = testCase.whiteStrip.left(); x <= testCase.whiteStrip.right(); ++x)
                image.setPixelColor(x, y, Qt::white);
        }
        const QColor edge = TQAppController::edgeColorForImage(image);
        EXPECT_NEAR(edge.redF(), testCase.expected, 1e-4);
        EXPECT_NEAR(edge.blueF(), testCase.expected, 1e-4);
        EXPECT_EQ(edge.alphaF(), 1.0f);
    }
    // An image without pixels has no border to sample, and the answer is an invalid colour.
    EXPECT_FALSE(TQAppController::edgeColorForImage(QImage()).isValid());
}

TEST(TQAppControllerImages, ResizingNeverEnlarges)
{
    const QImage square = filledImage(32, 32, Qt::red);
    const QImage smaller = TQAppController::resizeInterfaceImage_toHeight(square, 16);
    EXPECT_EQ(smaller.size(), QSize(16, 16));
    EXPECT_EQ(smaller.pixelColor(8, 8), QColor(Qt::red));
    // An equal cacheKey means the same image data was handed back and not a scaled or copied
    // version.
    EXPECT_EQ(TQAppController::resizeInterfaceImage_toHeight(square, 64).cacheKey(), square.cacheKey());
    // The width follows the height: 40 x 20 at height 10 becomes 20 x 10.
    EXPECT_EQ(TQAppController::resizeInterfaceImage_toHeight(filledImage(40, 20, Qt::red), 10).size(), QSize(20, 10));
    EXPECT_TRUE(TQAppController::resizeInterfaceImage_toHeight(QImage(), 16).isNull());

    // A high-resolution image keeps its pixel density: 16 points are 32 pixels.
    QImage sharp = filledImage(64, 64, Qt::red);
    sharp.setDevicePixelRatio(2.0);
    const QImage sharpSmaller = TQAppController::resizeInterfaceImage_toHeight(sharp, 16);
    EXPECT_EQ(sharpSmaller.size(), QSize(32, 32));
    EXPECT_EQ(sharpSmaller.devicePixelRatio(), 2.0);

    const QImage wide = filledImage(100, 50, Qt::green);
    // The target is lower but wider than the image. One side that would grow is enough to leave
    // the image as it is.
    const QImage tooLarge = TQAppController::resizeImage_toSize(wide, QSize(200, 20));
    EXPECT_EQ(tooLarge.size(), wide.size());
    EXPECT_EQ(tooLarge, wide);
    // With both sides smaller the exact size is taken, even though 100 x 50 and 50 x 10 differ in
    // proportion.
    const QImage resized = TQAppController::resizeImage_toSize(wide, QSize(50, 10));
    EXPECT_EQ(resized.size(), QSize(50, 10));
    EXPECT_EQ(resized.pixelColor(25, 5), QColor(Qt::green));
    EXPECT_TRUE(TQAppController::resizeImage_toSize(QImage(), QSize(1, 1)).isNull());
}

TEST(TQAppControllerImages, CropKeepsTheCentreAtTheTargetAspect)
{
    // Left third red, middle third green, right third blue: a square crop of
    // the 90 x 30 image is its green middle.
    QImage stripes = filledImage(90, 30, Qt::red);
    // At full height a square crop is 30 x 30 and starts at x = (90 - 30) / 2 = 30, which is just
    // the green stripe.
    for (int y = 0; y < 30; ++y) {
        for (int x = 30; x < 90; ++x)
            stripes.setPixelColor(x, y, x < 60 ? QColor(Qt::green) : QColor(Qt::blue));
    }
    const QImage cropped = TQAppController::resizeAndCropImage_toSize(stripes, QSize(10, 10));
    EXPECT_EQ(cropped.size(), QSize(10, 10));
    // The samples lie one pixel in from the corners, where a crop that is too wide or off centre
    // would bring in red or blue.
    EXPECT_EQ(cropped.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(cropped.pixelColor(8, 8), QColor(Qt::green));
}

TEST(TQAppControllerImages, MenuAndToolbarIconsScaleToTheInterfaceHeights)
{
    EXPECT_EQ(TQAppController::toolbarImageHeight(), 22);
    // The toolbar height is fixed at 22, but the menu height is asked for, so the checks below
    // hold whatever it is.
    const int menuHeight = int(TQAppController::menuImageHeight());

    // The entries cover an icon to shrink, one already small enough, an entry without an icon, and
    // one in a submenu that is reached only by descending into it.
    QMenu menu;
    QAction *large = menu.addAction(iconOfHeight(64), QStringLiteral("Large"));
    QAction *small = menu.addAction(iconOfHeight(8), QStringLiteral("Small"));
    QAction *plain = menu.addAction(QStringLiteral("Plain"));
    QMenu *submenu = menu.addMenu(QStringLiteral("More"));
    QAction *nested = submenu->addAction(iconOfHeight(48), QStringLiteral("Nested"));
    TQAppController::resizeIconsForMenu(&menu);
    EXPECT_EQ(largestIconHeight(large->icon()), menuHeight);
    EXPECT_EQ(largestIconHeight(small->icon()), 8);
    // An entry without an icon must not be given one.
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_EQ(largestIconHeight(nested->icon()), menuHeight);

    QComboBox popUp;
    popUp.addItem(iconOfHeight(40), QStringLiteral("One"));
    popUp.addItem(iconOfHeight(40), QStringLiteral("Two"));
    TQAppController::resizeMenuIconsForPopUpButton(&popUp);
    EXPECT_EQ(largestIconHeight(popUp.itemIcon(0)), menuHeight);
    EXPECT_EQ(largestIconHeight(popUp.itemIcon(1)), menuHeight);

    QAction item(iconOfHeight(44), QStringLiteral("Item"));
    TQAppController::resizeIconForToolbarItem(&item);
    EXPECT_EQ(largestIconHeight(item.icon()), 22);

    // A segmented control: each segment button's image, and one segment set.
    QWidgetAction segmentedItem(nullptr);
    // The action owns its default widget and the widget owns the buttons, so none of them is
    // deleted here.
    auto *segmented = new QWidget;
    auto *left = new QToolButton(segmented);
    auto *right = new QToolButton(segmented);
    left->setIcon(iconOfHeight(44));
    right->setIcon(iconOfHeight(30));
    segmentedItem.setDefaultWidget(segmented);
    TQAppController::resizeIconForToolbarItem(&segmentedItem);
    EXPECT_EQ(largestIconHeight(left->icon()), 22);
    EXPECT_EQ(largestIconHeight(right->icon()), 22);
    // Segments count from 0, so 1 is the right button, the second one created. The 64-pixel image
    // must be brought to toolbar height as it is applied.
    TQAppController::applyImage_toSegment_ofControl(filledImage(64, 64, Qt::red), 1, segmented);
    EXPECT_EQ(largestIconHeight(right->icon()), 22);
}
