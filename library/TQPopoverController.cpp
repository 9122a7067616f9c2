/*
 * Shows a view beside a control as a pop-up and can turn that same widget into a separate tool
 * window. The controller filters the view's events and emits didClose from there. Showing clears
 * m_detached and detach() sets it, which decides what closeWindow() does. The view is not owned
 * and may be destroyed first.
 */
#include "library/TQPopoverController.h"

#include "library/TQWindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

TQPopoverController::TQPopoverController(QWidget *view, QObject *parent)
    : QObject(parent)
{
    if (view)
        setView(view);
}

TQPopoverController::~TQPopoverController()
{
    if (m_view)
        m_view->removeEventFilter(this);
}

void TQPopoverController::setView(QWidget *view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (m_view) {
        m_view->installEventFilter(this);
        viewDidLoad();
    }
}

void TQPopoverController::viewDidLoad()
{
    // Runs for each non-null view, so setIsDetachable(false) lasts only if called after setView.
    m_isDetachable = true;
    m_view->setMouseTracking(true);
}

void TQPopoverController::showRelativeToRect_ofView_preferredEdge(const QRect &rect, QWidget *positioningView,
                                                                  Edge edge)
{
    if (!m_view || !positioningView)
        return;
    m_detached = false;
    m_view->setWindowFlags(Qt::Popup);
    m_view->adjustSize();
    const QPoint anchor = positioningView->mapToGlobal(edge == Edge::MaxY ? rect.bottomLeft() : rect.topLeft());
    // Centred on the rectangle: a 200 wide view on a 40 wide one starts 80 to its left. QRect's
    // bottom is its last row, hence the + 1 to land just below.
    QPoint origin(anchor.x() + (rect.width() - m_view->width()) / 2,
                  edge == Edge::MaxY ? anchor.y() + 1 : anchor.y() - m_view->height());
    // Kept on the screen of the control.
    if (const QScreen *screen = positioningView->screen()) {
        const QRect available = screen->availableGeometry();
        // std::clamp needs its low bound not above the high one. A 2000 wide view on a screen
        // spanning 0 to 1919 would give -81, so max makes it 0.
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - m_view->width())));
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - m_view->height())));
    }
    m_view->move(origin);
    m_view->show();
}

bool TQPopoverController::isShown() const
{
    return m_view && m_view->isVisible();
}

bool TQPopoverController::isAttached() const
{
    return !m_detached;
}

void TQPopoverController::detach()
{
    if (!isShown() || m_detached || !popoverShouldDetach())
        return;
    const QPoint where = m_view->pos();
    m_view->hide();
    // Changing window flags hides a widget, so show() has to follow.
    m_view->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Torn off, the panel gets a title bar, which stays on screen too.
    TQWindowPlacement::setWindowGeometry(m_view, QRect(where, m_view->size()));
    TQWindowPlacement::keepOnScreen(m_view);
    m_detached = true;
    m_view->show();
}

void TQPopoverController::close()
{
    if (m_view && popoverShouldClose())
        m_view->close();
}

void TQPopoverController::closeWindow()
{
    if (m_view && m_detached)
        m_view->close();
}

bool TQPopoverController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Enter)
            m_view->setCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::Hide)
            emit didClose();
    }
    return QObject::eventFilter(watched, event);
}
