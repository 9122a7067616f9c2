#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "library/TQPopoverController.h"

// A button that performs its action when clicked and, when held for a
// second, opens its popover (or its action window) instead; releasing after
// the hold performs nothing while what it opened stays up. While hovered it
// marks the hold function with a small triangle.
class TQDelayButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int holdInterval = 1000;

    explicit TQDelayButton(QWidget *parent = nullptr);

    TQPopoverController *popover() const { return m_popover; }
    void setPopover(TQPopoverController *popover) { m_popover = popover; }
    QWidget *actionWindow() const { return m_actionWindow; }
    void setActionWindow(QWidget *window) { m_actionWindow = window; }
    bool mouseOver() const { return m_mouseOver; }
    bool showedActionWindow() const { return m_showedActionWindow; }
    // The hold timer: running from a press until the hold or the release.
    const QTimer &timer() const { return m_timer; }

    // The hold timer fired.
    virtual void checkStillHighlighted();
    void sendAction();

signals:
    void action(TQDelayButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    void createTimer();
    void cancelTimer();
    bool isMouseInView() const;
    bool popoverIsShown() const;
    // Shows the popover, else the action window; true when either was shown.
    bool showHeldContent(bool markActionWindow);

    Qt::MouseButtons m_pressedButtons;
    // Where the pointer last was over the button, from its mouse events: the
    // button grabs the mouse while pressed, so this follows the pointer.
    QPoint m_lastPointer;

private:
    void placeActionWindow();

    QPointer<TQPopoverController> m_popover;
    QPointer<QWidget> m_actionWindow;
    QTimer m_timer;
    bool m_mouseOver = false;
    bool m_showedActionWindow = false;
};
