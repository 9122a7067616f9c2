#pragma once

#include "handtracking/TQCameraFeed.h"
#include "handtracking/TQQtCameraFeedFrameRelay.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QList>

#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The default video input through Qt Multimedia, at its lowest-resolution
// format. Frames are handed over on a capture thread of the feed's own, late
// ones dropped (`TQQtCameraFeedFrameRelay`).
class TQQtCameraFeed : public TQCameraFeed {
public:
    using DeviceSource = std::function<QCameraDevice()>;

    // Reads the system's default video input.
    TQQtCameraFeed();
    // Reads the input `deviceSource` names when asked (a null device: none).
    explicit TQQtCameraFeed(DeviceSource deviceSource);
    ~TQQtCameraFeed() override;

    bool isVideoDeviceAvailable() override;
    bool configure(QString *failure) override;
    void setFrameHandler(FrameHandler handler) override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void close() override;

    // Whether this user may open the input with this id. On Linux an input's
    // id is its device node, which must exist and be readable; other ids are
    // the platform's and open when the platform lists them.
    static bool deviceCanBeOpened(const QByteArray &deviceId);

    // The format with the fewest pixels; among those, an uncompressed one,
    // then the fastest. A null format when there is none.
    static QCameraFormat lowestResolutionFormat(const QList<QCameraFormat> &formats);

private:
    bool fail(QString *failure, const QString &line);
    void releaseSession();

    DeviceSource m_deviceSource;
    TQCameraFeed::FrameHandler m_handler;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<TQQtCameraFeedFrameRelay> m_relay;
    bool m_configured = false;
};
