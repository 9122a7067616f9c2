/*
 * Formats a bound number as text without decimals; an invalid variant is passed through before any
 * conversion.
 */
#include "foundation/TQDoubleToStringTransformer.h"

#include "foundation/TQBoundValue.h"

QVariant TQDoubleToStringTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return QString::asprintf("%.0f", TQBoundValue::requireDoubleValue(value));
}
