/*
 * Checks that icons taller than the interface's menu or toolbar height come out at that height,
 * for menus, combo box entries, plain actions and actions whose widget holds tool buttons. The
 * icons are built from square images of known height, handed to the controller's static resize
 * functions and measured again by their tallest available size. Those functions change actions and
 * widgets in place, so the same pointers are read before and after a call.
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

#include <algorithm>

namespace {

QImage filledImage(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QIcon iconOfHeight(int height)
{
    return QIcon(QPixmap::fromImage(filledImage(height, height, Qt::blue)));
}

int largestIconHeight(const QIcon &icon)
{
    // Starting from 0 gives a null icon, which has no sizes, the height 0.
    int height = 0;
    for (const QSize &size : icon.availableSizes())
        height = std::max(height, size.height());
    return height;
}

} // namespace

TEST(TQAppControllerIcons, MenuAndToolbarIconsScaleToTheInterfaceHeights)
{
    EXPECT_EQ(TQAppController::toolbarImageHeight(), 22);
    const int menuHeight = int(TQAppController::menuImageHeight());

    QMenu menu;
    QAction *large = menu.addAction(iconOfHeight(64), QStringLiteral("Large"));
    // Lower than the menu height, so it has to keep its 8 pixels: icons are scaled down, not up.
    QAction *small = menu.addAction(iconOfHeight(8), QStringLiteral("Small"));
    QAction *plain = menu.addAction(QStringLiteral("Plain"));
    QMenu *submenu = menu.addMenu(QStringLiteral("More"));
    QAction *nested = submenu->addAction(iconOfHeight(48), QStringLiteral("Nested"));
    TQAppController::resizeIconsForMenu(&menu);
    EXPECT_EQ(largestIconHeight(large->icon()), menuHeight);
    EXPECT_EQ(largestIconHeight(small->icon()), 8);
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
    auto *segmented = new QWidget;
    auto *left = new QToolButton(segmented);
    auto *right = new QToolButton(segmented);
    left->setIcon(iconOfHeight(44));
    right->setIcon(iconOfHeight(30));
    // The action takes ownership of the widget, and the two buttons go with it as its children.
    segmentedItem.setDefaultWidget(segmented);
    TQAppController::resizeIconForToolbarItem(&segmentedItem);
    EXPECT_EQ(largestIconHeight(left->icon()), 22);
    EXPECT_EQ(largestIconHeight(right->icon()), 22);
    // Segments count from 0 in the order the buttons were made, so 1 is the right-hand button; its
    // 64-pixel image must arrive 22 high.
    TQAppController::applyImage_toSegment_ofControl(filledImage(64, 64, Qt::red), 1, segmented);
    EXPECT_EQ(largestIconHeight(right->icon()), 22);
}
