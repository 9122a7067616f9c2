#include "foundation/TQMultiplierTransformer.h"

#include "foundation/TQBoundValue.h"
#include "platform/TQInternalInconsistency.h"

QVariant TQMultiplierTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    return float(double(TQBoundValue::requireFloatValue(value)) * m_multiplier);
}

QVariant TQMultiplierTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    const float number = TQBoundValue::requireFloatValue(value);
    // A zero multiplier has no inverse: answering an infinity would store a
    // value the control never showed.
    if (m_multiplier == 0.0)
        throw TQInternalInconsistency(QStringLiteral("A multiplier transformer with multiplier 0 cannot reverse a value."));
    return double(float((1.0 / m_multiplier) * double(number)));
}
