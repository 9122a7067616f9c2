/*
 * Passes the value straight to TQFormulaFormatter, which does all the subscripting.
 */
#include "structure/TQSubscriptedFormulaFormatter.h"

#include "structure/TQFormulaFormatter.h"

std::optional<QString> TQSubscriptedFormulaFormatter::stringForObjectValue(const QVariant &value) const
{
    return TQFormulaFormatter::subscriptedStringForValue(value);
}
