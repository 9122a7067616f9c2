// The viewer's pointer (navigation buttons, strip reveal), its double-click
// and its keys.
#include "view/TQViewerController.h"

#include "foundation/TQAlerts.h"
#include "foundation/TQModifierKeys.h"
#include "view/TQImageStripView.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQViewerBrowser.h"
#include "view/TQViewerFloatingView.h"
#include "view/TQViewerHost.h"

#include <QRectF>

namespace {

// Whether a shown child of the pane lies under the point (pane coordinates).
bool viewerWidgetContains(const QWidget *widget, QPointF panePoint)
{
    // The geometry is relative to the widget's parent, so the test holds only for direct children
    // of the pane. A null widget counts as not hit, which lets the caller pass a missing scale
    // bar.
    return widget && !widget->isHidden() && QRectF(widget->geometry()).contains(panePoint);
}

} // namespace

void TQViewerController::mouseMovedAt(QPointF panePoint)
{
    // Each early return here leaves the buttons and strips exactly as the last move left them.
    if (!visible() || (m_host && m_host->isAnimationTimePopoverVisible()))
        return;
    const QRectF graph(m_graphView->geometry());
    if (!graph.contains(panePoint))
        return;
    const QPointF graphPoint = panePoint - graph.topLeft();
    // The point is made relative to the graph view and then passed through upwardPoint, because
    // pointInToolbarStrip is asked in that flipped form and not in pane coordinates.
    if (m_graphView->pointInToolbarStrip(m_graphView->upwardPoint(graphPoint)))
        return;
    const QWidget *scaleBar = m_scaleBar && m_scaleBar->isVisible() ? m_scaleBar->widget() : nullptr;
    if (viewerWidgetContains(scaleBar, panePoint) || viewerWidgetContains(m_viewStrip, panePoint)
        || viewerWidgetContains(m_fileStrip, panePoint)) {
        // Returning here keeps a revealed strip up while the pointer is on it, even where it lies
        // outside the band that revealStripsForPoint tests.
        m_view->setCursor(Qt::ArrowCursor);
        return;
    }
    updateNavigationButtons(panePoint);
    revealStripsForPoint(panePoint);
}

void TQViewerController::updateNavigationButtons(QPointF panePoint)
{
    const QWidget *container = m_rightButton->parentWidget();
    // The gap right of the right button serves as the margin for both buttons. In a container 800
    // wide with the button from 740 to 780, the margin is 20 and the button shows for x between
    // 720 and 800. QRectF matters: QRect's right() would give 779.
    const double margin = container ? container->width() - QRectF(m_rightButton->geometry()).right() : 0.0;
    const auto place = [&](QPushButton *button, const TQLibraryObjectRef &endObject) {
        const QRectF frame(button->geometry());
        // At the first or last structure object there is nowhere further to step, so that button
        // stays hidden however near the pointer is. Without a browser the end object is null and
        // nearness alone decides.
        if (m_curLibraryObject && m_curLibraryObject == endObject) {
            button->hide();
            return;
        }
        // Only x is compared, so the button appears at any height of the graph.
        const bool near = panePoint.x() > frame.left() - margin && panePoint.x() < frame.right() + margin;
        button->setVisible(near);
        if (near)
            button->raise();
    };
    place(m_leftButton, m_browser ? m_browser->firstStructureObject() : nullptr);
    place(m_rightButton, m_browser ? m_browser->lastStructureObject() : nullptr);
}

void TQViewerController::revealStripsForPoint(QPointF panePoint)
{
    if (m_fileStrip->isAnimating() || m_fileStrip->imageArrays().isEmpty())
        return;
    // The band over the bottom of the view where the file strip shows: from
    // the strip's bottom edge up by half of its bottom edge plus its height.
    const QRectF graph(m_graphView->geometry());
    const QRectF stripUp = m_fileStrip->frameUp();
    const double bandHeight = 0.5 * (stripUp.y() + stripUp.height());
    // frameUp counts y upward from the bottom, the band downward from the top. With a graph 600
    // high at top 0 and a strip at y 10 and height 90, the band is 50 high and runs from 540 to
    // 590.
    const QRectF band(graph.left(), graph.top() + graph.height() - stripUp.y() - bandHeight, graph.width(),
                      bandHeight);
    const bool inBand = band.contains(panePoint);
    // The strip calls below flip the state and take no direction, so they may run only when the
    // strip's state differs from the wanted one.
    if (inBand == !m_fileStrip->isHidden())
        return;
    if (m_curLibraryObject && m_curLibraryObject->isMultiStructure() && !m_viewStrip->imageArrays().isEmpty())
        m_viewStrip->animateShowOrHide();
    m_fileStrip->animateShowOrHide();
}

void TQViewerController::mouseExited()
{
    if (!visible())
        return;
    m_leftButton->hide();
    m_rightButton->hide();
}

void TQViewerController::mouseUpWithClickCount(int clickCount)
{
    // A single click does nothing. During a presentation a double-click ends the presentation and
    // does not also hide the viewer.
    if (clickCount <= 1 || !visible() || !m_host)
        return;
    if (isPresentationRunning())
        m_host->exitPresentationMode(this);
    else
        m_host->hideViewer(this);
}

// The result says whether the key was used up; false hands it back to the caller.
bool TQViewerController::keyDown(int key)
{
    if (!visible())
        return false;
    switch (key) {
    case Qt::Key_Space:
        // Space is used up even when there is nothing to animate.
        if (m_graphView->canAnimate())
            m_graphView->toggleAnimation();
        return true;
    case Qt::Key_Escape:
        // Without a window to go back to (the Structure of the Day's viewer)
        // the key stays with the view, which closes its window.
        if (!m_host)
            return false;
        if (isPresentationRunning())
            m_host->exitPresentationMode(this);
        else
            m_host->hideViewer(this);
        return true;
    case Qt::Key_Left:
        return stepWithArrow(false);
    case Qt::Key_Right:
        return stepWithArrow(true);
    default:
        return false;
    }
}

// A horizontal file strip takes the arrows first, then a horizontal view strip; with neither shown
// they step through the files with animation. The key is used up in every case.
bool TQViewerController::stepWithArrow(bool next)
{
    const bool command = isCommandKeyDown();
    const auto stepFile = [this, next](bool animate) {
        if (next)
            loadNextStructureObjectWithAnimation(animate);
        else
            loadPreviousStructureObjectWithAnimation(animate);
    };
    if (!m_fileStrip->isHidden() && !m_fileStrip->isVertical()) {
        if (!command) {
            stepFile(false);
            return true;
        }
        const TQLibraryObjectRef end = !m_browser ? nullptr
                                       : next     ? m_browser->lastStructureObject()
                                                  : m_browser->firstStructureObject();
        // Already being at the end, or having no end to go to, gives a beep instead of reading the
        // same document again.
        if (!end || end == m_curLibraryObject)
            TQAlerts::beep();
        else
            loadLibraryObject(end);
        return true;
    }
    if (!m_viewStrip->isHidden() && !m_viewStrip->isVertical()) {
        if (!m_graphView->canAnimate()) {
            stepFile(true);
            return true;
        }
        // Playback is halted first, so that it does not move on from the frame chosen here.
        if (m_graphView->isAnimating())
            m_graphView->toggleAnimation();
        const std::int64_t shown = m_graphView->indexOfFirstVisibleStructure();
        const std::int64_t last = std::int64_t(m_graphView->contents().size()) - 1;
        // Stepping stops at the ends without wrapping: with five structures last is 4, and a right
        // arrow on 4 changes nothing. The signed cast makes last -1 for an empty list, so that
        // case returns here too.
        if ((!next && shown <= 0) || (next && shown >= last))
            return true;
        const std::int64_t target = command ? (next ? last : 0) : shown + (next ? 1 : -1);
        imageStrip_loadStructureAtIndex(m_viewStrip, target);
        return true;
    }
    stepFile(true);
    return true;
}
