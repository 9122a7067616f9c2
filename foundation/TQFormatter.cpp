/*
 * Gives formatters their default answers, no attributed text and no reading of edits, plus helpers
 * that pick typed values out of variants. The helpers compare the stored type exactly and never
 * convert.
 */
#include "foundation/TQFormatter.h"

std::optional<TQAttributedString> TQFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const QVariant &, const QTextCharFormat &) const
{
    return std::nullopt;
}

// Leaves both output arguments untouched, so a caller gets no error text from this default.
bool TQFormatter::getObjectValue_forString_errorDescription(QVariant *, const std::optional<QString> &, QString *) const
{
    return false;
}

std::optional<QFont> TQFormatter::fontOfAttributes(const QTextCharFormat &attributes)
{
    const QVariant font = attributes.property(TQAttributedString::FontAttribute);
    if (font.metaType() != QMetaType::fromType<QFont>())
        return std::nullopt;
    return font.value<QFont>();
}

std::optional<QColor> TQFormatter::colorOfAttributes(const QTextCharFormat &attributes)
{
    const QVariant color = attributes.property(TQAttributedString::ForegroundColorAttribute);
    // A QColor that is present but invalid counts as no colour, so callers can use the result
    // unchecked.
    if (color.metaType() != QMetaType::fromType<QColor>() || !color.value<QColor>().isValid())
        return std::nullopt;
    return color.value<QColor>();
}

bool TQFormatter::isString(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}
