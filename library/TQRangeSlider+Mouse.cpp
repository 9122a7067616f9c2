// Pressing, dragging and releasing the thumbs; scrolling moves the selection.
#include "library/TQRangeSlider.h"

#include "library/TQHorizontalScrollAmount.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

// Expects a point with y upward. A hit only sets the thumb's flag, which dragBy() and the
// highlight go by; no value changes and no action is emitted.
void TQRangeSlider::pressAt(const QPointF &point)
{
    if (!isEnabled())
        return;
    // Where the thumbs overlap the maximum one is taken.
    if (maxThumbPath().contains(point))
        m_maxThumbDown = true;
    else if (minThumbPath().contains(point))
        m_minThumbDown = true;
    else
        return;
    update();
}

void TQRangeSlider::dragBy(double deltaX)
{
    // A scale of zero or less means an unusable range or too narrow a control; refusing it here
    // also avoids dividing by zero.
    if (!isEnabled() || !isMouseDown() || m_scale <= 0.0)
        return;
    // Pixels become value units: at a scale of 186, a drag of 18.6 moves the thumb by 0.1.
    const double d = deltaX / m_scale;
    // Taken before either thumb moves, because a locked drag must restore this width.
    const double span = deltaRange();
    if (m_maxThumbDown) {
        m_maxThumbValue = std::clamp(m_maxThumbValue + d, m_min, m_max);
        if (m_locked) {
            m_minThumbValue = m_maxThumbValue - span;
            // The partner ran out of range, so both are set back from that end. Thumbs at 0.25 and
            // 0.75 with the maximum dragged by -0.4 give -0.15 and 0.35, which become 0 and 0.5.
            if (m_minThumbValue < m_min) {
                m_minThumbValue = m_min;
                m_maxThumbValue = m_min + span;
            }
        } else if (m_maxThumbValue < m_minThumbValue) {
            // An unlocked thumb stops at the other one, whereas the value setters push the other
            // along.
            m_maxThumbValue = m_minThumbValue;
        }
    } else {
        m_minThumbValue = std::clamp(m_minThumbValue + d, m_min, m_max);
        if (m_locked) {
            m_maxThumbValue = m_minThumbValue + span;
            if (m_maxThumbValue > m_max) {
                m_maxThumbValue = m_max;
                m_minThumbValue = m_max - span;
            }
        } else if (m_minThumbValue > m_maxThumbValue) {
            m_minThumbValue = m_maxThumbValue;
        }
    }
    update();
    performAction();
}

void TQRangeSlider::release()
{
    if (!isEnabled())
        return;
    if (m_minThumbDown)
        m_minThumbDown = false;
    else
        m_maxThumbDown = false;
    // Redraws the thumb without its highlight. No action is emitted, as the drag steps have
    // announced their values.
    update();
}

// The selection moves as a whole and keeps its width, locked or not.
void TQRangeSlider::scrollBy(double amount)
{
    if (!isEnabled() || m_scale <= 0.0)
        return;
    const double span = deltaRange();
    // The upper end is limited first and the minimum follows by the width: 0.25 to 0.75 moved by
    // 0.5 in a range up to 1 ends at 0.5 to 1.
    m_maxThumbValue = std::min(m_maxThumbValue + amount / m_scale, m_max);
    m_minThumbValue = m_maxThumbValue - span;
    if (m_minThumbValue < m_min) {
        m_minThumbValue = m_min;
        m_maxThumbValue = m_min + span;
    }
    update();
    performAction();
}

void TQRangeSlider::performAction()
{
    emit action(this);
}

void TQRangeSlider::mousePressEvent(QMouseEvent *event)
{
    // Recorded first, so that the next move measures its delta from this press.
    m_lastDragX = event->position().x();
    pressAt(upwardPoint(event->position()));
}

void TQRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so moves also arrive with no button held.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const double x = event->position().x();
    const double delta = x - m_lastDragX;
    m_lastDragX = x;
    dragBy(delta);
}

void TQRangeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    release();
}

void TQRangeSlider::wheelEvent(QWheelEvent *event)
{
    scrollBy(horizontalScrollAmount(*event));
    event->accept();
}

void TQRangeSlider::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
}
