#pragma once

#include "foundation/TQFormatter.h"

// Miller-index markup ("(1 <bar>1</bar> 0)") as plain indices ("1 -1 0") and
// as attributed text with bars. Any text is accepted.
class TQMillerIndicesFormatter : public TQFormatter
{
public:
    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
    // The cell's font (else the system font of size 12) and colour.
    std::optional<TQAttributedString> attributedStringForObjectValue_withDefaultAttributes(
        const QVariant &value, const QTextCharFormat &defaultAttributes) const override;
    bool getObjectValue_forString_errorDescription(QVariant *objectValue, const std::optional<QString> &string,
                                                   QString *errorDescription) const override;
};
