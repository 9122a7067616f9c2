#pragma once

#include "foundation/TQValueTransformer.h"

// Whether the value's double value is above zero (-0.0 is not).
class TQDoubleGreaterThanZero : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    QVariant transformedValue(const QVariant &value) const override;
};
