/*
 * Checks the camera feed where no camera can be had. The device comes from an injected lookup that
 * returns a null QCameraDevice, or from the system's default on a machine without video nodes. A
 * failed configure leaves the feed stopped, so start, stop and close have no effect and no frame
 * reaches the handler.
 */
#include "handtracking/TQQtCameraFeed.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>

namespace {


TEST(TQQtCameraFeedTest, withoutAVideoInputNothingIsAvailableAndEveryConfigurationFails)
{
    TQQtCameraFeed feed([] { return QCameraDevice(); });
    std::atomic<int> frames = 0;
    feed.setFrameHandler([&frames](const QImage &, double) { ++frames; });
    EXPECT_FALSE(feed.isVideoDeviceAvailable());

    // Each attempt starts again from the beginning and fails at the same step.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString failure;
        EXPECT_FALSE(feed.configure(&failure));
        EXPECT_EQ(failure, QStringLiteral("Error: Invalid video device found"));
    }
    // A caller that does not want the failure text may pass null.
    EXPECT_FALSE(feed.configure(nullptr));

    // Starting, stopping and closing an unconfigured feed do nothing.
    feed.start();
    EXPECT_FALSE(feed.isRunning());
    feed.stop();
    feed.close();
    feed.close();
    EXPECT_FALSE(feed.isRunning());
    EXPECT_EQ(frames.load(), 0);
}

TEST(TQQtCameraFeedTest, theSystemsDefaultInputIsUnavailableOnAMachineWithoutCameras)
{
    // QDir::System is needed because QDir leaves device nodes out of a plain file listing.
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has a video device";
    TQQtCameraFeed feed;
    EXPECT_FALSE(feed.isVideoDeviceAvailable());
    QString failure;
    EXPECT_FALSE(feed.configure(&failure));
    EXPECT_EQ(failure, QStringLiteral("Error: Invalid video device found"));
    feed.start();
    EXPECT_FALSE(feed.isRunning());
}

TEST(TQQtCameraFeedTest, aDeviceNodeOpensOnlyWhenItExistsAndCanBeRead)
{
    // A path is judged by its node, while an identifier that is no path passes although no such
    // file exists.
    const struct {
        const char *id;
        bool opens;
    } cases[] = {
        {"", false},
        {"/dev/tq-no-such-video-device", false},
        {"/dev/null", true},
        {"0x1430000046d0825", true}, // a platform's own identifier, not a node
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(TQQtCameraFeed::deviceCanBeOpened(testCase.id), testCase.opens) << testCase.id;
}

} // namespace
