#pragma once

#include "foundation/TQAttributedString.h"

#include <QFont>

#include <optional>

// Font measures of converted display text, for placing it beside graphics.
class FontMetrics
{
public:
    // Whether any run is lowered (negative superscript attribute) or raised.
    static bool hasSubscript(const TQAttributedString &text);
    static bool hasSuperscript(const TQAttributedString &text);
    // The font of the first run that has one.
    static std::optional<QFont> firstFont(const TQAttributedString &text);
    // The first font's descender as a signed offset from the baseline (below
    // it, so negative; 0 without a font), made deeper by the extra height a
    // subscript adds when the text has one.
    static double descender(const TQAttributedString &text);
    // The extra height a subscript adds to text in the first font; 0 without
    // a font or without a subscript.
    static double subscriptOffset(const TQAttributedString &text);
};
