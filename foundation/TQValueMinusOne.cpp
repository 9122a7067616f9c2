/*
 * Lowers an integer value by one and raises it again on reversal; invalid values stay invalid.
 */
#include "foundation/TQValueMinusOne.h"

#include "foundation/TQBoundValue.h"

QVariant TQValueMinusOne::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // Unsigned arithmetic wraps at the 64-bit limit instead of overflowing.
    return qlonglong(quint64(TQBoundValue::requireIntegerValue(value)) - 1);
}

QVariant TQValueMinusOne::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return qlonglong(quint64(TQBoundValue::requireIntegerValue(value)) + 1);
}
