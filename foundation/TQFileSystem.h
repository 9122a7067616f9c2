#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The lines of text files and the contents of folders. Callable from any thread.
class TQFileSystem
{
public:
    // The file's ASCII lines; nothing (with a process-log line) when the file
    // cannot be read or holds no line.
    static std::optional<QStringList> loadLinesFromTextFile(const QString &path);
    static std::optional<QList<QUrl>> directoryContentsWithURL(const QUrl &folder);
    static std::optional<QList<QUrl>> arrayOfFileURLsInDirectoryURL(const QUrl &folder);
    static bool isDirectoryURL(const QUrl &url);
};
