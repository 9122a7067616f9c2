/*
 * Keeps a child widget attached to a chosen parent view and translates between Qt's downward y
 * axis and an upward one. Being attached is derived from the widget's parent and its explicit hide
 * state, and showing, hiding and the frame queries all rest on that test. An event filter on the
 * parent view calls the subclass's reposition when that view is resized. Subclasses supply the
 * placement and the handling of menu actions.
 */
#include "view/TQDockedFloatingView.h"

#include "view/DockPosition.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPainter>

TQDockedFloatingView::TQDockedFloatingView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setCursor(Qt::ArrowCursor);
}

TQDockedFloatingView::~TQDockedFloatingView() = default;

void TQDockedFloatingView::setParentView(QWidget *view)
{
    // The filter leaves the old view first; otherwise its events would still arrive here.
    if (m_parentView)
        m_parentView->removeEventFilter(this);
    m_parentView = view;
    if (m_parentView)
        m_parentView->installEventFilter(this);
}

void TQDockedFloatingView::show()
{
    if (hasSuperview())
        return;
    if (m_parentView) {
        // Reparenting in Qt hides a widget, so it is done just when the parent differs and before
        // the show call.
        if (parentWidget() != m_parentView)
            setParent(m_parentView);
        QWidget::show();
        raise();
    }
    reposition();
}

void TQDockedFloatingView::hide()
{
    QWidget::hide();
}

// Replaces QWidget's test by name, not by override: a call through a QWidget pointer gets Qt's own
// answer.
bool TQDockedFloatingView::isVisible() const
{
    return hasSuperview() && parentWidget() == m_parentView.data();
}

void TQDockedFloatingView::toggleVisibility()
{
    if (isVisible())
        hide();
    else
        show();
}

bool TQDockedFloatingView::hasSuperview() const
{
    // A child not yet shown still shows with its parent; only an explicit
    // hide takes it out.
    const bool hiddenExplicitly = testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
    return parentWidget() != nullptr && !hiddenExplicitly;
}

QRectF TQDockedFloatingView::upwardFrame() const
{
    if (!hasSuperview())
        return {};
    return upwardFrameForGeometry(geometry(), parentWidget()->height());
}

void TQDockedFloatingView::setUpwardFrame(const QRectF &frame)
{
    // Without a parent the frame's own height stands in for the parent's.
    const double parentHeight = parentWidget() != nullptr ? parentWidget()->height() : frame.height();
    setGeometry(geometryForUpwardFrame(frame, parentHeight));
}

QSizeF TQDockedFloatingView::superviewSize() const
{
    if (!hasSuperview())
        return {};
    return parentWidget()->size();
}

QPointF TQDockedFloatingView::widgetPointForViewPoint(QPointF point) const
{
    // In a view 100 high, y = 30 from the bottom is y = 70 from the top.
    return QPointF(point.x(), double(height()) - point.y());
}

QPointF TQDockedFloatingView::upwardDelta(QPointF fromGlobal, QPointF toGlobal)
{
    return QPointF(toGlobal.x() - fromGlobal.x(), fromGlobal.y() - toGlobal.y());
}

bool TQDockedFloatingView::validateMenuItem(QAction *)
{
    return true;
}

QMenu *TQDockedFloatingView::makeContextMenu()
{
    auto *menu = new QMenu(this);
    for (QAction *action : actions()) {
        action->setEnabled(validateMenuItem(action));
        menu->addAction(action);
    }
    return menu;
}

void TQDockedFloatingView::makeUpward(QPainter &painter, double viewHeight)
{
    // The shift must come before the flip: together they send y to viewHeight - y.
    painter.translate(0.0, viewHeight);
    painter.scale(1.0, -1.0);
}

// Covers the actions present at the time of the call; a second call would connect them again and
// run each twice.
void TQDockedFloatingView::connectMenuActions()
{
    for (QAction *action : actions())
        connect(action, &QAction::triggered, this, [this, action] { performMenuAction(action); });
}

bool TQDockedFloatingView::eventFilter(QObject *watched, QEvent *event)
{
    // Docked views keep their dock when the view under them changes size.
    if (watched == m_parentView.data() && event->type() == QEvent::Resize && isVisible())
        reposition();
    return QWidget::eventFilter(watched, event);
}

void TQDockedFloatingView::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty())
        return;
    QMenu *menu = makeContextMenu();
    // popup returns at once, so the menu deletes itself on closing instead of piling up under this
    // widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TQDockedFloatingView::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}
