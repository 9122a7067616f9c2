/*
 * Runs a caller's work on a worker thread while a local event loop keeps the calling main thread
 * responsive, so the call still blocks its caller. The worker stores any exception, sets a flag
 * and posts a quit to the loop; the main thread then joins it, removes the indicator and rethrows.
 */
#include "view/TQWorkWithProgress.h"

#include "platform/TQMainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace {

std::atomic<int> &workWithProgressDelay()
{
    static std::atomic<int> delay{TQWorkWithProgress::kDefaultDelayMilliseconds};
    return delay;
}

} // namespace

int TQWorkWithProgress::setDelayMilliseconds(int milliseconds)
{
    return workWithProgressDelay().exchange(milliseconds);
}

int TQWorkWithProgress::delayMilliseconds()
{
    return workWithProgressDelay().load();
}

void TQWorkWithProgress::runWork_label_parent(const std::function<void()> &work, const QString &label,
                                              QWidget *parent)
{
    if (QCoreApplication::instance() == nullptr || !TQMainThread::isMainThread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                // An exception leaving a thread's function would terminate the program, so it is
                // carried across; the join makes reading it safe without a lock.
                failure = std::current_exception();
            }
            finished.store(true);
            // Queued, so a quit posted after the flag check but before exec() still ends the loop
            // once it runs.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        // No thread to be had (the system is short of memory): the work is
        // done here, the window waiting for it.
        work();
        return;
    }

    std::unique_ptr<QProgressDialog> indicator;
    const QPointer<QWidget> owner(parent);
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        // Minimum and maximum both 0 give a busy bar without a percentage.
        indicator = std::make_unique<QProgressDialog>(label, QString(), 0, 0, owner.data());
        indicator->setCancelButton(nullptr);
        indicator->setWindowModality(Qt::WindowModal);
        indicator->setMinimumDuration(0);
        indicator->show();
    });
    // With the default 400, work taking 300 ms never shows the dialog.
    delay.start(delayMilliseconds());
    // Quitting the program ends this loop early too: the work is then waited
    // for below, and the quit goes on.
    if (!finished.load())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    delay.stop();
    worker.join();
    indicator.reset();
    if (failure)
        std::rethrow_exception(failure);
}
