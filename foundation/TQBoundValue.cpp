/*
 * Reads numbers out of variants according to their stored type. Strings go to prefix parsers,
 * floating values to a clamping truncation for the integer reading, and the other numeric types to
 * plain conversions; anything else gives an empty optional. The float reading is built on the
 * double one, and the require methods wrap the optional ones, turning an empty result into an
 * exception.
 */
#include "foundation/TQBoundValue.h"

#include "platform/TQInternalInconsistency.h"

#include <cmath>
#include <limits>

namespace {

bool isNumber(const QVariant &value)
{
    // The test is on the exact stored type, not on QVariant::canConvert, which would also admit
    // types that merely convert to a number.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isFloatingNumber(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Float || value.metaType().id() == QMetaType::Double;
}

bool isString(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

qint64 truncatedToInteger(double number)
{
    if (std::isnan(number))
        return 0;
    // As a double this literal rounds to 2^63, one past the largest qint64, so the comparison must
    // include equality. Casting a NaN or an out-of-range double would be undefined.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

qsizetype skipWhiteSpace(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

bool isDigitAt(const QString &text, qsizetype at)
{
    return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
}

// The leading integer of a string: optional sign and digits after white
// space; no digits read 0, too many digits the nearest 64-bit limit.
qint64 leadingInteger(const QString &text)
{
    qsizetype at = skipWhiteSpace(text);
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    // The negative side reaches one further: a magnitude of 9223372036854775808 is allowed after a
    // minus sign, 9223372036854775807 otherwise.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; isDigitAt(text, at); ++at) {
        const quint64 digit = quint64(text.at(at).unicode() - '0');
        // Tests magnitude * 10 + digit > limit without computing the product, which could
        // overflow. With the positive limit and a magnitude of 922337203685477580, a next digit 7
        // passes, while 8 lowers the bound to 922337203685477579 and clamps.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negating while still unsigned lets a magnitude of 2^63 become the smallest qint64; as a
    // signed number it could not be held.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The leading decimal number of a string ("-1.5e3xyz" reads -1500); none
// reads 0.
double leadingDouble(const QString &text)
{
    const qsizetype start = skipWhiteSpace(text);
    qsizetype at = start;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-')))
        ++at;
    const qsizetype mantissaStart = at;
    while (isDigitAt(text, at))
        ++at;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        ++at;
        while (isDigitAt(text, at))
            ++at;
    }
    // A mantissa needs at least one digit: "-" and "." read 0, while ".5" and "5." go on.
    if (at - mantissaStart == 0 || (at - mantissaStart == 1 && text.at(mantissaStart) == QLatin1Char('.')))
        return 0.0;
    if (at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        // The exponent is scanned with its own index and taken only if a digit follows, so "2em"
        // and "2e+" read 2.
        qsizetype exponent = at + 1;
        if (exponent < text.size() && (text.at(exponent) == QLatin1Char('+') || text.at(exponent) == QLatin1Char('-')))
            ++exponent;
        if (isDigitAt(text, exponent)) {
            while (isDigitAt(text, exponent))
                ++exponent;
            at = exponent;
        }
    }
    return QStringView(text).mid(start, at - start).toDouble();
}

// Never returning is what lets the callers dereference their optional right after the check.
[[noreturn]] void raiseMissingReading(const QVariant &value, const char *reading)
{
    throw TQInternalInconsistency(QStringLiteral("Value (%1) does not respond to -%2.")
                                      .arg(TQBoundValue::className(value), QLatin1String(reading)));
}

} // namespace

std::optional<qint64> TQBoundValue::integerValue(const QVariant &value)
{
    if (isString(value))
        return leadingInteger(value.toString());
    if (!isNumber(value))
        return std::nullopt;
    if (isFloatingNumber(value))
        return truncatedToInteger(value.toDouble());
    // The bits are kept, so an unsigned value above the signed range wraps: 18446744073709551615
    // in a ULongLong reads -1.
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
        return static_cast<qint64>(value.toULongLong());
    return value.toLongLong();
}

std::optional<double> TQBoundValue::doubleValue(const QVariant &value)
{
    if (isString(value))
        return leadingDouble(value.toString());
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<float> TQBoundValue::floatValue(const QVariant &value)
{
    const std::optional<double> number = doubleValue(value);
    if (!number)
        return std::nullopt;
    // Beyond single precision a reading is an infinity, as the conversion gives.
    if (std::abs(*number) > double(std::numeric_limits<float>::max()))
        return std::copysign(std::numeric_limits<float>::infinity(), float(*number > 0 ? 1 : -1));
    // NaN fails the comparison above and passes through here, still NaN.
    return static_cast<float>(*number);
}

qint64 TQBoundValue::requireIntegerValue(const QVariant &value)
{
    const std::optional<qint64> number = integerValue(value);
    if (!number)
        raiseMissingReading(value, "integerValue");
    return *number;
}

double TQBoundValue::requireDoubleValue(const QVariant &value)
{
    const std::optional<double> number = doubleValue(value);
    if (!number)
        raiseMissingReading(value, "doubleValue");
    return *number;
}

float TQBoundValue::requireFloatValue(const QVariant &value)
{
    const std::optional<float> number = floatValue(value);
    if (!number)
        raiseMissingReading(value, "floatValue");
    return *number;
}

QString TQBoundValue::className(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    return QString::fromLatin1(value.metaType().name());
}
