#pragma once

#include "library/TQBasicPopoverButton.h"

// The popover button with a drop-down chevron near its right end.
class TQStandardPopoverButton : public TQBasicPopoverButton
{
    Q_OBJECT

public:
    using TQBasicPopoverButton::TQBasicPopoverButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
