// Frame animation of a multi-structure document: one frame shown at a time,
// the next chosen from the time that has really passed.
#include "view/TQGraphView.h"

#include "display/TQPlotSpecs.h"
#include "platform/TQNotificationCenter.h"
#include "structure/TQStructure.h"
#include "view/GraphViewContentFit.h"
#include "view/GraphViewGeometry.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// In seconds.
constexpr double kAnimationAutoRotationDelay = 0.1;

} // namespace

bool TQGraphView::canAnimate() const
{
    // Needs at least two frames, not all of them visible.
    if (m_contents.size() < 2)
        return false;
    return visibleStructures().size() < m_contents.size();
}

void TQGraphView::toggleAnimation()
{
    if (isAnimating())
        stopAnimation();
    else
        startAnimation();
}

// Null entries are skipped, and -1 means that nothing is visible.
std::int64_t TQGraphView::indexOfFirstVisibleStructure() const
{
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        if (m_contents[i] && m_contents[i]->visible())
            return std::int64_t(i);
    }
    return -1;
}

void TQGraphView::startAnimation()
{
    if (isAnimating())
        stopAnimation();
    if (m_contents.size() < 2)
        return;
    // Must be read before the loop hides everything, since the scale below comes from this frame.
    // With all frames hidden, the first step then starts at index 0.
    const std::int64_t firstShown = indexOfFirstVisibleStructure();
    for (const std::shared_ptr<TQStructure> &structure : m_contents)
        structure->setVisible(false);
    if (m_animationSyncScale) {
        const std::shared_ptr<TQPlotSpecs> shown =
            firstShown >= 0 ? m_contents[std::size_t(firstShown)]->plotSpecs() : nullptr;
        // Taken before the contents change, so the announcement can compare old and new.
        const double previousScale = scale();
        setSceneScaleOnContents(sharedFrameScale(shown ? shown->scale() : 0.0));
        announceScaleChangedFrom(previousScale);
    }
    startAnimationTimer();
}

// Lowers the scale as far as the largest frame needs but does not raise it. If that frame fits at
// 20, a shown scale of 50 becomes 20 and one of 10 stays 10.
double TQGraphView::sharedFrameScale(double shownScale) const
{
    // An unfitted scale stays so: the next draw fits it to every frame.
    if (!(shownScale > 0.0))
        return shownScale;
    const double largest = graphViewLargestMaxDim(m_contents);
    const double fitting = largest > 0.0 ? calculateScaleToFitLength(largest) : 0.0;
    return fitting > 0.0 ? std::min(shownScale, fitting) : shownScale;
}

int TQGraphView::animationTimerInterval() const
{
    // Milliseconds: 0.05 s gives 50, and the shortest usable time gives 1.
    return std::max(1, int(std::lround(graphViewUsableFrameTime(m_animationTimePerStructure) * 1000.0)));
}

void TQGraphView::startAnimationTimer()
{
    // Set before the first step so that time from an earlier run does not count as elapsed. After
    // a speed change the advance is therefore about 0 and the same frame stays.
    m_lastFrameDate = now();
    showNextFrame();
    delete m_animationTimer;
    m_animationTimer = new QTimer(this);
    connect(m_animationTimer, &QTimer::timeout, this, &TQGraphView::showNextFrame);
    m_animationTimer->start(animationTimerInterval());
    emit isAnimatingChanged(true);
    if (m_animationAutoRotate) {
        stopAutoRotation();
        scheduleOnce(kAnimationAutoRotationDelay, [this] { startAutoRotation(); });
    }
}

void TQGraphView::stopAnimation()
{
    // Read before the timer goes, so that stopping an idle view emits no signal.
    const bool wasAnimating = isAnimating();
    delete m_animationTimer;
    m_animationTimer = nullptr;
    if (wasAnimating)
        emit isAnimatingChanged(false);
    if (m_animationAutoRotate)
        scheduleOnce(kAnimationAutoRotationDelay, [this] { stopAutoRotation(); });
}

void TQGraphView::animationSpeedChanged()
{
    if (!isAnimating())
        return;
    // Restarts just the timer; going through startAnimation would hide the frames and begin again
    // at the first.
    stopAnimation();
    startAnimationTimer();
}

void TQGraphView::showNextFrame()
{
    // Leaves before the date is updated, so time spent hidden counts towards the next step: one
    // second at 0.05 s per frame adds about 20 frames.
    if (!windowIsVisible())
        return;
    const std::int64_t shown = indexOfFirstVisibleStructure();
    // Hidden first because loading ignores a frame that is already visible. An advance of 0 picks
    // this same frame, which is then shown again.
    if (shown >= 0)
        m_contents[std::size_t(shown)]->setVisible(false);
    const double current = now();
    const double elapsed = current - m_lastFrameDate;
    m_lastFrameDate = current;
    const std::int64_t advance = graphViewFramesToAdvance(elapsed, m_animationTimePerStructure);
    const GraphViewFrameStep step = graphViewNextFrame(shown, advance, std::int64_t(m_contents.size()),
                                                       m_animationLoopBackAndForth, m_reverseAnimate);
    m_reverseAnimate = step.reverse;
    loadStructureAtIndex(step.index);
}

void TQGraphView::loadStructureAtIndex(std::int64_t index)
{
    // Checked while the index is still signed; a negative one would turn into a huge position.
    // This also covers empty contents, for which the step gives index 0.
    if (index < 0 || index >= std::int64_t(m_contents.size()))
        return;
    const std::shared_ptr<TQStructure> structure = m_contents[std::size_t(index)];
    if (!structure || structure->visible())
        return;
    for (const std::shared_ptr<TQStructure> &other : m_contents)
        other->setVisible(false);
    structure->setVisible(true);
    setPlotSpecs(structure->plotSpecs());
    // Posted once the frame is visible and its plot specs are set, so receivers find the new state
    // in place. The structure travels as a bare pointer without ownership.
    TQNotificationCenter::defaultCenter().postNotification(
        QStringLiteral("GraphViewAnimationFrameChanged"), static_cast<const void *>(this),
        {{QStringLiteral("structure"), QVariant::fromValue(static_cast<const void *>(structure.get()))},
         {QStringLiteral("index"), qint64(index)}});
    // A running rotation is started afresh after the plot specs have been switched.
    if (isAutoRotating()) {
        stopAutoRotation();
        startAutoRotation();
    }
}
