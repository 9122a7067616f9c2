/*
 * Computes single-precision reciprocals of bound values; an invalid value stays invalid instead of
 * becoming 0.
 */
#include "foundation/TQInvertValueTransformer.h"

#include "foundation/TQBoundValue.h"

QVariant TQInvertValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    const float number = TQBoundValue::requireFloatValue(value);
    // 4 gives 0.25; 0, -4 and NaN give 0, so nothing is divided by zero.
    return number > 0.0f ? 1.0f / number : 0.0f;
}
