/*
 * Sets up the camera on first use, switches it on and off, and passes its frames to the tracker's
 * capture thread. The feed's handler parks the newest frame and queues one block to examine it;
 * gesture resets are queued to the same thread, so they take their turn with the frames. One mutex
 * guards the parked frame and its flag, another the pointer to the recogniser, and the idle end is
 * atomic. Tearing down closes the feed before the capture thread stops, so that no handler is left
 * to queue work.
 */
#include "handtracking/TQHandTracker.h"

#include "foundation/TQAlerts.h"
#include "handtracking/TQCameraFeed.h"
#include "handtracking/TQGestureBase.h"
#include "handtracking/TQHandPoseDetector.h"
#include "handtracking/TQHandTrackerDelegate.h"
#include "platform/TQLog.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <limits>

namespace {

const QString kHandTrackerCaptureQueueName = QStringLiteral("CameraFeedDataOutput");

QString handTrackerCameraAdvice()
{
    return QStringLiteral("Please check that a camera is connected (a video device such as /dev/video0) and that "
                          "your user account may open it, for example as a member of the \"video\" group.");
}

} // namespace

TQHandTracker::TQHandTracker(std::unique_ptr<TQCameraFeed> feed, std::unique_ptr<TQHandPoseDetector> detector,
                             TQHandClock clock)
    : m_feed(std::move(feed)),
      m_detector(std::move(detector)),
      m_clock(clock ? std::move(clock) : TQHandSteadyClock()),
      m_idleUntil(-std::numeric_limits<double>::infinity()),
      m_delegate(std::make_shared<std::weak_ptr<TQHandTrackerDelegate>>())
{
    // Runs after the initialisers because the first recogniser is given m_clock, which by then
    // holds a usable clock even if none was passed.
    init();
}

TQHandTracker::~TQHandTracker()
{
    // The feed's handler holds a plain pointer to this tracker, so the feed is closed before the
    // members go. The thread is stopped in either case, since a failed configureCamera leaves it
    // running.
    if (m_cameraIsConfigured && m_feed)
        m_feed->close();
    stopCaptureThread();
}

void TQHandTracker::init()
{
    setGesture(std::make_shared<TQGestureBase>(m_clock));
    m_trackingIsPaused = false;
    m_cameraIsConfigured = false;
    m_cameraIsOnOrPaused = false;
    endIdling();
}

// ---- Switches (main thread) ---------------------------------------------------------------------

void TQHandTracker::toggleCamera()
{
    // A failed set-up returns before any switch has changed.
    if (!m_cameraIsConfigured && !configureCamera())
        return;
    resetGestureOnCaptureQueue();
    endIdling();
    m_trackingIsPaused = false;
    // The flag stays true during a pause, so toggling while paused turns the camera off; clearing
    // m_trackingIsPaused above keeps a later resume from starting it again.
    m_cameraIsOnOrPaused = !m_cameraIsOnOrPaused;
    if (m_cameraIsOnOrPaused)
        m_feed->start();
    else
        m_feed->stop();
}

void TQHandTracker::pauseHandTracking()
{
    // A camera that is already off is not marked as paused, so resumeHandTracking will not turn it
    // on.
    if (!m_cameraIsConfigured || !m_feed->isRunning())
        return;
    m_feed->stop();
    m_trackingIsPaused = true;
}

void TQHandTracker::resumeHandTracking()
{
    if (!m_trackingIsPaused)
        return;
    // Queued before the feed starts, so the reset runs ahead of blocks for the new frames. An idle
    // period still running is left to finish.
    resetGestureOnCaptureQueue();
    m_feed->start();
    m_trackingIsPaused = false;
}

// The delegate slot is emptied first, even if no camera was set up: updates already queued for the
// main thread share that slot and then find no delegate.
void TQHandTracker::closeCaptureSession()
{
    *m_delegate = {};
    if (!m_cameraIsConfigured)
        return;
    // Closing the feed ends its frames; the capture thread then finishes what
    // it has and stops.
    if (m_feed->isRunning())
        m_feed->stop();
    m_feed->close();
    stopCaptureThread();
    m_cameraIsConfigured = false;
    m_cameraIsOnOrPaused = false;
    m_trackingIsPaused = false;
}

bool TQHandTracker::isAuthorizedToUseVideoDevice()
{
    if (m_feed && m_feed->isVideoDeviceAvailable()) {
        TQLog::processLog(QStringLiteral("Camera authorization status: authorized"));
        return true;
    }
    showCameraAlert(QStringLiteral("Pavrolinsketh cannot use a camera."));
    TQLog::processLog(QStringLiteral("Camera authorization status: denied/restricted"));
    return false;
}

// Each way of failing shows its own alert, except a missing detector, which returns silently.
// After a failure the capture thread stays up, and the next attempt reuses it.
bool TQHandTracker::configureCamera()
{
    if (m_cameraIsConfigured)
        return true;
    if (!m_detector || !isAuthorizedToUseVideoDevice())
        return false;
    startCaptureThread();
    QString failure;
    if (!m_feed->configure(&failure)) {
        TQLog::processLog(failure);
        showCameraAlert(QStringLiteral("Pavrolinsketh could not set up the camera (%1).").arg(failure));
        return false;
    }
    m_feed->setFrameHandler([this](const QImage &frame, double) { receiveFrame(frame); });
    m_cameraIsConfigured = true;
    return true;
}

void TQHandTracker::showCameraAlert(const QString &problem)
{
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Cannot access the camera!"),
                                                problem + QLatin1Char('\n') + handTrackerCameraAdvice());
}

std::weak_ptr<TQHandTrackerDelegate> TQHandTracker::delegate() const
{
    return *m_delegate;
}

void TQHandTracker::setDelegate(std::weak_ptr<TQHandTrackerDelegate> delegate)
{
    *m_delegate = std::move(delegate);
}

std::shared_ptr<TQGestureBase> TQHandTracker::gesture() const
{
    // The lock covers copying the pointer, not the recogniser's state; the copy keeps the
    // recogniser alive if setGesture replaces it.
    std::lock_guard lock(m_sharedMutex);
    return m_gesture;
}

void TQHandTracker::setGesture(std::shared_ptr<TQGestureBase> gesture)
{
    std::lock_guard lock(m_sharedMutex);
    m_gesture = std::move(gesture);
}

// ---- The capture thread -------------------------------------------------------------------------

void TQHandTracker::startCaptureThread()
{
    if (m_captureThread)
        return;
    m_captureThread = new QThread;
    m_captureThread->setObjectName(kHandTrackerCaptureQueueName);
    m_captureContext = new QObject;
    // Blocks invoked on this object run on the thread it belongs to, which is what makes it the
    // queue's target.
    m_captureContext->moveToThread(m_captureThread);
    m_captureThread->start();
}

// Must be called from another thread, since it waits for the capture thread to finish. The context
// is deleted after that wait, so no block can be using it.
void TQHandTracker::stopCaptureThread()
{
    if (!m_captureThread)
        return;
    m_captureThread->quit();
    m_captureThread->wait();
    // Blocks still queued go with the context; the thread no longer runs.
    delete m_captureContext;
    m_captureContext = nullptr;
    delete m_captureThread;
    m_captureThread = nullptr;
    std::lock_guard lock(m_frameMutex);
    m_newestFrame.reset();
    // A discarded block never clears the flag itself; if it stayed set, a restarted thread would
    // get no frames.
    m_frameIsScheduled = false;
}

void TQHandTracker::runOnCaptureQueue(std::function<void()> block)
{
    if (m_captureContext)
        QMetaObject::invokeMethod(m_captureContext, std::move(block), Qt::QueuedConnection);
}

void TQHandTracker::waitForCaptureQueue()
{
    if (!m_captureContext || QThread::currentThread() == m_captureThread)
        return;
    // Queued blocks run in order, so once this empty one has run, those before it have too. On the
    // capture thread itself the wait would deadlock, hence the test above.
    QMetaObject::invokeMethod(m_captureContext, [] {}, Qt::BlockingQueuedConnection);
}

// Three frames that arrive during one detection queue a single block: the first queues it, the
// others replace the image, and the third is examined.
void TQHandTracker::receiveFrame(const QImage &frame)
{
    std::lock_guard lock(m_frameMutex);
    m_newestFrame = frame;
    if (m_frameIsScheduled)
        return;
    m_frameIsScheduled = true;
    runOnCaptureQueue([this] { processNewestFrame(); });
}

void TQHandTracker::resetGestureOnCaptureQueue()
{
    runOnCaptureQueue([this] {
        // Fetched when the block runs, so the reset reaches the recogniser current at that moment.
        if (const std::shared_ptr<TQGestureBase> current = gesture())
            current->resetGesture();
    });
}

void TQHandTracker::endIdling()
{
    // No clock reading is below negative infinity, so trackingIsIdling returns false at once.
    m_idleUntil.store(-std::numeric_limits<double>::infinity());
}
