/*
 * Filters the application's events and hides the panel when a left press lands outside its
 * rectangle on the screen. The filter is installed on construction and removed on destruction. The
 * panel is held weakly, so it may be destroyed first.
 */
#include "library/TQSearchPanelCloseMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TQSearchPanelCloseMonitor::TQSearchPanelCloseMonitor(QWidget *panel) : m_panel(panel)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TQSearchPanelCloseMonitor::~TQSearchPanelCloseMonitor()
{
    // The application object may already be gone when the monitor is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TQSearchPanelCloseMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A press may be seen by the window and then by widgets inside it: closing
    // twice does no harm.
    if (event->type() == QEvent::MouseButtonPress && (watched->isWidgetType() || watched->isWindowType()) &&
        m_panel && m_panel->isVisible()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // Compared in global coordinates, because the press may belong to a widget or window other
        // than the panel.
        const QRect onScreen(m_panel->mapToGlobal(QPoint(0, 0)), m_panel->size());
        if (press->button() == Qt::LeftButton && !onScreen.contains(press->globalPosition().toPoint()))
            m_panel->hide();
    }
    return QObject::eventFilter(watched, event);
}
