#pragma once

#include "foundation/TQAttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

// The display-text markup and its conversion to attributed text.
//
// Display strings (formulae, space-group symbols, Miller indices, labels,
// summaries) are stored as plain text with a few tags: "<b>", "<i>", "<u>",
// "<sub>", "<super>", "<small>", the colours "<grey>", "<red>", "<green>",
// "<blue>", "<orange>", each closed by "</name>", and "<bar>...</bar>" for
// characters drawn with a bar above them. Malformed markup is never an error:
// it stays in the text as typed.
//
// The operations taking a string work on it as their receiver. The base font
// and colour of conversions are process-wide, set by the calls that take a
// font and colour and used by every later conversion: call them on the GUI
// thread only.
class AttributedStringFromTaggedText
{
public:
    // The text colour of the active palette; black without an application.
    static QColor standardTextColor();
    // Sets the base font and colour (none: the standard text colour), then
    // converts.
    static std::optional<TQAttributedString> mutableAttributedStringFromTagContentWithFont_color(
        const QString &text, const QFont &font, const std::optional<QColor> &color);
    // The markup as attributed text; nothing for an empty text.
    static std::optional<TQAttributedString> mutableAttributedStringFromTagContent(const QString &text);
    // Sets the base font and colour and returns the text without reading tags.
    static TQAttributedString mutableAttributedStringWithFont_color(const QString &text, const QFont &font,
                                                                    const std::optional<QColor> &color);
    // The string with the base font and colour (each when set) over its whole
    // length; nothing for nothing.
    static std::optional<TQAttributedString> mutableAttributedStringWithString(const std::optional<QString> &string);

    // Each "<bar>x</bar>" pair becomes the enclosed characters, each after an
    // overbar mark (U+FFE3).
    static QString replaceOverbarsInString(const QString &string);
    // Gives the range the attributes of the tag (name without brackets); an
    // unknown name gives nothing.
    static void processAttributedText_forTagName_inRange(TQAttributedString &text, const QString &tagName, int start,
                                                         int length);

    // Fonts derived from the base font: 8/12 and 10/12 of its size.
    static QFont superscriptFont();
    static QFont smallFont();

    static void initTagNames();
    // The tag names in processing order, and their opening and closing tags.
    static const QStringList &tagNames();
    static const QStringList &openingTags();
    static const QStringList &closingTags();

    // The base font and colour conversions use now (the default font until a
    // call sets one; no colour until a call sets one).
    static QFont baseFont();
    static std::optional<QColor> baseColor();
    // Back to the state of a process that has made no call yet: no base font
    // (the next conversion takes the default) and no base colour. For tests
    // and tools that need that known start.
    static void resetBaseFontAndColor();

    // The string with the first pair of each tag name removed (overbars stay).
    static QString bareTextFromTaggedString(const QString &string);

    // Miller-index markup: negative indices under a bar, separated by a thin
    // space when every index is a single digit, by a space otherwise.
    static QString stringWithH_k_l(long h, long k, long l);
    static QString stringWithH_k_i_l(long h, long k, long i, long l);
};
