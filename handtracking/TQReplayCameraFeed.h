#pragma once

#include "handtracking/TQCameraFeed.h"
#include "handtracking/TQHandClock.h"

#include <QImage>

#include <atomic>
#include <mutex>
#include <vector>

// A camera feed that replays recorded frames instead of opening a device.
// Each frame carries its recorded time in its image text (`timeTextKey`), so
// a replay detector finds the hands recorded for it. Frames are delivered one
// at a time by `deliverNextFrame`, on the caller's thread, and the feed's
// clock reads the time of the frame delivered last: a tracker running on that
// clock sees the recording's own pace, however fast it is replayed.
class TQReplayCameraFeed : public TQCameraFeed
{
public:
    struct Frame {
        QImage image;
        double timestamp = 0.0;
    };

    static const QString timeTextKey;

    explicit TQReplayCameraFeed(std::vector<Frame> frames);
    // Small blank frames at those times.
    static std::vector<Frame> blankFramesAtTimes(const std::vector<double> &timestamps);
    // The picture marked with the time it was recorded at.
    static QImage imageTaggedWithTime(QImage image, double timestamp);

    // What the device check and the set-up answer: a device by default, and
    // no set-up failure.
    void setVideoDeviceAvailable(bool available) { m_deviceAvailable = available; }
    void setConfigureFailure(const QString &failure) { m_configureFailure = failure; }

    bool isVideoDeviceAvailable() override { return m_deviceAvailable; }
    bool configure(QString *failure) override;
    void setFrameHandler(FrameHandler handler) override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void close() override;

    // Delivers the next frame when the feed runs; NO when it does not or when
    // every frame was delivered. A frame is used up either way.
    bool deliverNextFrame();
    // Delivers the frames that remain, as fast as the handler takes them.
    int deliverRemainingFrames();
    bool hasFramesLeft() const;
    // Moves the clock on without a frame (time passing with the camera off).
    void advanceClockTo(double time);
    TQHandClock clock() const;

    int configureCount() const { return m_configureCount; }
    bool isClosed() const { return m_closed; }

private:
    std::vector<Frame> m_frames;
    std::size_t m_next = 0;
    bool m_deviceAvailable = true;
    QString m_configureFailure;
    int m_configureCount = 0;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_closed = false;
    mutable std::mutex m_handlerMutex;
    FrameHandler m_handler;
    std::shared_ptr<std::atomic<double>> m_now;
};
