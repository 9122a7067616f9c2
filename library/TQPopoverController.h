#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

// A small panel shown next to the control that opened it. Shown attached it
// is a transient pop-up that closes when the user clicks elsewhere; a
// detachable one can be torn off into a window of its own with a close
// button, which stays until closed.
class TQPopoverController : public QObject
{
    Q_OBJECT

public:
    enum class Edge { MinY, MaxY };

    explicit TQPopoverController(QWidget *view = nullptr, QObject *parent = nullptr);
    ~TQPopoverController() override;

    QWidget *view() const { return m_view; }
    void setView(QWidget *view);
    virtual void viewDidLoad();

    bool isDetachable() const { return m_isDetachable; }
    void setIsDetachable(bool detachable) { m_isDetachable = detachable; }
    bool popoverShouldDetach() const { return m_isDetachable; }
    bool popoverShouldClose() const { return true; }

    // Shows the view as a transient pop-up beside the rectangle of the given
    // widget: below it for MaxY (the edge away from the top), above for MinY.
    void showRelativeToRect_ofView_preferredEdge(const QRect &rect, QWidget *positioningView, Edge edge);
    bool isShown() const;
    // True while shown as a pop-up, false once torn off.
    bool isAttached() const;
    // Tears the shown pop-up off into a window of its own, when detachable.
    void detach();
    void close();
    // Closes the torn-off window.
    void closeWindow();

signals:
    void didClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    bool m_isDetachable = false;
    bool m_detached = false;
};
