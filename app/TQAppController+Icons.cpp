// Icons of menu items, pop-up buttons and toolbar items, scaled down to the
// interface's image heights (never enlarged).
#include "app/TQAppController.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The largest image of one state of an icon, scaled to the height; returns
// false when the icon has no bitmap of that state or needs no scaling.
bool addResizedState(const QIcon &icon, QIcon::State state, double height, QIcon &result)
{
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, state);
    if (sizes.isEmpty())
        return false;
    // An icon may hold several bitmaps; scaling down from the tallest loses the least detail.
    QSize largest = sizes.first();
    for (const QSize &size : sizes) {
        if (size.height() > largest.height())
            largest = size;
    }
    // A device pixel ratio of 1.0 keeps the image in plain pixels, so its height can be compared
    // with the wanted one directly.
    const QImage image = icon.pixmap(largest, 1.0, QIcon::Normal, state).toImage();
    const QImage resized = TQAppController::resizeInterfaceImage_toHeight(image, height);
    // Added even when it was not scaled, so that the new icon has both states if only the other
    // one needed scaling.
    result.addPixmap(QPixmap::fromImage(resized), QIcon::Normal, state);
    // Copies of a QImage share their cache key and a newly drawn image has its own, so differing
    // keys mean that scaling took place.
    return resized.cacheKey() != image.cacheKey();
}

// Scalable icons (themes, vector images) and icons no taller than the height
// are returned unchanged.
QIcon iconResizedToHeight(const QIcon &icon, double height)
{
    if (icon.isNull())
        return icon;
    QIcon resized;
    // Both calls stand on their own lines because joining them with || would skip the On state
    // once the Off state had changed. With a height of 16, an Off image of 32 and an On image of
    // 16, the first call reports a change, the second does not, and the new icon holds both.
    const bool offChanged = addResizedState(icon, QIcon::Off, height, resized);
    const bool onChanged = addResizedState(icon, QIcon::On, height, resized);
    return offChanged || onChanged ? resized : icon;
}

void resizeActionIcon(QAction *action, double height)
{
    if (action != nullptr && !action->icon().isNull())
        action->setIcon(iconResizedToHeight(action->icon(), height));
}

void resizeButtonIcon(QAbstractButton *button, double height)
{
    if (button != nullptr && !button->icon().isNull())
        button->setIcon(iconResizedToHeight(button->icon(), height));
}

// The order of the direct children is the segment number used by applyImage_toSegment_ofControl(),
// so adding a button to such a control can shift the numbers.
QList<QAbstractButton *> segmentsOfControl(const QWidget *control)
{
    return control->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
}

} // namespace

void TQAppController::resizeIconForMenuItem(QAction *item)
{
    resizeActionIcon(item, menuImageHeight());
}

// Works down through all submenus. A null menu is accepted, which lets callers pass the menu of an
// action that has none.
void TQAppController::resizeIconsForMenu(QMenu *menu)
{
    if (menu == nullptr)
        return;
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        resizeIconForMenuItem(item);
        if (QMenu *submenu = item->menu())
            resizeIconsForMenu(submenu);
    }
}

void TQAppController::resizeMenuIconsForPopUpButton(QWidget *button)
{
    if (auto *popUp = qobject_cast<QComboBox *>(button)) {
        for (int i = 0; i < popUp->count(); ++i)
            popUp->setItemIcon(i, iconResizedToHeight(popUp->itemIcon(i), menuImageHeight()));
        return;
    }
    QMenu *menu = nullptr;
    if (auto *pushButton = qobject_cast<QPushButton *>(button))
        menu = pushButton->menu();
    else if (auto *toolButton = qobject_cast<QToolButton *>(button))
        menu = toolButton->menu();
    if (menu == nullptr)
        return;
    // Only the top level of the button's menu is scaled here; submenus are left alone, unlike in
    // resizeIconsForMenu().
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        resizeIconForMenuItem(item);
}

// The first matching kind of view decides what is scaled: the first entry of a combo box, a single
// button, or the child buttons of a segmented control. A plain action has no view, fails every
// cast and ends at its own icon.
void TQAppController::resizeIconForToolbarItem(QAction *item)
{
    if (item == nullptr)
        return;
    const double height = toolbarImageHeight();
    auto *widgetAction = qobject_cast<QWidgetAction *>(item);
    QWidget *view = widgetAction != nullptr ? widgetAction->defaultWidget() : nullptr;
    if (auto *popUp = qobject_cast<QComboBox *>(view)) {
        if (popUp->count() > 0)
            popUp->setItemIcon(0, iconResizedToHeight(popUp->itemIcon(0), height));
    } else if (auto *button = qobject_cast<QAbstractButton *>(view)) {
        resizeButtonIcon(button, height);
    } else if (view != nullptr && !segmentsOfControl(view).isEmpty()) {
        const QList<QAbstractButton *> segments = segmentsOfControl(view);
        for (QAbstractButton *segment : segments)
            resizeButtonIcon(segment, height);
    } else {
        resizeActionIcon(item, height);
    }
}

// A segment number out of range is ignored, and an image that is null after resizing clears the
// segment's icon.
void TQAppController::applyImage_toSegment_ofControl(const QImage &image, int segment, QWidget *control)
{
    if (control == nullptr)
        return;
    const QList<QAbstractButton *> segments = segmentsOfControl(control);
    if (segment < 0 || segment >= segments.size())
        return;
    const QImage resized = resizeInterfaceImage_toHeight(image, toolbarImageHeight());
    segments[segment]->setIcon(resized.isNull() ? QIcon() : QIcon(QPixmap::fromImage(resized)));
}
