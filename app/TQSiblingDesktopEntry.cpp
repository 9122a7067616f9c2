/*
 * Reads the Name, Exec and Icon keys of a desktop file and turns the Exec line into an argument
 * list that opens one file. entryAtPath() keeps Exec as raw text, and commandForFile() splits it
 * anew on each call before it fills in the field codes. Because splitting comes first, blanks or
 * quotes in the file's path cannot break it into several arguments.
 */
#include "app/TQSiblingDesktopEntry.h"

#include <QFile>
#include <QUrl>

namespace {

// Splits an Exec value into arguments: blanks separate them, double quotes
// group, and inside quotes a backslash escapes the next character.
QStringList siblingSplitExec(const QString &exec)
{
    // For example, `viewer "my file" ""` gives three arguments: viewer, my file and an empty one.
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Remembers that a quote was opened, so that "" counts as an empty argument instead of
    // vanishing like a run of blanks.
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            hasArgument = true;
        } else if (c.isSpace()) {
            if (hasArgument || !current.isEmpty())
                arguments << current;
            current.clear();
            hasArgument = false;
        } else {
            current += c;
        }
    }
    // The last argument has no blank after it to end it. Text after a quote that is never closed
    // is kept here too.
    if (hasArgument || !current.isEmpty())
        arguments << current;
    return arguments;
}

} // namespace

std::optional<TQSiblingDesktopEntry> TQSiblingDesktopEntry::entryAtPath(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > 1024 * 1024)
        return std::nullopt;
    TQSiblingDesktopEntry entry;
    entry.m_path = path;
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off, so the Name or Exec of a later action
            // group cannot replace the entry's own.
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // No equals sign gives -1 and an empty key gives 0; neither line can be used.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys must match whole, so a translated "Name[de]" is passed over. When a key is
        // repeated, the last one counts.
        if (key == QLatin1String("Name"))
            entry.m_name = value;
        else if (key == QLatin1String("Exec"))
            entry.m_exec = value;
        else if (key == QLatin1String("Icon"))
            entry.m_icon = value;
    }
    return entry;
}

QStringList TQSiblingDesktopEntry::commandForFile(const QString &filePath) const
{
    const QStringList split = siblingSplitExec(m_exec);
    if (split.isEmpty())
        return {};
    QStringList command;
    bool fileGiven = false;
    for (const QString &argument : split) {
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            command << filePath;
            fileGiven = true;
        } else if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            command << QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
            fileGiven = true;
        } else if (argument == QLatin1String("%i")) {
            // This code becomes two arguments, or none at all when the entry has no icon, so that
            // the option is not left without its value.
            if (!m_icon.isEmpty())
                command << QStringLiteral("--icon") << m_icon;
        } else if (argument == QLatin1String("%c")) {
            command << m_name;
        } else if (argument == QLatin1String("%k")) {
            command << m_path;
        } else if (argument.size() == 2 && argument[0] == QLatin1Char('%')) {
            // A field code of no use here (%d, %n, %v, %m) stands for nothing.
        } else {
            QString plain = argument;
            plain.replace(QLatin1String("%%"), QLatin1String("%"));
            command << plain;
        }
    }
    if (!fileGiven)
        command << filePath;
    return command;
}
