#pragma once

#include <QPointer>
#include <QPushButton>

#include "library/TQPopoverController.h"

// A button that opens its popover below itself when the interface gave it
// no action of its own.
class TQBasicPopoverButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TQBasicPopoverButton(QWidget *parent = nullptr);

    TQPopoverController *popover() const { return m_popover; }
    void setPopover(TQPopoverController *popover) { m_popover = popover; }

    // Once its connections are made: without a receiver of its clicks, a
    // click shows the popover.
    void awakeFromNib();
    void showPopover(QWidget *sender);

private:
    QPointer<TQPopoverController> m_popover;
};
