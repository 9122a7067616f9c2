/*
 * Checks that TQAppController fills a QToolBar from a list of identifiers and reads the same list
 * back. The actions parented to the toolbar are the pool to choose from, while spaces and
 * separators are made for each load and released by the next.
 */
#include "app/TQAppController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QToolBar>

namespace {

QAction *catalogueItem(QToolBar *toolbar, const QString &identifier)
{
    auto *item = new QAction(identifier, toolbar);
    item->setObjectName(identifier);
    return item;
}

} // namespace

TEST(TQAppControllerToolbars, LoadsItemsByIdentifierInOrder)
{
    QToolBar toolbar;
    QAction *open = catalogueItem(&toolbar, QStringLiteral("Open"));
    // Parented to the toolbar but not added, so the load has to find it among the children.
    catalogueItem(&toolbar, QStringLiteral("Share"));
    toolbar.addAction(open);

    const QString flexible = TQAppController::flexibleSpaceItemIdentifier;
    const QString separator = TQAppController::separatorItemIdentifier;
    // Six identifiers give five items: "Unknown" matches nothing and is dropped, while the
    // repeated space yields two.
    TQAppController::loadItemsForToolbar_withIdentifiers(
        &toolbar, {"Share", flexible, "Open", "Unknown", separator, flexible});
    EXPECT_EQ(TQAppController::currentItemIdentifiersForToolbar(&toolbar),
              (QStringList{"Share", flexible, "Open", separator, flexible}));
    QPointer<QAction> space = toolbar.actions().at(1);

    // Reloading keeps the toolbar's own items and replaces the spaces.
    TQAppController::loadItemsForToolbar_withIdentifiers(&toolbar, {});
    EXPECT_TRUE(toolbar.actions().isEmpty());
    EXPECT_TRUE(TQAppController::currentItemIdentifiersForToolbar(&toolbar).isEmpty());
    // No event loop runs here, so an object released with deleteLater would otherwise still exist
    // at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(space.isNull());

    TQAppController::loadItemsForToolbar_withIdentifiers(&toolbar, {"Open", "Share"});
    EXPECT_EQ(TQAppController::currentItemIdentifiersForToolbar(&toolbar), (QStringList{"Open", "Share"}));
    EXPECT_EQ(toolbar.actions().first(), open);
}
