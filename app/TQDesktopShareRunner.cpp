/*
 * Hands a picture and its caption to the desktop, either as a new mail or as a copy in the user's
 * pictures folder. Mail goes first to the desktop portal over D-Bus and falls back to the
 * xdg-email command, both when the portal cannot be asked and when it later answers with an error.
 * Success for mail therefore means that the request was handed on, not that a message was sent.
 */
#include "app/TQDesktopShareRunner.h"

#include "app/TQSiblingBridge.h"
#include "foundation/TQFileNames.h"
#include "platform/TQLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSharePortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kSharePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSharePortalEmail = QStringLiteral("org.freedesktop.portal.Email");
constexpr int kSharePortalTimeoutMs = 30000;

QString sharePicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

} // namespace

bool TQDesktopShareRunner::canPerformService(Service service) const
{
    switch (service) {
    case Service::Mail:
        return isMailPortalAvailable() || !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
    case Service::Photos:
        // Tests only that the system names a pictures folder; addToPictures creates it when it is
        // missing.
        return !sharePicturesFolder().isEmpty();
    }
    return false;
}

bool TQDesktopShareRunner::performService_withItems(Service service, const Items &items)
{
    // Cleared before any check, so after a failure or a mail no earlier picture's place remains.
    m_placeOfLastPicture.clear();
    if (items.imagePath.isEmpty() || !QFileInfo(items.imagePath).isFile())
        return false;
    switch (service) {
    case Service::Mail:
        // The command runs here only when the portal is absent or its call could not be made. An
        // error that arrives later is handled in the reply handler of composeMailThroughPortal.
        return (isMailPortalAvailable() && composeMailThroughPortal(items)) || composeMailThroughCommand(items);
    case Service::Photos:
        return addToPictures(items);
    }
    return false;
}

QString TQDesktopShareRunner::mailSubjectForCaption(const QString &plainCaption)
{
    // A subject is a single line, so only the caption's first is used: "Quartz\nSiO2" gives
    // "Quartz". The body keeps the whole caption.
    return plainCaption.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString TQDesktopShareRunner::unusedFileNameInFolder_forName(const QString &folder, const QString &name)
{
    const QString safe = TQSiblingBridge::safeFileName(name);
    const QFileInfo info(safe);
    // A name such as ".png" has an empty base and becomes "Picture" with the suffix ".png";
    // "a.b.png" keeps "a.b" as its base.
    const QString base = info.completeBaseName().isEmpty() ? QStringLiteral("Picture") : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = TQFileNames::nameWithBase_fittingSuffix(base, suffix);
    // Numbering starts at 2 because the plain name counts as the first. With base "cube" and
    // suffix ".png", a taken name leads to the suffix " 2.png", then " 3.png", until no such file
    // exists. The number goes in with the suffix, ahead of the extension, so the file type is
    // kept.
    for (int number = 2; QFileInfo::exists(QDir(folder).filePath(candidate)); ++number)
        candidate = TQFileNames::nameWithBase_fittingSuffix(base, QStringLiteral(" %1").arg(number) + suffix);
    return candidate;
}

QStringList TQDesktopShareRunner::mailCommandArgumentsForItems(const Items &items)
{
    return {QStringLiteral("--utf8"),
            QStringLiteral("--subject"),
            mailSubjectForCaption(items.plainCaption),
            QStringLiteral("--body"),
            items.plainCaption,
            QStringLiteral("--attach"),
            items.imagePath};
}

bool TQDesktopShareRunner::isMailPortalAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kSharePortalService))
        return true;
    // A portal that is not running yet still counts when the bus can start it on demand.
    const QStringList activatable = bus.interface()->activatableServiceNames();
    return activatable.contains(kSharePortalService);
}

bool TQDesktopShareRunner::composeMailThroughPortal(const Items &items)
{
    // The portal takes the attachment as an open descriptor, so a sandboxed
    // mail program reads the file without a path of ours.
    const int descriptor = ::open(QFile::encodeName(items.imagePath).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // QDBusUnixFileDescriptor duplicates the descriptor, so ours can be closed at once without
    // invalidating the attachment.
    const QDBusUnixFileDescriptor attachment(descriptor);
    ::close(descriptor);
    QVariantMap options;
    options.insert(QStringLiteral("subject"), mailSubjectForCaption(items.plainCaption));
    options.insert(QStringLiteral("body"), items.plainCaption);
    options.insert(QStringLiteral("attachment_fds"),
                   QVariant::fromValue(QList<QDBusUnixFileDescriptor>{attachment}));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kSharePortalService, kSharePortalPath, kSharePortalEmail, QStringLiteral("ComposeEmail"));
    call << QString() << options;
    // The portal answers once the user has seen its dialogue; the window does not wait.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kSharePortalTimeoutMs));
    // The handler captures a copy of the items and not the runner, so it can still fall back to
    // the command after the runner is gone. The watcher deletes itself once it has its answer.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [items](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (!done->isError())
            return;
        TQLog::processLog(QStringLiteral("TQDesktopShareRunner could not reach the mail portal: %1")
                              .arg(done->error().message()));
        composeMailThroughCommand(items);
    });
    return true;
}

bool TQDesktopShareRunner::composeMailThroughCommand(const Items &items)
{
    const QString command = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (command.isEmpty())
        return false;
    // The arguments go to the program as a list without a shell, so quotes and spaces in the
    // caption need no escaping.
    return QProcess::startDetached(command, mailCommandArgumentsForItems(items));
}

bool TQDesktopShareRunner::addToPictures(const Items &items)
{
    const QString folder = sharePicturesFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString target = QDir(folder).filePath(unusedFileNameInFolder_forName(folder, QFileInfo(items.imagePath).fileName()));
    // QFile::copy does not overwrite, so if another program takes the name after it was chosen,
    // the copy fails and that file stays intact.
    if (!QFile::copy(items.imagePath, target)) {
        TQLog::processLog(QStringLiteral("TQDesktopShareRunner could not save the picture %1").arg(target));
        return false;
    }
    // Set only after the copy has succeeded, so a non-empty place names a file that was written.
    // Failing to open a viewer afterwards does not change the result.
    m_placeOfLastPicture = target;
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    return true;
}
