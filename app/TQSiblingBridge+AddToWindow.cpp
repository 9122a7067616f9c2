// Adding documents to the open window of the flagship program.
#include "app/TQSiblingBridge.h"

#include "app/TQAppController.h"
#include "app/TQSiblingMessenger.h"
#include "document/TQDocumentImporter.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

QString TQSiblingBridge::sharedFolderPath()
{
    // The group name comes from the settings, so it is reduced to a single file name first: a
    // slash in it becomes an underscore and cannot lead to another folder.
    const QString group = safeFileName(
        TQUserDefaults::standardUserDefaults().stringForKey(siblingApplicationGroupKey));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // An empty cache path has to stop here, because QDir takes an empty path as the current folder
    // and files would land wherever the program was started.
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(group + QStringLiteral("/Library/Caches"));
}

void TQSiblingBridge::tellUserAddFailed(const QString &reason)
{
    // The reason is captured by value, so the text still exists if the block runs after this
    // function has returned.
    TQAppController::runBlockOnMainThread([reason] {
        TQAppController::showAlertWithMessageText_infoText(QStringLiteral("Cannot add the file to the Vellorantide window!"),
                                                           reason);
    });
}

// Works in the order find the flagship, make the folder, copy the file in, send the request.
// Nothing is written to disk unless the flagship is found, and the request goes out last because
// it names the copy, which must be there already.
bool TQSiblingBridge::addToVellorantideWindow(const QUrl &file)
{
    if (!urlForVellorantide()) {
        tellUserAddFailed(QStringLiteral("Vellorantide is not installed."));
        return false;
    }
    const QString folder = sharedFolderPath();
    // mkpath makes the missing parent folders too and also succeeds when the folder exists, so
    // repeated calls are fine.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        TQLog::processLog(QStringLiteral("Failed to find application group directory"));
        tellUserAddFailed(QStringLiteral("The folder shared with Vellorantide could not be found or made."));
        return false;
    }

    const QFileInfo source(file.toLocalFile());
    const QString extension = source.suffix().toLower();
    std::optional<QUrl> handed;
    if (extension == QLatin1String("tqdx")) {
        const QString target = QDir(folder).filePath(safeFileName(source.fileName()));
        // The copy goes through this object rather than the static QFile::copy, so that
        // errorString can tell why it failed. A file already waiting under the same name is left
        // as it is and gets its own message.
        QFile input(source.filePath());
        if (QFileInfo::exists(target) || !input.copy(target)) {
            const QString reason = QFileInfo::exists(target) ? QStringLiteral("Destination file exists")
                                                             : input.errorString();
            TQLog::processLog(QStringLiteral("Error %1 trying to copy file (%2)").arg(reason, source.filePath()));
            tellUserAddFailed(QFileInfo::exists(target)
                                  ? QStringLiteral("A file named \"%1\" is already waiting in the folder shared with "
                                                   "Vellorantide.")
                                        .arg(QFileInfo(target).fileName())
                                  : reason);
            return false;
        }
        handed = QUrl::fromLocalFile(target);
    } else if (extension == QLatin1String("tqdz")) {
        // Decompressed privately first, then moved in under a name that is free.
        QTemporaryDir scratch;
        // The scratch folder is deleted with its contents when this branch ends, so the
        // decompressed file has to be copied to the shared folder before then.
        const std::optional<QUrl> decompressed =
            scratch.isValid() ? TQDocumentImporter::decompressFile_inDirectory(file, QUrl::fromLocalFile(scratch.path()))
                              : std::nullopt;
        if (!decompressed) {
            tellUserAddFailed(QStringLiteral("The compressed file \"%1\" could not be read.").arg(source.fileName()));
            return false;
        }
        const QString name = safeFileName(QFileInfo(decompressed->toLocalFile()).fileName());
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target) || !QFile::copy(decompressed->toLocalFile(), target)) {
            TQLog::processLog(QStringLiteral("Error %1 trying to copy file (%2)")
                                  .arg(QStringLiteral("Destination file exists"), source.filePath()));
            tellUserAddFailed(
                QStringLiteral("A file named \"%1\" is already waiting in the folder shared with Vellorantide.").arg(name));
            return false;
        }
        handed = QUrl::fromLocalFile(target);
    } else {
        // Returning here also guarantees that the URL dereferenced below has been set by one of
        // the two branches above.
        return false;
    }

    if (const std::optional<QString> error = sendAddToVellorantideWindow(*handed)) {
        tellUserAddFailed(*error);
        return false;
    }
    return true;
}

std::optional<QString> TQSiblingBridge::sendAddToVellorantideWindow(const QUrl &file)
{
    const std::optional<QString> identifier = bundleIdentifierForApplicationNamed(QStringLiteral("Vellorantide"));
    if (!identifier)
        return QStringLiteral("Vellorantide is not installed.");
    // The full encoding keeps the address plain ASCII: a file "a b.tqdx" travels as "a%20b.tqdx".
    const QJsonObject request = {{QStringLiteral("class"), QStringLiteral("tqOF")},
                                 {QStringLiteral("id"), QStringLiteral("FURL")},
                                 {QStringLiteral("FURL"), file.toString(QUrl::FullyEncoded)}};
    QString error;
    const std::optional<QJsonObject> reply =
        TQSiblingMessenger::sendRequest_toSocket_timeout(request, *identifier, replyTimeout(), &error);
    if (!reply) {
        TQLog::processLog(QStringLiteral("TQSiblingBridge could not reach Vellorantide: %1").arg(error));
        return QStringLiteral("Vellorantide did not answer (%1).").arg(error);
    }
    // An answer without a "result" reads as an empty string and so counts as a refusal. If it has
    // no "error" text either, the general wording below is used.
    if (reply->value(QStringLiteral("result")).toString() == QLatin1String("ok"))
        return std::nullopt;
    const QString refused = reply->value(QStringLiteral("error")).toString();
    TQLog::processLog(QStringLiteral("TQSiblingBridge: Vellorantide refused %1: %2").arg(file.toString(), refused));
    return refused.isEmpty() ? QStringLiteral("Vellorantide refused the file.")
                             : QStringLiteral("Vellorantide refused the file: %1").arg(refused);
}
