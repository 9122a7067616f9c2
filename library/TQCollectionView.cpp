/*
 * Configures a wrapping icon list and turns its input into calls on the controller. A drag first
 * asks the controller which cell or gap lies under the pointer, then whether a drop there is
 * valid, and the drop repeats both questions before it is carried out. Without a controller, keys
 * and drops are ignored and pinches take the list view's normal path. The section inset and the
 * pinned header share the viewport margins, so a change to either lays out both again.
 */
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

void TQCollectionView::setSectionInset(const QMargins &inset)
{
    m_sectionInset = inset;
    placePinnedHeader();
}

void TQCollectionView::setPinnedHeader(QWidget *header, int height)
{
    // The view owns its header: a replaced one is deleted here, while passing the same header
    // again just updates its height.
    if (m_pinnedHeader && m_pinnedHeader != header)
        delete m_pinnedHeader.data();
    m_pinnedHeader = header;
    m_pinnedHeaderHeight = header ? height : 0;
    if (header)
        header->setParent(this);
    placePinnedHeader();
}

// The header stays above the cells as they scroll; the cells start below it.
void TQCollectionView::placePinnedHeader()
{
    QMargins margins = m_sectionInset;
    // The header's height is added to the top inset: an inset of 16 and a header of 40 start the
    // cells 56 below the frame's top.
    margins.setTop(margins.top() + m_pinnedHeaderHeight);
    setViewportMargins(margins);
    if (m_pinnedHeader) {
        // The header is a child of the view and not of the viewport, so scrolling does not move it
        // and it needs a place of its own.
        const QRect frame = contentsRect();
        m_pinnedHeader->setGeometry(frame.x(), frame.y(), frame.width(), m_pinnedHeaderHeight);
        m_pinnedHeader->show();
    }
}

void TQCollectionView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The width alone follows the view here; the margins depend on the inset and header height,
    // which a resize leaves as they were.
    if (m_pinnedHeader)
        m_pinnedHeader->setGeometry(contentsRect().x(), contentsRect().y(), contentsRect().width(),
                                    m_pinnedHeaderHeight);
}

bool TQCollectionView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && m_delegate) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a screen position, while the controller looks up cells in
            // viewport coordinates.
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

// Taking the focus chooses nothing: the list view's own focus handling would
// make its first item current and selected, dropping the selection made.
void TQCollectionView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TQCollectionView::rightMouseDown(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->rightMouseDownAtPoint(event->position());
}

void TQCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The list view never sees this press, so its own press handling cannot change the
        // selection that the controller decides on.
        rightMouseDown(event);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TQCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    // The right button's selection was decided when it went down.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void TQCollectionView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
    // Qt sends no further moves to a widget that refuses the enter event. The enter is therefore
    // accepted even where the first point allows no drop, and later moves decide for themselves.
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
    // Validation runs again at the final point because it also records the folder under the
    // pointer, which the controller's acceptDrop uses for a drop onto an item.
    if (m_delegate->validateDrop(event->mimeData(), path, kind) == Qt::IgnoreAction ||
        !m_delegate->acceptDrop(event->mimeData(), path, kind)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
