// The browser pane: the shown objects written as an indented plain-text list.
#include "library/TQBrowserController.h"

#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"

#include <QSaveFile>

namespace {

const QString kFileListIndent = QStringLiteral("    ");

} // namespace

QString TQBrowserController::fileListStringForLibraryObject_prefix(const TQLibraryObjectRef &object,
                                                                   const QString &prefix)
{
    if (!object)
        return QString();
    QString text = prefix + object->title() + QLatin1Char('\n');
    const TQLibraryObjectArray children = object->children();
    if (!children || children->empty())
        return text;
    for (const TQLibraryObjectRef &child : *children)
        text += fileListStringForLibraryObject_prefix(child, prefix + kFileListIndent);
    return text + QLatin1Char('\n');
}

QString TQBrowserController::fileListString() const
{
    QString text;
    qint64 files = 0;
    for (const TQLibraryObjectRef &object : libraryObjects()) {
        text += fileListStringForLibraryObject_prefix(object, QString());
        files += object->isLeaf() ? 1 : qint64(object->descendants().size());
    }
    return text + QStringLiteral("\nTotal of %1 files").arg(files);
}

bool TQBrowserController::saveFileListToURL(const QUrl &url)
{
    if (url.isEmpty() || libraryObjects().empty())
        return false;
    // Written beside the target and renamed over it only when complete, so a
    // failure never leaves a half-written list in place of an earlier one.
    QSaveFile file(url.toLocalFile());
    const QByteArray bytes = fileListString().toUtf8();
    // Unbuffered, so a short write (a full disc) shows at once: it must not be
    // renamed over the old list.
    bool written = url.isLocalFile() && file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written && file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        written = false;
    }
    if (written && file.commit())
        return true;
    const QString reason = file.errorString();
    TQLog::processLog(QStringLiteral("TQBrowserController could not save the file list to %1: %2")
                          .arg(url.toDisplayString(), reason));
    TQAlerts::showAlertWithMessageText_infoText(
        QStringLiteral("The list of files could not be saved."),
        QStringLiteral("\"%1\" could not be written: %2").arg(url.toLocalFile(), reason));
    return false;
}
