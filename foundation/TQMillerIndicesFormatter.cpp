/*
 * Turns Miller-index markup into display text along two paths: a plain string, where a bar becomes
 * a minus sign, and an attributed string built by the tagged-text helper. Input is stored
 * unchanged, so the object keeps whatever markup was typed.
 */
#include "foundation/TQMillerIndicesFormatter.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQFonts.h"

std::optional<QString> TQMillerIndicesFormatter::stringForObjectValue(const QVariant &value) const
{
    if (!isString(value))
        return std::nullopt;
    QString text = value.toString();
    // Only the brackets go; the spaces stay, as they are what separates the indices.
    for (const char *bracket : {"(", ")", "[", "]"})
        text.remove(QLatin1String(bracket));
    // The opening tag stands before its index, so replacing it in place puts the minus sign where
    // it belongs.
    text.replace(QLatin1String("<bar>"), QLatin1String("-"));
    text.remove(QLatin1String("</bar>"));
    return text;
}

std::optional<TQAttributedString> TQMillerIndicesFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const QVariant &value, const QTextCharFormat &defaultAttributes) const
{
    if (!isString(value))
        return std::nullopt;
    const QFont font = fontOfAttributes(defaultAttributes).value_or(TQFonts::systemFontOfSize(12.0));
    // When the helper has no result the answer is an empty attributed string, so nullopt is left
    // to mean that the value was no string.
    return AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(
               value.toString(), font, colorOfAttributes(defaultAttributes))
        .value_or(TQAttributedString());
}

bool TQMillerIndicesFormatter::getObjectValue_forString_errorDescription(QVariant *objectValue,
                                                                         const std::optional<QString> &string,
                                                                         QString *) const
{
    // The caller may pass null when it needs no object; a missing string stores an invalid
    // QVariant.
    if (objectValue != nullptr)
        *objectValue = string ? QVariant(*string) : QVariant();
    return true;
}
