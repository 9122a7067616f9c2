#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QAction;
class QMenu;
class QPainter;

// What the legend and the scale bar share as views floating over the 3-D
// view: attaching to and detaching from their parent view, their frame in the
// parent with y growing upwards, staying docked when the parent is resized,
// and a context menu of actions from their interface file that each view
// validates before it shows.
//
// "In a superview" is a shown child: hiding detaches the view, showing
// attaches it to its parent view again.
class TQDockedFloatingView : public QWidget
{
    Q_OBJECT

public:
    explicit TQDockedFloatingView(QWidget *parent = nullptr);
    ~TQDockedFloatingView() override;

    // The view shown in (not owned; forgotten when it goes).
    QWidget *parentView() const { return m_parentView.data(); }
    void setParentView(QWidget *view);

    // Attaches to the parent view when in no superview, then places itself.
    void show();
    void hide();
    bool isVisible() const;
    void toggleVisibility();
    virtual void reposition() = 0;

    bool hasSuperview() const;
    // The frame in the superview, y up; the superview's size. Both empty in
    // no superview.
    QRectF upwardFrame() const;
    void setUpwardFrame(const QRectF &frame);
    QSizeF superviewSize() const;

    // Where a point of the view (y up) lies in Qt's widget coordinates.
    QPointF widgetPointForViewPoint(QPointF point) const;
    // The pointer's movement between two global positions as a y-up offset.
    static QPointF upwardDelta(QPointF fromGlobal, QPointF toGlobal);

    // Whether the action applies now; sets its check mark or title. YES
    // unless a view says otherwise.
    virtual bool validateMenuItem(QAction *item);
    // The context menu of the view's actions, each validated.
    QMenu *makeContextMenu();

protected:
    // A painter whose y axis grows upwards from the view's bottom edge.
    static void makeUpward(QPainter &painter, double viewHeight);
    // Runs the action named by the item's "selector" property.
    virtual void performMenuAction(QAction *item) = 0;
    // Connects every action to performMenuAction.
    void connectMenuActions();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    QPointer<QWidget> m_parentView;
};
