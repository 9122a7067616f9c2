#pragma once

#include "foundation/TQFormatter.h"

// Chemical formula text shown as plain text with Unicode subscript digits,
// for cells that cannot show attributed text.
class TQSubscriptedFormulaFormatter : public TQFormatter
{
public:
    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
};
