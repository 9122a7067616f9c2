/*
 * Shows a formula value as the subscripted text that TQFormulaFormatter builds for it.
 */
#include "foundation/TQSubscriptedFormulaFormatter.h"

#include "foundation/TQFormulaFormatter.h"

std::optional<QString> TQSubscriptedFormulaFormatter::stringForObjectValue(const QVariant &value) const
{
    return TQFormulaFormatter::subscriptedStringForValue(value);
}
