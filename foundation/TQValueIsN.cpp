/*
 * Compares a value's integer with the stored N; an invalid value gives an invalid result, not
 * false.
 */
#include "foundation/TQValueIsN.h"

#include "foundation/TQBoundValue.h"

QVariant TQValueIsN::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return TQBoundValue::requireIntegerValue(value) == m_nValue;
}

QVariant TQValueIsN::reverseTransformedValue(const QVariant &) const
{
    return QVariant(qlonglong(0));
}
