// Reading formulae: the element lists and formula dictionaries of text that a
// document carries (blank-separated items, 'Fe2 O3') or that a user types
// (also run together, 'Fe2O3').
//
// Each parser has a limit on what it reads at once; text beyond a limit is
// refused as a whole (no result) rather than read in part, so a search or a
// document never gets a formula that was silently cut short.
#include "structure/TQStructure.h"

#include "foundation/TextHelpers.h"
#include "model/TQElementsController.h"

#include <QLatin1StringView>
#include <QStringView>

namespace {

// Letters kept of one blank-separated token of an element list.
constexpr qsizetype kMaxTokenLetters = 31;
// Characters of the amount after a symbol in blank-separated formula text.
constexpr qsizetype kMaxDelimitedAmountLength = 255;
// Bytes of (trimmed) text the parsers of typed formulae take.
constexpr qsizetype kMaxArbitraryTextBytes = 1023;
// Characters of one amount in typed formula text.
constexpr qsizetype kMaxArbitraryAmountLength = 254;

char asciiOrNul(QChar c)
{
    return c.unicode() < 0x80 ? char(c.unicode()) : '\0';
}

bool isAsciiLetter(QChar c)
{
    return isLetter(asciiOrNul(c));
}

bool isAsciiUpperCase(QChar c)
{
    return isUpperCaseLetter(asciiOrNul(c));
}

bool isAsciiLowerCase(QChar c)
{
    return isLowerCaseLetter(asciiOrNul(c));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Kept of typed formula text: letters and the number characters.
bool isFormulaCharacter(QChar c)
{
    return isAsciiLetter(c) || isNumberCharacter(asciiOrNul(c));
}

QChar asciiUpper(QChar c)
{
    return isAsciiLowerCase(c) ? QChar(c.unicode() - u'a' + u'A') : c;
}

QChar asciiLower(QChar c)
{
    return isAsciiUpperCase(c) ? QChar(c.unicode() - u'A' + u'a') : c;
}

QString asciiLettersOf(QStringView text)
{
    QString letters;
    for (QChar c : text) {
        if (isAsciiLetter(c))
            letters += c;
    }
    return letters;
}

QStringList blankSeparatedTokens(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The typed text the arbitrary parsers read, trimmed; nothing for empty text
// or text beyond their limit.
std::optional<QString> typedFormulaText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString trimmed = trimmedOfBlanksAndTabs(text);
    if (trimmed.toUtf8().size() > kMaxArbitraryTextBytes)
        return std::nullopt;
    return trimmed;
}

// The decimal number the text starts with: an optional sign, digits with at
// most one point, and an optional exponent. Words such as "nan" or "inf" and
// hexadecimal forms are not amounts.
std::optional<double> leadingDecimalNumber(QStringView text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('+') || text[end] == QLatin1Char('-')))
        ++end;
    qsizetype digits = 0;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
        ++digits;
    }
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        ++end;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype exponentEnd = end + 1;
        if (exponentEnd < text.size() && (text[exponentEnd] == QLatin1Char('+') || text[exponentEnd] == QLatin1Char('-')))
            ++exponentEnd;
        if (exponentEnd < text.size() && isDigit(text[exponentEnd])) {
            while (exponentEnd < text.size() && isDigit(text[exponentEnd]))
                ++exponentEnd;
            end = exponentEnd;
        }
    }
    bool ok = false;
    const double value = text.first(end).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The run of digits and points starting at `start`, as an index past its end.
qsizetype endOfDigitsAndPoints(QStringView text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && (isDigit(text[end]) || text[end] == QLatin1Char('.')))
        ++end;
    return end;
}

// A symbol is an upper-case letter, with the lower-case letter after it when
// there is one. The length of the symbol at `index`, 0 when none starts there.
qsizetype symbolLengthAt(QStringView text, qsizetype index)
{
    if (!isAsciiUpperCase(text[index]))
        return 0;
    return index + 1 < text.size() && isAsciiLowerCase(text[index + 1]) ? 2 : 1;
}

} // namespace

std::optional<QStringList> TQStructure::arrayOfElementsWithSpaceDelimitedFormulaString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QStringList elements;
    for (const QString &token : blankSeparatedTokens(text)) {
        const QString letters = asciiLettersOf(token);
        if (letters.size() > kMaxTokenLetters)
            return std::nullopt;
        if (!letters.isEmpty() && !elements.contains(letters))
            elements.append(letters);
    }
    return elements;
}

std::optional<QStringList> TQStructure::arrayOfElementsWithArbitraryFormulaString(const QString &text)
{
    const std::optional<QString> typed = typedFormulaText(text);
    if (!typed)
        return std::nullopt;
    const QString &trimmed = *typed;
    if (trimmed.contains(QLatin1Char(' ')))
        return arrayOfElementsWithSpaceDelimitedFormulaString(trimmed);
    const QString letters = asciiLettersOf(trimmed);
    if (letters.isEmpty())
        return std::nullopt;
    if (isAsciiLowerCase(letters.front()))
        return arrayOfElementsWithSpaceDelimitedFormulaString(trimmed);

    const QStringList allowed = TQElementsController::allowedElementSymbols();
    QStringList elements;
    qsizetype index = 0;
    while (index < letters.size()) {
        const qsizetype length = symbolLengthAt(letters, index);
        if (length == 0) {
            // A stray lower-case letter is passed over with the letter after it.
            index += 2;
            continue;
        }
        const QString candidate = letters.mid(index, length);
        if (allowed.contains(candidate) && !elements.contains(candidate))
            elements.append(candidate);
        index += length;
    }
    return elements;
}

std::optional<TQFormulaDictionary> TQStructure::dictionaryWithSpaceDelimitedFormulaString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    TQFormulaDictionary dictionary;
    QString pending;
    for (const QString &token : blankSeparatedTokens(text)) {
        QStringView amountText;
        if (isAsciiLetter(token.front())) {
            if (!pending.isEmpty())
                addElement_amount_toDictionary(pending, 1.0, dictionary);
            pending = asciiUpper(token.front());
            if (token.size() > 1 && isAsciiLetter(token.at(1)))
                pending += asciiLower(token.at(1));
            amountText = QStringView(token).sliced(pending.size());
        } else {
            if (pending.isEmpty())
                continue;
            amountText = token;
        }
        if (amountText.size() > kMaxDelimitedAmountLength)
            return std::nullopt;
        if (const std::optional<double> amount = leadingDecimalNumber(amountText)) {
            addElement_amount_toDictionary(pending, *amount, dictionary);
            pending.clear();
        }
    }
    if (!pending.isEmpty())
        addElement_amount_toDictionary(pending, 1.0, dictionary);
    return dictionary;
}

void TQStructure::addElement_amount_toDictionary(const QString &symbol, double amount, TQFormulaDictionary &dictionary)
{
    dictionary.insert(symbol, formulaAmountOf(dictionary.value(symbol)).value_or(0.0) + amount);
}

std::optional<TQFormulaDictionary> TQStructure::dictionaryWithArbitraryFormulaString(const QString &text)
{
    const std::optional<QString> typed = typedFormulaText(text);
    if (!typed)
        return std::nullopt;
    const QString &trimmed = *typed;
    if (trimmed.contains(QLatin1Char(' ')))
        return dictionaryWithSpaceDelimitedFormulaString(trimmed);

    QString formula;
    for (QChar c : trimmed) {
        if (isFormulaCharacter(c))
            formula += c;
    }
    if (formula.isEmpty())
        return std::nullopt;
    formula[0] = asciiUpper(formula.front());

    TQFormulaDictionary dictionary;
    qsizetype index = 0;
    while (index < formula.size()) {
        const qsizetype length = symbolLengthAt(formula, index);
        if (length == 0) {
            // Signs, stray digits and lower-case letters go with the
            // character after them.
            index += 2;
            continue;
        }
        const qsizetype amountStart = index + length;
        const qsizetype amountEnd = endOfDigitsAndPoints(formula, amountStart);
        if (amountEnd - amountStart > kMaxArbitraryAmountLength)
            return std::nullopt;
        const QStringView amountText = QStringView(formula).sliced(amountStart, amountEnd - amountStart);
        addElement_amount_toDictionary(formula.mid(index, length), leadingDecimalNumber(amountText).value_or(1.0),
                                       dictionary);
        index = amountEnd;
    }
    return dictionary;
}
