/*
 * Turns a formula held in a variant into display text by two routes. Plain text goes straight to
 * the structure's subscripting, while attributed text is stripped of blanks, tagged by the
 * structure and only then set in font and colour. Both routes give nothing for a variant that
 * isString rejects.
 */
#include "structure/TQFormulaFormatter.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQFonts.h"
#include "structure/TQStructure.h"

namespace {

constexpr double kFormulaFontSize = 11.0;

} // namespace

std::optional<QString> TQFormulaFormatter::subscriptedStringForValue(const QVariant &value)
{
    if (!isString(value))
        return std::nullopt;
    return TQStructure::subscriptedStringForFormulaString(value.toString());
}

std::optional<QString> TQFormulaFormatter::stringForObjectValue(const QVariant &value) const
{
    return subscriptedStringForValue(value);
}

std::optional<TQAttributedString> TQFormulaFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const QVariant &value, const QTextCharFormat &defaultAttributes) const
{
    if (!isString(value))
        return std::nullopt;
    QString formula = value.toString();
    // The blanks go from a local copy, so the caller's value keeps them.
    formula.remove(QLatin1Char(' '));
    const std::optional<QString> tagged = TQStructure::taggedStringForFormulaString(formula);
    if (!tagged)
        return std::nullopt;
    return AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(
        *tagged, TQFonts::systemFontOfSize(kFormulaFontSize), colorOfAttributes(defaultAttributes));
}
