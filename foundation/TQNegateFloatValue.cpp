/*
 * Flips the sign of a bound number in both directions; an invalid value stays invalid.
 */
#include "foundation/TQNegateFloatValue.h"

#include "foundation/TQBoundValue.h"

QVariant TQNegateFloatValue::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return -TQBoundValue::requireFloatValue(value);
}

QVariant TQNegateFloatValue::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // The widening follows the float negation, so the double carries only single precision.
    return double(-TQBoundValue::requireFloatValue(value));
}
