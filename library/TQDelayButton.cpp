/*
 * Tells a click from a held press by pairing the button's down state with a single-shot timer. A
 * left press starts the timer and sets the button down; dragging out undoes both, and dragging
 * back in begins a fresh wait. If the timer fires with the pointer still inside, the popover is
 * shown, or else the action window. The release then decides from what is visible whether to emit
 * the action. The mouse handlers here don't call QPushButton's, so they must keep the down state
 * themselves.
 */
#include "library/TQDelayButton.h"

#include "library/TQPopoverController.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

TQDelayButton::TQDelayButton(QWidget *parent)
    : QPushButton(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(holdInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { checkStillHighlighted(); });
    // Without tracking, move events would arrive only while a mouse button is pressed, and
    // m_lastPointer would go stale in between.
    setMouseTracking(true);
}

// ---- Hover ----------------------------------------------------------------------------

void TQDelayButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_mouseOver = true;
    update();
}

void TQDelayButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_mouseOver = false;
    update();
}

void TQDelayButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!isEnabled() || !m_mouseOver || (!m_popover && !m_actionWindow))
        return;
    // The mark of the hold function: a small triangle pointing down in the
    // bottom right corner.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a button of 100 by 30 the corners are (90, 22), (97, 22) and (93.5, 26), which leaves 3
    // points free on the right and 4 below.
    const double x = width() - 10.0;
    const double y = height() - 8.0;
    QPainterPath triangle(QPointF(x, y));
    triangle.lineTo(x + 7.0, y);
    triangle.lineTo(x + 3.5, y + 4.0);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(Qt::darkGray));
}

// ---- Press, hold and release --------------------------------------------------------------

void TQDelayButton::createTimer()
{
    // One hold at a time: a new press restarts the wait.
    m_timer.start();
}

void TQDelayButton::cancelTimer()
{
    m_timer.stop();
}

void TQDelayButton::mousePressEvent(QMouseEvent *event)
{
    m_pressedButtons = event->buttons();
    m_lastPointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    createTimer();
    setDown(true);
}

void TQDelayButton::mouseMoveEvent(QMouseEvent *event)
{
    m_pressedButtons = event->buttons();
    m_lastPointer = event->position().toPoint();
    // A move event carries no button of its own, so the held state has to come from buttons().
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const bool inside = rect().contains(m_lastPointer);
    if (inside && !isDown()) {
        createTimer();
        setDown(true);
    } else if (!inside && isDown()) {
        cancelTimer();
        setDown(false);
    }
}

void TQDelayButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedButtons = event->buttons();
    m_lastPointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    cancelTimer();
    const bool actionWindowUp = m_actionWindow && m_actionWindow->isVisible();
    if (isDown()) {
        // An open popover holds back the action only while it is attached; with a detached one the
        // release still counts as a click.
        const bool heldPopoverUp = popoverIsShown() && m_popover->isAttached();
        const bool heldWindowUp = actionWindowUp && m_showedActionWindow;
        if (!heldPopoverUp && !heldWindowUp)
            sendAction();
    } else if (popoverIsShown() || actionWindowUp) {
        sendAction();
    }
    setDown(false);
}

bool TQDelayButton::isMouseInView() const
{
    return rect().contains(m_lastPointer);
}

bool TQDelayButton::popoverIsShown() const
{
    return m_popover && m_popover->isShown();
}

// The popover takes precedence over the action window. A window that is already visible gives
// false, so TQDelayToggleButton doesn't count the press as a hold and its release toggles as
// usual.
bool TQDelayButton::showHeldContent(bool markActionWindow)
{
    if (m_popover) {
        m_popover->showRelativeToRect_ofView_preferredEdge(rect(), this, TQPopoverController::Edge::MaxY);
        return true;
    }
    if (m_actionWindow && !m_actionWindow->isVisible()) {
        placeActionWindow();
        m_actionWindow->show();
        if (markActionWindow)
            m_showedActionWindow = true;
        return true;
    }
    return false;
}

void TQDelayButton::checkStillHighlighted()
{
    if (isMouseInView() && isDown())
        showHeldContent(true);
    cancelTimer();
}

// Centred across the bottom of the button's window, 10 points above its
// bottom edge, and never off the screen.
void TQDelayButton::placeActionWindow()
{
    const QWidget *owner = window();
    const QRect ownerFrame = owner->frameGeometry();
    const QSize size = m_actionWindow->frameGeometry().size();
    // For a frame at (100, 100) of 600 by 400 and a window of 200 by 50, this gives x = 300 and y
    // = 499 - 10 - 50 = 439.
    QPoint origin(ownerFrame.x() + (ownerFrame.width() - size.width()) / 2, ownerFrame.bottom() - 10 - size.height());
    if (const QScreen *screen = owner->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a window wider than the screen then starts at its left edge. The + 1 is there
        // because QRect::right() is left + width - 1.
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    m_actionWindow->move(origin);
}

void TQDelayButton::sendAction()
{
    emit action(this);
}
