/*
 * Fetches a version list over HTTPS, compares it with the running version and offers to open a web
 * page when there is something newer. Scheduled checks and direct requests meet in
 * checkForUpdateAutomatically, which keeps to one transfer at a time. From startTransfer the path
 * leads to transferFinished, and from there to readFeed and validateVersionStrings_forAutoCheck,
 * or to transferFailed, which may schedule a retry. Automatic checks speak up only for an update,
 * while one asked for by hand can also show an error or an up-to-date message.
 */
#include "app/TQUpdateCheck.h"

#include "app/TQAppController.h"
#include "app/TQUpdateFeed.h"
#include "foundation/NumberHelpers.h"
#include "foundation/TQSystemInfo.h"
#include "library/TQPreferencesController.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <QDesktopServices>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <utility>

const QString TQUpdateCheck::autoUpdateCheckKey = QStringLiteral("AutoUpdateCheck");

namespace {

const QString kUpdateCheckBaseAddressKey = QStringLiteral("UpdateBaseAddress");
const char *const kUpdateOversizedProperty = "tqUpdateFeedOversized";
const char *const kUpdateDeadlineProperty = "tqUpdateFeedPastDeadline";

// The integer at the start of a version text ("11" of "11.0.3"): leading
// blanks, an optional sign and digits; 0 when there are none.
int updateMajorNumber(const QString &version)
{
    const QString head = version.section(QLatin1Char('.'), 0, 0).trimmed();
    int end = 0;
    if (end < head.size() && (head[end] == QLatin1Char('-') || head[end] == QLatin1Char('+')))
        ++end;
    // At most ten characters, sign included, reach toInt, which gives 0 for a number too large for
    // an int, such as 9999999999.
    while (end < head.size() && head[end].isDigit() && end < 10)
        ++end;
    return head.left(end).toInt();
}

uint32_t updateVersionNumber(const QString &version)
{
    return versionNumberFromString(version.toUtf8().constData());
}

} // namespace

TQUpdateCheck::TQUpdateCheck(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_appVersionString(TQSystemInfo::programVersionString())
{
    // Nothing of the feed is kept between checks: no cache, no stored cookies.
    m_network->setCache(nullptr);
    m_network->setStrictTransportSecurityEnabled(false);
    setScheduler({});
    setChoicePresenter({});
    setURLOpener({});
}

TQUpdateCheck::~TQUpdateCheck()
{
    if (m_reply)
        m_reply->abort();
}

QVariantMap TQUpdateCheck::factoryDefaults()
{
    return {{autoUpdateCheckKey, true}, {kUpdateCheckBaseAddressKey, QStringLiteral("https://www.pavrolinsketh.org/")}};
}

void TQUpdateCheck::setScheduler(Scheduler scheduler)
{
    if (!scheduler) {
        // The timer is bound to this object, so a pending check is dropped when the object is
        // destroyed. A replacement scheduler receives a block that uses this object and must not
        // run it after that.
        scheduler = [this](std::chrono::milliseconds delay, std::function<void()> block) {
            QTimer::singleShot(delay, this, std::move(block));
        };
    }
    m_scheduler = std::move(scheduler);
}

void TQUpdateCheck::setChoicePresenter(ChoicePresenter presenter)
{
    if (!presenter) {
        presenter = [](const QString &message, const QString &info, const QString &ok, const QString &cancel,
                       const std::function<void()> &confirmed) {
            TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
                message, info, ok, cancel, confirmed);
        };
    }
    m_choicePresenter = std::move(presenter);
}

void TQUpdateCheck::setURLOpener(URLOpener opener)
{
    if (!opener)
        opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    m_urlOpener = std::move(opener);
}

// ---- Scheduling --------------------------------------------------------------------

void TQUpdateCheck::scheduleUpdateCheck()
{
    // Starts a new allowance of retries. The retries themselves go through
    // scheduleUpdateCheckAfterDelay, which leaves the count alone; resetting it there would let
    // them go on without end.
    m_retryCount = 0;
    scheduleUpdateCheckAfterDelay(launchDelay);
}

void TQUpdateCheck::scheduleUpdateCheckAfterDelay(std::chrono::milliseconds delay)
{
    m_scheduler(delay, [this] { checkForUpdateAutomatically(true); });
}

void TQUpdateCheck::checkForUpdateAutomatically(bool automatic)
{
    // The setting is read when the check is due, not when it is scheduled, so turning it off also
    // stops a check or retry already waiting. A check by hand ignores it.
    if (automatic && !TQUserDefaults::standardUserDefaults().boolForKey(autoUpdateCheckKey)) {
        TQLog::processLog(QStringLiteral("TQUpdateCheck skipped the automatic update check: turned off by the user"));
        emit checkFinished();
        return;
    }
    if (m_reply) {
        // One transfer at a time; the running one answers this request too,
        // and tells the user its result when the menu asked.
        m_manualCheckWaiting = m_manualCheckWaiting || !automatic;
        return;
    }
    if (!m_userAgent)
        m_userAgent = userAgentString();
    startTransfer(automatic);
}

// ---- The request --------------------------------------------------------------------

QString TQUpdateCheck::productName()
{
    return QStringLiteral("Pavrolinsketh");
}

QString TQUpdateCheck::platformName()
{
    return QStringLiteral("Linux");
}

QString TQUpdateCheck::userAgentString() const
{
    // The result has the form product:L:version:(platform:system version:locale:language), with
    // the first interface language last. If there is none, value(0) gives an empty text and the
    // colon before it stays.
    const QLocale locale = QLocale::system();
    const QString system = QStringList{platformName(), TQSystemInfo::systemVersionString(), locale.name(),
                                       locale.uiLanguages().value(0)}
                               .join(QLatin1Char(':'));
    return QStringList{productName(), QStringLiteral("L"), m_appVersionString}.join(QLatin1Char(':')) +
           QStringLiteral(":(") + system + QLatin1Char(')');
}

QUrl TQUpdateCheck::baseAddress()
{
    QString text = TQUserDefaults::standardUserDefaults().stringForKey(kUpdateCheckBaseAddressKey);
    // Resolving a relative address replaces whatever follows the last slash, so the base must end
    // in one: "c" against "a/b" gives "a/c", but against "a/b/" it gives "a/b/c".
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl(text);
}

QUrl TQUpdateCheck::feedAddress()
{
    return baseAddress().resolved(QUrl(QStringLiteral("support/updates/VersionData-PKM.xml")));
}

QNetworkRequest TQUpdateCheck::urlRequestForUserAgent(const QString &userAgent) const
{
    QNetworkRequest request(feedAddress());
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(m_transferTimeout.count()));
    if (!m_extraCertificates.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(m_extraCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

// ---- The transfer --------------------------------------------------------------------

void TQUpdateCheck::startTransfer(bool automatic)
{
    const QNetworkRequest request = urlRequestForUserAgent(*m_userAgent);
    // The address comes from a stored setting, so it is checked before anything is sent. A refusal
    // takes the usual failure path: an automatic check may be retried, one by hand shows the
    // message.
    if (request.url().scheme() != QLatin1String("https") || request.url().host().isEmpty()) {
        TQLog::processLog(QStringLiteral("TQUpdateCheck refuses the feed address %1: not an HTTPS address")
                              .arg(request.url().toString()));
        transferFailed(QStringLiteral("The update address is not a secure (HTTPS) address."), automatic, !automatic);
        return;
    }

    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // This flag keeps how the transfer began and decides on retries. m_manualCheckWaiting can
    // still turn true while the transfer runs and decides whether the user is told the result.
    m_transferIsAutomatic = automatic;
    m_manualCheckWaiting = !automatic;
    // A feed larger than the cap is dropped as soon as its size shows.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 while the size is unknown, so the bytes received are checked as well.
        if (received > TQUpdateFeed::maximumBodySize || total > TQUpdateFeed::maximumBodySize) {
            // Set before abort, because abort makes the reply finish, and transferFinished reads
            // the property to learn why.
            reply->setProperty(kUpdateOversizedProperty, true);
            reply->abort();
        }
    });
    // The time-out of the request only counts silence; this ends a transfer
    // that is still running at the deadline.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kUpdateDeadlineProperty, true);
        reply->abort();
    });
    deadline->start(m_transferDeadline);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { transferFinished(reply); });
}

void TQUpdateCheck::transferFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // Cleared before checkFinished goes out, so a handler of that signal can start a new check
    // instead of joining this finished one.
    m_reply.clear();
    const bool automatic = m_transferIsAutomatic;
    // An automatic transfer that a request by hand has joined leaves both values true: a failure
    // then may schedule a retry and also shows the alert.
    const bool tellUser = std::exchange(m_manualCheckWaiting, false);
    // The two properties are tested before error(), since an aborted reply also carries a cancel
    // error, whose text would hide the real cause.
    if (reply->property(kUpdateOversizedProperty).toBool()) {
        TQLog::processLog(QStringLiteral("TQUpdateCheck ignored the update feed: larger than %1 bytes")
                              .arg(TQUpdateFeed::maximumBodySize));
        emit checkFinished();
        return;
    }
    if (reply->property(kUpdateDeadlineProperty).toBool()) {
        TQLog::processLog(QString::asprintf("TQUpdateCheck gave up on the update feed: not received within %.1f s",
                                            double(m_transferDeadline.count()) / 1000.0));
        transferFailed(QStringLiteral("The update server did not send the version list in time."), automatic, tellUser);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        TQLog::processLog(QStringLiteral("TQUpdateCheck could not fetch the update feed: %1").arg(reply->errorString()));
        transferFailed(reply->errorString(), automatic, tellUser);
        return;
    }
    // At most one byte more than the cap is handed on. The second argument is false if anyone
    // asked by hand, even when the transfer began automatically.
    readFeed(reply->read(TQUpdateFeed::maximumBodySize + 1), !tellUser);
    emit checkFinished();
}

void TQUpdateCheck::transferFailed(const QString &description, bool retry, bool tellUser)
{
    TQAppController::runBlockOnMainThread([this, description, retry, tellUser] {
        if (retry) {
            // The count is taken before it is raised: with a limit of 3, the failures numbered 0,
            // 1 and 2 schedule another try and the next one does not.
            const int attempt = m_retryCount++;
            if (attempt < maximumRetries)
                scheduleUpdateCheckAfterDelay(retryDelay);
        }
        if (tellUser)
            TQAppController::showAlertWithMessageText_infoText(QStringLiteral("Error checking for update!"),
                                                               description);
    });
    // Sent even when a retry is to follow; the retry reports its own end.
    emit checkFinished();
}

void TQUpdateCheck::readFeed(const QByteArray &body, bool automatic)
{
    const std::optional<QStringList> versions =
        TQUpdateFeed::versionsFromFeed_productName_platform(body, productName(), platformName());
    // A feed that cannot be read and one without versions end alike, and the time of the last
    // check is not recorded.
    if (!versions || versions->isEmpty()) {
        TQLog::processLog(QStringLiteral("TQUpdateCheck found no version of this program in the update feed"));
        return;
    }
    validateVersionStrings_forAutoCheck(*versions, automatic);
    TQPreferencesController::recordTimeOfLastUpdateCheck();
}

// ---- The answer ---------------------------------------------------------------------

void TQUpdateCheck::validateVersionStrings_forAutoCheck(const QStringList &versions, bool automatic)
{
    // Read again because the setting may have been turned off while the transfer was running.
    if (automatic && !TQUserDefaults::standardUserDefaults().boolForKey(autoUpdateCheckKey))
        return;

    const uint32_t current = updateVersionNumber(m_appVersionString);
    const int currentMajor = updateMajorNumber(m_appVersionString);
    std::optional<QString> minorCandidate;
    std::optional<QString> majorCandidate;
    int candidateMajor = 0;
    // The first match in feed order is kept for each kind, so the order of the feed matters. With
    // 11.0.3 running and 11.0.5, 12.1 and 12.0 listed, 11.0.5 becomes the minor candidate if it
    // ranks above 11.0.3, and 12.1 the major one; 12.0 comes too late. Lower major numbers are
    // passed over.
    for (const QString &version : versions) {
        const int major = updateMajorNumber(version);
        if (major > currentMajor && !majorCandidate) {
            majorCandidate = version;
            candidateMajor = major;
        }
        if (major == currentMajor && updateVersionNumber(version) > current && !minorCandidate)
            minorCandidate = version;
    }

    // The block refers to the locals above, so it has to finish before this method returns. A
    // minor update goes before a major release: in the example 11.0.5 is offered and 12.1 is not
    // mentioned.
    TQAppController::runBlockOnMainThread([&] {
        if (minorCandidate) {
            offerUpdate(QStringLiteral("A newer version (%1) of %2 is available!").arg(*minorCandidate, productName()),
                        QStringLiteral("Would you like to go to the website now to download the update?"),
                        baseAddress().resolved(QUrl(QStringLiteral("support/updates/"))));
        } else if (majorCandidate) {
            offerUpdate(QStringLiteral("%1 %2 is now available (you have version %3).")
                            .arg(productName())
                            .arg(candidateMajor)
                            .arg(currentMajor),
                        QStringLiteral("Would you like to visit our website and learn more about this major release?"),
                        baseAddress().resolved(QUrl(QStringLiteral("pavrolinsketh/"))));
        } else if (!automatic) {
            TQAppController::showAlertWithMessageText_infoText(QStringLiteral("This program is up-to-date."),
                                                               QString());
        }
    });
}

void TQUpdateCheck::offerUpdate(const QString &messageText, const QString &infoText, const QUrl &page)
{
    // The confirm block holds its own copy of the opener and does not use this object, so it still
    // works if the user confirms after the opener was replaced or the object is gone.
    URLOpener opener = m_urlOpener;
    m_choicePresenter(messageText, infoText, QStringLiteral("Visit Website"), QStringLiteral("Cancel"),
                      [opener, page] { opener(page); });
}
