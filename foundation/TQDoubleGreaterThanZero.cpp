/*
 * Answers a bool for a bound number, false for NaN, and passes an invalid variant through
 * unconverted.
 */
#include "foundation/TQDoubleGreaterThanZero.h"

#include "foundation/TQBoundValue.h"

QVariant TQDoubleGreaterThanZero::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return TQBoundValue::requireDoubleValue(value) > 0.0;
}
