/*
 * Runs a block on the thread that owns the application object, either waiting for it or queueing
 * it on that thread's event loop.
 */
#include "platform/TQMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

bool TQMainThread::isMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

void TQMainThread::runBlockOnMainThread(const std::function<void()> &block)
{
    if (!block)
        return;
    // A blocking queued call to the caller's own thread would deadlock, so the block runs inline
    // there.
    if (isMainThread()) {
        block();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), block, Qt::BlockingQueuedConnection);
}

void TQMainThread::runBlockOnMainThreadLater(std::function<void()> block)
{
    if (!block)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    // With no application there is no event loop to queue on, so the block runs before this
    // returns.
    if (application == nullptr) {
        block();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(block), Qt::QueuedConnection);
}
