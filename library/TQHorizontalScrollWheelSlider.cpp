/*
 * Maps a range of real numbers onto the fixed integer positions of a QSlider and moves the value
 * by sideways wheel scrolling. The real number is the master copy: the knob is derived from it by
 * rounding, with signals blocked so that the rounded position is not written back. A wheel event
 * goes through scrollBy, which emits action; a drag arrives through valueChanged and emits none.
 */
#include "library/TQHorizontalScrollWheelSlider.h"

#include "library/TQHorizontalScrollAmount.h"

#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TQHorizontalScrollWheelSlider::TQHorizontalScrollWheelSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, positions);
    // Dragging the knob sets the value it points at.
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (m_maxValue > m_minValue)
            m_value = m_minValue + (m_maxValue - m_minValue) * position / positions;
    });
}

void TQHorizontalScrollWheelSlider::setRange(double minValue, double maxValue)
{
    m_minValue = minValue;
    m_maxValue = std::max(minValue, maxValue);
    setDoubleValue(m_value);
}

void TQHorizontalScrollWheelSlider::setDoubleValue(double value)
{
    m_value = std::isfinite(value) ? std::clamp(value, m_minValue, m_maxValue) : m_minValue;
    showValue();
}

void TQHorizontalScrollWheelSlider::showValue()
{
    const QSignalBlocker quiet(this);
    const double span = m_maxValue - m_minValue;
    setValue(span > 0.0 ? int(std::lround((m_value - m_minValue) / span * positions)) : 0);
}

void TQHorizontalScrollWheelSlider::scrollBy(double dx)
{
    if (!isEnabled() || dx == 0.0 || width() <= 0)
        return;
    // With a range of 0 to 50 and a width of 200, a dx of 40 adds 40 * 50 * 0.1 / 200 = 1.
    setDoubleValue(m_value + dx * (m_maxValue - m_minValue) * 0.1 / width());
    emit action(this);
}

void TQHorizontalScrollWheelSlider::wheelEvent(QWheelEvent *event)
{
    const double dx = horizontalScrollAmount(*event);
    if (dx == 0.0) {
        event->ignore();
        return;
    }
    scrollBy(dx);
    event->accept();
}
