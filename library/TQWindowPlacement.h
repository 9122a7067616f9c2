#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Keeps the program's windows on screen with their whole frame, title bar
// included. A window's frame is known only once the window manager has
// framed it; until then the frame last seen on any window of the program
// stands in for it, and each shown window is fitted again when its real
// frame arrives.
class TQWindowPlacement : public QObject
{
    Q_OBJECT

public:
    // The frame moved, and shrunk where larger, to lie inside `available`.
    static QRect frameFittedInside(const QRect &frame, const QRect &available);
    // The available geometry (the screen less its panels) of the screen that
    // shows most of the frame; the primary screen's when none shows any.
    static QRect availableGeometryForFrame(const QRect &frame);
    // The decorations around a window's client area: its own once framed,
    // else the last ones any window showed.
    static QMargins frameMarginsOfWindow(const QWidget *window);

    // Gives a top-level window the client geometry, moved and shrunk so that
    // its frame lies on the screen that shows most of it (the primary screen
    // when none does).
    static void setWindowGeometry(QWidget *window, const QRect &clientGeometry);
    // Gives a top-level window its size hint (or its size) centred on the
    // screen of `anchor` (the primary screen without one), within the screen.
    static void centreWindowOnScreenOf(QWidget *window, const QWidget *anchor);
    // Moves and shrinks a shown window whose frame leaves its screen.
    static void fitShownWindow(QWidget *window);
    // From now on, each time the window shows it is fitted at once and again
    // as the window manager frames it. Calling it again changes nothing.
    static void keepOnScreen(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TQWindowPlacement(QWidget *window);

    QPointer<QWidget> m_window;
    // Runs from each show for as long as the window manager takes to frame.
    QElapsedTimer m_sinceShown;
};
