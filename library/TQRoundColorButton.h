#pragma once

#include "library/TQColorButton.h"

// The colour well drawn as a circle.
class TQRoundColorButton : public TQColorButton
{
    Q_OBJECT

public:
    using TQColorButton::TQColorButton;

protected:
    QPainterPath framePath(const QRectF &rect) const override;
};
