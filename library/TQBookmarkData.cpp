/*
 * Records a file as its path, device and inode in a small CBOR map, and later finds it again by
 * that path. Both directions go through the same file lookup: creating a bookmark stores the
 * numbers found, and resolving compares them with the present ones. Bookmark bytes are checked for
 * size, structure and an absolute path before the file system is asked.
 */
#include "library/TQBookmarkData.h"

#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

const QString kPathKey = QStringLiteral("path");
const QString kDeviceKey = QStringLiteral("device");
const QString kInodeKey = QStringLiteral("inode");
// Bookmarks are small; anything larger is not one of ours.
constexpr qsizetype kMaximumBookmarkSize = 64 * 1024;

} // namespace

std::optional<TQBookmarkData::Record> TQBookmarkData::recordOfFileAtPath(const QString &path, QString *error)
{
    struct stat status {};
    // stat follows symbolic links, so the device and inode are those of the link's target while
    // the path stays that of the link.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (error != nullptr)
            *error = path.isEmpty() ? QStringLiteral("not a local file") : QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    return Record{path, quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<QByteArray> TQBookmarkData::bookmarkForURL(const QUrl &url)
{
    QString error;
    // Any URL that is not local becomes an empty path, which the lookup reports as "not a local
    // file".
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    const std::optional<Record> record = recordOfFileAtPath(path, &error);
    if (!record) {
        TQLog::processLog(QStringLiteral("Error getting a bookmark for the url: %1 (%2)").arg(url.toString(), error));
        return std::nullopt;
    }
    QCborMap map;
    map.insert(kPathKey, record->path);
    // CBOR values here take signed 64-bit integers; the cast back to quint64 on reading restores
    // the same bits, even for numbers above the signed range.
    map.insert(kDeviceKey, qint64(record->device));
    map.insert(kInodeKey, qint64(record->inode));
    return map.toCborValue().toCbor();
}

std::optional<TQBookmarkData::Record> TQBookmarkData::recordOfBookmark(const QByteArray &bookmark)
{
    if (bookmark.isEmpty() || bookmark.size() > kMaximumBookmarkSize)
        return std::nullopt;
    const std::optional<QCborValue> value = TQKeyedUnarchiver::cborValueWithData(bookmark);
    if (!value || !value->isMap())
        return std::nullopt;
    const QCborMap map = value->toMap();
    const QCborValue path = map.value(kPathKey);
    // A relative path would depend on the working directory of the process, so it is refused.
    if (!path.isString() || path.toString().isEmpty() || !QDir::isAbsolutePath(path.toString()))
        return std::nullopt;
    // A missing number reads as 0, so the path remains usable but the comparison with the real
    // file will normally call it stale.
    return Record{path.toString(), quint64(map.value(kDeviceKey).toInteger()), quint64(map.value(kInodeKey).toInteger())};
}

QString TQBookmarkData::recordedPathOfBookmark(const QByteArray &bookmark)
{
    const std::optional<Record> record = recordOfBookmark(bookmark);
    return record ? record->path : QString();
}

std::optional<TQBookmarkData::Resolution> TQBookmarkData::resolveBookmark(const QByteArray &bookmark, QString *error)
{
    const std::optional<Record> recorded = recordOfBookmark(bookmark);
    if (!recorded) {
        if (error != nullptr)
            *error = QStringLiteral("The data is not a bookmark.");
        return std::nullopt;
    }
    QString reason;
    const std::optional<Record> current = recordOfFileAtPath(recorded->path, &reason);
    if (!current) {
        if (error != nullptr)
            *error = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be found: %2").arg(recorded->path, reason);
        return std::nullopt;
    }
    // Inodes are unique only within one device, so both numbers are compared. If the recorded
    // inode is 41 and the file at that path now has 57, the URL is still returned, with stale set.
    const bool stale = current->device != recorded->device || current->inode != recorded->inode;
    return Resolution{QUrl::fromLocalFile(recorded->path), stale};
}

QUrl TQBookmarkData::URLForBookmark(const QByteArray &bookmark)
{
    QString error;
    const std::optional<Resolution> resolution = resolveBookmark(bookmark, &error);
    if (!resolution) {
        TQLog::processLog(QStringLiteral("Error retrieving URL from bookmark (%1)").arg(error));
        return QUrl();
    }
    // The stale flag is dropped here; a caller that needs it uses resolveBookmark.
    return resolution->url;
}
