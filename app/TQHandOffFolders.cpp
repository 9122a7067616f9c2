/*
 * Makes temporary subfolders for copies handed to other programs and deletes each one some time
 * after its copy was read. A caller takes a folder from newHandOffFolder, writes the copy there
 * and reports the outcome to handedFile_wasHandedOver, which removes the folder or sets an inotify
 * watch. The notifier then calls readNotices, whose timers lead to removeHandOffFolder. The
 * destructor removes the run folder with whatever is left in it.
 */
#include "app/TQHandOffFolders.h"

#include "platform/TQLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Kept outside the object, so it can be set before shared() creates one. It is read whenever a
// timer starts; a timer already running keeps its old period.
std::atomic<std::chrono::milliseconds::rep> handOffGracePeriod{TQHandOffFolders::defaultGracePeriod.count()};

// The QPointer turns null when the object goes, whether through removeAll or with the application
// that owns it, and shared() then makes a new one.
QPointer<TQHandOffFolders> &sharedHandOffFolders()
{
    static QPointer<TQHandOffFolders> folders;
    return folders;
}

} // namespace

TQHandOffFolders &TQHandOffFolders::shared()
{
    QPointer<TQHandOffFolders> &folders = sharedHandOffFolders();
    if (!folders)
        folders = new TQHandOffFolders(QCoreApplication::instance());
    return *folders;
}

void TQHandOffFolders::removeAll()
{
    delete sharedHandOffFolders().data();
}

std::chrono::milliseconds TQHandOffFolders::setGracePeriod(std::chrono::milliseconds period)
{
    return std::chrono::milliseconds(handOffGracePeriod.exchange(period.count()));
}

TQHandOffFolders::TQHandOffFolders(QObject *parent)
    : QObject(parent)
{
    // readNotices reads until nothing is left, so a blocking descriptor would freeze the GUI
    // thread there. IN_CLOEXEC keeps the descriptor from programs started by exec.
    m_notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notices < 0) {
        TQLog::processLog(QStringLiteral("TQHandOffFolders cannot watch handed files; they are removed at quit"));
        return;
    }
    m_noticeReader = new QSocketNotifier(m_notices, QSocketNotifier::Read, this);
    connect(m_noticeReader, &QSocketNotifier::activated, this, &TQHandOffFolders::readNotices);
}

TQHandOffFolders::~TQHandOffFolders()
{
    // The notifier must go before the descriptor it listens to is closed.
    delete m_noticeReader;
    if (m_notices >= 0)
        ::close(m_notices);
    if (m_runFolder) {
        m_runFolder->remove();
        delete m_runFolder;
    }
}

QString TQHandOffFolders::runFolderPath() const
{
    return m_runFolder && m_runFolder->isValid() ? m_runFolder->path() : QString();
}

std::optional<QString> TQHandOffFolders::newHandOffFolder()
{
    // A run folder that could not be made earlier is tried again at the next hand-off.
    if (!m_runFolder || !m_runFolder->isValid()) {
        delete m_runFolder;
        m_runFolder = new QTemporaryDir(QDir::temp().filePath(QStringLiteral("pavrolinsketh-handoff-XXXXXX")));
        // Removed by this object, not when the QTemporaryDir goes.
        m_runFolder->setAutoRemove(false);
    }
    if (!m_runFolder->isValid())
        return std::nullopt;
    QTemporaryDir handOff(QDir(m_runFolder->path()).filePath(QStringLiteral("file-XXXXXX")));
    if (!handOff.isValid())
        return std::nullopt;
    // Without this, the local QTemporaryDir would delete the new folder on return.
    handOff.setAutoRemove(false);
    return handOff.path();
}

void TQHandOffFolders::handedFile_wasHandedOver(const QString &path, bool handedOver)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!handedOver) {
        removeHandOffFolder(folder);
        return;
    }
    if (m_notices < 0)
        return;
    // IN_CLOSE_NOWRITE reports only the closing of a file opened without write access, so a writer
    // closing the copy does not count as a read. If no watch can be set, the copy stays until
    // quit.
    const int watch = inotify_add_watch(m_notices, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE);
    if (watch >= 0)
        m_watchedFolders.insert(watch, folder);
}

void TQHandOffFolders::readNotices()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_notices, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *notice = reinterpret_cast<const inotify_event *>(buffer + at);
            // Records vary in length, and the step comes before the `continue` below, so a skipped
            // notice cannot stall the loop.
            at += ssize_t(sizeof(inotify_event) + notice->len);
            const QString folder = m_watchedFolders.value(notice->wd);
            if (folder.isEmpty() || !(notice->mask & IN_CLOSE_NOWRITE))
                continue;
            // Each further read starts the grace period again.
            QTimer *&timer = m_graceTimers[folder];
            // A new hash entry holds null, so each folder gets one timer. With 10000 ms, reads at
            // 0 and 6 seconds lead to removal at about 16 seconds.
            if (!timer) {
                timer = new QTimer(this);
                timer->setSingleShot(true);
                connect(timer, &QTimer::timeout, this, [this, folder] { removeHandOffFolder(folder); });
            }
            timer->start(std::chrono::milliseconds(handOffGracePeriod.load()));
        }
    }
}

void TQHandOffFolders::removeHandOffFolder(const QString &folder)
{
    for (auto watch = m_watchedFolders.begin(); watch != m_watchedFolders.end();) {
        if (watch.value() == folder) {
            inotify_rm_watch(m_notices, watch.key());
            watch = m_watchedFolders.erase(watch);
        } else {
            ++watch;
        }
    }
    // This may run inside the timer's own timeout signal, so the timer is deleted later and not on
    // the spot.
    if (QTimer *timer = m_graceTimers.take(folder))
        timer->deleteLater();
    // Only a subfolder of this run's own folder is ever removed.
    const QString run = runFolderPath();
    if (!run.isEmpty() && QFileInfo(folder).absolutePath() == run)
        QDir(folder).removeRecursively();
}
