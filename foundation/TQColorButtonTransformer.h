#pragma once

#include "foundation/TQValueTransformer.h"

#include <QColor>
#include <QImage>

// A colour as the 32 x 32 swatch of a colour button; anything else that is
// not nothing shows "?".
class TQColorButtonTransformer : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Image; }
    QVariant transformedValue(const QVariant &value) const override;

    static QImage imageWithColor(const QColor &color);
};
