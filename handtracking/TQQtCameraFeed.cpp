/*
 * Opens a camera through Qt Multimedia and passes its frames to a relay, which calls the frame
 * handler on a thread of its own. Starting and stopping do nothing until configure has succeeded,
 * and the relay's accepting flag doubles as the running state. The feed keeps its own copy of the
 * handler, so it may be set before or after configuring. Closing and each new attempt to configure
 * share one release step, which copes with a half-built session.
 */
#include "handtracking/TQQtCameraFeed.h"

#include <QCamera>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <tuple>

// The source is asked again at each check and each attempt, so a camera connected later can be
// found.
TQQtCameraFeed::TQQtCameraFeed()
    : TQQtCameraFeed([] { return QMediaDevices::defaultVideoInput(); })
{
}

TQQtCameraFeed::TQQtCameraFeed(DeviceSource deviceSource)
    : m_deviceSource(std::move(deviceSource))
{
}

TQQtCameraFeed::~TQQtCameraFeed()
{
    close();
}

// On Linux the test is a real open of the device node, closed again when the QFile goes out of
// scope. An empty id is refused on each platform.
bool TQQtCameraFeed::deviceCanBeOpened(const QByteArray &deviceId)
{
    if (deviceId.isEmpty())
        return false;
#ifdef Q_OS_LINUX
    if (deviceId.startsWith("/dev/")) {
        QFile device(QString::fromLocal8Bit(deviceId));
        // Opening a capture node does not start capturing.
        return device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
#endif
    return true;
}

QCameraFormat TQQtCameraFeed::lowestResolutionFormat(const QList<QCameraFormat> &formats)
{
    QCameraFormat best;
    // Tuples compare from left to right, and the negated rate puts faster formats first. At
    // 640x480, uncompressed at 15 fps ranks (307200, false, -15) and beats JPEG at 30 fps with
    // (307200, true, -30); any 1280x720 format has 921600 pixels and loses to both.
    const auto rank = [](const QCameraFormat &format) {
        const QSize resolution = format.resolution();
        const qint64 pixels = qint64(resolution.width()) * resolution.height();
        const bool compressed = format.pixelFormat() == QVideoFrameFormat::Format_Jpeg;
        return std::make_tuple(pixels, compressed, -format.maxFrameRate());
    };
    for (const QCameraFormat &format : formats) {
        if (format.resolution().isEmpty())
            continue;
        // The strict comparison keeps the earlier of two equal formats.
        if (best.isNull() || rank(format) < rank(best))
            best = format;
    }
    return best;
}

bool TQQtCameraFeed::isVideoDeviceAvailable()
{
    const QCameraDevice device = m_deviceSource();
    return !device.isNull() && deviceCanBeOpened(device.id());
}

// Returns false so that configure can record the reason and leave in one statement; a null
// `failure` discards the text.
bool TQQtCameraFeed::fail(QString *failure, const QString &line)
{
    if (failure != nullptr)
        *failure = line;
    return false;
}

bool TQQtCameraFeed::configure(QString *failure)
{
    if (m_configured)
        return true;
    // A failed attempt leaves its objects; the next one starts afresh.
    releaseSession();

    const QCameraDevice device = m_deviceSource();
    if (device.isNull())
        return fail(failure, QStringLiteral("Error: Invalid video device found"));
    m_camera = std::make_unique<QCamera>(device);
    if (!deviceCanBeOpened(device.id()) || !m_camera->isAvailable() || m_camera->error() != QCamera::NoError)
        return fail(failure, QStringLiteral("Error: Invalid device input"));

    m_session = std::make_unique<QMediaCaptureSession>();
    const QCameraFormat lowest = lowestResolutionFormat(device.videoFormats());
    // With no usable format listed, the camera keeps its default one.
    if (!lowest.isNull())
        m_camera->setCameraFormat(lowest);
    m_session->setCamera(m_camera.get());
    // The setter returns no result, so reading the camera back shows whether the session took it;
    // the sink is checked the same way.
    if (m_session->camera() != m_camera.get())
        return fail(failure, QStringLiteral("Error: Could not add deviceInput to cameraFeedSession"));

    m_sink = std::make_unique<QVideoSink>();
    m_session->setVideoSink(m_sink.get());
    if (m_session->videoSink() != m_sink.get())
        return fail(failure, QStringLiteral("Error: Could not add dataOutput to camera feed session"));
    m_relay = std::make_unique<TQQtCameraFeedFrameRelay>();
    m_relay->setFrameHandler(m_handler);
    // Frames arrive on whatever thread the platform's pipeline runs; the relay
    // only parks them there.
    TQQtCameraFeedFrameRelay *relay = m_relay.get();
    // The lambda holds a plain pointer to the relay, so releaseSession has to cut this connection
    // before it destroys the relay.
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                     [relay](const QVideoFrame &frame) { relay->receive(frame); }, Qt::DirectConnection);
    // Set last: start, stop and isRunning use the relay without a null test once this is true.
    m_configured = true;
    return true;
}

void TQQtCameraFeed::setFrameHandler(FrameHandler handler)
{
    m_handler = std::move(handler);
    if (m_relay)
        m_relay->setFrameHandler(m_handler);
}

void TQQtCameraFeed::start()
{
    if (!m_configured || m_relay->isAccepting())
        return;
    // Accepting begins before the camera starts, so its first frame is not refused; stop refuses
    // frames before it stops the camera.
    m_relay->setAccepting(true);
    m_camera->start();
}

void TQQtCameraFeed::stop()
{
    if (!m_configured || !m_relay->isAccepting())
        return;
    m_relay->setAccepting(false);
    m_camera->stop();
}

bool TQQtCameraFeed::isRunning() const
{
    return m_configured && m_relay->isAccepting();
}

void TQQtCameraFeed::close()
{
    stop();
    releaseSession();
}

// Each pointer is tested because configure may have failed part way. The session lets go of the
// sink and camera before any of them is destroyed, and the relay goes last, after the sink that
// calls it.
void TQQtCameraFeed::releaseSession()
{
    m_configured = false;
    if (m_sink)
        QObject::disconnect(m_sink.get(), nullptr, m_sink.get(), nullptr);
    if (m_session) {
        m_session->setVideoSink(nullptr);
        m_session->setCamera(nullptr);
    }
    m_session.reset();
    m_sink.reset();
    m_camera.reset();
    // Waits for a frame still being handled: none arrives afterwards.
    m_relay.reset();
}
