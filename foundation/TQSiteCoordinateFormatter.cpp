/*
 * Turns fractional coordinates into text and back. Showing refuses strings and values that give no
 * float; reading fails only when the text is absent.
 */
#include "foundation/TQSiteCoordinateFormatter.h"

#include "foundation/NumberHelpers.h"
#include "foundation/TQBoundValue.h"

std::optional<QString> TQSiteCoordinateFormatter::stringForObjectValue(const QVariant &value) const
{
    if (isString(value))
        return std::nullopt;
    const std::optional<float> coordinate = TQBoundValue::floatValue(value);
    if (!coordinate)
        return std::nullopt;
    char text[32];
    // The value has already been narrowed to float, so digits beyond float precision are gone
    // before the six decimals are printed.
    formatTrimmedNumber(text, sizeof text, "%.6f", double(*coordinate));
    return QString::fromLatin1(text);
}

bool TQSiteCoordinateFormatter::getObjectValue_forString_errorDescription(QVariant *objectValue,
                                                                          const std::optional<QString> &string,
                                                                          QString *errorDescription) const
{
    if (!string) {
        if (errorDescription != nullptr)
            *errorDescription = QStringLiteral("Invalid coordinate!");
        return false;
    }
    // A null objectValue is allowed and skips the parsing; a failed call leaves the target
    // untouched.
    if (objectValue != nullptr)
        *objectValue = parseFractionOrNumber(string->toUtf8().constData());
    return true;
}
