#pragma once

#include "foundation/TQValueTransformer.h"

// The integer value plus one (a zero-based index shown from one); reversing
// subtracts one.
class TQValuePlusOne : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
