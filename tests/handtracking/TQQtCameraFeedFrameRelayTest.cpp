/*
 * Tests the relay that takes video frames from a camera sink and passes them as images with
 * timestamps to a handler on another thread. Small one-colour frames go in, and a recorder notes
 * what comes out, so colours tell which frames got through. Handler and test share the recorder
 * under a mutex, and the tests wait for a number of arrivals before sending more, since a newer
 * frame may replace one still waiting. Results are compared after the relay has been shut down.
 */
#include "handtracking/TQQtCameraFeedFrameRelay.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QVideoFrameFormat>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

double relayTestNow()
{
    // Seconds on the steady clock, which the relay's timestamps must share for the comparison of
    // before and after to hold.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A small camera frame of one colour, its first column `edge`, as a video
// sink would receive it.
QVideoFrame relayTestFrame(QColor colour, QColor edge = QColor())
{
    QImage image(8, 6, QImage::Format_RGBX8888);
    image.fill(colour);
    if (edge.isValid()) {
        for (int row = 0; row < image.height(); ++row)
            image.setPixelColor(0, row, edge);
    }
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_RGBX8888));
    if (frame.map(QVideoFrame::WriteOnly)) {
        // Rows are copied one by one because the video frame may pad its lines differently from
        // the image. A row holds 8 pixels of 4 bytes.
        for (int row = 0; row < image.height(); ++row)
            std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), image.constScanLine(row), 8 * 4);
        frame.unmap();
    }
    return frame;
}

// Records what the relay hands over; the first frame can be held in the
// handler to make the relay busy.
struct RelayTestRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QRgb> colours;
    std::vector<double> timestamps;
    QThread *thread = nullptr;
    bool holdFirst = false;
    bool released = false;

    std::vector<QImage> images;

    void handle(const QImage &image, double timestamp)
    {
        std::unique_lock lock(mutex);
        // The alpha bits are set so that the value equals QColor::rgb(), which is always opaque.
        colours.push_back(image.pixel(0, 0) | 0xff000000u);
        images.push_back(image);
        timestamps.push_back(timestamp);
        thread = QThread::currentThread();
        changed.notify_all();
        // The wait gives up the mutex, so the test can see the first arrival and call release()
        // while the handler is still busy.
        if (holdFirst && colours.size() == 1)
            changed.wait(lock, [this] { return released; });
    }

    bool waitFor(size_t count)
    {
        std::unique_lock lock(mutex);
        // The limit of ten seconds turns a frame that never arrives into a failed test instead of
        // a hang.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return colours.size() >= count; });
    }

    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(TQQtCameraFeedFrameRelayTest, aBusyHandlerGetsTheNewestFrameNextOnTheCaptureThread)
{
    // Declared before the relay and so destroyed after it, as the handler keeps a reference to it.
    RelayTestRecorder recorder;
    recorder.holdFirst = true;
    TQQtCameraFeedFrameRelay relay;
    relay.setFrameHandler([&recorder](const QImage &image, double timestamp) { recorder.handle(image, timestamp); });
    relay.setAccepting(true);

    const double before = relayTestNow();
    relay.receive(relayTestFrame(Qt::red));
    // Red must already be in the handler, or a later frame could take its place.
    ASSERT_TRUE(recorder.waitFor(1));
    // Three frames while the first is still being handled: the two older ones are late.
    relay.receive(relayTestFrame(Qt::green));
    relay.receive(relayTestFrame(Qt::blue));
    relay.receive(relayTestFrame(Qt::white));
    recorder.release();
    ASSERT_TRUE(recorder.waitFor(2));
    relay.shutDown();
    const double after = relayTestNow();

    EXPECT_EQ(recorder.colours, (std::vector<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::white).rgb()}));
    EXPECT_NE(recorder.thread, QThread::currentThread());
    ASSERT_EQ(recorder.timestamps.size(), 2u);
    EXPECT_LE(before, recorder.timestamps[0]);
    EXPECT_LE(recorder.timestamps[0], recorder.timestamps[1]);
    EXPECT_LE(recorder.timestamps[1], after);
}

TEST(TQQtCameraFeedFrameRelayTest, framesAreTakenOnlyWhileAcceptingAndNeverAfterShutDown)
{
    RelayTestRecorder recorder;
    TQQtCameraFeedFrameRelay relay;
    relay.setFrameHandler([&recorder](const QImage &image, double timestamp) { recorder.handle(image, timestamp); });

    relay.receive(relayTestFrame(Qt::red)); // not yet accepting
    relay.setAccepting(true);
    relay.receive(relayTestFrame(Qt::green));
    ASSERT_TRUE(recorder.waitFor(1));
    relay.shutDown();
    // Shutting down is final: accepting again afterwards does not let the blue frame through.
    relay.setAccepting(true);
    relay.receive(relayTestFrame(Qt::blue));

    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.colours, (std::vector<QRgb>{QColor(Qt::green).rgb()}));
}

TEST(TQQtCameraFeedFrameRelayTest, framesMarkedForMirroredDisplayArriveAsTheCameraSawThem)
{
    RelayTestRecorder recorder;
    TQQtCameraFeedFrameRelay relay;
    relay.setFrameHandler([&recorder](const QImage &image, double timestamp) { recorder.handle(image, timestamp); });
    relay.setAccepting(true);

    QVideoFrame mirrored = relayTestFrame(Qt::blue, Qt::yellow);
    // This only marks the frame; its pixels stay as they are, with yellow at x = 0.
    mirrored.setMirrored(true);
    relay.receive(mirrored);
    ASSERT_TRUE(recorder.waitFor(1));
    relay.receive(relayTestFrame(Qt::blue, Qt::yellow));
    ASSERT_TRUE(recorder.waitFor(2));
    relay.shutDown();

    for (const QImage &image : recorder.images) {
        EXPECT_EQ(image.size(), QSize(8, 6));
        // Had the mark been applied to the pixels, yellow would be in column 7. The second,
        // unmarked frame must give the same picture.
        EXPECT_EQ(image.pixelColor(0, 3), QColor(Qt::yellow));
        EXPECT_EQ(image.pixelColor(7, 3), QColor(Qt::blue));
    }
}

} // namespace
