#pragma once

#include "foundation/TQFormatter.h"

#include <QByteArray>

// Space-group symbols as typed ("P 21/c") and as set in italic letters with
// screw subscripts and bars ("<i>P</i> 2<sub>1</sub>/<i>c</i>"). Any text is
// accepted as a symbol.
class TQSpacegroupFormatter : public TQFormatter
{
public:
    // Longest markup, in bytes of UTF-8, that the markup operations give.
    static constexpr int maxMarkupLength = 255;

    void init() {}

    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
    std::optional<TQAttributedString> attributedStringForObjectValue_withDefaultAttributes(
        const QVariant &value, const QTextCharFormat &defaultAttributes) const override;
    bool getObjectValue_forString_errorDescription(QVariant *objectValue, const std::optional<QString> &string,
                                                   QString *errorDescription) const override;

    // A symbol with a letter or a blank as symbol markup; any other text (a
    // space-group number) unchanged; nothing gives the empty text.
    static QString taggedStringForSpacegroup(const std::optional<QString> &symbol);
    // Letters in italics, "-x" as a barred x, the second digit of a screw
    // axis ("21") as a subscript.
    static QString taggedStringForSymmetryOperator(const std::optional<QString> &symbol);
    // "C2v(9)" as "<i>C</i><sub>2<i>v</i></sub><super>9</super>".
    static QString taggedStringForSchoenfliesSymbol(const std::optional<QString> &symbol);

    // The markup cut to maxMarkupLength bytes, never inside a character.
    static QString markupCutToLength(const QByteArray &utf8);
};
