// The hand tracker's life with the application, its menu item, and each
// gesture update turned into a turn, zoom or file step of the main viewer.
#include <epoxy/gl.h>

#include "app/TQAppController.h"

#include "app/TQWindowController.h"
#include "display/TQPlotSpecs.h"
#include "handtracking/TQContourHandPoseDetector.h"
#include "handtracking/TQGestureBase.h"
#include "handtracking/TQHandTracker.h"
#include "handtracking/TQQtCameraFeed.h"
#include "view/GraphViewGeometry.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>

#include <algorithm>
#include <cmath>

// Makes the tracker, through the factory if one is set, and connects it to this controller as its
// delegate before storing it. A factory that returns null leaves no tracker stored by this call.
void TQAppController::registerForHandTracking()
{
    // The camera itself is not touched until hand tracking is turned on.
    std::shared_ptr<TQHandTracker> tracker =
        m_handTrackerFactory ? m_handTrackerFactory()
                             : std::make_shared<TQHandTracker>(std::make_unique<TQQtCameraFeed>(),
                                                               std::make_unique<TQContourHandPoseDetector>());
    if (!tracker)
        return;
    // A reference that owns nothing: it lapses with this controller.
    m_handTrackerDelegate = std::shared_ptr<TQHandTrackerDelegate>(std::shared_ptr<TQAppController>(this, [](auto *) {}),
                                                                   static_cast<TQHandTrackerDelegate *>(this));
    tracker->setDelegate(m_handTrackerDelegate);
    setHandTracker(std::move(tracker));
    // The connection is made once, so registering again does not pause and resume twice for each
    // change of state. Without a GUI application there is no state to follow.
    if (!m_applicationStateConnection && qGuiApp) {
        m_applicationStateConnection =
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                // Every state other than active, be it inactive, hidden or suspended, pauses the
                // tracking.
                if (state == Qt::ApplicationActive)
                    applicationWillBecomeActive();
                else
                    applicationWillResignActive();
            });
    }
}

void TQAppController::terminateHandTracking()
{
    if (const std::shared_ptr<TQHandTracker> tracker = handTracker())
        tracker->closeCaptureSession();
}

void TQAppController::pauseHandTracking()
{
    if (const std::shared_ptr<TQHandTracker> tracker = handTracker())
        tracker->pauseHandTracking();
}

void TQAppController::resumeHandTracking()
{
    if (const std::shared_ptr<TQHandTracker> tracker = handTracker())
        tracker->resumeHandTracking();
}

void TQAppController::applicationWillResignActive()
{
    pauseHandTracking();
}

void TQAppController::applicationWillBecomeActive()
{
    resumeHandTracking();
}

void TQAppController::toggleHandTracking()
{
    if (const std::shared_ptr<TQHandTracker> tracker = handTracker())
        tracker->toggleCamera();
}

// The two change notices bracket the toggle, so an observer can compare the state before and
// after. The window is looked up once, which sends both notices to the same controller even if
// another window comes to the front in between.
void TQAppController::toggleHandTrackingAction(QObject *)
{
    const std::shared_ptr<TQWindowController> window = frontWindowController();
    if (window)
        window->willChangeIsHandTrackingActive();
    toggleHandTracking();
    if (window)
        window->didChangeIsHandTrackingActive();
}

// A paused tracker counts as active, so the menu item does not change its meaning while another
// program has the focus.
bool TQAppController::verifyHandTrackingActive() const
{
    const std::shared_ptr<TQHandTracker> tracker = handTracker();
    return tracker && tracker->cameraIsOnOrPaused();
}

bool TQAppController::isHandTrackingActive() const
{
    return verifyHandTrackingActive();
}

// Turning off is possible without a front window, so a running camera can be stopped at any time;
// turning on needs one.
bool TQAppController::validateHandTrackingMenuItem(QAction *item)
{
    if (verifyHandTrackingActive()) {
        item->setText(QStringLiteral("Disable Hand Tracking"));
        return true;
    }
    item->setText(QStringLiteral("Enable Hand Tracking"));
    return frontWindowController() != nullptr;
}

// Gestures reach the viewer only while its window is shown, not minimised and the active one, so
// hand movements do not turn a structure the user is not working with. Classifications without a
// case here change nothing.
void TQAppController::didUpdateGesture(const GestureSnapshotRec &gesture)
{
    const std::shared_ptr<TQWindowController> controller = frontWindowController();
    const QMainWindow *window = controller ? controller->window() : nullptr;
    if (!window || !window->isVisible() || window->isMinimized() || !window->isActiveWindow())
        return;
    TQMainGraphView *view = controller->graphView();
    if (!view)
        return;
    switch (gesture.classification) {
    case TQGestureBase::turn:
        view->rotateByXAmount_yAmount_zAmount(gesture.rotateByXAmount, gesture.rotateByYAmount,
                                              gesture.rotateByZAmount);
        break;
    case TQGestureBase::previousFile:
        if (TQViewerController *viewer = controller->viewerController())
            viewer->viewPreviousFile(this);
        break;
    case TQGestureBase::nextFile:
        if (TQViewerController *viewer = controller->viewerController())
            viewer->viewNextFile(this);
        break;
    case TQGestureBase::zoomAndSpin: {
        // The spin is applied before the zoom is checked, so it takes effect even when the zoom is
        // skipped.
        view->rotateByXAmount_yAmount_zAmount(0.0, 0.0, gesture.rotateByZAmount);
        // A zoom by hand keeps to the scale range of every other zoom, and
        // waits for a view that has no scale yet.
        const double current = view->plotSpecs() ? view->scale() : 0.0;
        // Written as a negated comparison so that a scale of NaN is refused too: NaN > 0.0 is
        // false, while a test for current <= 0.0 would let it through.
        if (!(current > 0.0) || !std::isfinite(gesture.scaleByFactor))
            break;
        // The factor is relative to the present scale: 20 with a factor of 1.1 asks for 22, which
        // is then held between the two limits.
        view->setScale(std::clamp(current * gesture.scaleByFactor, kGraphViewMinimumScale, kGraphViewMaximumScale));
        break;
    }
    default:
        break;
    }
}
