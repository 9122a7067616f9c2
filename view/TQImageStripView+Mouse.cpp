// The strip's mouse: play and pause on the current thumbnail, a click on
// another one, a double-click that starts the animation there, drags that
// slide or scrub, scrolling, and the popover naming the thumbnail.
#include "view/TQImageStripView.h"

#include "view/TQGraphView.h"
#include "view/TQImageStripDelegate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Distance slid per wheel notch, since wheelEvent passes notches on: one notch moves the strip by
// 8.
constexpr double kImageStripScrollFactor = 8.0;

} // namespace

// A press acts only on the current thumbnail: it toggles an item with several images and merely
// stops a running animation for any other. Choosing a different thumbnail waits for the release,
// when it is known whether the strip was dragged. An empty strip gives index -1 and is ignored.
void TQImageStripView::mouseDownAt(QPointF point)
{
    const std::int64_t index = indexOfStructureAtPoint(point);
    if (index >= 0 && index == m_curIndex && m_graphView) {
        if (m_imageArrays.at(index).size() > 1)
            m_graphView->toggleAnimation();
        else if (m_graphView->isAnimating())
            m_graphView->stopAnimation();
    }
    // The first move event measures its delta from here.
    m_lastDragPoint = point;
    // The control shows the new state once the animation has turned.
    QTimer::singleShot(100, this, [this] { update(); });
}

// A double-click starts the animation only if the view can animate and is idle. A single click
// reports another thumbnail to the delegate and leaves m_curIndex alone; the new frame is computed
// in a later event loop pass, so an index set during the delegate call is taken into account.
void TQImageStripView::mouseUpAt(QPointF point, int clickCount)
{
    const std::int64_t index = indexOfStructureAtPoint(point);
    if (clickCount >= 2) {
        if (m_graphView && m_graphView->canAnimate() && !m_graphView->isAnimating() && index >= 0) {
            m_graphView->toggleAnimation();
            m_graphView->loadStructureAtIndex(index);
        }
    } else if (!m_mouseDragged && index >= 0 && index != m_curIndex) {
        if (m_graphView && m_graphView->isAnimating())
            m_graphView->stopAnimation();
        if (m_delegate)
            m_delegate->imageStrip_loadStructureAtIndex(this, index);
        animateToCalculatedFrame();
    }
    // Cleared at the release, so the next click can choose again.
    m_mouseDragged = false;
}

void TQImageStripView::mouseDraggedBy(QPointF point, QPointF delta)
{
    if (m_slides) {
        // Keeps the release that ends the slide from choosing the thumbnail under the pointer.
        m_mouseDragged = true;
        slideByAmount(m_isVertical ? delta.y() : delta.x());
        return;
    }
    if (m_animation)
        m_animation->stop();
    const std::int64_t index = indexOfStructureAtPoint(point);
    if (index < 0)
        return;
    // Scrubbing reports on each move, even while the pointer stays on one thumbnail.
    if (m_delegate)
        m_delegate->imageStrip_loadStructureAtIndex(this, index);
    if (m_graphView)
        m_graphView->stopAnimation();
    // Since the scrubbed item becomes current here, a release on it is not taken as a new choice.
    m_curIndex = index;
    showPopoverAtPoint(point);
    update();
}

void TQImageStripView::scrollWheelBy(QPointF delta)
{
    if (m_slides)
        slideByAmount(kImageStripScrollFactor * (m_isVertical ? delta.y() : delta.x()));
}

void TQImageStripView::showPopoverAtPoint(QPointF point)
{
    const std::int64_t index = indexOfStructureAtPoint(point);
    // Moves within one thumbnail end here, so the label is not measured and placed again for each
    // of them.
    if (index == m_prevPopoverStructureIndex || !m_thumbnailNamePopover)
        return;
    m_prevPopoverStructureIndex = index;
    // There may be fewer titles than thumbnails; an item without one hides the label.
    if (index < 0 || index >= m_titles.size()) {
        m_thumbnailNamePopover->hide();
        return;
    }
    m_thumbnailNamePopover->setText(m_titles.at(index));
    // The label must take its new size before size() is read, because the anchor is derived from
    // it.
    m_thumbnailNamePopover->adjustSize();
    const QRectF thumb = widgetRect(rectOfThumbnailWithIndex(index));
    const QSize popSize = m_thumbnailNamePopover->size();
    // Above the thumbnail in a row, to its right in a column.
    const QPointF anchor = m_isVertical ? QPointF(thumb.right() + 4.0, thumb.center().y() - popSize.height() / 2.0)
                                        : QPointF(thumb.center().x() - popSize.width() / 2.0, thumb.top() - popSize.height() - 4.0);
    // The label is a window of its own, so it is placed in screen coordinates.
    m_thumbnailNamePopover->move(mapToGlobal(anchor.toPoint()));
    m_thumbnailNamePopover->show();
}

void TQImageStripView::closePopover()
{
    if (m_thumbnailNamePopover)
        m_thumbnailNamePopover->hide();
    // Forgetting the index lets the name appear again when the pointer returns to the same
    // thumbnail.
    m_prevPopoverStructureIndex = -1;
}

// ---- Qt events ------------------------------------------------------------------------------

void TQImageStripView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownAt(upPoint(event->position()));
}

void TQImageStripView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUpAt(upPoint(event->position()), 1);
}

void TQImageStripView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUpAt(upPoint(event->position()), 2);
}

// With the left button held the move is a drag; otherwise it only names the thumbnail. Moves
// without a button arrive because awakeFromNib turns mouse tracking on.
void TQImageStripView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = upPoint(event->position());
    if (event->buttons() & Qt::LeftButton) {
        mouseDraggedBy(point, QPointF(point.x() - m_lastDragPoint.x(), point.y() - m_lastDragPoint.y()));
        m_lastDragPoint = point;
        return;
    }
    showPopoverAtPoint(point);
}

void TQImageStripView::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void TQImageStripView::leaveEvent(QEvent *event)
{
    if (m_graphView)
        m_graphView->setCursor(m_graphView->viewCursor());
    closePopover();
    QWidget::leaveEvent(event);
}

void TQImageStripView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 per notch of an ordinary wheel. The vertical part is negated for y upward: a
    // notch of +120 becomes -1 and slides a column down by 8, towards its first items.
    const QPointF delta = QPointF(event->angleDelta()) / 120.0;
    scrollWheelBy(QPointF(delta.x(), -delta.y()));
    event->accept();
}
