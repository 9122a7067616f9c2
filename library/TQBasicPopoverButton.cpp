/*
 * Connects a button's click to its popover unless the click already has a receiver.
 */
#include "library/TQBasicPopoverButton.h"

#include "library/TQPopoverController.h"

#include <QMetaMethod>

TQBasicPopoverButton::TQBasicPopoverButton(QWidget *parent)
    : QPushButton(parent)
{
}

void TQBasicPopoverButton::awakeFromNib()
{
    // The connection made below counts as a receiver too, so a second call adds nothing.
    if (isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked)))
        return;
    connect(this, &QAbstractButton::clicked, this, [this] { showPopover(this); });
}

void TQBasicPopoverButton::showPopover(QWidget *sender)
{
    if (m_popover && sender)
        m_popover->showRelativeToRect_ofView_preferredEdge(sender->rect(), sender, TQPopoverController::Edge::MaxY);
}
