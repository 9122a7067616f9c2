#pragma once

#include "library/TQBasicPopoverButton.h"

// The popover button with a drop-down chevron near its right end.
class TQStandardPopoverButton : public TQBasicPopoverButton
{
    Q_OBJECT

public:
    using TQBasicPopoverButton::TQBasicPopoverButton;

    // Room for the chevron beside the centred title.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
