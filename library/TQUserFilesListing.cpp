/*
 * Turns URLs into library objects, at once when none is a folder and otherwise on a worker thread
 * owned by a self-deleting object. That object starts the thread and a one-shot timer for the
 * notice; the thread queues its result back to finish(), which cleans up and calls the completion.
 * The main thread and the worker share the control, through which the stop flag goes one way and
 * the entry count the other.
 */
#include "library/TQUserFilesListing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds kListingNoticeRefresh{100};

// Read once by each listing as it starts, so a change affects only later ones.
std::atomic<std::chrono::milliseconds::rep> listingNoticeDelay{TQUserFilesListing::defaultNoticeDelay.count()};

struct ListingHook {
    std::mutex mutex;
    std::function<void(const QString &path)> willListDirectory;
};

ListingHook &listingHook()
{
    static ListingHook hook;
    return hook;
}

bool listsAFolder(const QList<QUrl> &urls)
{
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return QFileInfo(url.toLocalFile()).isDir(); });
}

QString listingNoticeText(const QList<QUrl> &urls, qint64 entries)
{
    QString folder;
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) {
            // A root folder such as "/" has no file name, so its path is shown. Only the first
            // folder among the URLs is named.
            folder = info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName();
            break;
        }
    }
    return QStringLiteral("Adding \u201C%1\u201D to the library\u2026\n").arg(folder) +
           QString::asprintf("%lld items listed", static_cast<long long>(entries));
}

} // namespace

std::chrono::milliseconds TQUserFilesListing::setNoticeDelay(std::chrono::milliseconds delay)
{
    return std::chrono::milliseconds(listingNoticeDelay.exchange(delay.count()));
}

void TQUserFilesListing::setWillListDirectory(std::function<void(const QString &path)> hook)
{
    std::lock_guard lock(listingHook().mutex);
    listingHook().willListDirectory = std::move(hook);
}

void TQUserFilesListing::listURLs_forWindow_completion(const QList<QUrl> &urls, QWidget *window,
                                                       Completion completion)
{
    if (!listsAFolder(urls)) {
        // Runs on the calling thread, so the completion is called before the function returns.
        completion(TQLibraryController::userObjectsForURLs_control(urls, std::make_shared<TQFolderListing::Control>()));
        return;
    }
    auto *listing = new TQUserFilesListing(urls, window, std::move(completion));
    listing->start();
}

// Parented to the window, so that closing it destroys the listing; without a window the
// application object takes that place.
TQUserFilesListing::TQUserFilesListing(const QList<QUrl> &urls, QWidget *window, Completion completion)
    : QObject(window != nullptr ? static_cast<QObject *>(window) : QCoreApplication::instance())
    , m_urls(urls)
    , m_window(window)
    , m_completion(std::move(completion))
    , m_control(std::make_shared<TQFolderListing::Control>())
{
    std::lock_guard lock(listingHook().mutex);
    // The hook is copied under the lock, so replacing it later leaves this listing's copy alone.
    m_control->willListDirectory = listingHook().willListDirectory;
}

TQUserFilesListing::~TQUserFilesListing()
{
    // The window or the program goes while the folder is still listed.
    m_control->stopped = true;
    // The flag is set before the join so that the wait can end early. A std::thread destroyed
    // while still joinable would terminate the program.
    if (m_thread.joinable())
        m_thread.join();
    // The notice is a child of the window, not of this object, so it is deleted here; the QPointer
    // is null if it has already gone.
    delete m_notice.data();
}

void TQUserFilesListing::start()
{
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, this, &TQUserFilesListing::showNotice);
    m_noticeTimer->start(std::chrono::milliseconds(listingNoticeDelay.load()));

    // The thread works on its own copies of the URLs and the shared control, and uses this object
    // only to queue the result.
    m_thread = std::thread([this, urls = m_urls, control = m_control] {
        const TQUserObjectList objects = TQLibraryController::userObjectsForURLs_control(urls, control);
        // Delivered only while this object lives: its destructor waits for
        // this thread, and a queued call to a deleted object is dropped.
        QMetaObject::invokeMethod(this, [this, objects] { finish(objects); }, Qt::QueuedConnection);
    });
}

void TQUserFilesListing::showNotice()
{
    if (!m_window || m_control->stopped)
        return;
    m_notice = new QProgressDialog(m_window);
    m_notice->setObjectName(QStringLiteral("folderListingNotice"));
    m_notice->setWindowTitle(QStringLiteral("Adding Files"));
    m_notice->setWindowModality(Qt::WindowModal);
    m_notice->setAutoReset(false);
    m_notice->setAutoClose(false);
    m_notice->setMinimumDuration(0);
    // An empty range shows a busy indicator, since the total isn't known in advance.
    m_notice->setRange(0, 0);
    // The folder's name is the user's text: shown as written.
    auto *label = new QLabel(m_notice);
    label->setTextFormat(Qt::PlainText);
    m_notice->setLabel(label);
    m_notice->setCancelButton(new QPushButton(QStringLiteral("Stop"), m_notice));
    connect(m_notice, &QProgressDialog::canceled, this, [this] {
        // Only raises the flag and hides the notice; finish() still arrives from the thread and
        // does the cleaning up.
        m_control->stopped = true;
        if (m_notice)
            m_notice->hide();
    });
    updateNotice();
    m_notice->show();

    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &TQUserFilesListing::updateNotice);
    m_progressTimer->start(kListingNoticeRefresh);
}

void TQUserFilesListing::updateNotice()
{
    if (m_notice)
        m_notice->setLabelText(listingNoticeText(m_urls, m_control->entriesListed.load()));
}

void TQUserFilesListing::finish(const TQUserObjectList &objects)
{
    // Queuing this call was the thread's last step, so the join is short, and the destructor then
    // finds nothing left to join.
    if (m_thread.joinable())
        m_thread.join();
    m_noticeTimer->stop();
    if (m_progressTimer)
        m_progressTimer->stop();
    delete m_notice.data();
    // The flag is tested here because Stop can still be pressed after the thread has queued its
    // result.
    if (!m_control->stopped && m_completion)
        m_completion(objects);
    // Deferred because this runs inside a call delivered to the object itself.
    deleteLater();
}
