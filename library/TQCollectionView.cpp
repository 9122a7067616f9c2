#include "library/TQCollectionView.h"

#include "library/TQCollectionViewController.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>

TQCollectionView::TQCollectionView(QWidget *parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

bool TQCollectionView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && m_delegate) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_delegate->magnifyAtPoint_magnification(viewport()->mapFromGlobal(gesture->globalPosition()),
                                                     gesture->value());
            return true;
        }
    }
    return QListView::event(event);
}

void TQCollectionView::keyDown(QKeyEvent *event)
{
    if (m_delegate && m_delegate->keyDown(event))
        event->accept();
    else
        event->ignore();
}

// Every key goes to the delegate; the view moves no selection of its own.
void TQCollectionView::keyPressEvent(QKeyEvent *event)
{
    keyDown(event);
}

void TQCollectionView::rightMouseDown(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->rightMouseDownAtPoint(event->position());
}

void TQCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TQCollectionView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
    if (!event->isAccepted())
        event->acceptProposedAction();
}

void TQCollectionView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    TQCollectionIndexPath path;
    TQCollectionDropKind kind = TQCollectionDropKind::Before;
    m_delegate->dropTargetAtPoint(event->position(), &path, &kind);
    const Qt::DropAction action = m_delegate->validateDrop(event->mimeData(), path, kind);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TQCollectionView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void TQCollectionView::dropEvent(QDropEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    TQCollectionIndexPath path;
    TQCollectionDropKind kind = TQCollectionDropKind::Before;
    m_delegate->dropTargetAtPoint(event->position(), &path, &kind);
    if (m_delegate->validateDrop(event->mimeData(), path, kind) == Qt::IgnoreAction ||
        !m_delegate->acceptDrop(event->mimeData(), path, kind)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
