// Long work off the main thread: the window goes on, a busy indicator says
// what is being done once the work has taken longer than the delay, and the
// call returns with the work done or its exception.
#include "view/TQWorkWithProgress.h"

#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace {

class TQWorkWithProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(320, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The delay is set through static functions and would otherwise carry over into the next test.
    // m_previousDelay is read when the fixture is built, before a test body changes it.
    void TearDown() override { TQWorkWithProgress::setDelayMilliseconds(m_previousDelay); }

    QWidget window;

private:
    const int m_previousDelay = TQWorkWithProgress::delayMilliseconds();
};

TEST_F(TQWorkWithProgressTest, LongWorkRunsOffTheMainThreadWithTheIndicatorShownAfterTheDelay)
{
    TQWorkWithProgress::setDelayMilliseconds(100);
    // Atomic because the main thread sets it while the work polls it on another thread.
    std::atomic<bool> release{false};
    int ticks = 0;
    int ticksBeforeIndicator = -1;
    QString shownLabel;
    // The main thread's own timer goes on while the work runs; once it has
    // seen the indicator it lets the work end.
    QTimer ticker;
    ticker.setInterval(10);
    // This runs only if runWork_label_parent keeps the main thread's events going while it waits.
    // The label is copied here because the dialog is gone once the call returns.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        const QProgressDialog *indicator = window.findChild<QProgressDialog *>();
        if (indicator && indicator->isVisible() && ticksBeforeIndicator < 0) {
            ticksBeforeIndicator = ticks;
            shownLabel = indicator->labelText();
        }
        // Leaves the indicator up for a few more ticks: first seen at tick 11, it lets the work
        // end at tick 15.
        if (ticksBeforeIndicator >= 0 && ticks > ticksBeforeIndicator + 3)
            release = true;
    });
    ticker.start();

    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    // Bounds the work, so an indicator that never appears fails the check on release instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    TQWorkWithProgress::runWork_label_parent(
        [&] {
            workThread = std::this_thread::get_id();
            while (!release && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        QStringLiteral("Opening \u201CLarge\u201D\u2026"), &window);
    ticker.stop();

    EXPECT_TRUE(release) << "the indicator never showed";
    EXPECT_NE(workThread, mainThread);
    // A delay of 100 ms at 10 ms a tick is about ten ticks; asking for five leaves room for ticks
    // that come late.
    EXPECT_GE(ticksBeforeIndicator, 5) << "shown before the delay";
    EXPECT_EQ(shownLabel, QStringLiteral("Opening \u201CLarge\u201D\u2026"));
    EXPECT_EQ(window.findChild<QProgressDialog *>(), nullptr) << "the indicator goes with the work";
}

TEST_F(TQWorkWithProgressTest, ShortWorkShowsNoIndicatorAndWhatTheWorkThrowsReachesTheCaller)
{
    // Ten seconds against 30 ms of work, so even a slow machine stays well below the delay.
    TQWorkWithProgress::setDelayMilliseconds(10000);
    bool indicatorSeen = false;
    QTimer watcher;
    watcher.setInterval(1);
    // Counts a dialog that exists but is still hidden too, and the |= keeps a sighting from an
    // earlier tick.
    QObject::connect(&watcher, &QTimer::timeout, [&] { indicatorSeen |= window.findChild<QProgressDialog *>() != nullptr; });
    watcher.start();
    int result = 0;
    TQWorkWithProgress::runWork_label_parent(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            result = 42;
        },
        QStringLiteral("Opening"), &window);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(indicatorSeen);

    // The exception starts on the work's side and has to arrive in the calling thread with its
    // type intact.
    EXPECT_THROW(TQWorkWithProgress::runWork_label_parent([] { throw std::bad_alloc(); }, QStringLiteral("Opening"),
                                                          &window),
                 std::bad_alloc);
}

} // namespace
