#pragma once

#include "foundation/TQAttributedString.h"

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QVariant>

#include <memory>
#include <optional>

// Turns a model value shown in a table cell or text field into text and
// attributed text and, where the cell may be edited, reads the user's text
// back. Item delegates call stringForObjectValue (or the attributed form, with
// the cell's font and colour as TQAttributedString attributes) to show a
// value; TQFormatterValidator reads edited text through
// getObjectValue_forString_errorDescription. Interface files name a formatter
// by class name and the widgets look it up in TQBindingCatalogue.
//
// Formatters hold no state. Values are QVariants; a value of the wrong kind
// gives no text.
class TQFormatter
{
public:
    virtual ~TQFormatter() = default;

    virtual std::optional<QString> stringForObjectValue(const QVariant &value) const = 0;
    // Without an override: no attributed text, so the plain text is shown.
    virtual std::optional<TQAttributedString> attributedStringForObjectValue_withDefaultAttributes(
        const QVariant &value, const QTextCharFormat &defaultAttributes) const;
    // Reads edited text into `objectValue` and answers whether it could. On
    // failure `errorDescription`, when given, receives the text to show.
    // Without an override the formatter shows values but reads none.
    virtual bool getObjectValue_forString_errorDescription(QVariant *objectValue, const std::optional<QString> &string,
                                                           QString *errorDescription) const;


protected:
    // The cell's font, or nothing when the attributes name none.
    static std::optional<QFont> fontOfAttributes(const QTextCharFormat &attributes);
    // The cell's text colour, or nothing (the standard text colour).
    static std::optional<QColor> colorOfAttributes(const QTextCharFormat &attributes);
    static bool isString(const QVariant &value);
};
