#include "foundation/TQLessThanN.h"

#include "foundation/TQBoundValue.h"

#include <cmath>

QVariant TQLessThanN::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // The value must offer an integer reading; the comparison uses its float one.
    TQBoundValue::requireIntegerValue(value);
    const float number = TQBoundValue::requireFloatValue(value);
    return std::trunc(double(number)) < double(m_nValue);
}
