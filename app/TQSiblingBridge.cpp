/*
 * Finds sibling programs and starts them with a structure file. A sibling's name leads through the
 * settings to its identifiers, and each identifier to a desktop file, by asking the running
 * programs over their sockets first and then looking in the applications folders. That desktop
 * file is what the opening methods take: they read its command line and start it, after
 * decompressing the file into a hand-off folder where needed. Failures to start are logged and
 * shown in an alert. The state kept here is the reply timeout, which bounds each socket request.
 */
#include "app/TQSiblingBridge.h"

#include "library/TQBrowserSiblingCheck.h"

#include "app/TQAppController.h"
#include "app/TQHandOffFolders.h"
#include "app/TQSiblingDesktopEntry.h"
#include "app/TQSiblingMessenger.h"
#include "document/TQDocumentImporter.h"
#include "foundation/TQFileNames.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

const QString TQSiblingBridge::siblingApplicationGroupKey = QStringLiteral("SiblingApplicationGroup");

namespace {

const QString kSiblingIdentifiersKey = QStringLiteral("SiblingApplicationIdentifiers");
const QString kSiblingFlagshipName = QStringLiteral("Vellorantide");
// Held as a bare count of milliseconds, so the default of 10000 is ten seconds. It is atomic so
// that a change on one thread can be read on another.
std::atomic<std::chrono::milliseconds::rep> siblingReplyTimeout{10000};
// Longer endings are treated as part of the name, not as an extension to be preserved when
// safeFileName shortens it.
constexpr qsizetype kSiblingLongestExtension = 16;

QString siblingDesktopFileName(const QString &identifier)
{
    return identifier + QStringLiteral(".desktop");
}

// The default application of a MIME type by the user's and the system's
// mimeapps.list files, as a desktop file name.
std::optional<QString> siblingDefaultDesktopFileForMimeType(const QString &mimeType)
{
    // The order decides the answer, since the first list with an entry wins. Configuration folders
    // come before applications folders, and in each group Qt puts the user's own folder first, so
    // a user's choice overrides the system's.
    QStringList lists;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &list : lists) {
        if (!QFileInfo::exists(list))
            continue;
        QSettings settings(list, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Default Applications"));
        // QSettings splits values at commas while mimeapps.list separates programs with
        // semicolons, so the pieces are joined again before cutting. The value
        // "a.desktop;b.desktop;" gives "a.desktop".
        const QString value = settings.value(mimeType).toStringList().join(QLatin1Char(';'));
        const QString first = value.section(QLatin1Char(';'), 0, 0).trimmed();
        if (!first.isEmpty())
            return first;
    }
    return std::nullopt;
}

// Accepts an existing desktop file, given by absolute path, that lies directly in an applications
// folder. Both folders are compared in canonical form, so links and ".." are resolved first, and a
// file in a subfolder does not match.
bool isInApplicationsFolder(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute() || !file.isFile() || file.suffix() != QLatin1String("desktop"))
        return false;
    const QString folder = file.canonicalPath();
    for (const QString &applications : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        // A folder that does not exist has an empty canonical path. Without the first test, two
        // empty paths would count as equal.
        if (!folder.isEmpty() && QFileInfo(applications).canonicalFilePath() == folder)
            return true;
    }
    return false;
}

} // namespace

QVariantMap TQSiblingBridge::factoryDefaults()
{
    // Each list runs from the newest major version to the older one, and the order matters:
    // urlForApplicationNamed tries the identifiers in turn, while
    // bundleIdentifierForApplicationNamed takes the first.
    const QVariantMap identifiers = {
        {kSiblingFlagshipName, QStringList{QStringLiteral("org.pavrolinsketh.siblings.vellorantide5"),
                                    QStringLiteral("org.pavrolinsketh.siblings.vellorantide4")}},
        {QStringLiteral("Omberquillasane"), QStringList{QStringLiteral("org.pavrolinsketh.siblings.omberquillasane5"),
                                                        QStringLiteral("org.pavrolinsketh.siblings.omberquillasane4")}},
        {QStringLiteral("Tumbervaskoth"), QStringList{QStringLiteral("org.pavrolinsketh.siblings.tumbervaskoth2"),
                                                      QStringLiteral("org.pavrolinsketh.siblings.tumbervaskoth1")}},
    };
    return {{kSiblingIdentifiersKey, identifiers},
            {siblingApplicationGroupKey, QStringLiteral("org.pavrolinsketh.siblings.group")}};
}

std::chrono::milliseconds TQSiblingBridge::setReplyTimeout(std::chrono::milliseconds timeout)
{
    // The exchange sets the new value and fetches the old one in a single step, so a caller can
    // put back exactly what it replaced.
    return std::chrono::milliseconds(siblingReplyTimeout.exchange(timeout.count()));
}

std::chrono::milliseconds TQSiblingBridge::replyTimeout()
{
    return std::chrono::milliseconds(siblingReplyTimeout.load());
}

// ---- Finding siblings -----------------------------------------------------------------

QStringList TQSiblingBridge::identifiersForApplicationNamed(const QString &name)
{
    const QVariantMap table = TQUserDefaults::standardUserDefaults().dictionaryForKey(kSiblingIdentifiersKey);
    return table.value(name).toStringList();
}

std::optional<QString> TQSiblingBridge::bundleIdentifierForApplicationNamed(const QString &name)
{
    static const QVariantMap systemPrograms = {{QStringLiteral("Mail"), QStringLiteral("com.apple.mail")},
                                               {QStringLiteral("Photos"), QStringLiteral("com.apple.Photos")},
                                               {QStringLiteral("Messages"), QStringLiteral("com.apple.MobileSMS")}};
    // These fixed names are answered before the settings are consulted, so a settings entry called
    // "Mail" would have no effect here.
    if (systemPrograms.contains(name))
        return systemPrograms.value(name).toString();
    const QStringList identifiers = identifiersForApplicationNamed(name);
    // A name missing from the settings gives an empty list, and calling front on that is
    // undefined, so the emptiness test has to come first.
    if (identifiers.isEmpty() || identifiers.front().isEmpty())
        return std::nullopt;
    return identifiers.front();
}

std::optional<QUrl> TQSiblingBridge::URLForRunningApplicationWithBundleID(const QString &identifier)
{
    for (const QString &socketName : TQSiblingMessenger::socketNamesWithPrefix(identifier)) {
        // The timeout applies to each socket by itself, so two silent ones can take 20 seconds at
        // the default setting. A socket that gives no reply is passed over and the next one is
        // asked.
        const std::optional<QJsonObject> reply = TQSiblingMessenger::sendRequest_toSocket_timeout(
            {{QStringLiteral("request"), QStringLiteral("identify")}}, socketName, replyTimeout());
        if (!reply)
            continue;
        // The launcher the sibling names is taken only from the applications
        // folders: a path from a peer never becomes a command of ours.
        const QString application = reply->value(QStringLiteral("application")).toString();
        if (isInApplicationsFolder(application))
            return QUrl::fromLocalFile(application);
        // When the reply names no acceptable launcher, the socket's own name is tried as an
        // identifier. It can be longer than the text searched for, which is just a prefix.
        if (const std::optional<QUrl> installed = installedApplicationURLForBundleID(socketName))
            return installed;
    }
    return std::nullopt;
}

std::optional<QUrl> TQSiblingBridge::installedApplicationURLForBundleID(const QString &identifier)
{
    // A slash would let the identifier point outside the applications folder it is joined to, and
    // an empty one would look for a file called just ".desktop".
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = QDir(folder).filePath(siblingDesktopFileName(identifier));
        if (QFileInfo(path).isFile())
            return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

std::optional<QUrl> TQSiblingBridge::urlForApplicationWithBundleID(const QString &identifier)
{
    if (std::optional<QUrl> running = URLForRunningApplicationWithBundleID(identifier))
        return running;
    return installedApplicationURLForBundleID(identifier);
}

std::optional<QUrl> TQSiblingBridge::urlForApplicationNamed(const QString &name)
{
    // Each identifier is tried as running and then as installed before the next one is looked at,
    // so an installed version 5 is chosen over a running version 4.
    for (const QString &identifier : identifiersForApplicationNamed(name)) {
        if (std::optional<QUrl> url = urlForApplicationWithBundleID(identifier))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> TQSiblingBridge::urlForVellorantide()
{
    return urlForApplicationNamed(kSiblingFlagshipName);
}

std::optional<QUrl> TQSiblingBridge::urlForOmberquillasane()
{
    return urlForApplicationNamed(QStringLiteral("Omberquillasane"));
}

std::optional<QUrl> TQSiblingBridge::urlForTumbervaskoth()
{
    return urlForApplicationNamed(QStringLiteral("Tumbervaskoth"));
}

namespace {

// The flagship counts as installed when its desktop file is found.
class SiblingFlagshipCheck final : public TQBrowserSiblingCheck
{
public:
    bool isFlagshipInstalled() const override { return TQSiblingBridge::urlForVellorantide().has_value(); }
};

} // namespace

std::shared_ptr<TQBrowserSiblingCheck> TQSiblingBridge::flagshipInstallationCheck()
{
    return std::make_shared<SiblingFlagshipCheck>();
}

std::optional<QImage> TQSiblingBridge::iconForApplicationNamed(const QString &name)
{
    const std::optional<QString> identifier = bundleIdentifierForApplicationNamed(name);
    if (!identifier)
        return std::nullopt;
    // Looks for the installed file alone and sends no request, so fetching an icon does not wait
    // for a running sibling.
    const std::optional<QUrl> installed = installedApplicationURLForBundleID(*identifier);
    if (!installed)
        return std::nullopt;
    const std::optional<TQSiblingDesktopEntry> entry = TQSiblingDesktopEntry::entryAtPath(installed->toLocalFile());
    if (!entry || entry->icon().isEmpty())
        return std::nullopt;
    // A desktop entry may give its icon as a full path or as a theme name, and the two need
    // different loading. An icon that cannot be loaded ends as a null image below and is reported
    // as none.
    const QIcon icon = QFileInfo(entry->icon()).isAbsolute() ? QIcon(entry->icon()) : QIcon::fromTheme(entry->icon());
    const QImage image = icon.pixmap(128, 128).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// ---- Opening files --------------------------------------------------------------------

QString TQSiblingBridge::safeFileName(const QString &name)
{
    QString safe = TQFileNames::nameReplacingUnsafeCharacters_with(name, QLatin1Char('_'));
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // One pass is enough, since the first character is an underscore afterwards: "..x" becomes
    // "_.x". A leading dot would hide the file, and a leading dash could be read as an option by a
    // program given the name.
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-')))
        safe[0] = QLatin1Char('_');
    if (safe.isEmpty() || safe == QLatin1String("_"))
        safe = QStringLiteral("Structure");
    // A long name keeps its extension (a short one) and loses the end of its base.
    QString suffix = QFileInfo(safe).suffix();
    if (suffix.size() > kSiblingLongestExtension)
        suffix.clear();
    // The extra 1 is the dot: "quartz.tqdx" has 11 characters, and taking off 4 + 1 leaves
    // "quartz". The extension is handed over separately so that shortening falls on the base.
    const QString base = suffix.isEmpty() ? safe : safe.chopped(suffix.size() + 1);
    return TQFileNames::nameWithBase_fittingSuffix(base, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool TQSiblingBridge::openCrystalFile_withApplicationURL(const QUrl &file, const std::optional<QUrl> &application)
{
    const QString extension = QFileInfo(file.toLocalFile()).suffix().toLower();
    if (extension == QLatin1String("tqdx"))
        return openFileURL_withApplicationURL(file, application);
    if (extension != QLatin1String("tqdz")) {
        TQLog::processLog(QStringLiteral("Unknown file extension: %1").arg(extension));
        return false;
    }

    TQHandOffFolders &handOffs = TQHandOffFolders::shared();
    const std::optional<QString> folder = handOffs.newHandOffFolder();
    std::optional<QUrl> decompressed;
    if (folder)
        decompressed = TQDocumentImporter::decompressFile_inDirectory(file, QUrl::fromLocalFile(*folder));
    if (!decompressed) {
        // Nothing will be handed over, so the new folder is removed here along with anything half
        // written in it.
        if (folder)
            QDir(*folder).removeRecursively();
        TQAppController::showAlertWithMessageText_infoText(QStringLiteral("Sorry, unable to open the file"),
                                                           QStringLiteral("You may not have permission to read this file."));
        return false;
    }
    // The decompressed copy takes a safe form of the document's name.
    const QFileInfo written(decompressed->toLocalFile());
    const QString safePath = written.dir().filePath(safeFileName(written.fileName()));
    // The URL changes only after the rename has succeeded. If it fails, the file is opened under
    // its old name, so the URL still matches the file on disk.
    if (safePath != written.filePath() && QFile::rename(written.filePath(), safePath))
        decompressed = QUrl::fromLocalFile(safePath);
    const bool opened = openFileURL_withApplicationURL(*decompressed, application);
    // Reported whether or not the sibling started, and with the final path, because the hand-off
    // folders need both to decide about the copy. It has to follow the attempt to open.
    handOffs.handedFile_wasHandedOver(decompressed->toLocalFile(), opened);
    return opened;
}

bool TQSiblingBridge::openFileURL_withApplicationURL(const QUrl &file, const std::optional<QUrl> &application)
{
    if (!application) {
        // The file's own default application, when it is the flagship.
        const QString mimeType = QMimeDatabase().mimeTypeForFile(file.toLocalFile()).name();
        const std::optional<QString> handler = siblingDefaultDesktopFileForMimeType(mimeType);
        if (!handler || !handler->contains(kSiblingFlagshipName))
            return false;
        return QDesktopServices::openUrl(file);
    }

    const std::optional<TQSiblingDesktopEntry> entry = TQSiblingDesktopEntry::entryAtPath(application->toLocalFile());
    const QStringList command = entry ? entry->commandForFile(file.toLocalFile()) : QStringList();
    // An unreadable desktop file gives an empty command and fails like a program that cannot be
    // started; the emptiness test also protects front. The arguments go to the program as a list
    // without a shell, so spaces in a path need no quoting. Success means that the process was
    // started, not that it has read the file.
    if (command.isEmpty() || !QProcess::startDetached(command.front(), command.mid(1))) {
        TQLog::processLog(QStringLiteral("TQSiblingBridge could not start %1 for %2")
                              .arg(application->toLocalFile(), file.toLocalFile()));
        showOpenFileErrorForApplicationURL(*application);
        return false;
    }
    return true;
}

bool TQSiblingBridge::detectTranslocationForApplicationURL(const QUrl &application)
{
    // macOS runs some newly downloaded programs from a temporary location with this folder in its
    // path.
    return application.path().contains(QLatin1String("/AppTranslocation"));
}

void TQSiblingBridge::showOpenFileErrorForApplicationURL(const QUrl &application)
{
    const QString path = application.path();
    // The complete base name drops just the last ending: "org.example.viewer.desktop" gives
    // "org.example.viewer", where baseName would give "org".
    const QString name = QFileInfo(path).completeBaseName();
    QString info;
    if (path.contains(QLatin1String("/Applications"))) {
        info = QStringLiteral("Try moving \"%1\" outside your Applications folder and then back in. (This instructs "
                              "the system to trust your downloaded application.)")
                   .arg(name);
    } else if (detectTranslocationForApplicationURL(application)) {
        // One arg call fills every %1 in the text, so the name is passed once though it appears
        // more than once.
        info = QStringLiteral("If you have just downloaded \"%1\", try moving it to your Applications folder. (If %1 "
                              "is already in your Application folder, try moving it out and then back in again).\n(This "
                              "instructs the system to trust your downloaded application.)")
                   .arg(name);
    } else {
        info = QStringLiteral("Try moving \"%1\" to your Applications folder, then try again. (If %1 is already in your "
                              "Application folder, try moving it out and then back in again).\n(This instructs the "
                              "system to trust your downloaded application.)")
                   .arg(name);
    }
    const QString message = QStringLiteral("Cannot open file with %1!").arg(name);
    // Both texts are captured by value, so the block does not depend on this function's local
    // variables still existing.
    TQAppController::runBlockOnMainThread(
        [message, info] { TQAppController::showAlertWithMessageText_infoText(message, info); });
}
