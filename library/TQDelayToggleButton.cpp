#include "library/TQDelayToggleButton.h"

#include <QMouseEvent>

TQDelayToggleButton::TQDelayToggleButton(QWidget *parent)
    : TQDelayButton(parent)
{
    setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, [this] { emit action(this); });
}

void TQDelayToggleButton::mousePressEvent(QMouseEvent *event)
{
    m_pressedButtons = event->buttons();
    m_lastPointer = event->position().toPoint();
    m_heldOpen = false;
    if (event->button() == Qt::LeftButton)
        createTimer();
    // The standard tracking of a toggle button from here on.
    QPushButton::mousePressEvent(event);
}

void TQDelayToggleButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedButtons = event->buttons();
    cancelTimer();
    if (m_heldOpen) {
        // The hold opened its content and left the toggle off: the release
        // ends the press without toggling it again.
        setDown(false);
        m_heldOpen = false;
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void TQDelayToggleButton::checkStillHighlighted()
{
    if (isMouseInView() && m_pressedButtons == Qt::LeftButton && showHeldContent(false)) {
        m_heldOpen = true;
        setChecked(false);
    }
    cancelTimer();
}
