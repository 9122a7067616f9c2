#pragma once

#include <QPointer>
#include <QWidget>

class TQBrowserController;

// The view that holds the browser pane (the grid or the list under the
// loading label).
class TQBrowserContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit TQBrowserContainerView(QWidget *parent = nullptr) : QWidget(parent) {}

    TQBrowserController *browserController() const { return m_browserController; }
    void setBrowserController(TQBrowserController *controller) { m_browserController = controller; }

private:
    QPointer<TQBrowserController> m_browserController;
};
