/*
 * Turns text with angle-bracket tags into attributed text, and Miller indices into such tagged
 * text. Tagged text first has its bar sections rewritten as overbar marks, then gets the base font
 * and colour over its whole length, and then each tag pair is deleted and its range formatted. The
 * base font and colour live in one state shared by the whole process: the variants that take a
 * font and colour store them there, and they stay in force for later calls until replaced or
 * reset.
 */
#include "foundation/AttributedStringFromTaggedText.h"

#include "foundation/TQFonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The three lists run in parallel: one index stands for the same tag in each. A base font or
// colour that is not set means that plain strings get no such attribute.
struct TaggedTextState {
    QStringList tagNames;
    QStringList openingTags;
    QStringList closingTags;
    std::optional<QFont> baseFont;
    std::optional<QColor> baseColor;
};

// Never destroyed: fonts kept past the end of the application object would be
// released after the font system has gone.
TaggedTextState &state()
{
    static auto *taggedText = new TaggedTextState;
    return *taggedText;
}

const QString barOpening = QStringLiteral("<bar>");
const QString barClosing = QStringLiteral("</bar>");
const QChar thinSpace(0x2009);

// The default base font: the user font of text views (Helvetica unless the
// user chose another) at the system font size.
QFont defaultBaseFont()
{
    return TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), TQFonts::systemFontSize(),
                                                      std::nullopt);
}

// Stores the default, unlike baseFont(), because mutableAttributedStringWithString adds a font
// attribute just when one is stored.
void ensureDefaultBaseFont()
{
    if (!state().baseFont)
        state().baseFont = defaultBaseFont();
}

// A missing colour is replaced by the standard text colour rather than left unset, so text built
// afterwards carries an explicit colour until the next reset.
void setBaseFontAndColor(const QFont &font, const std::optional<QColor> &color)
{
    state().baseFont = font;
    state().baseColor = color.value_or(AttributedStringFromTaggedText::standardTextColor());
}

double pointSizeOf(const QFont &font)
{
    // QFont reports a point size of -1 when its size was set in pixels.
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font sized in pixels: its size in points on a 72 dpi grid.
    return font.pixelSize() > 0 ? font.pixelSize() : TQFonts::systemFontSize();
}

// Scales in the unit the font was sized in. Pixel sizes are whole numbers, so they are rounded and
// kept at 1 or more: 16 pixels times 8/12 gives 10.67, hence 11.
QFont scaledFont(QFont font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    return font;
}

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// A family without an italic face of its own falls back to Lucida Sans Italic
// (or whatever fontconfig maps that name to).
QFont italicFont(const QFont &base)
{
    QFont italic = base;
    italic.setItalic(true);
    // QFontInfo describes the font that was actually matched, whereas the QFont itself would just
    // repeat the request for italics.
    if (QFontInfo(italic).italic())
        return italic;
    QFont lucida(QStringLiteral("Lucida Sans"));
    lucida.setPointSizeF(pointSizeOf(base));
    lucida.setItalic(true);
    return lucida;
}

QString millerIndexText(long index)
{
    if (index >= 0)
        return QString::asprintf("%ld", index);
    // Negated as an unsigned value, since negating the smallest long would overflow. An index of
    // -3 gives the magnitude 3, written between bar tags in place of a minus sign.
    const unsigned long magnitude = 0UL - static_cast<unsigned long>(index);
    return barOpening + QString::asprintf("%lu", magnitude) + barClosing;
}

QString millerIndicesText(std::initializer_list<long> indices)
{
    // Single digits stay readable with thin spaces between them, but 10, -1, 0 needs full spaces
    // to keep its numbers apart. A negative digit counts as single because its sign becomes a bar
    // and takes no room.
    bool singleDigits = true;
    for (long index : indices)
        singleDigits = singleDigits && index >= -9 && index <= 9;
    QStringList parts;
    for (long index : indices)
        parts.append(millerIndexText(index));
    return parts.join(singleDigits ? QString(thinSpace) : QStringLiteral(" "));
}

// Removes the first occurrence of `tag` from `text`; whether there was one.
bool removeFirst(QString &text, const QString &tag)
{
    const qsizetype at = text.indexOf(tag);
    if (at < 0)
        return false;
    text.remove(at, tag.size());
    return true;
}

// Interprets the tags of `result` in place. False when the markup is left as
// typed: no opening tag, or as many kinds of opening as of closing tags.
bool applyTags(TQAttributedString &result)
{
    const QStringList &names = AttributedStringFromTaggedText::tagNames();
    const QStringList &opening = AttributedStringFromTaggedText::openingTags();
    const QStringList &closing = AttributedStringFromTaggedText::closingTags();

    // The survey of which tag kinds occur consumes a copy, so that the result still has its tags
    // if the markup is rejected.
    QString scratch = result.string();
    QList<int> foundOpening;
    QList<int> foundClosing;
    for (int i = 0; i < names.size(); ++i) {
        if (removeFirst(scratch, opening[i]))
            foundOpening.append(i);
        if (removeFirst(scratch, closing[i]))
            foundClosing.append(i);
    }
    if (foundOpening.isEmpty() || foundOpening.size() != foundClosing.size())
        return false;

    // Kinds are paired by their rank in the two found lists, not by name. Both lists follow the
    // order of the tag table, so they line up when the same kinds were opened and closed.
    for (int pair = 0; pair < foundOpening.size(); ++pair) {
        const QString &openingTag = opening[foundOpening[pair]];
        const QString &closingTag = closing[foundClosing[pair]];
        while (true) {
            const int start = int(result.string().indexOf(openingTag));
            if (start < 0)
                break;
            // The opening tag goes before the closing one is sought, so that start is already the
            // first enclosed character. For an a followed by cd in b tags, start is 1, the closing
            // tag is then found at 3, and the range formatted is 2 long.
            result.deleteCharacters(start, int(openingTag.size()));
            const int end = int(result.string().indexOf(closingTag, start));
            // An opening tag without a closing one has been deleted by now; its text keeps the
            // formatting it had, and work on this kind ends.
            if (end < 0)
                break;
            result.deleteCharacters(end, int(closingTag.size()));
            AttributedStringFromTaggedText::processAttributedText_forTagName_inRange(result, names[foundOpening[pair]],
                                                                                  start, end - start);
        }
    }
    return true;
}

// The overbar marks overlap the following character: this port follows the
// current generation of the desktop's look (a full step of kerning, no
// condensing), and the drawing code puts the bar over the next character.
void applyOverbarAttributes(TQAttributedString &result)
{
    const double size = pointSizeOf(AttributedStringFromTaggedText::baseFont());
    const double generationFactor = 1.0;
    // At a base size of 12 points the kerning is -9 and the baseline offset 1. Both follow the
    // base font, even where a mark stands in text with a smaller font.
    const float kerning = float(size * (-9.0 / 12.0) * generationFactor);
    for (int i = 0; i < result.length(); ++i) {
        if (result.string().at(i) != TQAttributedString::overbarMark)
            continue;
        result.addAttribute(TQAttributedString::KernAttribute, double(kerning), i, 1);
        result.addAttribute(TQAttributedString::BaselineOffsetAttribute, size / 12.0, i, 1);
    }
}

} // namespace

void AttributedStringFromTaggedText::initTagNames()
{
    TaggedTextState &tags = state();
    // A second pass would append the opening and closing tags again, and the lists would no longer
    // run in parallel.
    if (!tags.tagNames.isEmpty())
        return;
    tags.tagNames = {QStringLiteral("grey"), QStringLiteral("red"), QStringLiteral("green"),
                     QStringLiteral("blue"), QStringLiteral("orange"), QStringLiteral("b"),
                     QStringLiteral("i"),    QStringLiteral("u"),      QStringLiteral("sub"),
                     QStringLiteral("super"), QStringLiteral("small")};
    for (const QString &name : std::as_const(tags.tagNames)) {
        tags.openingTags.append(QStringLiteral("<%1>").arg(name));
        tags.closingTags.append(QStringLiteral("</%1>").arg(name));
    }
}

const QStringList &AttributedStringFromTaggedText::tagNames()
{
    initTagNames();
    return state().tagNames;
}

const QStringList &AttributedStringFromTaggedText::openingTags()
{
    initTagNames();
    return state().openingTags;
}

const QStringList &AttributedStringFromTaggedText::closingTags()
{
    initTagNames();
    return state().closingTags;
}

// With no font stored, the default is worked out on each call and not kept.
QFont AttributedStringFromTaggedText::baseFont()
{
    return state().baseFont.value_or(defaultBaseFont());
}

std::optional<QColor> AttributedStringFromTaggedText::baseColor()
{
    return state().baseColor;
}

void AttributedStringFromTaggedText::resetBaseFontAndColor()
{
    state().baseFont.reset();
    state().baseColor.reset();
}

// Serves subscripts as well; a base of 12 points gives 8.
QFont AttributedStringFromTaggedText::superscriptFont()
{
    return scaledFont(baseFont(), 8.0 / 12.0);
}

QFont AttributedStringFromTaggedText::smallFont()
{
    return scaledFont(baseFont(), 10.0 / 12.0);
}

// The font and colour are stored before the text is examined, so they become the base for later
// calls even when empty text yields none.
std::optional<TQAttributedString> AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(
    const QString &text, const QFont &font, const std::optional<QColor> &color)
{
    setBaseFontAndColor(font, color);
    return mutableAttributedStringFromTagContent(text);
}

TQAttributedString AttributedStringFromTaggedText::mutableAttributedStringWithFont_color(
    const QString &text, const QFont &font, const std::optional<QColor> &color)
{
    setBaseFontAndColor(font, color);
    // A plain QString always fills the optional parameter, so there is a value to dereference.
    return *mutableAttributedStringWithString(text);
}

std::optional<TQAttributedString> AttributedStringFromTaggedText::mutableAttributedStringWithString(
    const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    TQAttributedString result(*string);
    if (state().baseFont)
        result.addAttribute(TQAttributedString::FontAttribute, *state().baseFont, 0, result.length());
    if (state().baseColor)
        result.addAttribute(TQAttributedString::ForegroundColorAttribute, *state().baseColor, 0, result.length());
    return result;
}

std::optional<TQAttributedString> AttributedStringFromTaggedText::mutableAttributedStringFromTagContent(
    const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    initTagNames();
    ensureDefaultBaseFont();

    // Bars are handled apart because their tags are not in the tag lists. The marks go in while
    // the text is still plain, and their attributes are added after the other tags are gone.
    const bool hasOverbars = text.contains(barOpening) && text.contains(barClosing);
    const QString working = hasOverbars ? replaceOverbarsInString(text) : text;
    TQAttributedString result = *mutableAttributedStringWithString(working);
    // Text whose only tags were bars has no angle bracket left here and must skip applyTags, which
    // would return false for want of an opening tag and so bypass the overbar attributes.
    if (working.contains(QLatin1Char('<')) && !applyTags(result))
        return result;
    if (hasOverbars)
        applyOverbarAttributes(result);
    return result;
}

// Puts a mark before each enclosed character, so 12 between bar tags becomes four characters:
// mark, 1, mark, 2. Other tags belong around a bar section, not inside it, where the marks would
// split them. Each pass removes one pair, so the loop ends; an opening tag that is never closed
// stays as typed.
QString AttributedStringFromTaggedText::replaceOverbarsInString(const QString &string)
{
    QString text = string;
    while (true) {
        const qsizetype opening = text.indexOf(barOpening);
        if (opening < 0)
            break;
        const qsizetype closing = text.indexOf(barClosing, opening + barOpening.size());
        if (closing < 0)
            break;
        const QString enclosed = text.mid(opening + barOpening.size(), closing - opening - barOpening.size());
        QString barred;
        barred.reserve(enclosed.size() * 2);
        for (const QChar character : enclosed) {
            barred.append(TQAttributedString::overbarMark);
            barred.append(character);
        }
        text.replace(opening, closing + barClosing.size() - opening, barred);
    }
    return text;
}

// Fonts are derived from the base font, not from the one already on the range, so nested font tags
// do not combine. A name that matches no branch leaves the text as it is.
void AttributedStringFromTaggedText::processAttributedText_forTagName_inRange(TQAttributedString &text,
                                                                            const QString &tagName, int start,
                                                                            int length)
{
    const auto color = [&](double red, double green, double blue) {
        text.addAttribute(TQAttributedString::ForegroundColorAttribute,
                          QColor::fromRgbF(float(red), float(green), float(blue), 1.0f), start, length);
    };
    const auto font = [&](const QFont &value) {
        text.addAttribute(TQAttributedString::FontAttribute, value, start, length);
    };
    if (tagName == QLatin1String("grey"))
        color(0.45, 0.45, 0.45);
    else if (tagName == QLatin1String("red"))
        color(1, 0, 0);
    else if (tagName == QLatin1String("green"))
        color(0, 0.5, 0);
    else if (tagName == QLatin1String("blue"))
        color(0, 0, 1);
    else if (tagName == QLatin1String("orange"))
        color(1, 0.7, 0);
    else if (tagName == QLatin1String("b"))
        font(boldFont(baseFont()));
    else if (tagName == QLatin1String("i"))
        font(italicFont(baseFont()));
    else if (tagName == QLatin1String("u"))
        text.addAttribute(TQAttributedString::UnderlineStyleAttribute, 1, start, length);
    else if (tagName == QLatin1String("sub") || tagName == QLatin1String("super")) {
        text.addAttribute(TQAttributedString::SuperscriptAttribute, tagName == QLatin1String("sub") ? -1 : 1, start,
                          length);
        font(superscriptFont());
    } else if (tagName == QLatin1String("small"))
        font(smallFont());
}

QString AttributedStringFromTaggedText::bareTextFromTaggedString(const QString &string)
{
    if (!string.contains(QLatin1Char('<')))
        return string;
    QString text = string;
    const QStringList &opening = openingTags();
    const QStringList &closing = closingTags();
    for (int i = 0; i < opening.size(); ++i) {
        const qsizetype openingAt = text.indexOf(opening[i]);
        const qsizetype closingAt = text.indexOf(closing[i]);
        // A missing closing tag is found at -1 and fails this test too, so an incomplete or
        // reversed pair stays in the text.
        if (openingAt < 0 || closingAt <= openingAt)
            continue;
        // The later tag is removed first, which keeps openingAt valid for the second removal.
        text.remove(closingAt, closing[i].size());
        text.remove(openingAt, opening[i].size());
    }
    return text;
}

// The result is still tagged text: negative indices carry bar tags, which
// mutableAttributedStringFromTagContent turns into overbars.
QString AttributedStringFromTaggedText::stringWithH_k_l(long h, long k, long l)
{
    return millerIndicesText({h, k, l});
}

QString AttributedStringFromTaggedText::stringWithH_k_i_l(long h, long k, long i, long l)
{
    return millerIndicesText({h, k, i, l});
}

QColor AttributedStringFromTaggedText::standardTextColor()
{
    // Without an application object black is used in place of a palette colour.
    if (qGuiApp == nullptr)
        return QColor(Qt::black);
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
}
