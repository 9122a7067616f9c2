// Text helpers and the lines of text files.
#include "app/TQAppController.h"

#include "foundation/TextHelpers.h"
#include "platform/TQLog.h"

#include <QFile>
#include <QStringList>

namespace {

// White space splits words; each white-space character ends one, so a run of
// them leaves empty words between.
QStringList wordsOfLine(const QString &line)
{
    // Starting with one empty word keeps last() valid from the first character on. "a  b" with two
    // spaces gives "a", "" and "b".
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
QString TQAppController::asciiStringFromString(const QString &string)
{
    // Compatibility decomposition splits Å into A and a combining mark, and a ligature such as ﬁ
    // into f and i.
    const QString decomposed = string.normalized(QString::NormalizationForm_KD);
    QString ascii;
    ascii.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar character = decomposed.at(i);
        if (character.unicode() < 0x80) {
            ascii.append(character);
        } else if (character.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            // A surrogate pair is one character, so it yields one '?' and its second half is
            // skipped.
            ascii.append(QLatin1Char('?'));
            ++i;
        } else if (!character.isMark()) {
            // Combining marks are dropped without a trace. A letter with no decomposition, such as
            // ß, ends up here.
            ascii.append(QLatin1Char('?'));
        }
    }
    return ascii;
}

QByteArray TQAppController::asciiCharsFromString(const QString &string)
{
    // All characters are below 0x80 by now, so the conversion loses nothing and gives one byte for
    // each.
    return asciiStringFromString(string).toLatin1();
}

QString TQAppController::wrapString_maxLength(const QString &string, int maxLength)
{
    QString wrapped;
    const QStringList lines = string.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString current;
        for (const QString &word : wordsOfLine(line)) {
            // The joining space is not counted, so a line may reach maxLength + 1; the first test
            // catches that before the next word. With a limit of 5, "ab cd ef" breaks into "ab cd"
            // and "ef". A word longer than the limit is never split, only moved to a line of its
            // own.
            if (current.size() > maxLength || word.size() > maxLength - current.size()) {
                wrapped += current + QLatin1Char('\n');
                current.clear();
            }
            // No space is added to an empty line, so leading white space disappears, while each
            // empty word further on still adds one space.
            if (!current.isEmpty())
                current += QLatin1Char(' ');
            current += word;
        }
        // A line with text is followed by a blank line; an empty one adds just its own line break.
        wrapped += current + (line.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n"));
    }
    return wrapped;
}

std::optional<QStringList> TQAppController::loadLinesFromTextFile(const QString &path)
{
    QFile file(path);
    std::optional<QByteArray> data;
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        data = file.readAll();
        // readAll can return part of a file before a read fails, so partial data is thrown away.
        if (file.error() != QFileDevice::NoError)
            data.reset();
    }
    if (!data) {
        TQLog::processLog(QStringLiteral("Error loading data from path: %1").arg(path));
        TQLog::processLog(QStringLiteral("...dataWithContentsOfFile returned the error message:\"%1\"").arg(file.errorString()));
        return std::nullopt;
    }
    std::optional<QStringList> lines = asciiLinesFromData(data);
    // An empty file reads without error and is turned down here, so a returned list has at least
    // one line.
    if (!lines || lines->isEmpty()) {
        TQLog::processLog(QStringLiteral("No lines found in file"));
        return std::nullopt;
    }
    return lines;
}
