/*
 * Takes any text as a symbol and shows it as styled text. For display, taggedStringForSpacegroup
 * turns a string value into markup, which is parsed into attributed text in the caller's font and
 * colour and then given a fixed line height. Symbols with letters or blanks go through
 * taggedStringForSymmetryOperator. Schoenflies symbols have their own builder, which the display
 * path does not call. Both builders work on UTF-8 bytes and cut long results with
 * markupCutToLength.
 */
#include "foundation/TQSpacegroupFormatter.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQParagraphStyle.h"
#include "foundation/TextHelpers.h"

namespace {

// Zero is left out, so "10" stays plain.
bool isScrewDigit(char c)
{
    return c >= '1' && c <= '9';
}

bool containsLetterOrWhiteSpace(const QString &text)
{
    for (const QChar c : text) {
        // The range check must come before the cast to char: U+0141 would be cut to 0x41 and pass
        // for the letter A.
        if (c.isSpace() || (c.unicode() < 0x80 && isLetter(char(c.unicode()))))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> TQSpacegroupFormatter::stringForObjectValue(const QVariant &value) const
{
    if (!isString(value))
        return std::nullopt;
    return value.toString();
}

bool TQSpacegroupFormatter::getObjectValue_forString_errorDescription(QVariant *objectValue,
                                                                      const std::optional<QString> &string,
                                                                      QString *) const
{
    // Absent text is stored as an invalid QVariant and still counts as success.
    if (objectValue != nullptr)
        *objectValue = string ? QVariant(*string) : QVariant();
    return true;
}

std::optional<TQAttributedString> TQSpacegroupFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const QVariant &value, const QTextCharFormat &defaultAttributes) const
{
    if (!isString(value))
        return std::nullopt;
    const QFont font = fontOfAttributes(defaultAttributes).value_or(TQAttributedString::defaultFont());
    TQAttributedString text = AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(
                                  taggedStringForSpacegroup(value.toString()), font,
                                  colorOfAttributes(defaultAttributes))
                                  .value_or(TQAttributedString());
    // A paragraph style in the defaults is kept; only its line heights are replaced.
    TQParagraphStyle style = defaultAttributes.hasProperty(TQAttributedString::ParagraphStyleAttribute)
        ? defaultAttributes.property(TQAttributedString::ParagraphStyleAttribute).value<TQParagraphStyle>()
        : TQParagraphStyle::defaultParagraphStyle();
    // Scales with the font, 13 points giving 18. Equal minimum and maximum pin the height, so
    // subscripts and superscripts cannot spread the lines.
    const double lineHeight = font.pointSizeF() * 18.0 / 13.0;
    style.minimumLineHeight = lineHeight;
    style.maximumLineHeight = lineHeight;
    text.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, text.length());
    return text;
}

QString TQSpacegroupFormatter::taggedStringForSpacegroup(const std::optional<QString> &symbol)
{
    if (!symbol)
        return QString();
    // A bare number must skip the symbol markup, which would read "14" as a screw axis and lower
    // the 4.
    if (containsLetterOrWhiteSpace(*symbol))
        return taggedStringForSymmetryOperator(symbol);
    return *symbol;
}

QString TQSpacegroupFormatter::taggedStringForSymmetryOperator(const std::optional<QString> &symbol)
{
    if (!symbol)
        return QString();
    const QByteArray input = symbol->toUtf8();
    QByteArray markup;
    char previous = 0;
    bool barPending = false;
    // A dash writes nothing itself but bars the next character, so "P-1" gives an italic P and a
    // barred 1. A dash at the end is dropped.
    for (const char c : input) {
        if (c == '-') {
            barPending = true;
        } else {
            const bool letter = isLetter(c);
            // Only directly adjacent digits count, so the blanks in "P 21 21 21" keep three
            // separate axes, each with its 1 lowered.
            const bool subscripted = isScrewDigit(c) && isScrewDigit(previous);
            if (letter || subscripted || barPending) {
                // Tags close in the reverse of the order they open, which keeps them nested.
                markup += letter ? "<i>" : "";
                markup += subscripted ? "<sub>" : "";
                markup += barPending ? "<bar>" : "";
                markup += c;
                markup += barPending ? "</bar>" : "";
                markup += subscripted ? "</sub>" : "";
                markup += letter ? "</i>" : "";
                barPending = false;
            } else {
                markup += c;
            }
        }
        // The dash is remembered too, so a barred digit is not also taken for a subscript: in
        // "2-1" the 1 is only barred.
        previous = c;
    }
    return markupCutToLength(markup);
}

QString TQSpacegroupFormatter::taggedStringForSchoenfliesSymbol(const std::optional<QString> &symbol)
{
    if (!symbol || symbol->isEmpty())
        return QString();
    const QByteArray input = symbol->toUtf8();
    const char first = input.at(0);
    if (first == ')')
        return QStringLiteral("</super>");

    QByteArray markup;
    const auto writeCharacter = [&markup](char c) {
        if (isLetter(c))
            markup += QByteArray("<i>") + c + "</i>";
        else
            markup += c;
    };
    bool inSuperscript = false;
    bool inSubscript = false;
    if (first == '(') {
        markup += "<super>";
        inSuperscript = true;
    } else {
        writeCharacter(first);
    }
    // In "C2v(9)" the C is already written; 2 opens the subscript, v joins it, the opening
    // parenthesis closes it and starts the superscript, and the closing one ends that and the
    // loop. Text after it is ignored.
    for (qsizetype i = 1; i < input.size(); ++i) {
        const char c = input.at(i);
        if (c == '(') {
            if (inSubscript)
                markup += "</sub>";
            inSubscript = false;
            markup += "<super>";
            inSuperscript = true;
        } else if (c == ')') {
            markup += "</super>";
            inSuperscript = false;
            break;
        } else {
            if (!inSuperscript && !inSubscript) {
                markup += "<sub>";
                inSubscript = true;
            }
            writeCharacter(c);
        }
    }
    if (inSubscript)
        markup += "</sub>";
    return markupCutToLength(markup);
}

QString TQSpacegroupFormatter::markupCutToLength(const QByteArray &utf8)
{
    if (utf8.size() <= maxMarkupLength)
        return QString::fromUtf8(utf8);
    // The byte at length is the first one dropped. If a three-byte character starts at 254, byte
    // 255 is a continuation, so the cut moves back to 254 and drops the character whole.
    qsizetype length = maxMarkupLength;
    // Back off over continuation bytes so the cut falls between characters.
    while (length > 0 && (static_cast<unsigned char>(utf8.at(length)) & 0xC0) == 0x80)
        --length;
    return QString::fromUtf8(utf8.left(length));
}
