/*
 * Writes a site's occupant list as plain or attributed text and parses typed text back into a list
 * sorted by occupancy. Both writers first unpack the variant through occupantArrayForObjectValue,
 * so they take the same kinds of container. The reader separates symbols from numbers, pairs them
 * by order, checks the total and then builds the occupants. No state is kept between calls, and a
 * failed read leaves the caller's object value untouched.
 */
#include "model/TQSiteOccupancyFormatter.h"

#include "foundation/NumberHelpers.h"
#include "foundation/TQFonts.h"
#include "foundation/TQParagraphStyle.h"
#include "foundation/TextHelpers.h"
#include "model/TQSiteOccupant.h"

#include <algorithm>
#include <charconv>

namespace {

// Returns false in every case, so the reader can report and leave in one statement. A null
// errorDescription drops the message but not the failure.
bool fail(QString *errorDescription, const QString &message)
{
    if (errorDescription != nullptr)
        *errorDescription = message;
    return false;
}

QString notOccupancyText(const QString &text)
{
    return QStringLiteral("'%1' is not a site occupancy string").arg(text);
}

// The comma counts here although it ends the number in leadingFloat. That keeps "0,7" one number
// run, which reads as 0, instead of putting the comma among the symbols.
bool belongsToNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// The leading decimal number of the run, as a float; 0 when it has none. A
// comma ends the number.
float leadingFloat(const QString &run)
{
    const QByteArray bytes = run.toLatin1();
    float value = 0.0f;
    // from_chars ignores the locale and takes ".5" as well as "0.5". A run without digits and a
    // number too large for a float both end as 0.
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0f;
}

QString trimmedOccupancy(double occupancy)
{
    return formatTrimmedNumber("%.6f", occupancy);
}

// Capital first letter, small second letter; "OH" keeps its capital H.
std::optional<QString> normalisedSymbol(const QString &run)
{
    // The run must not be empty, or at(0) has nothing to read; the splitter appends only runs of
    // at least one byte. Only the first character is checked, not whether the element exists.
    const QByteArray bytes = run.toLatin1();
    if (!isLetter(bytes.at(0)))
        return std::nullopt;
    QString symbol = run;
    symbol[0] = symbol.at(0).toUpper();
    // The test sees the symbol after its first letter was raised: "FE" becomes "Fe", "oH" becomes
    // "OH" and keeps it, but "oh" becomes "Oh".
    if (symbol.size() >= 2 && isUpperCaseLetter(bytes.at(1)) && symbol != QLatin1String("OH"))
        symbol[1] = symbol.at(1).toLower();
    return symbol;
}

std::shared_ptr<TQSiteOccupant> occupantOfVariant(const QVariant &item)
{
    // The type must match exactly. A foreign item becomes nullptr instead of being left out, so
    // positions in the list stay the same.
    if (item.metaType() != QMetaType::fromType<std::shared_ptr<TQSiteOccupant>>())
        return nullptr;
    return item.value<std::shared_ptr<TQSiteOccupant>>();
}

} // namespace

int compareOccupantsByOccupancy(const TQSiteOccupant &first, const TQSiteOccupant &second)
{
    // Narrowing hides differences beyond float precision: 0.7 and the slightly smaller double that
    // 0.7f widens to compare as equal.
    const float a = float(first.occupancy());
    const float b = float(second.occupancy());
    if (a > b)
        return -1;
    if (a < b)
        return 1;
    return 0;
}

std::optional<TQOccupantList> TQSiteOccupancyFormatter::occupantArrayForObjectValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<TQOccupantListRef>()) {
        const TQOccupantListRef list = value.value<TQOccupantListRef>();
        // A null list pointer counts as no array, whereas an empty list is still an array; the
        // writers treat the two differently.
        if (!list)
            return std::nullopt;
        return *list;
    }
    if (value.metaType() == QMetaType::fromType<TQOccupantList>())
        return value.value<TQOccupantList>();
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        TQOccupantList occupants;
        for (const QVariant &item : value.toList())
            occupants.push_back(occupantOfVariant(item));
        return occupants;
    }
    return std::nullopt;
}

std::optional<QString> TQSiteOccupancyFormatter::stringForObjectValue(const QVariant &value) const
{
    const std::optional<TQOccupantList> occupants = occupantArrayForObjectValue(value);
    if (!occupants)
        return std::nullopt;
    if (occupants->empty())
        return QString();
    if (!occupants->front())
        return QStringLiteral("???");
    QStringList parts;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : *occupants) {
        if (occupant)
            parts.append(occupant->symbol() + QLatin1Char(' ') + trimmedOccupancy(occupant->occupancy()));
    }
    return parts.join(QStringLiteral("  "));
}

std::optional<TQAttributedString> TQSiteOccupancyFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const QVariant &value, const QTextCharFormat &defaultAttributes) const
{
    const std::optional<TQOccupantList> occupants = occupantArrayForObjectValue(value);
    // Unlike the plain text, an empty list gives no value here rather than an empty text.
    if (!occupants || occupants->empty())
        return std::nullopt;
    if (!occupants->front())
        return TQAttributedString();

    TQAttributedString text(QString(), defaultAttributes);
    QTextCharFormat lowered = defaultAttributes;
    lowered.setProperty(TQAttributedString::SuperscriptAttribute, -1);
    lowered.setProperty(TQAttributedString::FontAttribute, TQFonts::systemFontOfSize(9.0));
    for (size_t i = 0; i < occupants->size(); ++i) {
        const std::shared_ptr<TQSiteOccupant> &occupant = (*occupants)[i];
        if (!occupant)
            continue;
        text.append(TQAttributedString(occupant->symbol(), defaultAttributes));
        text.append(TQAttributedString(trimmedOccupancy(occupant->occupancy()), lowered));
        if (i + 1 < occupants->size())
            text.append(TQAttributedString(QStringLiteral(" "), defaultAttributes));
    }

    // Starts from the caller's paragraph style when there is one, so its other settings survive
    // and only the line break mode changes. It is applied last because the range needs the
    // finished length.
    TQParagraphStyle style = defaultAttributes.hasProperty(TQAttributedString::ParagraphStyleAttribute)
        ? defaultAttributes.property(TQAttributedString::ParagraphStyleAttribute).value<TQParagraphStyle>()
        : TQParagraphStyle::defaultParagraphStyle();
    style.lineBreakMode = TQParagraphStyle::LineBreakByTruncatingTail;
    text.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, text.length());
    return text;
}

bool TQSiteOccupancyFormatter::getObjectValue_forString_errorDescription(QVariant *objectValue,
                                                                         const std::optional<QString> &string,
                                                                         QString *errorDescription) const
{
    if (!string || string->isEmpty())
        return fail(errorDescription, notOccupancyText(string.value_or(QString())));
    // Longer text is refused whole: cutting it could split a symbol or a
    // number and silently change the site.
    const QByteArray utf8 = string->toUtf8();
    if (utf8.size() > maxOccupancyTextLength)
        return fail(errorDescription, notOccupancyText(*string));

    // Both rows start blank, and each byte goes to the same index in one of them, so a number
    // leaves a gap between symbols and the reverse. "Fe0.7 Ni0.3" therefore yields the symbols Fe,
    // Ni and the numbers 0.7, 0.3, with no blank needed between a symbol and its number.
    QByteArray numberText(utf8.size(), ' ');
    QByteArray symbolText(utf8.size(), ' ');
    for (qsizetype i = 0; i < utf8.size(); ++i)
        (belongsToNumber(utf8.at(i)) ? numberText : symbolText)[i] = utf8.at(i);
    const QStringList symbols = componentsSeparatedByWhiteSpaceForString(symbolText);
    QStringList numbers = componentsSeparatedByWhiteSpaceForString(numberText);

    // Blank text names no element at all.
    if (symbols.isEmpty())
        return fail(errorDescription, notOccupancyText(*string));
    // Differing counts are accepted only when there are no numbers at all; then the symbols share
    // the site equally. "Fe Ni" gives 0.5 each, while "Fe0.7 Ni" is refused because the missing
    // share would have to be guessed.
    if (symbols.size() != numbers.size()) {
        if (!numbers.isEmpty())
            return fail(errorDescription, notOccupancyText(*string));
        numbers = QStringList(symbols.size(), trimmedOccupancy(1.0 / double(symbols.size())));
    }

    std::vector<float> occupancies;
    double total = 0.0;
    for (const QString &number : numbers) {
        // Clamping comes before the sum, so "Fe1.5" counts as 1 and passes, while "Fe0.7 Ni0.4"
        // totals 1.1 and is refused below.
        const float occupancy = std::clamp(leadingFloat(number), 0.0f, 1.0f);
        occupancies.push_back(occupancy);
        total += occupancy;
    }
    // The margin absorbs rounding: six symbols without numbers get 0.166667 each, about 1.000002
    // together.
    if (total > 1.00001)
        return fail(errorDescription, QStringLiteral("Total occupancy for this site must not exceed 1"));

    auto occupants = std::make_shared<TQOccupantList>();
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const std::optional<QString> symbol = normalisedSymbol(symbols.at(i));
        if (!symbol) {
            return fail(errorDescription,
                        QStringLiteral("Invalid element symbol '%1' - must begin with a letter A-Z").arg(symbols.at(i)));
        }
        occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(*symbol, double(occupancies[size_t(i)])));
    }
    // The stable sort keeps occupants of equal occupancy in the order they were typed.
    std::stable_sort(occupants->begin(), occupants->end(), [](const auto &a, const auto &b) {
        return compareOccupantsByOccupancy(*a, *b) < 0;
    });
    // A null objectValue is allowed and turns the call into a mere check of the text.
    if (objectValue != nullptr)
        *objectValue = QVariant::fromValue(occupants);
    return true;
}

QStringList TQSiteOccupancyFormatter::componentsSeparatedByWhiteSpaceForString(const QByteArray &utf8)
{
    QStringList runs;
    qsizetype start = -1;
    // Runs one step past the end, where c is 0, so that a run reaching the last byte is closed
    // too.
    for (qsizetype i = 0; i <= utf8.size(); ++i) {
        const unsigned char c = i < utf8.size() ? static_cast<unsigned char>(utf8.at(i)) : 0;
        const bool inRun = c > 0x20 && c < 0x80;
        if (inRun && start < 0)
            start = i;
        else if (!inRun && start >= 0) {
            runs.append(QString::fromLatin1(utf8.mid(start, i - start)));
            start = -1;
        }
    }
    return runs;
}

QStringList TQSiteOccupancyFormatter::componentsSeparatedByWhiteSpaceForString(const QString &string)
{
    return componentsSeparatedByWhiteSpaceForString(string.toUtf8());
}
