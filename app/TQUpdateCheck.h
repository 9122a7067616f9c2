#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the update server which versions of the program exist and tells the
// user when a newer one is out: 3 seconds after launch (retried every 30
// seconds after a failed transfer, at most three times) and on demand from the
// menu. The feed is fetched over HTTPS with the system's certificate checks,
// a cap on its size, a time-out for a transfer that stalls and a deadline for
// the whole transfer (a server that sends a byte now and then is given up on
// too); an automatic check fetches nothing while the user has turned
// automatic checks off. One transfer runs at a time: a check from the menu
// while an automatic one runs is answered, as a check from the menu, by the
// running transfer.
//
// Lives on the GUI thread: the network replies, timers and messages all run there.
class TQUpdateCheck : public QObject
{
    Q_OBJECT

public:
    // Settings keys.
    static const QString autoUpdateCheckKey; // "AutoUpdateCheck"

    // Runs the block after the delay; the default is a one-shot timer on the
    // GUI thread. Tests install one that records the delay instead of waiting.
    using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> block)>;
    // Shows a choice sheet; the handler runs when the user confirms.
    using ChoicePresenter = std::function<void(const QString &messageText, const QString &infoText,
                                               const QString &okButtonText, const QString &cancelButtonText,
                                               const std::function<void()> &confirmed)>;
    using URLOpener = std::function<void(const QUrl &url)>;

    static constexpr std::chrono::milliseconds launchDelay{3000};
    static constexpr std::chrono::milliseconds retryDelay{30000};
    static constexpr int maximumRetries = 3;

    explicit TQUpdateCheck(QObject *parent = nullptr);
    ~TQUpdateCheck() override;

    // "AutoUpdateCheck" (on) and "UpdateBaseAddress", the server's address
    // that the feed path and the download pages are relative to.
    static QVariantMap factoryDefaults();

    // ---- Scheduling -------------------------------------------------------------

    // At launch: the retry counter back to 0 and a check in 3 seconds.
    void scheduleUpdateCheck();
    void scheduleUpdateCheckAfterDelay(std::chrono::milliseconds delay);
    // Starts one check and returns; `automatic` is true for the timer's checks.
    void checkForUpdateAutomatically(bool automatic);

    // ---- The request --------------------------------------------------------------

    static QString productName();
    // The platform the feed and the request name.
    static QString platformName();
    QString appVersionString() const { return m_appVersionString; }
    void setAppVersionString(const QString &version) { m_appVersionString = version; }
    // "product:L:version:(Linux:system version:locale:language)".
    QString userAgentString() const;
    static QUrl baseAddress();
    static QUrl feedAddress();
    QNetworkRequest urlRequestForUserAgent(const QString &userAgent) const;

    // ---- The answer ---------------------------------------------------------------

    // Offers the newest fitting version: a newer release of this major
    // version before a newer major version; a manual check with nothing newer
    // says so, an automatic one stays silent.
    void validateVersionStrings_forAutoCheck(const QStringList &versions, bool automatic);

    // ---- Settings of the transfer and hooks for tests ------------------------------

    // Without data for this long a transfer fails.
    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }
    // A transfer not finished this long after it started fails, however
    // steadily data comes.
    static constexpr std::chrono::milliseconds defaultTransferDeadline{60000};
    std::chrono::milliseconds transferDeadline() const { return m_transferDeadline; }
    void setTransferDeadline(std::chrono::milliseconds deadline) { m_transferDeadline = deadline; }
    // Certificate authorities trusted for the feed besides the system's.
    void setAdditionalCACertificates(const QList<QSslCertificate> &certificates) { m_extraCertificates = certificates; }
    void setScheduler(Scheduler scheduler);
    void setChoicePresenter(ChoicePresenter presenter);
    void setURLOpener(URLOpener opener);
    int retryCount() const { return m_retryCount; }
    bool isChecking() const { return !m_reply.isNull(); }

signals:
    // After every check has been answered (or given up), for those who wait on it.
    void checkFinished();

private:
    void startTransfer(bool automatic);
    void transferFinished(QNetworkReply *reply);
    // `retry`: the failed transfer was an automatic check's; `tellUser`: a
    // check from the menu waits for it.
    void transferFailed(const QString &description, bool retry, bool tellUser);
    void readFeed(const QByteArray &body, bool automatic);
    void offerUpdate(const QString &messageText, const QString &infoText, const QUrl &page);

    Scheduler m_scheduler;
    ChoicePresenter m_choicePresenter;
    URLOpener m_urlOpener;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QList<QSslCertificate> m_extraCertificates;
    QString m_appVersionString;
    std::optional<QString> m_userAgent;
    std::chrono::milliseconds m_transferTimeout{20000};
    std::chrono::milliseconds m_transferDeadline{defaultTransferDeadline};
    // What the running transfer answers: an automatic check's retries, and
    // whether a check from the menu started it or joined it since.
    bool m_transferIsAutomatic = false;
    bool m_manualCheckWaiting = false;
    int m_retryCount = 0;
};
