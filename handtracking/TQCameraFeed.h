#pragma once

#include <QImage>
#include <QString>

#include <functional>

// A source of camera frames. The hand tracker owns one; the program's feed
// reads the default video input, tests replay recorded frames.
class TQCameraFeed {
public:
    using FrameHandler = std::function<void(const QImage &frame, double timestamp)>;

    virtual ~TQCameraFeed() = default;

    // Whether a video input exists and this user may open it.
    virtual bool isVideoDeviceAvailable() = 0;

    // Opens the default video input at its lowest-resolution format. On
    // failure returns false and sets `failure` to the line the tracker logs;
    // a later call tries again from the start.
    virtual bool configure(QString *failure) = 0;

    // Receives every frame, on a thread of the feed's choosing; `timestamp` is
    // in seconds on a monotonic clock. Set before `start`.
    virtual void setFrameHandler(FrameHandler handler) = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Stops the feed and releases the device; no frame arrives afterwards.
    virtual void close() = 0;
};
