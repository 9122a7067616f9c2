#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TQBrowserSiblingCheck;

// The hand-off of structure documents to the maker's sibling programs: the
// flagship structure program Vellorantide, the diffraction program
// Omberquillasane and the single-crystal program Tumbervaskoth.
//
// A sibling is installed when a desktop file named after its identifier
// ("<identifier>.desktop") lies in one of the applications folders; it is
// running when a local socket whose name begins with its identifier answers.
// Opening a file starts the sibling's Exec line with the file; adding a file
// to the flagship's window copies it into the flagship's group folder (under
// the user's cache folder) and asks the running flagship over its socket.
// Every failure the user caused or can mend is told in an alert.
//
// Class operations for the GUI thread.
class TQSiblingBridge
{
public:
    // Settings keys.
    static const QString siblingApplicationGroupKey; // "SiblingApplicationGroup"

    // "SiblingApplicationIdentifiers": for each sibling's name, the identifier
    // of its current major version and that of the previous one;
    // "SiblingApplicationGroup": the flagship's group folder name.
    static QVariantMap factoryDefaults();

    // ---- Finding siblings ----------------------------------------------------------

    static std::optional<QString> bundleIdentifierForApplicationNamed(const QString &name);
    // The desktop file of the first running sibling whose identifier begins
    // with the text.
    static std::optional<QUrl> URLForRunningApplicationWithBundleID(const QString &identifier);
    // The running sibling's desktop file, else the installed one of exactly that identifier.
    static std::optional<QUrl> urlForApplicationWithBundleID(const QString &identifier);
    static std::optional<QUrl> urlForVellorantide();
    static std::optional<QUrl> urlForOmberquillasane();
    static std::optional<QUrl> urlForTumbervaskoth();
    static std::optional<QImage> iconForApplicationNamed(const QString &name);
    // Asks, each time, whether the flagship is installed: what the browser
    // and the preferences consult before offering the hand-over.
    static std::shared_ptr<TQBrowserSiblingCheck> flagshipInstallationCheck();

    // ---- Opening files -------------------------------------------------------------

    // A native document as it is, a compressed one decompressed first into a
    // private hand-off folder (TQHandOffFolders), removed once the sibling has
    // read it. False when nothing was started.
    static bool openCrystalFile_withApplicationURL(const QUrl &file, const std::optional<QUrl> &application);
    static bool openFileURL_withApplicationURL(const QUrl &file, const std::optional<QUrl> &application);
    static bool detectTranslocationForApplicationURL(const QUrl &application);
    static void showOpenFileErrorForApplicationURL(const QUrl &application);

    // ---- Adding files to the flagship's window -----------------------------------

    // The flagship's group folder's "Library/Caches", where handed files go.
    static QString sharedFolderPath();
    // Copies the file into the shared folder and asks the flagship to add it;
    // true when the flagship said it did.
    static bool addToVellorantideWindow(const QUrl &file);
    // The error of the request, or none when the flagship took the file.
    static std::optional<QString> sendAddToVellorantideWindow(const QUrl &file);

    // How long a sibling has to answer (tests shorten it); returns the previous value.
    static std::chrono::milliseconds setReplyTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds replyTimeout();

    // A file name that is safe to write in a shared folder: no folder
    // separators, control characters or leading dot or dash.
    static QString safeFileName(const QString &name);

private:
    static QStringList identifiersForApplicationNamed(const QString &name);
    static std::optional<QUrl> installedApplicationURLForBundleID(const QString &identifier);
    static std::optional<QUrl> urlForApplicationNamed(const QString &name);
    static void tellUserAddFailed(const QString &reason);
};
