#pragma once

#include "foundation/TQFormatter.h"

// Chemical formula text ("Mg2 Si O4 ") as compact text with subscript digits
// ("Mg₂SiO₄") and as attributed text with the amounts set as subscripts in
// the 11-point system font. Formulae are shown, never edited.
class TQFormulaFormatter : public TQFormatter
{
public:
    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
    // The cell's colour (else the standard text colour); nothing for a value
    // that is no text or is empty.
    std::optional<TQAttributedString> attributedStringForObjectValue_withDefaultAttributes(
        const QVariant &value, const QTextCharFormat &defaultAttributes) const override;

    // Formula text with its digits as Unicode subscripts and its blanks
    // removed; nothing for a value that is no text or is empty.
    static std::optional<QString> subscriptedStringForValue(const QVariant &value);
};
