/*
 * Outlines the well with the ellipse that fills the rectangle.
 */
#include "library/TQRoundColorButton.h"

QPainterPath TQRoundColorButton::framePath(const QRectF &rect) const
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}
