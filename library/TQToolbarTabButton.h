#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

// A toolbar item that is one tab of a preferences window: choosing it puts its
// content box into the window's content view, resizing the window to the box
// with its top edge kept in place, and titles the window after the tab.
class TQToolbarTabButton : public QAction
{
    Q_OBJECT

public:
    TQToolbarTabButton(const QString &label, QObject *parent = nullptr);

    // The content box and window the interface file connects.
    QWidget *contentBox() const { return m_contentBox; }
    void setContentBox(QWidget *box) { m_contentBox = box; }
    QMainWindow *window() const { return m_window; }
    void setWindow(QMainWindow *window) { m_window = window; }
    double contentHeight() const { return m_contentHeight; }
    void setContentHeight(double height) { m_contentHeight = height; }

    // Once connected: records the box's height and shows the content when chosen.
    void awakeFromNib();
    bool contentVisible() const;
    void showContent();
    void hideContent();

private:
    // Where content boxes go while they are not shown: the widget that held
    // the box when it was connected.
    QPointer<QWidget> m_storage;
    QPointer<QWidget> m_contentBox;
    QPointer<QMainWindow> m_window;
    double m_contentHeight = 0.0;
};
