#pragma once

#include "foundation/TQValueTransformer.h"

// The negated float value: single precision forward, double precision back.
class TQNegateFloatValue : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
