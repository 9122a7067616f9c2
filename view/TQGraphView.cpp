/*
 * Shows a set of structures in an OpenGL widget and keeps its engine, scale, view distance and
 * highlight colour in step with them. Setters store their value and request a frame; paintGL then
 * runs drawFrame, which fits a scale of zero, updates the derived settings, draws the visible
 * structures and announces the result. A scale of 0 means that no fit has been made yet. A record
 * of turns and scene changes decides whether a frame may reuse what was built before, so a change
 * of content has to go through the view's own update. The engine lives as long as the OpenGL
 * context: initializeGL makes it and tearDownEngine frees it.
 */
#include "view/TQGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQImageHelpers.h"
#include "foundation/TQScreen.h"
#include "library/TQPreferencesController.h"
#include "platform/TQNotificationCenter.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQMasterGraphics.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/frame/TQStylePreviews.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructure.h"
#include "structure/TQVisibleObjects.h"
#include "view/GraphViewContentFit.h"
#include "view/GraphViewGeometry.h"
#include "view/TQGraphViewContext.h"
#include "view/TQGraphViewOverlayParent.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

const QString TQGraphView::spinAboutNearestAxialVectorKey = QStringLiteral("SpinAboutNearestAxialVector");

namespace {

// A steady clock never jumps when the system time is set, so differences between two readings stay
// valid.
double graphViewSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The format of the program's share group: the master context's when there
// is one, else the first the system grants.
QSurfaceFormat graphViewSurfaceFormat()
{
    // Contexts that share their objects need compatible formats, so an existing master context
    // decides.
    if (const std::shared_ptr<TQGraphicsContext> master = TQMasterGraphics::masterContext();
        master && master->openGLContext())
        return master->openGLContext()->format();
    int profile = kTQProfileNone;
    if (const std::optional<TQPixelFormat> format = TQPixelFormatChoice::choosePixelFormat(&profile))
        return format->surfaceFormat;
    return TQPixelFormatAttributes::listB().surfaceFormat();
}

} // namespace

TQGraphView::TQGraphView(QWidget *parent)
    : QOpenGLWidget(parent)
    , m_overlayParent(std::make_unique<TQGraphViewOverlayParent>(this))
    , m_clock(graphViewSteadySeconds)
{
    // The format must be set before the widget makes its context; afterwards it has no effect.
    setFormat(graphViewSurfaceFormat());
    m_glProfile = TQDrawingPath::use320Profile() ? kTQProfile320Core : kTQProfile410Core;
    m_displayDPI = TQScreen::displayDPI();
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only with a button held, and the cursor could not change over
    // the toolbar strip.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setCursor(viewCursor());
    // A structure that changed what it shows asks for a replot.
    m_replotObserver = TQNotificationCenter::defaultCenter().addObserver(
        TQStructure::requiresReplotNotification, nullptr,
        [this](const TQNotification &) { m_turnOnlyFrames.noteSceneChange(); });
}

TQGraphView::~TQGraphView()
{
    // Nothing is scheduled for after the view has gone.
    TQNotificationCenter::defaultCenter().removeObserver(m_replotObserver);
    m_animationAutoRotate = false;
    stopAnimation();
    stopAutoRotation();
    // The engine is freed here, while the widget and its context still exist; the base class
    // destroys them afterwards.
    tearDownEngine();
}

// ---- Engine -------------------------------------------------------------------------

void TQGraphView::initializeGL()
{
    // A widget moved to another window gets a new context: the engine of the
    // old one goes with it and a new one is made here.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TQGraphView::tearDownEngine,
            Qt::UniqueConnection);
    m_context = std::make_shared<TQGraphViewContext>(this);
    // The previews are made with the engine, so it has to come first.
    m_engine = TQViewScene::createEngineWithGraphView_profile(this, m_glProfile);
    m_stylePreviews = TQStylePreviews::createWithEngine(m_engine);
    m_hasDrawnFrame = false;
    // The new engine holds nothing of earlier frames, so the first one must not count as a mere
    // turn.
    m_turnOnlyFrames.noteSceneChange();
}

// Hides the base class's update, which is not virtual: a call through a QWidget pointer requests a
// frame without noting the change.
void TQGraphView::update()
{
    m_turnOnlyFrames.noteSceneChange();
    QOpenGLWidget::update();
}

void TQGraphView::tearDownEngine()
{
    // Both the context's end and the destructor lead here, and the second call finds nothing to
    // do.
    if (!m_engine)
        return;
    // OpenGL objects can be freed only with their context current.
    if (context() != nullptr)
        makeCurrent();
    // The previews were built on the engine and go before it.
    m_stylePreviews.reset();
    m_engine.reset();
    if (context() != nullptr)
        doneCurrent();
}

std::shared_ptr<TQGraphicsContext> TQGraphView::graphicsContext() const
{
    return m_context;
}

double TQGraphView::backingScaleFactor() const
{
    return devicePixelRatioF();
}

// QOpenGLWidget draws into a framebuffer of its own, so code that binds 0 for the screen would
// miss it.
unsigned TQGraphView::windowFramebuffer() const
{
    return defaultFramebufferObject();
}

void TQGraphView::swapBuffers()
{
    // The widget shows its framebuffer once paintGL returns.
}

ColorRec TQGraphView::hiliteColor() const
{
    // White serves until calculateHiliteColor has chosen a colour.
    return m_hiliteColor.value_or(ColorRec(1.0, 1.0, 1.0, 1.0));
}

TQOverlayParentView *TQGraphView::overlayParentView() const
{
    return m_overlayParent.get();
}

void TQGraphView::setClock(Clock clock)
{
    // An empty function brings back the steady clock, so m_clock can always be called.
    m_clock = clock ? std::move(clock) : Clock(graphViewSteadySeconds);
}

// ---- Contents -------------------------------------------------------------------------

void TQGraphView::setContents(Contents contents)
{
    m_contents = std::move(contents);
    // Recorded orientations belong to the former contents.
    m_savedOrientations.reset();
    update();
}

void TQGraphView::setPlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs)
{
    // The old scale is read before the settings are replaced. With no settings it counts as 0, so
    // setting the first ones announces their scale unless it is 0 too.
    const double previousScale = scale();
    m_plotSpecs = std::move(plotSpecs);
    emit plotSpecsChanged();
    // Another frame's settings may bring another zoom.
    announceScaleChangedFrom(previousScale);
    update();
}

TQGraphView::Contents TQGraphView::visibleStructures() const
{
    Contents visible;
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (structure && structure->visible())
            visible.push_back(structure);
    }
    return visible;
}

// The first visible structure that is the primary selection wins; without one, the first visible
// structure is taken. Hidden ones never count, even when selected, and the result is null when
// nothing is visible.
std::shared_ptr<TQStructure> TQGraphView::curStructure() const
{
    std::shared_ptr<TQStructure> first;
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (!structure || !structure->visible())
            continue;
        if (structure->isPrimarySelection())
            return structure;
        if (!first)
            first = structure;
    }
    return first;
}

std::shared_ptr<TQCrystal> TQGraphView::curCrystal() const
{
    const std::shared_ptr<TQStructure> structure = curStructure();
    if (!structure || structure->isMolecule())
        return nullptr;
    // A structure that is neither a molecule nor a TQCrystal gives null here, though
    // isShowingCrystal counts it.
    return std::dynamic_pointer_cast<TQCrystal>(structure);
}

bool TQGraphView::isShowingCrystal() const
{
    return std::any_of(m_contents.begin(), m_contents.end(), [](const std::shared_ptr<TQStructure> &structure) {
        return structure && structure->visible() && !structure->isMolecule();
    });
}

// ---- Scale and fit ------------------------------------------------------------------------

double TQGraphView::scale() const
{
    // Without settings the result is 0, the same value as for a scale not yet fitted.
    return m_plotSpecs ? m_plotSpecs->scale() : 0.0;
}

void TQGraphView::setScale(double scale)
{
    if (!m_plotSpecs || !graphViewAcceptsScale(scale))
        return;
    m_plotSpecs->setScale(scale);
    announceScale();
    update();
}

void TQGraphView::announceScale()
{
    emit scaleChanged(scale());
    postScaleChangedNotification();
}

void TQGraphView::announceScaleChangedFrom(double previousScale)
{
    // An exact comparison is enough, since an untouched scale is the very same number.
    if (scale() != previousScale)
        announceScale();
}

QSizeF TQGraphView::visiblePixelSize() const
{
    // The part of the view its window shows: a view taller than its window
    // fits the content to the visible height.
    QRectF bounds = rect();
    if (const QWidget *top = window(); top != nullptr && top != this) {
        // The window's rectangle is brought into the view's coordinates. If 700 of the view's 1000
        // points of height lie within the window, the height used is 700, or 1400 pixels at a
        // backing scale of 2.
        const QRectF windowRect(mapFrom(top, QPoint(0, 0)), QSizeF(top->size()));
        bounds = bounds.intersected(windowRect);
    }
    return bounds.size() * backingScaleFactor();
}

double TQGraphView::calculateScaleToFitLength(double length) const
{
    return graphViewScaleToFitLength(length, visiblePixelSize());
}

void TQGraphView::applyNewScale()
{
    if (m_engine) {
        const double pixels = backingScaleFactor();
        // The viewport is in device pixels, and fractions are dropped: 801 points at 1.5 give 1201
        // pixels, never one more than the view has.
        m_engine->setViewportWidth_height(unsigned(std::trunc(width() * pixels)),
                                          unsigned(std::trunc(height() * pixels)));
    }
    // This clears the mark that a pinch left, so drawFrame tests it before calling here.
    m_scaleChanged = false;
}

void TQGraphView::postScaleChangedNotification()
{
    const double current = scale();
    // A scale not yet fitted is not announced.
    if (current > 0.0)
        postNotification(QStringLiteral("GraphViewScaleChanged"), {{QStringLiteral("scale"), current}});
}

void TQGraphView::reshape()
{
    applyNewScale();
    fitUnfittedScale();
}

void TQGraphView::resizeGL(int, int)
{
    // The sizes passed in are ignored; the steps below read the widget's own.
    m_turnOnlyFrames.noteSceneChange();
    reshape();
}

void TQGraphView::fitUnfittedScale()
{
    // Only a scale of zero is fitted, so a zoom chosen by the user survives a resize.
    if (!m_plotSpecs || m_plotSpecs->scale() != 0.0)
        return;
    // Frames that share one zoom are fitted together: the largest of them,
    // shown or not, still fits when its turn comes.
    const bool sharedZoom = isAnimating() && m_animationSyncScale;
    const double largest =
        sharedZoom ? graphViewLargestMaxDim(m_contents) : graphViewLargestVisibleMaxDim(m_contents);
    const double fitted = largest > 0.0 ? calculateScaleToFitLength(largest) : 0.0;
    // With nothing to measure, or no usable size, the default scale takes the place of the fit.
    m_plotSpecs->setScale(fitted > 0.0 ? fitted : graphViewDefaultScale(isRetinaDisplay()));
    if (sharedZoom)
        setSceneScaleOnContents(m_plotSpecs->scale());
    announceScale();
}

// Fits the scale even when one is set already, unlike fitUnfittedScale, and returns the scale then
// in force.
double TQGraphView::resetScaleToFitContent()
{
    if (isAnimating()) {
        double largest = 0.0;
        for (const std::shared_ptr<TQStructure> &structure : m_contents) {
            // The size is worked out anew before maxDim is read, or the fit could rest on an old
            // one.
            structure->redimensionPlot();
            largest = std::max(largest, structure->maxDim());
        }
        double fitted = kGraphViewDefaultScale;
        if (m_plotSpecs) {
            const double scaleForLength = largest > 0.0 ? calculateScaleToFitLength(largest) : 0.0;
            fitted = scaleForLength > 0.0 ? scaleForLength : kGraphViewDefaultScale;
            m_plotSpecs->setScale(fitted);
        }
        applyNewScale();
        // All frames take the same scale, found from the largest, so none is cut off and none
        // changes size against the others.
        setSceneScaleOnContents(fitted);
    } else {
        // The box of the atoms' centres, the cell block and the datasets, and
        // the atoms whole with their radii.
        const double length = m_plotSpecs ? graphViewFitLengthForContents(m_contents) : 0.0;
        // Without settings the length is 0 and so is the fit, which keeps the settings from being
        // used below. Content that has no extent leaves the present scale alone.
        const double fitted = length > 0.0 ? calculateScaleToFitLength(length) : 0.0;
        if (fitted > 0.0)
            m_plotSpecs->setScale(fitted);
        applyNewScale();
    }
    announceScale();
    update();
    return scale();
}

bool TQGraphView::calculateOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const
{
    return graphViewContentRanges(m_contents, x, y, z);
}

VectorRec TQGraphView::centroidForVisibleStructures() const
{
    RangeRec x, y, z;
    // A range whose minimum lies above its maximum holds nothing, and the origin is returned.
    if (!calculateOrthoXRange_yRange_zRange(x, y, z) || x.min > x.max)
        return VectorRec(0.0, 0.0, 0.0);
    // This is the middle of the box, not the mean of the atoms: an x range from -2 to 6 gives 2,
    // wherever the atoms crowd.
    return VectorRec((x.min + x.max) * 0.5, (y.min + y.max) * 0.5, (z.min + z.max) * 0.5);
}

void TQGraphView::rescaleStructuresForGraphSizeChangedFrom_to(QSizeF oldSize, QSizeF newSize)
{
    const double factor = graphViewRescaleFactor(oldSize, newSize);
    if (factor == 1.0)
        return;
    // The factor goes to the structures' own settings. The view's scale changes with them only if
    // it shares the settings of one, so it is compared before it is announced.
    const double previousScale = scale();
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (const std::shared_ptr<TQPlotSpecs> settings = structure ? structure->plotSpecs() : nullptr)
            settings->setScale(settings->scale() * factor);
    }
    announceScaleChangedFrom(previousScale);
    update();
}

// Sets the scale silently; callers announce it themselves.
void TQGraphView::setSceneScaleOnContents(double scale)
{
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (const std::shared_ptr<TQPlotSpecs> settings = structure ? structure->plotSpecs() : nullptr)
            settings->setScale(scale);
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void TQGraphView::paintGL()
{
    drawFrame();
}

void TQGraphView::drawFrame()
{
    QElapsedTimer timer;
    timer.start();
    // reshape fits a zero scale and announces it. Otherwise a pending pinch is announced first,
    // because applyNewScale clears its mark.
    if (m_plotSpecs && m_plotSpecs->scale() == 0.0) {
        reshape();
    } else {
        if (m_scaleChanged)
            postScaleChangedNotification();
        applyNewScale();
    }
    calculateHiliteColor();
    const Contents visible = visibleStructures();
    // The perspective distance depends on the scale and the width, so it follows the fit above.
    requestUpdateViewDistance();
    bool drawn = false;
    if (m_engine && m_plotSpecs) {
        const bool onlyTurned = prepareTurnOnlyFrame(visible);
        // A frame that only turns overrides the request for a full redraw. The screen is left
        // alone while a preview is being drawn.
        drawn = m_engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(
            *m_plotSpecs, visible, !m_isDrawingPreview, m_needsFullRedraw && !onlyTurned);
        // Only a frame really drawn may become the base for a later turn-only frame.
        if (drawn)
            m_turnOnlyFrames.frameDrawn(visible, *m_plotSpecs);
        // A structure that left the view takes what the view drew of it along.
        if (TQViewScene *scene = TQViewScene::ofEngine(*m_engine))
            scene->keepPickingListsOnlyOf(m_contents);
    }
    if (!drawn) {
        // Nothing to show yet: the widget's framebuffer must not keep garbage.
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    m_hasDrawnFrame = m_hasDrawnFrame || drawn;
    if (drawn)
        scheduleIdlePeelRelease();
    // The next animated turn chooses its steps by this time.
    m_timeToDraw = double(timer.nsecsElapsed()) * 1.0e-9;
    postNotification(QStringLiteral("GraphViewRedrawn"));
    // A full redraw is the rule for the next frame unless it is found to be a mere turn.
    m_needsFullRedraw = true;
}

void TQGraphView::scheduleIdlePeelRelease()
{
    if (!m_engine || !m_engine->holdsIdlePeelTargets())
        return;
    if (m_idlePeelTimer == nullptr) {
        m_idlePeelTimer = new QTimer(this);
        m_idlePeelTimer->setSingleShot(true);
        connect(m_idlePeelTimer, &QTimer::timeout, this, &TQGraphView::releaseIdlePeelTargets);
    }
    // A running timer is not started again, or steady drawing would put the release off for ever.
    if (!m_idlePeelTimer->isActive())
        m_idlePeelTimer->start(std::chrono::milliseconds(TQGraphicsEngine::kIdlePeelTargetLifetime));
}

void TQGraphView::releaseIdlePeelTargets()
{
    if (!m_engine)
        return;
    m_engine->releaseIdlePeelTargetsAsOf(TQGraphicsEngine::Clock::now());
    // A frame peeled since the timer started: wait for its targets' turn.
    scheduleIdlePeelRelease();
}

void TQGraphView::hideEvent(QHideEvent *event)
{
    // A hidden view draws nothing; its next translucent frame makes the
    // peel layers again.
    if (m_engine && context() != nullptr)
        m_engine->releaseDisplayPeelTargets();
    QOpenGLWidget::hideEvent(event);
}

// Returns whether this frame differs from the last by a turn alone, and if so refreshes what
// depends on the orientation. The engine and the settings must exist, which drawFrame checks.
bool TQGraphView::prepareTurnOnlyFrame(const Contents &visible)
{
    if (!m_turnOnlyFrames.beginFrame(visible, *m_plotSpecs))
        return false;
    // Lattice-plane polygons are cut in view coordinates when they are built.
    const auto planes = TQViewScene::ofEngine(*m_engine)->latticePlaneManager();
    if (planes && planes->hasItemsToRedraw())
        return false;
    for (const std::shared_ptr<TQStructure> &structure : visible) {
        // The bounds follow the orientation, and no full redraw will work them out for this frame.
        structure->calculatePlotBounds();
        // Picking orders the visible objects front first again.
        if (TQVisibleObjects *picking = pickingListOf(*structure))
            picking->forgetFrontFirstOrder();
    }
    return true;
}

TQVisibleObjects *TQGraphView::pickingListOf(const TQStructure &structure) const
{
    TQViewScene *scene = m_engine ? TQViewScene::ofEngine(*m_engine) : nullptr;
    return scene ? scene->pickingListOf(structure) : nullptr;
}

// Does nothing unless perspective is on and the automatic distance is chosen. The structures have
// settings of their own, so the visible ones take the same distance as the view.
void TQGraphView::requestUpdateViewDistance()
{
    if (!m_plotSpecs || !m_plotSpecs->usePerspective() || !TQPreferencesController::autoCalculateViewDistance())
        return;
    const double distance = calculateViewDistance();
    // Written this way, the test also refuses a value that is not a number.
    if (!(distance > 0.0))
        return;
    m_plotSpecs->setViewDistance(distance);
    for (const std::shared_ptr<TQStructure> &structure : visibleStructures()) {
        if (const std::shared_ptr<TQPlotSpecs> settings = structure->plotSpecs())
            settings->setViewDistance(distance);
    }
}

double TQGraphView::calculateViewDistance() const
{
    GraphViewDistanceInputs inputs;
    inputs.widthPoints = width();
    inputs.scale = scale();
    inputs.displayDPI = m_displayDPI;
    inputs.userViewDistance = TQPreferencesController::userViewDistance();
    inputs.redBlueStereo = m_plotSpecs && m_plotSpecs->useRedBlueStereo();
    inputs.stereoStandout = m_plotSpecs ? m_plotSpecs->stereoStandout() : 0.0;
    // A result of 0 stands for no usable distance, which requestUpdateViewDistance leaves out.
    return graphViewCalculateViewDistance(inputs).value_or(0.0);
}

// Needs settings to be present; calculateHiliteColor tests for them first.
QColor TQGraphView::backgroundColorForHilite()
{
    // The picture's average colour is worked out once per picture data.
    std::optional<QColor> pictureColor;
    if (const std::optional<QByteArray> picture = m_plotSpecs->backPictureData()) {
        // This compares the buffers' addresses, not their bytes. The saved copy keeps its buffer
        // alive, so the address cannot pass to another picture.
        if (m_saveBackPictureData && m_saveBackPictureData->isSharedWith(*picture)) {
            pictureColor = m_backPictureColor;
        } else if (const QImage image = QImage::fromData(*picture); !image.isNull()) {
            pictureColor = averageColorForImage(image);
            if (pictureColor) {
                // Only a colour that was found is remembered; a picture that cannot be read is
                // tried again next time.
                m_saveBackPictureData = picture;
                m_backPictureColor = *pictureColor;
            }
        }
    }
    return graphViewHiliteBackgroundColor(*m_plotSpecs, pictureColor);
}

void TQGraphView::calculateHiliteColor()
{
    // While the view moves by itself the colour stays, so that it does not flicker, but a first
    // one is still chosen.
    if (m_hiliteColor && (isAnimating() || isAutoRotating()))
        return;
    if (!m_plotSpecs)
        return;
    const double grey = TQImageHelpers::greyValueForColor(backgroundColorForHilite());
    const std::optional<ColorRec> chosen = graphViewNewHiliteColor(grey, m_hiliteColor);
    // No value means that the present colour will do, and observers hear only of real changes.
    if (!chosen)
        return;
    m_hiliteColor = chosen;
    QColor colour;
    colour.setRgbF(float(chosen->red), float(chosen->green), float(chosen->blue), 1.0f);
    postNotification(QStringLiteral("GraphViewHiliteColorChanged"), {{QStringLiteral("hiliteColor"), colour}});
}

std::optional<QColor> TQGraphView::averageColorForImage(const QImage &image)
{
    return graphViewAverageColorForImage(image);
}

bool TQGraphView::isRetinaDisplay() const
{
    return graphViewIsRetina(backingScaleFactor());
}

QString TQGraphView::title() const
{
    const QWidget *top = window();
    const QString text = top != nullptr ? top->windowTitle() : QString();
    const QFileInfo info(text);
    // Cuts the last suffix with its dot: quartz.cif becomes quartz, and a.b.cif becomes a.b.
    return info.suffix().isEmpty() ? text : text.left(text.size() - info.suffix().size() - 1);
}

void TQGraphView::postNotification(const QString &name, const QVariantMap &userInfo)
{
    TQNotificationCenter::defaultCenter().postNotification(name, static_cast<const void *>(this), userInfo);
}

bool TQGraphView::windowIsVisible() const
{
    const QWidget *top = window();
    return top != nullptr && top->isVisible() && !top->isMinimized();
}

bool TQGraphView::windowIsKey() const
{
    const QWidget *top = window();
    return top != nullptr && top->isActiveWindow();
}

void TQGraphView::scheduleOnce(double seconds, std::function<void()> action)
{
    // The view owns the timer, so an action still waiting is dropped when the view is destroyed.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, action = std::move(action)] {
        // The timer is in the middle of its own signal, so it is deleted later, from the event
        // loop.
        timer->deleteLater();
        action();
    });
    // Negative times count as 0, which runs the action on the next pass of the event loop, not at
    // once.
    timer->start(std::max(0, int(std::lround(seconds * 1000.0))));
}
