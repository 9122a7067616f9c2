// Each camera frame on the capture thread: idling, detection, the hands it
// shows, and the gesture recogniser they drive.
#include "handtracking/TQHandTracker.h"

#include "handtracking/TQGestureBase.h"
#include "handtracking/TQHandPoseDetector.h"
#include "handtracking/TQHandTrackerDelegate.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"

namespace {

// Compared as the detector reports it, so a reported 0.3 counts as 0.3.
constexpr float kHandTrackerMinimumConfidence = 0.3f;
// Counted from the frame on which processHands finds the gesture ended: seen at clock 10.0, frames
// are dropped until 10.8.
constexpr double kHandTrackerIdleAfterGesture = 0.8;
constexpr double kHandTrackerIdleWithoutHands = 1.0;

} // namespace

// Runs as the single block that receiveFrame queues. It takes the frame and clears the flag under
// one lock, so a frame that arrives earlier is the one taken here, and a later one queues a block
// of its own.
void TQHandTracker::processNewestFrame()
{
    QImage frame;
    {
        std::lock_guard lock(m_frameMutex);
        // Cleared even when no frame is waiting; left set, it would keep receiveFrame from queuing
        // another block.
        m_frameIsScheduled = false;
        if (!m_newestFrame)
            return;
        // Moved out so that detection runs without the lock and the feed's thread can park the
        // next frame meanwhile.
        frame = std::move(*m_newestFrame);
        // An optional that was moved from still holds a value, so it has to be emptied for the
        // next test to see that nothing waits.
        m_newestFrame.reset();
    }
    captureOutput_didOutputSampleBuffer_fromConnection(frame);
}

void TQHandTracker::captureOutput_didOutputSampleBuffer_fromConnection(const QImage &frame)
{
    // Tested before the detector runs, so a frame in an idle period costs no detection.
    if (trackingIsIdling())
        return;
    std::vector<TQHandPoseObservation> observations;
    if (!m_detector->detectHands(frame, maximumHandCount, observations)) {
        TQLog::processLog(QStringLiteral("Error: Could not perform Vision request."));
        return;
    }
    requestCompletionHandler(observations);
}

// Decides what a frame without usable hands means. A gesture in progress survives such frames
// until it reports that it has ended, and is then reset; with no gesture in progress, detection
// rests for a second.
void TQHandTracker::requestCompletionHandler(const std::vector<TQHandPoseObservation> &observations)
{
    const std::vector<TQHandBase> hands = locateHandsInFrame(observations);
    if (!hands.empty()) {
        processHands(hands);
        return;
    }
    const std::shared_ptr<TQGestureBase> current = gesture();
    if (current->mode() != TQGestureBase::none) {
        if (current->gestureHasEnded())
            current->resetGesture();
    } else {
        startIdlePeriodWithDuration(kHandTrackerIdleWithoutHands);
    }
}

std::vector<TQHandBase> TQHandTracker::locateHandsInFrame(
    const std::vector<TQHandPoseObservation> &observations) const
{
    std::vector<TQHandBase> hands;
    for (const TQHandPoseObservation &observation : observations) {
        // The limit counts accepted hands, not observations: if the first of three observations is
        // rejected, the second and third are still used.
        if (hands.size() == maximumHandCount)
            break;
        if (std::optional<TQHandBase> hand = createHandPositionsFromHandPoseObservation(observation))
            hands.push_back(*hand);
    }
    return hands;
}

std::optional<TQHandBase> TQHandTracker::createHandPositionsFromHandPoseObservation(
    const TQHandPoseObservation &observation) const
{
    // This check has to come first, because the joints below are dereferenced without a test of
    // their own.
    if (!checkRecognizedPoints(observation.joints))
        return std::nullopt;
    return createHandPositionWithWrist_thumbTip_indexTip_middleTip_ringTip_littleTip(
        *observation.joint(TQHandJoint::wrist), *observation.joint(TQHandJoint::thumbTip),
        *observation.joint(TQHandJoint::indexTip), *observation.joint(TQHandJoint::middleTip),
        *observation.joint(TQHandJoint::ringTip), *observation.joint(TQHandJoint::littleTip));
}

// A hand counts only when every joint in the array is present and confident, whichever of them the
// positions are built from. The comparison is strict, so a confidence of exactly 0.3 fails, and
// its negated form also rejects a NaN.
bool TQHandTracker::checkRecognizedPoints(const std::array<std::optional<TQRecognizedPoint>, TQHandJointCount> &points)
{
    for (const std::optional<TQRecognizedPoint> &point : points) {
        if (!point || !(point->confidence > kHandTrackerMinimumConfidence))
            return false;
    }
    return true;
}

QPointF TQHandTracker::convertVisionPoint(const TQRecognizedPoint &point)
{
    // Takes x as a fraction of the frame's width: 0.2 becomes 0.8, while y is kept.
    return QPointF(1.0 - point.location.x(), point.location.y());
}

TQHandBase TQHandTracker::createHandPositionWithWrist_thumbTip_indexTip_middleTip_ringTip_littleTip(
    const TQRecognizedPoint &wrist, const TQRecognizedPoint &thumbTip, const TQRecognizedPoint &indexTip,
    const TQRecognizedPoint &middleTip, const TQRecognizedPoint &ringTip, const TQRecognizedPoint &littleTip)
{
    TQHandBase hand;
    hand.setWristBase(convertVisionPoint(wrist));
    hand.setThumbTip(convertVisionPoint(thumbTip));
    hand.setIndexFingerTip(convertVisionPoint(indexTip));
    hand.setMiddleFingerTip(convertVisionPoint(middleTip));
    hand.setRingFingerTip(convertVisionPoint(ringTip));
    hand.setLittleFingerTip(convertVisionPoint(littleTip));
    return hand;
}

std::vector<TQHandBase> TQHandTracker::openHandPositions(const std::vector<TQHandBase> &hands)
{
    std::vector<TQHandBase> open;
    for (const TQHandBase &hand : hands) {
        if (hand.handIsOpen())
            open.push_back(hand);
    }
    return open;
}

// Advances the recogniser by one frame, from none through acquiring to active. The end of a
// gesture is tested before anything else, so hands still in view cannot start a new one until the
// idle period is over.
void TQHandTracker::processHands(const std::vector<TQHandBase> &hands)
{
    if (hands.empty() || hands.size() > maximumHandCount)
        return;
    const std::shared_ptr<TQGestureBase> current = gesture();
    if (current->gestureHasEnded()) {
        current->resetGesture();
        startIdlePeriodWithDuration(kHandTrackerIdleAfterGesture);
        return;
    }
    if (current->mode() == TQGestureBase::none) {
        startGestureWithHands(hands);
        return;
    }
    // Matching comes before the mode checks, so an active gesture is updated from this frame's
    // positions.
    matchTrackedHands(hands);
    if (current->mode() == TQGestureBase::acquiring && current->hasSufficientFrames())
        current->setMode(TQGestureBase::active);
    // Tested separately rather than as an else branch: the frame that completes acquiring also
    // delivers the first update.
    if (current->mode() == TQGestureBase::active) {
        current->updateHandGesture();
        deliverGestureUpdate();
    }
}

// Tracked hands choose in their own order. If the first takes reading 1, the second skips it and
// may still take reading 0. A tracked hand with no reading near it is not updated. One remembered
// index is enough for two tracked hands; a larger maximumHandCount would need a record of all the
// readings taken.
void TQHandTracker::matchTrackedHands(const std::vector<TQHandBase> &hands)
{
    // Each reading updates at most one tracked hand, the first that is near it.
    std::optional<std::size_t> taken;
    for (const std::shared_ptr<TQTrackedHand> &tracked : gesture()->trackedHands()) {
        for (std::size_t index = 0; index < hands.size(); ++index) {
            if (index == taken || !tracked->isSameHand(hands[index]))
                continue;
            tracked->updateHandPosition(hands[index]);
            taken = index;
            break;
        }
    }
}

// The number of open hands picks the recogniser, and closed hands are ignored: two hands in view
// with one open start a one-hand gesture. With none open, a fresh recogniser is installed and
// detection idles.
void TQHandTracker::startGestureWithHands(const std::vector<TQHandBase> &hands)
{
    const std::vector<TQHandBase> open = openHandPositions(hands);
    std::shared_ptr<TQGestureBase> next;
    if (open.size() == 2)
        next = TQGestureBase::twoHandGesture(m_clock);
    else if (open.size() == 1)
        next = TQGestureBase::oneHandGesture(m_clock);
    if (!next) {
        next = std::make_shared<TQGestureBase>(m_clock);
        next->resetGesture();
        setGesture(std::move(next));
        startIdlePeriodWithDuration(kHandTrackerIdleWithoutHands);
        return;
    }
    // The recogniser is prepared before setGesture publishes it, since gesture() can be called
    // from another thread.
    next->setMode(TQGestureBase::acquiring);
    next->updateHandPositions(open);
    setGesture(std::move(next));
}

void TQHandTracker::deliverGestureUpdate()
{
    // The snapshot is copied into the block, so the main thread does not read the recogniser while
    // the capture thread changes it. The block holds the delegate slot instead of the tracker and
    // can therefore outlive it; if the slot is empty by then, the update is dropped.
    const GestureSnapshotRec snapshot = gesture()->snapshot();
    TQMainThread::runBlockOnMainThreadLater([slot = m_delegate, snapshot] {
        if (const std::shared_ptr<TQHandTrackerDelegate> delegate = slot->lock())
            delegate->didUpdateGesture(snapshot);
    });
}

void TQHandTracker::startIdlePeriodWithDuration(double seconds)
{
    // Replaces any earlier end, even a later one: at clock 5.0, a period of 0.8 ends at 5.8.
    m_idleUntil.store(m_clock() + seconds);
}

bool TQHandTracker::trackingIsIdling() const
{
    // The comparison is strict, so a frame exactly at the end is examined.
    return m_clock() < m_idleUntil.load();
}
