#pragma once

#include "foundation/TQValueTransformer.h"

// The double value as whole-number text ("%.0f": 3.7 shows 4, -0.2 shows -0).
class TQDoubleToStringTransformer : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::String; }
    QVariant transformedValue(const QVariant &value) const override;
    // Never asked for by a binding (reversing is not allowed); the same text.
    QVariant reverseTransformedValue(const QVariant &value) const override { return transformedValue(value); }
};
