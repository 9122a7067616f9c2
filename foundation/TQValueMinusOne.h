#pragma once

#include "foundation/TQValueTransformer.h"

// The integer value less one (a one-based count shown from zero); reversing
// adds one.
class TQValueMinusOne : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
