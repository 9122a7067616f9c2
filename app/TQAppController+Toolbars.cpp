// Toolbar contents by item identifier.
#include "app/TQAppController.h"

#include <QAction>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>
#include <QWidgetAction>

// These identifiers also become the object names of the items made for them, which is how
// currentItemIdentifiersForToolbar can report them again.
const QString TQAppController::flexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString TQAppController::spaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
const QString TQAppController::separatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");

namespace {

// Marks the spaces and separators made here, which go when they leave the
// toolbar; the toolbar's own items stay in its catalogue.
constexpr char standardItemProperty[] = "tqStandardToolbarItem";

QAction *makeStandardItem(QToolBar *toolbar, const QString &identifier)
{
    QAction *item = nullptr;
    if (identifier == TQAppController::separatorItemIdentifier) {
        item = new QAction(toolbar);
        item->setSeparator(true);
    } else {
        // Created without a parent because QWidgetAction takes ownership of its default widget.
        auto *space = new QWidget;
        const bool flexible = identifier == TQAppController::flexibleSpaceItemIdentifier;
        space->setSizePolicy(flexible ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
        // A plain space is as wide as one toolbar icon, while a flexible one expands into the room
        // that is left.
        if (!flexible)
            space->setFixedWidth(toolbar->iconSize().width());
        auto *spaceItem = new QWidgetAction(toolbar);
        spaceItem->setDefaultWidget(space);
        item = spaceItem;
    }
    item->setObjectName(identifier);
    item->setProperty(standardItemProperty, true);
    return item;
}

bool isStandardIdentifier(const QString &identifier)
{
    return identifier == TQAppController::flexibleSpaceItemIdentifier
        || identifier == TQAppController::spaceItemIdentifier || identifier == TQAppController::separatorItemIdentifier;
}

// An item counts as part of the catalogue by being a direct child of the toolbar, whether or not
// it is shown. Items with the standard mark are passed over, and an unknown identifier gives null.
QAction *catalogueItem(QToolBar *toolbar, const QString &identifier)
{
    const QList<QAction *> items = toolbar->findChildren<QAction *>(identifier, Qt::FindDirectChildrenOnly);
    for (QAction *item : items) {
        if (!item->property(standardItemProperty).toBool())
            return item;
    }
    return nullptr;
}

} // namespace

void TQAppController::loadItemsForToolbar_withIdentifiers(QToolBar *toolbar, const QStringList &identifiers)
{
    if (toolbar == nullptr)
        return;
    while (!toolbar->actions().isEmpty()) {
        // The list is fetched anew each time round because every removal changes it. A catalogue
        // item stays a child of the toolbar, so catalogueItem can find it again below.
        QAction *item = toolbar->actions().first();
        toolbar->removeAction(item);
        if (item->property(standardItemProperty).toBool())
            item->deleteLater();
    }
    for (const QString &identifier : identifiers) {
        QAction *item = isStandardIdentifier(identifier) ? makeStandardItem(toolbar, identifier)
                                                         : catalogueItem(toolbar, identifier);
        // Unknown identifiers are skipped. A catalogue item named twice appears once, at its last
        // position, because Qt moves an action that is already there; spaces and separators are
        // made anew and can repeat.
        if (item != nullptr)
            toolbar->addAction(item);
    }
}

// The names come in display order and can be given back to loadItemsForToolbar_withIdentifiers. A
// null toolbar gives an empty list.
QStringList TQAppController::currentItemIdentifiersForToolbar(const QToolBar *toolbar)
{
    QStringList identifiers;
    if (toolbar == nullptr)
        return identifiers;
    const QList<QAction *> items = toolbar->actions();
    for (const QAction *item : items)
        identifiers.append(item->objectName());
    return identifiers;
}
