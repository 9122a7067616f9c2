/*
 * Draws a bond line with 12-point text and leaves the label out on short lines.
 */
#include "view/TQOverlayViewSecondaryBond.h"

#include "foundation/Geometry2D.h"

namespace {

constexpr double kSecondaryBondFontSize = 12.0;

} // namespace

void TQOverlayViewSecondaryBond::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewBond::initWithColor_view(color, view);
    setBackgroundTextAttributes(overlayTextAttributesWithFontSize(backgroundTextAttributes(), kSecondaryBondFontSize));
    setForegroundTextAttributes(overlayTextAttributesWithFontSize(foregroundTextAttributes(), kSecondaryBondFontSize));
}

void TQOverlayViewSecondaryBond::draw(QPainter *painter)
{
    drawBond(painter);
    const double labelWidth = overlayTextSize(label(), foregroundTextAttributes()).width();
    if (labelWidth < distance2D(ptA(), ptB()) / 2.0)
        drawLabel(painter);
}
