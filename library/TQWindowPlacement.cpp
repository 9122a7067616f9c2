/*
 * Works out where a top-level window may go so that its whole frame lies in the usable part of a
 * screen. Requested client geometry is grown by the frame margins, fitted and shrunk back before
 * it is applied, while a window already on display is measured by its actual frame. The margins
 * last read from a window are kept in one static value that later calls share. A filter object
 * repeats the fitting on each show, and on moves and resizes soon after it. The static value has
 * no lock, so calls belong on the GUI thread.
 */
#include "library/TQWindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const QString kWindowPlacementName = QStringLiteral("tqWindowPlacement");
// How long after a show the window manager may still be framing the window.
constexpr qint64 kWindowPlacementSettleMs = 1500;
// Window managers report a new window's frame a little after mapping it.
constexpr int kWindowPlacementLateChecksMs[] = {300, 1000};
constexpr int kWindowPlacementBorder = 4;

QMargins &windowPlacementLastMargins()
{
    static QMargins margins;
    return margins;
}

// Before any window was framed: a title bar as the style draws one and a
// thin border, rather more than most window managers add.
QMargins windowPlacementEstimatedMargins()
{
    const QStyle *style = QApplication::style();
    const int titleBar = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
    return QMargins(kWindowPlacementBorder, titleBar + kWindowPlacementBorder, kWindowPlacementBorder,
                    kWindowPlacementBorder);
}

qint64 windowPlacementOverlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * qint64(common.height());
}

QRect windowPlacementPrimaryAvailable()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window's client geometry that puts its frame inside its screen.
QRect windowPlacementFittedClient(const QWidget *window, const QRect &client)
{
    // The same margins go on and come off, so the client area shifts with its frame. With margins
    // 4, 28, 4, 4 a client at (0, 0) has its frame at (-4, -28); moved to (0, 0), that puts the
    // client at (4, 28).
    const QMargins margins = TQWindowPlacement::frameMarginsOfWindow(window);
    const QRect frame = client.marginsAdded(margins);
    const QRect fitted =
        TQWindowPlacement::frameFittedInside(frame, TQWindowPlacement::availableGeometryForFrame(frame));
    return fitted.marginsRemoved(margins);
}

} // namespace

QRect TQWindowPlacement::frameFittedInside(const QRect &frame, const QRect &available)
{
    // Without a screen the area is empty, and std::clamp below needs an upper bound no lower than
    // its lower one.
    if (available.isEmpty())
        return frame;
    const int width = std::clamp(frame.width(), 1, available.width());
    const int height = std::clamp(frame.height(), 1, available.height());
    // Width and height are limited first, so the upper bound cannot drop below the left edge. A
    // frame 800 wide at 1500 on an area from 0 to 1920 moves to 1120.
    const int left = std::clamp(frame.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(frame.top(), available.top(), available.top() + available.height() - height);
    return QRect(left, top, width, height);
}

QRect TQWindowPlacement::availableGeometryForFrame(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qint64 overlap = windowPlacementOverlap(frame, screen->geometry());
        if (overlap > bestOverlap) {
            best = screen;
            bestOverlap = overlap;
        }
    }
    return best ? best->availableGeometry() : windowPlacementPrimaryAvailable();
}

QMargins TQWindowPlacement::frameMarginsOfWindow(const QWidget *window)
{
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    if (handle && handle->isVisible()) {
        const QMargins own = handle->frameMargins();
        // A null answer is not stored, or it would wipe out the margins learnt from another
        // window.
        if (!own.isNull()) {
            windowPlacementLastMargins() = own;
            return own;
        }
    }
    const QMargins last = windowPlacementLastMargins();
    return last.isNull() ? windowPlacementEstimatedMargins() : last;
}

void TQWindowPlacement::setWindowGeometry(QWidget *window, const QRect &clientGeometry)
{
    if (!window)
        return;
    QRect client = windowPlacementFittedClient(window, clientGeometry);
    // A window never goes below its own minimum size, on screen or not.
    client.setSize(client.size().expandedTo(window->minimumSize()));
    window->setGeometry(client);
}

void TQWindowPlacement::centreWindowOnScreenOf(QWidget *window, const QWidget *anchor)
{
    if (!window)
        return;
    const QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // WA_Resized marks a window that was given an explicit size, which is kept; otherwise the hint
    // is used where it exceeds the present size.
    const QSize size = window->testAttribute(Qt::WA_Resized) ? window->size()
                                                             : window->sizeHint().expandedTo(window->size());
    const QMargins margins = frameMarginsOfWindow(window);
    const QSize frameSize = size.grownBy(margins);
    const QRect frame(available.center() - QPoint(frameSize.width() / 2, frameSize.height() / 2), frameSize);
    setWindowGeometry(window, frame.marginsRemoved(margins));
}

void TQWindowPlacement::fitShownWindow(QWidget *window)
{
    if (!window || !window->isVisible() || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized |
                                                                      Qt::WindowFullScreen)))
        return;
    (void)frameMarginsOfWindow(window);
    // The call above is made for its side effect, storing this window's margins for windows yet to
    // be shown.
    const QRect frame = window->frameGeometry();
    const QRect fitted = frameFittedInside(frame, availableGeometryForFrame(frame));
    // Moving and resizing bring events back through eventFilter to this method, so a frame that
    // already fits must end the round here.
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        window->resize((window->size() - (frame.size() - fitted.size())).expandedTo(window->minimumSize()));
    // For a window, move places the corner of the frame, where setGeometry places the client area.
    window->move(fitted.topLeft());
}

void TQWindowPlacement::keepOnScreen(QWidget *window)
{
    if (!window || window->findChild<TQWindowPlacement *>(kWindowPlacementName, Qt::FindDirectChildrenOnly))
        return;
    new TQWindowPlacement(window);
}

TQWindowPlacement::TQWindowPlacement(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(kWindowPlacementName);
    window->installEventFilter(this);
}

bool TQWindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show: {
        // Started before the fitting, whose own move and resize events read the timer.
        m_sinceShown.start();
        fitShownWindow(m_window);
        // Some window managers frame the window without moving it.
        for (const int delay : kWindowPlacementLateChecksMs)
            QTimer::singleShot(delay, this, [this] { fitShownWindow(m_window); });
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        // Past the 1500 ms the user may drag the window partly off screen without it being pulled
        // back.
        if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kWindowPlacementSettleMs)
            fitShownWindow(m_window);
        break;
    default:
        break;
    }
    return false;
}
