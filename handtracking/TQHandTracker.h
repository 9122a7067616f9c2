#pragma once

#include "handtracking/GestureSnapshotRec.h"
#include "handtracking/TQHandBase.h"
#include "handtracking/TQHandClock.h"
#include "handtracking/TQHandPoseObservation.h"

#include <QImage>
#include <QPointF>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class QThread;
class TQCameraFeed;
class TQGestureBase;
class TQHandPoseDetector;
class TQHandTrackerDelegate;

// Turns the camera's view of the user's hands into gesture updates. Frames
// from the camera feed are examined on the tracker's own capture thread,
// "CameraFeedDataOutput": only the newest frame waits there, so a slow
// detection drops the frames that came meanwhile. The detector's hands drive
// one gesture recogniser, and every reading of an active gesture reaches the
// delegate on the main thread as a snapshot.
//
// The camera is not touched until hand tracking is first turned on. The
// recogniser lives on the capture thread only; the switches (toggle, pause,
// resume, close) are made on the main thread.
//
// Split by concern:
//   TQHandTracker.cpp          the camera, the switches and the capture thread
//   TQHandTracker+Frames.cpp   each frame: detection, hands, gestures, idling
class TQHandTracker
{
public:
    static constexpr int maximumHandCount = 2;

    // The tracker owns the feed and the detector; `clock` (the steady clock
    // when none is given) times idle periods and the hands' tracking.
    TQHandTracker(std::unique_ptr<TQCameraFeed> feed, std::unique_ptr<TQHandPoseDetector> detector,
                  TQHandClock clock = {});
    ~TQHandTracker();
    TQHandTracker(const TQHandTracker &) = delete;
    TQHandTracker &operator=(const TQHandTracker &) = delete;

    void init();

    // ---- Main thread ----------------------------------------------------------------

    // Turns hand tracking on or off; the first time, the camera is set up,
    // and when that fails (the user is told) tracking stays off.
    void toggleCamera();
    // Follow the application leaving and regaining the foreground.
    void pauseHandTracking();
    void resumeHandTracking();
    // The end: no delegate, no camera; frames already queued are discarded.
    void closeCaptureSession();
    bool isAuthorizedToUseVideoDevice();
    bool configureCamera();

    bool cameraIsOnOrPaused() const { return m_cameraIsOnOrPaused; }
    bool cameraIsConfigured() const { return m_cameraIsConfigured; }
    bool trackingIsPaused() const { return m_trackingIsPaused; }
    std::weak_ptr<TQHandTrackerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<TQHandTrackerDelegate> delegate);
    // The current recogniser. Its state belongs to the capture thread: read
    // it only after `waitForCaptureQueue`, with no frame arriving.
    std::shared_ptr<TQGestureBase> gesture() const;

    // Returns once everything queued for the capture thread so far has run.
    void waitForCaptureQueue();

    // ---- Capture thread -------------------------------------------------------------

    // One frame: dropped while idling, otherwise examined for hands.
    void captureOutput_didOutputSampleBuffer_fromConnection(const QImage &frame);
    void requestCompletionHandler(const std::vector<TQHandPoseObservation> &observations);
    std::vector<TQHandBase> locateHandsInFrame(const std::vector<TQHandPoseObservation> &observations) const;
    std::optional<TQHandBase> createHandPositionsFromHandPoseObservation(
        const TQHandPoseObservation &observation) const;
    static bool checkRecognizedPoints(const std::array<std::optional<TQRecognizedPoint>, TQHandJointCount> &points);
    // Mirrors x: the user sees the hands as in a mirror.
    static QPointF convertVisionPoint(const TQRecognizedPoint &point);
    static TQHandBase createHandPositionWithWrist_thumbTip_indexTip_middleTip_ringTip_littleTip(
        const TQRecognizedPoint &wrist, const TQRecognizedPoint &thumbTip, const TQRecognizedPoint &indexTip,
        const TQRecognizedPoint &middleTip, const TQRecognizedPoint &ringTip, const TQRecognizedPoint &littleTip);
    static std::vector<TQHandBase> openHandPositions(const std::vector<TQHandBase> &hands);
    void processHands(const std::vector<TQHandBase> &hands);
    // Frames are dropped for `seconds` from now.
    void startIdlePeriodWithDuration(double seconds);
    bool trackingIsIdling() const;

private:
    // TQHandTracker.cpp
    void startCaptureThread();
    void stopCaptureThread();
    void runOnCaptureQueue(std::function<void()> block);
    void receiveFrame(const QImage &frame);
    void resetGestureOnCaptureQueue();
    void endIdling();
    static void showCameraAlert(const QString &problem);
    // TQHandTracker+Frames.cpp
    void processNewestFrame();
    void matchTrackedHands(const std::vector<TQHandBase> &hands);
    void startGestureWithHands(const std::vector<TQHandBase> &hands);
    void deliverGestureUpdate();
    void setGesture(std::shared_ptr<TQGestureBase> gesture);

    std::unique_ptr<TQCameraFeed> m_feed;
    std::unique_ptr<TQHandPoseDetector> m_detector;
    TQHandClock m_clock;

    // Main thread only.
    bool m_trackingIsPaused = false;
    bool m_cameraIsConfigured = false;
    bool m_cameraIsOnOrPaused = false;

    // When the current idle period ends, on the tracker's clock; frames
    // before it are dropped. Written from both threads.
    std::atomic<double> m_idleUntil;

    QThread *m_captureThread = nullptr;
    QObject *m_captureContext = nullptr; // lives on the capture thread

    // The newest frame not yet examined, handed from the feed's thread.
    std::mutex m_frameMutex;
    std::optional<QImage> m_newestFrame;
    bool m_frameIsScheduled = false;

    mutable std::mutex m_sharedMutex;
    std::shared_ptr<TQGestureBase> m_gesture;
    // Shared with the main-thread blocks of gesture updates, which fetch the
    // delegate when they run (main thread only).
    std::shared_ptr<std::weak_ptr<TQHandTrackerDelegate>> m_delegate;
};
