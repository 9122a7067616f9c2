#pragma once

#include "view/TQOverlayViewBond.h"

// A line from a picked atom to a bonded neighbour, its length in smaller
// text, shown only where the line leaves room for it.
class TQOverlayViewSecondaryBond : public TQOverlayViewBond
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void draw(QPainter *painter) override;
};
