// Lines of text files and the contents of folders.
#include "foundation/TQFileSystem.h"

#include "foundation/TextHelpers.h"
#include "platform/TQLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::optional<QStringList> TQFileSystem::loadLinesFromTextFile(const QString &path)
{
    QFile file(path);
    std::optional<QByteArray> data;
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        data = file.readAll();
        // readAll() hands back whatever it got before a failure, so only error() tells a partial
        // read from a whole one. An empty file is no failure: it goes on with empty data and ends
        // at the second message.
        if (file.error() != QFileDevice::NoError)
            data.reset();
    }
    if (!data) {
        TQLog::processLog(QStringLiteral("Error loading data from path: %1").arg(path));
        TQLog::processLog(QStringLiteral("...dataWithContentsOfFile returned the error message:\"%1\"").arg(file.errorString()));
        return std::nullopt;
    }
    std::optional<QStringList> lines = asciiLinesFromData(data);
    // A failed split and an empty list are answered alike, so a caller that gets a list can rely
    // on at least one line.
    if (!lines || lines->isEmpty()) {
        TQLog::processLog(QStringLiteral("No lines found in file"));
        return std::nullopt;
    }
    return lines;
}

std::optional<QList<QUrl>> TQFileSystem::directoryContentsWithURL(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return std::nullopt;
    const QFileInfo info(folder.toLocalFile());
    // Checked beforehand because entryInfoList() gives an empty list on failure too. Thus nullopt
    // means the folder could not be listed, and an empty list means it has no visible items.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    // Hidden items are left out; nothing below the folder's own items is read.
    const QFileInfoList entries = QDir(info.absoluteFilePath())
                                      .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QList<QUrl> contents;
    contents.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        contents.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    return contents;
}

std::optional<QList<QUrl>> TQFileSystem::arrayOfFileURLsInDirectoryURL(const QUrl &folder)
{
    std::optional<QList<QUrl>> contents = directoryContentsWithURL(folder);
    if (!contents || contents->isEmpty())
        return std::nullopt;
    // The listing is sorted by name, so items a, b, c come back as c, b, a. Unlike
    // directoryContentsWithURL, an empty folder has already given nullopt here.
    std::reverse(contents->begin(), contents->end());
    return contents;
}

// A link to a folder is not itself a folder.
bool TQFileSystem::isDirectoryURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // isDir() follows links, hence the second test.
    return info.isDir() && !info.isSymLink();
}
