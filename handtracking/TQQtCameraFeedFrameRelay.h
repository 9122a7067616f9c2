#pragma once

#include "handtracking/TQCameraFeed.h"

#include <QVideoFrame>

#include <atomic>
#include <memory>
#include <mutex>

class QObject;
class QThread;

// Carries camera frames from the thread they arrive on to a capture thread of
// its own, converts them to images there (the camera's own view, never
// mirrored) and hands them to the frame handler.
// Late frames are dropped: a frame that arrives while the handler is busy
// replaces the one waiting, so the handler always gets the newest.
class TQQtCameraFeedFrameRelay {
public:
    TQQtCameraFeedFrameRelay();
    ~TQQtCameraFeedFrameRelay();

    void setFrameHandler(TQCameraFeed::FrameHandler handler);

    // Frames are taken only while accepting; turning it off drops the waiting one.
    void setAccepting(bool accepting);
    bool isAccepting() const;

    // Called on any thread, for each frame the camera delivers.
    void receive(const QVideoFrame &frame);

    // Waits for a handler that is running and ends the capture thread; no
    // frame is handed over afterwards.
    void shutDown();

private:
    void deliverWaitingFrame();

    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context; // lives on the capture thread
    std::atomic<bool> m_accepting = false;

    std::mutex m_mutex; // guards the members below
    TQCameraFeed::FrameHandler m_handler;
    QVideoFrame m_waitingFrame;
    double m_waitingTimestamp = 0.0;
    bool m_deliveryQueued = false;
    bool m_shutDown = false;
};
