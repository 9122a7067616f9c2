/*
 * Tests a bound number against zero; an invalid variant stays invalid.
 */
#include "foundation/TQDoubleNonZero.h"

#include "foundation/TQBoundValue.h"

QVariant TQDoubleNonZero::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    const double number = TQBoundValue::requireDoubleValue(value);
    // Two ordered comparisons, because NaN != 0.0 would be true.
    return number < 0.0 || number > 0.0;
}
