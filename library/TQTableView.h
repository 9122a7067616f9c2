#pragma once

#include <QPointer>
#include <QTableView>

#include <memory>

class QKeyEvent;
class QMouseEvent;
class TQBrowserHost;
class TQTableViewController;

// The table of the browser's list mode. It hands the window the keys the
// grid takes as well (Space shows the viewer, Delete removes, Command-Down
// opens, Command-Up goes to the parent folder), opens a row on Return, and
// makes a right-clicked row the selection before its context menu.
class TQTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TQTableView(QWidget *parent = nullptr);

    TQBrowserHost *windowController() const { return m_windowController.lock().get(); }
    void setWindowController(std::weak_ptr<TQBrowserHost> host) { m_windowController = std::move(host); }
    TQTableViewController *controller() const { return m_controller; }
    void setController(TQTableViewController *controller) { m_controller = controller; }

    // Whether the key was taken; a key not taken goes to the table's own handling.
    bool keyDown(QKeyEvent *event);
    void rightMouseDown(QMouseEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::weak_ptr<TQBrowserHost> m_windowController;
    QPointer<TQTableViewController> m_controller;
};
