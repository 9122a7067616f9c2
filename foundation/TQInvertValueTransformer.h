#pragma once

#include "foundation/TQValueTransformer.h"

// The reciprocal of a positive float value, in single precision; 0 for a value
// that is not positive. Its own inverse.
class TQInvertValueTransformer : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override { return transformedValue(value); }
};
