// The Help menu: the bundled documents and the program's web pages, opened by
// the desktop through one URL opener.
#include "app/TQAppController.h"

#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"

#include <QDesktopServices>
#include <QDir>

#include <mutex>
#include <utility>

namespace {

// The mutex and the opener it guards are function-local statics, made on first use, so they do not
// depend on the order in which global objects are initialised.
std::mutex &helpOpenerMutex()
{
    static std::mutex mutex;
    return mutex;
}

TQAppController::URLOpener &helpInstalledOpener()
{
    static TQAppController::URLOpener opener;
    return opener;
}

bool helpDesktopOpen(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void helpOpenWebPage(const QString &path)
{
    openURLString(TQAppController::websiteBaseAddress() + path);
}

} // namespace

// Hands back the opener installed before, so a caller can restore it later. Installing an empty
// one returns to the desktop's own opener.
TQAppController::URLOpener TQAppController::setURLOpener(URLOpener opener)
{
    std::lock_guard lock(helpOpenerMutex());
    return std::exchange(helpInstalledOpener(), std::move(opener));
}

bool TQAppController::openURL(const QUrl &url)
{
    URLOpener opener;
    {
        // The opener is copied under the lock and called after its release. The mutex is not
        // recursive, so an opener that itself calls setURLOpener() would otherwise deadlock, and a
        // slow one would hold up other threads.
        std::lock_guard lock(helpOpenerMutex());
        opener = helpInstalledOpener();
    }
    const bool opened = opener ? opener(url) : helpDesktopOpen(url);
    if (!opened)
        TQLog::processLog(QStringLiteral("TQAppController could not open %1").arg(url.toDisplayString()));
    return opened;
}

// A refused name or a resource without a path ends silently; the alert is kept for a document that
// has a path but that nothing would open.
void openBundledPDFNamed(const QString &name)
{
    // A name is one file of the resources folder, never a path into or out of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".."))
        return;
    const QString path = TQResources::pathForResource(name + QStringLiteral(".pdf"));
    if (path.isEmpty() || TQAppController::openURL(QUrl::fromLocalFile(path)))
        return;
    // Nothing on this machine opens the document: the user learns where it is.
    TQAlerts::showAlertWithMessageText_infoText(
        QStringLiteral("\u201C%1\u201D could not be opened").arg(name),
        QStringLiteral("No program for PDF documents could be started. The document is the file \u201C%1\u201D.")
            .arg(QDir::toNativeSeparators(path)));
}

void openURLString(const QString &string)
{
    // Strict mode refuses a malformed address instead of repairing it, and an address without a
    // scheme, such as "support/", is refused as relative. Both are only logged, while a valid
    // address that fails to open also alerts the user.
    const QUrl url(string, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        TQLog::processLog(QStringLiteral("TQAppController could not make a web address of \"%1\"").arg(string));
        return;
    }
    if (TQAppController::openURL(url))
        return;
    TQAlerts::showAlertWithMessageText_infoText(
        QStringLiteral("The web page could not be opened"),
        QStringLiteral("No web browser could be started. The page is at %1").arg(url.toDisplayString()));
}

QString TQAppController::websiteBaseAddress()
{
    return QStringLiteral("https://www.pavrolinsketh.org/");
}

QString TQAppController::requestSupportURL() const
{
    // Encoding keeps a space or "&" in a version from breaking the query: "2.0 beta" becomes
    // "2.0%20beta". Both values go into one arg() call, because with chained calls an encoded "+",
    // which is "%2B", would be taken for the placeholder %2.
    const QString query = QStringLiteral("platform=linux&osversion=%1&product=pk&version=%2")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(sysVersionString())),
                                   QString::fromLatin1(QUrl::toPercentEncoding(appVersionString())));
    return websiteBaseAddress() + QStringLiteral("support/contact/index.html?") + query;
}

void TQAppController::showWhatsNew(QObject *)
{
    openBundledPDFNamed(QStringLiteral("What's New"));
}

void TQAppController::showUsersGuide(QObject *)
{
    openBundledPDFNamed(QStringLiteral("Pavrolinsketh User's Guide"));
}

void TQAppController::showWebsite(QObject *)
{
    // The empty path leaves the base address itself, the home page.
    helpOpenWebPage(QString());
}

void TQAppController::showWebSupport(QObject *)
{
    helpOpenWebPage(QStringLiteral("support/"));
}

void TQAppController::showReleaseNotes(QObject *)
{
    helpOpenWebPage(QStringLiteral("pavrolinsketh/release-notes/mac11/index.html"));
}

void TQAppController::showVideoTutorials(QObject *)
{
    helpOpenWebPage(QStringLiteral("pavrolinsketh/video-tutorials/index.html"));
}

void TQAppController::requestTechnicalSupport(QObject *)
{
    openURLString(requestSupportURL());
}
