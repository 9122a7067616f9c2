/*
 * Raises an integer value by one and lowers it again on reversal; invalid values stay invalid.
 */
#include "foundation/TQValuePlusOne.h"

#include "foundation/TQBoundValue.h"

QVariant TQValuePlusOne::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // Unsigned arithmetic wraps at the 64-bit limit instead of overflowing.
    return qlonglong(quint64(TQBoundValue::requireIntegerValue(value)) + 1);
}

QVariant TQValuePlusOne::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return qlonglong(quint64(TQBoundValue::requireIntegerValue(value)) - 1);
}
