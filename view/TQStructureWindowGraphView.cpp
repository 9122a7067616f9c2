/*
 * Turns a left mouse release into a toggle of spin and frame animation, and lets a key close the
 * window.
 */
#include "view/TQStructureWindowGraphView.h"

#include <QKeyEvent>
#include <QMouseEvent>

TQStructureWindowGraphView::TQStructureWindowGraphView(QWidget *parent)
    : TQMainGraphView(parent)
{
}

void TQStructureWindowGraphView::mouseUpAt(QPointF)
{
    saveOrientationMatrices();
    toggleAutoRotation();
    toggleAnimation();
}

void TQStructureWindowGraphView::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release does not reach the base class; the other buttons keep its handling.
    if (event->button() != Qt::LeftButton) {
        TQMainGraphView::mouseReleaseEvent(event);
        return;
    }
    mouseUpAt(upwardPoint(event->position()));
}

bool TQStructureWindowGraphView::keyClosesWindow(int key, Qt::KeyboardModifiers modifiers)
{
    // Command is Qt's Control modifier.
    return key == Qt::Key_Escape || (key == Qt::Key_W && modifiers.testFlag(Qt::ControlModifier));
}

void TQStructureWindowGraphView::keyPressEvent(QKeyEvent *event)
{
    // The base class sees the key first, closing or not.
    TQMainGraphView::keyPressEvent(event);
    if (keyClosesWindow(event->key(), event->modifiers()))
        window()->close();
}
