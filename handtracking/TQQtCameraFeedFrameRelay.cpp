/*
 * Passes camera frames between threads through a single waiting slot. An arriving frame fills the
 * slot and queues a delivery unless one is pending; the delivery empties the slot on the relay's
 * thread and calls the handler outside the lock. The accepting flag is atomic and is tested at
 * both ends, so a delivery queued before a stop hands nothing over while frames are refused.
 * Shutting down is final.
 */
#include "handtracking/TQQtCameraFeedFrameRelay.h"

#include <QThread>

#include <chrono>
#include <utility>

namespace {

double frameRelayMonotonicSeconds()
{
    // A steady clock does not jump when the system time is changed; its values are meaningful as
    // differences.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TQQtCameraFeedFrameRelay::TQQtCameraFeedFrameRelay()
    : m_thread(std::make_unique<QThread>())
    , m_context(std::make_unique<QObject>())
{
    m_thread->setObjectName(QStringLiteral("CameraFeedDataOutput"));
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

TQQtCameraFeedFrameRelay::~TQQtCameraFeedFrameRelay()
{
    shutDown();
}

void TQQtCameraFeedFrameRelay::setFrameHandler(TQCameraFeed::FrameHandler handler)
{
    // A delivery that has already copied the old handler still calls that one; the next uses the
    // new one.
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void TQQtCameraFeedFrameRelay::setAccepting(bool accepting)
{
    m_accepting = accepting;
    if (!accepting) {
        std::lock_guard lock(m_mutex);
        m_waitingFrame = QVideoFrame();
    }
}

bool TQQtCameraFeedFrameRelay::isAccepting() const
{
    return m_accepting;
}

void TQQtCameraFeedFrameRelay::receive(const QVideoFrame &frame)
{
    if (!m_accepting || !frame.isValid())
        return;
    // Taken on arrival, so the time spent waiting in the slot does not shift it.
    const double timestamp = frameRelayMonotonicSeconds();
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    m_waitingFrame = frame;
    m_waitingTimestamp = timestamp;
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(m_context.get(), [this] { deliverWaitingFrame(); }, Qt::QueuedConnection);
}

void TQQtCameraFeedFrameRelay::deliverWaitingFrame()
{
    QVideoFrame frame;
    double timestamp = 0.0;
    TQCameraFeed::FrameHandler handler;
    {
        // Frame and handler are taken out under the lock and used after it, so receive is not held
        // up by a slow conversion or handler. The queued flag is cleared here too, so a frame
        // arriving meanwhile queues the next delivery.
        std::lock_guard lock(m_mutex);
        frame = std::exchange(m_waitingFrame, QVideoFrame());
        timestamp = m_waitingTimestamp;
        handler = m_handler;
        m_deliveryQueued = false;
        if (m_shutDown)
            return;
    }
    if (!m_accepting || !frame.isValid() || !handler)
        return;
    // Frames a platform marks for mirrored display come out of the
    // conversion mirrored; the handler gets the camera's own view.
    QImage image = frame.toImage();
    if (frame.mirrored())
        image = image.mirrored(true, false);
    if (!image.isNull())
        handler(image, timestamp);
}

void TQQtCameraFeedFrameRelay::shutDown()
{
    m_accepting = false;
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a receive that gets the lock afterwards queues nothing more.
        m_shutDown = true;
        m_waitingFrame = QVideoFrame();
    }
    if (!m_thread || QThread::currentThread() == m_thread.get())
        return; // from the handler itself: the thread ends when it returns
    // Calling this again, as the destructor does after an explicit shutDown, is harmless: quitting
    // and waiting on a finished thread return at once.
    m_thread->quit();
    m_thread->wait();
}
