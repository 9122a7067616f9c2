#pragma once

#include "foundation/TQValueTransformer.h"

// Whether the value's double value is below or above zero (NaN is neither).
class TQDoubleNonZero : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    QVariant transformedValue(const QVariant &value) const override;
};
