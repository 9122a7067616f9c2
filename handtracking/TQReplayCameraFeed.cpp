/*
 * Plays back a fixed list of frames in place of a live camera. The constructor stamps the frames
 * with their times; deliverNextFrame then steps through the list, sets the shared clock and passes
 * the frame to the handler. Frames arrive only while a handler is set and start has been called,
 * and after close a successful configure must come before start.
 */
#include "handtracking/TQReplayCameraFeed.h"

const QString TQReplayCameraFeed::timeTextKey = QStringLiteral("TQReplayTime");

namespace {

constexpr int kReplayFeedBlankFrameSide = 8;

} // namespace

TQReplayCameraFeed::TQReplayCameraFeed(std::vector<Frame> frames)
    : m_frames(std::move(frames)), m_now(std::make_shared<std::atomic<double>>(0.0))
{
    for (Frame &frame : m_frames)
        frame.image = imageTaggedWithTime(std::move(frame.image), frame.timestamp);
    // With no frames the clock stays at 0.
    if (!m_frames.empty())
        m_now->store(m_frames.front().timestamp);
}

std::vector<TQReplayCameraFeed::Frame> TQReplayCameraFeed::blankFramesAtTimes(const std::vector<double> &timestamps)
{
    QImage blank(kReplayFeedBlankFrameSide, kReplayFeedBlankFrameSide, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    std::vector<Frame> frames;
    frames.reserve(timestamps.size());
    for (double timestamp : timestamps)
        frames.push_back({imageTaggedWithTime(blank.copy(), timestamp), timestamp});
    return frames;
}

QImage TQReplayCameraFeed::imageTaggedWithTime(QImage image, double timestamp)
{
    if (!image.isNull())
        image.setText(timeTextKey, QString::asprintf("%.6f", timestamp));
    return image;
}

bool TQReplayCameraFeed::configure(QString *failure)
{
    // Failed attempts count too, and they leave the closed state as it was.
    ++m_configureCount;
    if (!m_configureFailure.isEmpty()) {
        if (failure)
            *failure = m_configureFailure;
        return false;
    }
    m_closed = false;
    return true;
}

void TQReplayCameraFeed::setFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_handler = std::move(handler);
}

void TQReplayCameraFeed::start()
{
    if (!m_closed)
        m_running = true;
}

void TQReplayCameraFeed::stop()
{
    m_running = false;
}

void TQReplayCameraFeed::close()
{
    m_running = false;
    m_closed = true;
    std::lock_guard lock(m_handlerMutex);
    m_handler = nullptr;
}

bool TQReplayCameraFeed::deliverNextFrame()
{
    if (m_next >= m_frames.size())
        return false;
    const Frame &frame = m_frames[m_next++];
    // The clock moves before the handler runs, so a handler that reads it sees this frame's time.
    // It moves for a stopped feed too.
    m_now->store(frame.timestamp);
    if (!m_running)
        return false;
    // The lock is held during the call, so the handler must not call setFrameHandler or close,
    // which take the same mutex.
    std::lock_guard lock(m_handlerMutex);
    if (!m_handler)
        return false;
    m_handler(frame.image, frame.timestamp);
    return true;
}

int TQReplayCameraFeed::deliverRemainingFrames()
{
    int delivered = 0;
    while (hasFramesLeft()) {
        if (deliverNextFrame())
            ++delivered;
    }
    return delivered;
}

bool TQReplayCameraFeed::hasFramesLeft() const
{
    return m_next < m_frames.size();
}

void TQReplayCameraFeed::advanceClockTo(double time)
{
    m_now->store(time);
}

TQHandClock TQReplayCameraFeed::clock() const
{
    // The lambda shares the time value, not the feed, so a clock still works after its feed is
    // gone.
    return [now = m_now] { return now->load(); };
}
