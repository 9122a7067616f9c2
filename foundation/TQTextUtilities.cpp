// ASCII forms of text and word wrapping.
#include "foundation/TQTextUtilities.h"

#include <QStringList>

namespace {

// White space splits words; each white-space character ends one, so a run of
// them leaves empty words between.
QStringList wordsOfLine(const QString &line)
{
    QStringList words{QString()};
    for (const QChar character : line) {
        if (character.isSpace())
            words.append(QString());
        else
            words.last().append(character);
    }
    return words;
}

} // namespace

// Characters without an ASCII form lose their accents when they decompose to
// an ASCII letter (Å becomes A) and become '?' otherwise.
QString TQTextUtilities::asciiStringFromString(const QString &string)
{
    const QString decomposed = string.normalized(QString::NormalizationForm_KD);
    QString ascii;
    ascii.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar character = decomposed.at(i);
        if (character.unicode() < 0x80) {
            ascii.append(character);
        } else if (character.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            ascii.append(QLatin1Char('?'));
            ++i;
        } else if (!character.isMark()) {
            ascii.append(QLatin1Char('?'));
        }
    }
    return ascii;
}

QByteArray TQTextUtilities::asciiCharsFromString(const QString &string)
{
    return asciiStringFromString(string).toLatin1();
}

QString TQTextUtilities::wrapString_maxLength(const QString &string, int maxLength)
{
    QString wrapped;
    const QStringList lines = string.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString current;
        for (const QString &word : wordsOfLine(line)) {
            if (current.size() > maxLength || word.size() > maxLength - current.size()) {
                wrapped += current + QLatin1Char('\n');
                current.clear();
            }
            if (!current.isEmpty())
                current += QLatin1Char(' ');
            current += word;
        }
        wrapped += current + (line.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n"));
    }
    return wrapped;
}

QString TQTextUtilities::richTextShowingPlainText(const QString &string)
{
    return QStringLiteral("<p style=\"white-space:pre\">") + string.toHtmlEscaped() + QStringLiteral("</p>");
}
