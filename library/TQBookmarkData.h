#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Bookmarks of the user's files outside the library: the file's absolute path
// with the device and inode it had, so a file replaced under the same name is
// told apart (the bookmark is then stale and is renewed by the next save).
// There is no sandbox here, so access needs no start or stop.
class TQBookmarkData
{
public:
    struct Resolution {
        QUrl url;
        bool stale = false;
    };

    // None, after the process-log line "Error getting a bookmark for the url:
    // %@ (%@)", when the URL is not a local file that exists.
    static std::optional<QByteArray> bookmarkForURL(const QUrl &url);
    // The file URL the bookmark names; none, after the process-log line "Error
    // retrieving URL from bookmark (%@)", when the data is not a bookmark or
    // the file is gone.
    static QUrl URLForBookmark(const QByteArray &bookmark);
    static std::optional<Resolution> resolveBookmark(const QByteArray &bookmark, QString *error = nullptr);
    // The path the bookmark recorded, readable while the file is missing;
    // empty when the data is not a bookmark.
    static QString recordedPathOfBookmark(const QByteArray &bookmark);

private:
    struct Record {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    };
    static std::optional<Record> recordOfBookmark(const QByteArray &bookmark);
    static std::optional<Record> recordOfFileAtPath(const QString &path, QString *error);
};
