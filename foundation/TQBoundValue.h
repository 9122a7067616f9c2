#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The numeric readings of a bound value, as the interface's bindings take
// them: numbers (booleans included) answer every reading; strings answer by
// parsing their leading number (" 12abc" reads 12, "abc" reads 0); other
// values (colours, images, lists, nothing) answer none.
class TQBoundValue
{
public:
    // A double reads its integer value truncated toward zero, clamped to the
    // 64-bit range; NaN reads 0.
    static std::optional<qint64> integerValue(const QVariant &value);
    static std::optional<double> doubleValue(const QVariant &value);
    static std::optional<float> floatValue(const QVariant &value);

    // The same readings for a transformer: a value without the reading breaks
    // the binding's contract and raises TQInternalInconsistency with the
    // message "Value (<class>) does not respond to -integerValue." (or
    // -doubleValue, -floatValue).
    static qint64 requireIntegerValue(const QVariant &value);
    static double requireDoubleValue(const QVariant &value);
    static float requireFloatValue(const QVariant &value);

    // The value's class name as the messages give it.
    static QString className(const QVariant &value);
};
