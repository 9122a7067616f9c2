#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Watches the program's left mouse presses and closes the search options
// panel when one falls outside it. Every press goes on unchanged. Installed
// on the application while it lives.
class TQSearchPanelCloseMonitor : public QObject
{
    Q_OBJECT

public:
    explicit TQSearchPanelCloseMonitor(QWidget *panel);
    ~TQSearchPanelCloseMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_panel;
};
