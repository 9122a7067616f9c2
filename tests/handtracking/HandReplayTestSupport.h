// Recorded hands for the hand-tracking tests: hand shapes placed in the
// camera's picture, the recording's JSON lines, and a tracker that replays a
// recording frame by frame on the replay feed's clock.
#pragma once

#include "handtracking/TQGestureBase.h"
#include "handtracking/TQHandBase.h"
#include "handtracking/TQHandTracker.h"
#include "handtracking/TQHandTrackerDelegate.h"
#include "handtracking/TQReplayCameraFeed.h"
#include "handtracking/TQReplayHandPoseDetector.h"
#include "tests/support/TQTestLogCapture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace hand_replay_test {

// A hand as the detector reports it: the camera's own view (x not mirrored),
// each joint with its confidence; an absent joint was not found.
struct RecordedHand {
    std::array<std::optional<QPointF>, TQHandJointCount> joints;
    std::array<double, TQHandJointCount> confidences{0.9, 0.9, 0.9, 0.9, 0.9, 0.9};

    QPointF wrist() const { return *joints[0]; }
};

enum class HandShape { open, vSign, pinch };

// The fingertips relative to the wrist, for a hand held up in front of the
// camera. The open hand's thumb and index are 0.11 apart; the V sign spreads
// index and middle and folds ring and little onto the thumb; the pinch brings
// the index to 0.03 from the thumb.
inline RecordedHand recordedHand(HandShape shape, QPointF wrist)
{
    static const QPointF open[TQHandJointCount] = {{0, 0},         {-0.08, 0.08}, {-0.03, 0.18},
                                                   {0.0, 0.2},     {0.03, 0.18},  {0.06, 0.15}};
    static const QPointF vSign[TQHandJointCount] = {{0, 0},         {-0.05, 0.08}, {-0.03, 0.22},
                                                    {0.02, 0.22},   {-0.03, 0.09}, {-0.02, 0.07}};
    static const QPointF pinch[TQHandJointCount] = {{0, 0},         {-0.08, 0.08}, {-0.05, 0.08},
                                                    {0.0, 0.2},     {0.03, 0.18},  {0.06, 0.15}};
    const QPointF *offsets = shape == HandShape::open ? open : shape == HandShape::vSign ? vSign : pinch;
    RecordedHand hand;
    for (int joint = 0; joint < TQHandJointCount; ++joint)
        hand.joints[joint] = wrist + offsets[joint];
    return hand;
}

// An open hand whose index tip lies `gap` to the right of its thumb tip.
inline RecordedHand handWithThumbIndexGap(QPointF wrist, double gap)
{
    RecordedHand hand = recordedHand(HandShape::open, wrist);
    hand.joints[2] = *hand.joints[1] + QPointF(gap, 0.0);
    return hand;
}

// The hand turned about its wrist, counterclockwise in the camera's picture.
inline RecordedHand rotatedHand(RecordedHand hand, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    const QPointF wrist = hand.wrist();
    for (std::optional<QPointF> &joint : hand.joints) {
        if (!joint)
            continue;
        const QPointF d = *joint - wrist;
        joint = wrist + QPointF(d.x() * std::cos(radians) - d.y() * std::sin(radians),
                                d.x() * std::sin(radians) + d.y() * std::cos(radians));
    }
    return hand;
}

// The hand the tracker makes of a recorded one: x mirrored.
inline TQHandBase trackedHandBase(const RecordedHand &recorded)
{
    TQHandBase hand;
    auto mirrored = [&](int joint) { return QPointF(1.0 - recorded.joints[joint]->x(), recorded.joints[joint]->y()); };
    hand.setWristBase(mirrored(0));
    hand.setThumbTip(mirrored(1));
    hand.setIndexFingerTip(mirrored(2));
    hand.setMiddleFingerTip(mirrored(3));
    hand.setRingFingerTip(mirrored(4));
    hand.setLittleFingerTip(mirrored(5));
    return hand;
}

struct RecordedFrame {
    double time = 0.0;
    std::vector<RecordedHand> hands;
};

inline QByteArray jsonLine(const RecordedFrame &frame)
{
    static const char *const names[TQHandJointCount] = {"wrist", "thumbTip", "indexTip",
                                                        "middleTip", "ringTip", "littleTip"};
    QJsonArray hands;
    for (const RecordedHand &hand : frame.hands) {
        QJsonObject joints;
        for (int joint = 0; joint < TQHandJointCount; ++joint) {
            if (hand.joints[joint])
                joints.insert(QLatin1String(names[joint]),
                              QJsonArray{hand.joints[joint]->x(), hand.joints[joint]->y(), hand.confidences[joint]});
        }
        hands.append(joints);
    }
    QJsonObject line{{QStringLiteral("time"), frame.time}, {QStringLiteral("hands"), hands}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

inline QByteArray jsonLines(const std::vector<RecordedFrame> &frames)
{
    QByteArray text;
    for (const RecordedFrame &frame : frames)
        text += jsonLine(frame) + '\n';
    return text;
}

// Frames 1/30 s apart from `start`, each showing the hands `handsAt` gives
// for its index.
template <typename HandsAt>
std::vector<RecordedFrame> framesAt30Hz(double start, int count, HandsAt handsAt)
{
    std::vector<RecordedFrame> frames;
    for (int index = 0; index < count; ++index)
        frames.push_back({start + index / 30.0, handsAt(index)});
    return frames;
}

class RecordingDelegate : public TQHandTrackerDelegate
{
public:
    void didUpdateGesture(const GestureSnapshotRec &gesture) override
    {
        updates.push_back(gesture);
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    std::vector<GestureSnapshotRec> updates;
    bool onMainThread = true;
};

// A replay feed of blank frames at the recording's times and a detector that
// reports the recording's hands, ready to hand to a tracker.
struct ReplayParts {
    std::unique_ptr<TQReplayCameraFeed> feed;
    std::unique_ptr<TQReplayHandPoseDetector> detector;
};

inline ReplayParts replayPartsFor(const std::vector<RecordedFrame> &recording)
{
    std::vector<double> times;
    for (const RecordedFrame &frame : recording)
        times.push_back(frame.time);
    ReplayParts parts{std::make_unique<TQReplayCameraFeed>(TQReplayCameraFeed::blankFramesAtTimes(times)),
                      std::make_unique<TQReplayHandPoseDetector>()};
    parts.detector->loadJsonLines(jsonLines(recording));
    return parts;
}

// A tracker on a replay feed and a replay detector of one recording, switched
// on, with a recording delegate.
class TrackerReplay
{
public:
    explicit TrackerReplay(const std::vector<RecordedFrame> &recording)
    {
        ReplayParts parts = replayPartsFor(recording);
        m_feed = parts.feed.get();
        m_detector = parts.detector.get();
        tracker = std::make_unique<TQHandTracker>(std::move(parts.feed), std::move(parts.detector), m_feed->clock());
        tracker->setDelegate(delegate);
    }
    ~TrackerReplay()
    {
        tracker->closeCaptureSession();
        QCoreApplication::processEvents();
    }

    bool switchOn()
    {
        tracker->toggleCamera();
        return tracker->cameraIsOnOrPaused();
    }

    // The next frame, examined, and its update delivered. NO when none is left.
    bool step()
    {
        if (!m_feed->hasFramesLeft())
            return false;
        m_feed->deliverNextFrame();
        settle();
        return true;
    }
    void stepAll()
    {
        while (step()) {
        }
    }
    void settle()
    {
        tracker->waitForCaptureQueue();
        QCoreApplication::processEvents();
    }

    std::vector<double> examinedTimes() const { return m_detector->examinedTimes(); }
    std::vector<int> classifications() const
    {
        std::vector<int> result;
        for (const GestureSnapshotRec &update : delegate->updates)
            result.push_back(update.classification);
        return result;
    }
    TQReplayCameraFeed &feed() { return *m_feed; }

    // The tracker's log lines (the camera's status) are kept from the output.
    TQTestLogCapture log;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::unique_ptr<TQHandTracker> tracker;

private:
    TQReplayCameraFeed *m_feed = nullptr;
    TQReplayHandPoseDetector *m_detector = nullptr;
};

// A clock that moves only when told to.
class ManualClock
{
public:
    TQHandClock clock() const
    {
        return [now = m_now] { return *now; };
    }
    void set(double seconds) { *m_now = seconds; }
    void advance(double seconds) { *m_now += seconds; }

private:
    std::shared_ptr<double> m_now = std::make_shared<double>(100.0);
};

} // namespace hand_replay_test
