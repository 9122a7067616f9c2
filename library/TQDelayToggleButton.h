#pragma once

#include "library/TQDelayButton.h"

// The press-and-hold button as a toggle: a click toggles it; holding it
// opens its popover or action window and leaves it off.
class TQDelayToggleButton : public TQDelayButton
{
    Q_OBJECT

public:
    explicit TQDelayToggleButton(QWidget *parent = nullptr);

    void checkStillHighlighted() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_heldOpen = false;
};
