// Mouse, wheel and gesture input, the rotation fan-out, the rotate and zoom
// commands, and the auto-rotation with its recorded orientations.
#include "view/TQGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQPreferencesController.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructure.h"
#include "view/GraphViewGeometry.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace {

constexpr double kNavigationToolbarStrip = 51.0;
// The timer takes whole milliseconds, so 16.67 becomes 17.
constexpr double kNavigationSpinInterval = 1.0 / 60.0;
// Trackpads report scrolls in pixels; a line of a wheel is about ten.
constexpr double kNavigationPixelsPerLine = 10.0;
// Qt reports wheel angles in eighths of a degree, and a usual notch of 15 degrees gives 120, hence
// one line.
constexpr double kNavigationAngleUnitsPerLine = 120.0;

} // namespace

// Qt counts y downwards from the top, while the mouse methods here count it upwards from the
// bottom. In a view 600 points high, y = 50 becomes 550; the same subtraction turns it back where
// a widget position is needed.
QPointF TQGraphView::upwardPoint(QPointF widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

QCursor TQGraphView::viewCursor() const
{
    return QCursor(Qt::OpenHandCursor);
}

// ---- Rotation fan-out -----------------------------------------------------------------

void TQGraphView::turnStructures(const std::function<void(TQStructure &)> &turn)
{
    m_needsFullRedraw = true;
    // In an animation with shared rotation the hidden frames turn along, so each has the same
    // orientation when its turn to be shown comes.
    const bool hiddenFramesTurn = isAnimating() && m_animationSyncRotation;
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        // A locked structure keeps its orientation in every kind of turn, since all of them pass
        // through here.
        if (!structure || structure->isLocked())
            continue;
        if (structure->visible() || hiddenFramesTurn)
            turn(*structure);
    }
    // The turn is noted and the base class's update is called on purpose. The view's own update
    // notes a scene change, which would rule out the cheaper turn-only frame that
    // prepareTurnOnlyFrame may allow in spite of m_needsFullRedraw.
    m_turnOnlyFrames.noteTurn();
    QOpenGLWidget::update();
}

void TQGraphView::rotateByXAmount_yAmount_zAmount(double x, double y, double z)
{
    turnStructures([x, y, z](TQStructure &structure) { structure.rotateByXAmount_yAmount_zAmount(x, y, z); });
}

void TQGraphView::applyRotationMatrix(const MatrixRec &rotation)
{
    turnStructures([&rotation](TQStructure &structure) { structure.applyRotationMatrix(rotation); });
}

void TQGraphView::rotateAboutOrthoVector_angle(VectorRec axis, double angle)
{
    applyRotationMatrix(graphViewRotationAboutAxis(axis, angle));
}

void TQGraphView::rotateByXAmount_yAmount_zAmount_useAnimation(double x, double y, double z, bool animate)
{
    // The last drawing time goes into the choice of steps. No value means that the turn is made at
    // once.
    const std::optional<GraphViewRotationSteps> steps =
        graphViewRotationSteps(VectorRec(x, y, z), m_timeToDraw, animate, isAnimating());
    if (!steps) {
        rotateByXAmount_yAmount_zAmount(x, y, z);
        return;
    }
    // A floating-point count keeps the shares below exact.
    const double n = steps->count;
    // All steps are scheduled now, not one after the other. With 10 steps at 0.02 s, a turn of 90
    // degrees runs as 9 degrees at 0.02, 0.04 and so on up to 0.2 s. A second command given
    // meanwhile mixes its steps with these, and both run to their end.
    for (int k = 1; k <= steps->count; ++k)
        scheduleOnce(k * steps->interval, [this, x, y, z, n] { rotateByXAmount_yAmount_zAmount(x / n, y / n, z / n); });
}

// The six commands differ only in axis and sign: y for left and right, x for up and down, z for
// the turns in the plane of the screen.
void TQGraphView::rotateLeft()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(0.0, -90.0, 0.0, true);
}

void TQGraphView::rotateRight()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(0.0, 90.0, 0.0, true);
}

void TQGraphView::rotateUp()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(-90.0, 0.0, 0.0, true);
}

void TQGraphView::rotateDown()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(90.0, 0.0, 0.0, true);
}

void TQGraphView::rotateAntiClockwise()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(0.0, 0.0, 90.0, true);
}

void TQGraphView::rotateClockwise()
{
    rotateByXAmount_yAmount_zAmount_useAnimation(0.0, 0.0, -90.0, true);
}

// ---- Zoom -------------------------------------------------------------------------------------

void TQGraphView::zoomIn()
{
    // The zoom is a factor on the present scale, and setScale ignores a result outside the
    // accepted range.
    setScale(scale() * graphViewZoomCommandFactor(true, isShiftKeyDown()));
}

void TQGraphView::zoomOut()
{
    setScale(scale() * graphViewZoomCommandFactor(false, isShiftKeyDown()));
}

// Takes a scale from the wheel or a pinch and returns whether it was accepted. It emits the signal
// but leaves the notification to the caller: the wheel posts it at once, the pinch leaves it to
// the next frame.
bool TQGraphView::takeInteractiveScale(double newScale)
{
    if (!m_plotSpecs || !graphViewAcceptsScale(newScale))
        return false;
    m_plotSpecs->setScale(newScale);
    // Frames that share one zoom all take the new scale, or the picture would jump in size when
    // the next one is shown.
    if (isAnimating() && m_animationSyncScale)
        setSceneScaleOnContents(newScale);
    emit scaleChanged(newScale);
    update();
    return true;
}

// ---- Mouse ---------------------------------------------------------------------------------------

bool TQGraphView::pointInToolbarStrip(QPointF point) const
{
    // Only where a visible toolbar of the window lies over the top of the view.
    if (!rect().contains(QPoint(int(point.x()), int(height() - point.y()))))
        return false;
    // In a view 600 points high a point at y = 580 lies 20 below the top and so within the strip
    // of 51.
    if (height() - point.y() >= kNavigationToolbarStrip)
        return false;
    const QWidget *top = window();
    if (top == nullptr || top == this)
        return false;
    // Toolbars and strip are compared in the window's coordinates, since they need not share a
    // parent.
    const QRect strip(mapTo(top, QPoint(0, 0)), QSize(width(), int(kNavigationToolbarStrip)));
    for (const QToolBar *toolbar : top->findChildren<QToolBar *>()) {
        if (toolbar->isVisible() && QRect(toolbar->mapTo(top, QPoint(0, 0)), toolbar->size()).intersects(strip))
            return true;
    }
    return false;
}

void TQGraphView::mouseDownAt(QPointF point)
{
    // A press on the toolbar strip starts no drag of the structures; mouseDraggedTo moves the
    // window from there.
    if (pointInToolbarStrip(point)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (isControlKeyDown()) {
        const QPoint local(int(point.x()), int(height() - point.y()));
        // A control-click is turned into the context menu event that a right click would bring.
        // sendEvent returns only after it is handled, so the event can live on the stack.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, local, mapToGlobal(local));
        QCoreApplication::sendEvent(this, &menuEvent);
        return;
    }
    m_isMouseDown = true;
    // The drag is measured from this point, which moves on with each step.
    m_saveClick = point;
    setCursor(Qt::ClosedHandCursor);
}

void TQGraphView::mouseDraggedTo(QPointF point)
{
    if (pointInToolbarStrip(point)) {
        // A widget without a native window has no handle. From here the window system carries the
        // move on.
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    rotateWithMouseDraggedTo(point);
}

void TQGraphView::mouseUpAt(QPointF)
{
    m_isMouseDown = false;
    setCursor(viewCursor());
}

void TQGraphView::rotateWithMouseDraggedTo(QPointF point)
{
    const QSizeF bounds = size();
    if (isShiftKeyDown()) {
        const QPointF centre(bounds.width() * 0.5, bounds.height() * 0.5);
        const std::optional<double> angle = graphViewShiftDragAngle(point, m_saveClick, centre);
        // Without an angle the start point stays as it was, and the next move is measured from it.
        if (!angle)
            return;
        rotateByXAmount_yAmount_zAmount(0.0, 0.0, *angle);
    } else if (isCommandKeyDown()) {
        if (m_plotSpecs) {
            const double zoomed = m_plotSpecs->scale() * graphViewDragZoomFactor(point, m_saveClick, bounds);
            if (graphViewAcceptsScale(zoomed)) {
                m_plotSpecs->setScale(zoomed);
                announceScale();
            }
        }
        // The new scale was set directly in the settings, which requests no frame. A turn by zero
        // leaves the orientations alone and goes through turnStructures, which does request one.
        rotateByXAmount_yAmount_zAmount(0.0, 0.0, 0.0);
    } else {
        const VectorRec amounts = graphViewDragRotation(point, m_saveClick, bounds);
        rotateByXAmount_yAmount_zAmount(amounts.x, amounts.y, amounts.z);
    }
    // Each move turns only by the way since the last one, so the amounts do not add up twice.
    m_saveClick = point;
}

void TQGraphView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mousePressEvent(event);
        return;
    }
    mouseDownAt(upwardPoint(event->position()));
}

void TQGraphView::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event the held buttons are in buttons(). Moves with no button held arrive too,
    // because mouse tracking is on, and those only set the cursor.
    if (event->buttons() & Qt::LeftButton) {
        mouseDraggedTo(upwardPoint(event->position()));
        return;
    }
    if (pointInToolbarStrip(upwardPoint(event->position())))
        setCursor(Qt::ArrowCursor);
    else if (windowIsKey())
        setCursor(viewCursor());
}

void TQGraphView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mouseReleaseEvent(event);
        return;
    }
    mouseUpAt(upwardPoint(event->position()));
}

void TQGraphView::enterEvent(QEnterEvent *event)
{
    setCursor(viewCursor());
    QOpenGLWidget::enterEvent(event);
}

void TQGraphView::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QOpenGLWidget::leaveEvent(event);
}

// ---- Wheel and gestures -------------------------------------------------------------------------

void TQGraphView::scrollWheelWithDeltas(double deltaX, double deltaY, double deltaZ)
{
    if (isCommandKeyDown()) {
        if (m_plotSpecs && takeInteractiveScale(m_plotSpecs->scale() * graphViewScrollZoomFactor(deltaY, height())))
            postScaleChangedNotification();
        // With the command key held the wheel never turns the structures, even when the scale was
        // refused.
        return;
    }
    const VectorRec amounts = graphViewScrollRotation(deltaX, deltaY, deltaZ, isShiftKeyDown());
    rotateByXAmount_yAmount_zAmount(amounts.x, amounts.y, amounts.z);
}

void TQGraphView::wheelEvent(QWheelEvent *event)
{
    // Pixel deltas are preferred where the device has them: 30 pixels make 3 lines. Otherwise an
    // angle of 120 makes one.
    const QPointF lines = event->pixelDelta().isNull()
                              ? QPointF(event->angleDelta()) / kNavigationAngleUnitsPerLine
                              : QPointF(event->pixelDelta()) / kNavigationPixelsPerLine;
    // A wheel turned away from the user reports a positive delta here and
    // zooms in, as on every desktop of this platform; the scroll rule's zoom
    // reads the opposite sign.
    const double zoomSign = isCommandKeyDown() ? -1.0 : 1.0;
    scrollWheelWithDeltas(lines.x(), zoomSign * lines.y(), 0.0);
    event->accept();
}

void TQGraphView::magnifyWithMagnification(double magnification)
{
    if (!m_plotSpecs)
        return;
    // The next draw announces the pinch's scale.
    if (!takeInteractiveScale(m_plotSpecs->scale() * (1.0 + magnification)))
        return;
    m_scaleChanged = true;
    m_needsFullRedraw = true;
}

void TQGraphView::rotateWithGestureRotation(double degrees)
{
    rotateByXAmount_yAmount_zAmount(0.0, 0.0, degrees);
}

bool TQGraphView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnifyWithMagnification(gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::RotateNativeGesture) {
            rotateWithGestureRotation(gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            TQLog::processLog(QStringLiteral("swipeWithEvent"));
            return true;
        }
    }
    // Gestures not handled above, such as their begin and end, go on to the base class with all
    // other events.
    return QOpenGLWidget::event(event);
}

// ---- Auto-rotation -------------------------------------------------------------------------------------

void TQGraphView::toggleAutoRotation()
{
    if (isAutoRotating())
        stopAutoRotation();
    else
        startAutoRotation();
}

void TQGraphView::startAutoRotation()
{
    // The orientations are recorded before the first turn, as stopAutoRotation returns to them. A
    // start during a spin would record turned ones instead.
    saveOrientationMatrices();
    // Deleting a running timer keeps two of them from turning the structures at double speed.
    delete m_rotationTimer;
    m_rotationTimer = nullptr;

    m_spinAxis = VectorRec(0.0, 1.0, 0.0);
    // The vertical axis stays in use unless the preference is set, the current structure is a
    // crystal and a vector is found for it. That vector is given in the crystal's own frame, and
    // the orientation matrix carries it into the view's.
    if (TQUserDefaults::standardUserDefaults().boolForKey(spinAboutNearestAxialVectorKey)) {
        VectorRec direction;
        if (const std::shared_ptr<TQCrystal> crystal = curCrystal();
            crystal && crystal->findBestLatticeVectorForAutoRotation(&direction))
            m_spinAxis = matrixTimesVector(crystal->oriMat(), direction);
    }
    m_spinReversed = false;
    // A Shift key already held at the start counts as seen, so it does not reverse the spin.
    m_shiftLatch = isShiftKeyDown();

    m_rotationTimer = new QTimer(this);
    connect(m_rotationTimer, &QTimer::timeout, this, &TQGraphView::autoRotationTick);
    m_rotationTimer->start(int(std::lround(kNavigationSpinInterval * 1000.0)));
    emit isAutoRotatingChanged(true);
}

void TQGraphView::stopAutoRotation()
{
    // The destructor relies on this test: without a spin there is nothing to restore.
    if (!isAutoRotating())
        return;
    delete m_rotationTimer;
    m_rotationTimer = nullptr;
    emit isAutoRotatingChanged(false);
    restoreOrientationMatrices();
}

void TQGraphView::spinAxisChanged()
{
    if (!isAutoRotating())
        return;
    // Stopping first brings the recorded orientations back, so the start records the original ones
    // and not the turned ones.
    stopAutoRotation();
    startAutoRotation();
}

// Returns the angle for one tick and also reads the Shift key, so it must be called once per tick.
// Each new press reverses the spin: with a step of 1 the press gives -1, holding the key keeps -1,
// and after a release the next press gives 1 again.
double TQGraphView::axisSpinStep()
{
    double angle = TQPreferencesController::autoRotationAngleStep();
    if (m_spinReversed)
        angle = -angle;
    // In a window without focus the key is ignored, but the direction reached so far is kept.
    if (!windowIsKey()) {
        m_shiftLatch = false;
        return angle;
    }
    if (!isShiftKeyDown()) {
        m_shiftLatch = false;
    } else if (!m_shiftLatch) {
        m_spinReversed = !m_spinReversed;
        m_shiftLatch = true;
        // The angle was taken with the old direction, so this tick has to be turned round too.
        angle = -angle;
    }
    return angle;
}

void TQGraphView::autoRotationTick()
{
    // The timer goes on while the window is hidden, but nothing turns and Shift is not read.
    if (!windowIsVisible())
        return;
    rotateAboutOrthoVector_angle(m_spinAxis, axisSpinStep());
}

void TQGraphView::saveOrientationMatrices()
{
    // This drops an earlier record, so structures that have left the view are not carried over.
    m_savedOrientations.emplace();
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (structure)
            (*m_savedOrientations)[structure] = structure->oriMat();
    }
}

void TQGraphView::restoreOrientationMatrices()
{
    if (!m_savedOrientations || m_savedOrientations->empty()) {
        TQLog::processLog(QStringLiteral("Error restoring orientation matrices"));
        return;
    }
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (!structure)
            continue;
        const auto saved = m_savedOrientations->find(structure);
        // A structure added after the record was made keeps its orientation, and one that has not
        // moved is spared the replot.
        if (saved == m_savedOrientations->end() || matricesEqual(saved->second, structure->oriMat()))
            continue;
        structure->applyOrientationMatrix(saved->second);
        structure->replotAndUpdatePreview();
    }
    // A record serves once; a second restore without a new save only logs the error.
    m_savedOrientations.reset();
    m_needsFullRedraw = true;
    update();
}
