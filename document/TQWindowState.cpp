/*
 * Holds the settings keys of a window layout, fills a state with its starting values and derives
 * the size of the graph view from the recorded frame. The legend and animation values come from
 * the user defaults, while panes, sizes and frame start out hidden or empty until setters supply
 * them. The graph size is computed on each request from the current fields, so it follows
 * whichever setters ran last.
 */
#include "document/TQWindowState.h"

#include "platform/TQUserDefaults.h"

#include <cmath>

const QString TQWindowState::showLegendKey = QStringLiteral("ShowLegend");
const QString TQWindowState::legendShowFrameKey = QStringLiteral("LegendShowFrame");
const QString TQWindowState::legendShowBackgroundKey = QStringLiteral("LegendShowBackground");
const QString TQWindowState::legendDockChoiceKey = QStringLiteral("LegendDockChoice");
const QString TQWindowState::animationLoopBackAndForthKey = QStringLiteral("AnimationLoopBackAndForth");
const QString TQWindowState::animationSyncScaleKey = QStringLiteral("AnimationSyncScale");
const QString TQWindowState::animationSyncRotationKey = QStringLiteral("AnimationSyncRotation");
const QString TQWindowState::animationAutoRotateKey = QStringLiteral("AnimationAutoRotate");
const QString TQWindowState::animationTimePerStructureKey = QStringLiteral("AnimationTimePerStructure");

namespace {

// The inspector pane's width and the toolstrip's height when they are shown;
// the window's own bars always take the fixed height.
constexpr double kInspectorWidth = 291.0;
constexpr double kToolstripHeight = 30.0;
constexpr double kWindowBarsHeight = 68.0;

} // namespace

void TQWindowState::init()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_showLegend = defaults.boolForKey(showLegendKey);
    m_showLegendFrame = defaults.boolForKey(legendShowFrameKey);
    m_showLegendBackground = defaults.boolForKey(legendShowBackgroundKey);
    m_showStructuresList = false;
    m_showInspector = false;
    m_showLog = false;
    m_showToolstrip = false;
    m_showRuler = false;
    m_useVerticalLayout = false;
    m_animationLoopBackAndForth = defaults.boolForKey(animationLoopBackAndForthKey);
    m_animationSyncScale = defaults.boolForKey(animationSyncScaleKey);
    m_animationSyncRotation = defaults.boolForKey(animationSyncRotationKey);
    m_animationAutoRotate = defaults.boolForKey(animationAutoRotateKey);
    m_legendDockChoice = qint32(defaults.integerForKey(legendDockChoiceKey));
    m_structuresListMode = 0;
    m_structuresListWidth = 0.0;
    m_logRelativeHeight = 0.0;
    m_visibleInspectorPanes.reset();
    m_inspectorTabChoice.reset();
    m_primarySelectionIndex = kNoPrimarySelection;
    m_animationTimePerStructure = defaults.doubleForKey(animationTimePerStructureKey);
    m_windowFrame = QRectF();
}

// The constructor alone leaves the selection index at 0, which reads as a recorded selection, so
// init() has to run before the state is handed out.
std::shared_ptr<TQWindowState> TQWindowState::create()
{
    auto state = std::make_shared<TQWindowState>();
    state->init();
    return state;
}

// With a frame of 1291 by 898, the inspector and toolstrip shown and a log ratio of 0.25, the
// width is 1291 - 291 = 1000 and the height 898 - 68 - 30 = 800. The log then divides one side by
// 1.25: the height becomes 640, or in the vertical layout the width becomes 800. The fixed parts
// must come off before that division, because the log shares just the space that is left.
QSizeF TQWindowState::graphSize() const
{
    double width = m_windowFrame.width();
    if (m_showStructuresList)
        width -= m_structuresListWidth;
    if (m_showInspector)
        width -= kInspectorWidth;

    double height = m_windowFrame.height() - kWindowBarsHeight;
    if (m_showToolstrip)
        height -= kToolstripHeight;

    // A document's ratio of -1 or less (or not a number) cannot share the
    // space; the view keeps it rather than become infinite or negative.
    const double shares = m_logRelativeHeight + 1.0;
    if (m_showLog && shares > 0.0 && std::isfinite(shares)) {
        if (m_useVerticalLayout)
            width /= shares;
        else
            height /= shares;
    }
    return {width, height};
}
