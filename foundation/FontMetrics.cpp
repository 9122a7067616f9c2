/*
 * Reads fonts and raised or lowered runs from attributed text, and finds the room a subscript
 * needs by laying out two sample strings. Those samples go through the tagged-text converter,
 * which stores the given font and no colour as its process-wide base. Asking for the descender or
 * subscript offset of text with a font and a subscript therefore changes what later conversions
 * start from, and belongs on the GUI thread.
 */
#include "foundation/FontMetrics.h"

#include "foundation/AttributedStringFromTaggedText.h"

#include <QFontMetricsF>

namespace {

bool hasSuperscriptWhere(const TQAttributedString &text, bool (*matches)(int))
{
    for (const QTextLayout::FormatRange &run : text.formats()) {
        // A run without the attribute is skipped, and a value of 0 counts as neither raised nor
        // lowered.
        if (run.format.hasProperty(TQAttributedString::SuperscriptAttribute)
            && matches(run.format.intProperty(TQAttributedString::SuperscriptAttribute)))
            return true;
    }
    return false;
}

// Height of a sample line in the font, with and without a subscript.
double sampleHeight(const QFont &font, const QString &sample)
{
    const std::optional<TQAttributedString> text =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(sample, font, std::nullopt);
    return text ? text->size().height() : 0.0;
}

double extraSubscriptHeight(const QFont &font)
{
    // Subtracting the plain line leaves only the growth: heights of 18 and 15 give 3.
    return sampleHeight(font, QStringLiteral("ABCDEFG<sub>hkl</sub>")) - sampleHeight(font, QStringLiteral("ABCDEFG"));
}

} // namespace

bool FontMetrics::hasSubscript(const TQAttributedString &text)
{
    return hasSuperscriptWhere(text, [](int value) { return value < 0; });
}

bool FontMetrics::hasSuperscript(const TQAttributedString &text)
{
    return hasSuperscriptWhere(text, [](int value) { return value > 0; });
}

std::optional<QFont> FontMetrics::firstFont(const TQAttributedString &text)
{
    for (const QTextLayout::FormatRange &run : text.formats()) {
        if (run.format.hasProperty(TQAttributedString::FontAttribute))
            return qvariant_cast<QFont>(run.format.property(TQAttributedString::FontAttribute));
    }
    return std::nullopt;
}

double FontMetrics::descender(const TQAttributedString &text)
{
    const std::optional<QFont> font = firstFont(text);
    if (!font)
        return 0.0;
    // Qt reports the descent as a positive distance, hence the sign change. A descent of 4 with 3
    // extra gives -7.
    double descender = -QFontMetricsF(*font).descent();
    if (hasSubscript(text))
        descender -= extraSubscriptHeight(*font);
    return descender;
}

double FontMetrics::subscriptOffset(const TQAttributedString &text)
{
    const std::optional<QFont> font = firstFont(text);
    if (!font || !hasSubscript(text))
        return 0.0;
    return extraSubscriptHeight(*font);
}
