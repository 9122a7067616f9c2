/*
 * Compares a bound integer strictly with the threshold; an invalid variant stays invalid.
 */
#include "foundation/TQGreaterThanN.h"

#include "foundation/TQBoundValue.h"

QVariant TQGreaterThanN::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return TQBoundValue::requireIntegerValue(value) > m_nValue;
}
