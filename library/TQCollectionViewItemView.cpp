/*
 * Hands left-button, key and resize events to the item and decides itself when a press has become
 * a drag. A press records its position and clears the drag flag, and later moves are measured from
 * there. Other buttons and refused keys are ignored, so Qt offers them to the parent widget.
 */
#include "library/TQCollectionViewItemView.h"

#include "library/TQCollectionViewItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TQCollectionViewItemView::TQCollectionViewItemView(QWidget *parent) : QWidget(parent)
{
    // The grid keeps the focus (and takes the keys): a cell that took it would
    // make the list view choose that cell alone.
    setFocusPolicy(Qt::NoFocus);
}

void TQCollectionViewItemView::mousePressEvent(QMouseEvent *event)
{
    // The right button belongs to the grid (its selection rule and menu).
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPosition = event->position().toPoint();
    m_dragRequested = false;
    if (m_item)
        m_item->mouseDown(event);
    event->accept();
}

void TQCollectionViewItemView::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a drag distance of 10, a move of (6, 4) is
    // enough.
    const bool dragging = (event->buttons() & Qt::LeftButton) && !m_dragRequested &&
                          (event->position().toPoint() - m_pressPosition).manhattanLength() >=
                              QApplication::startDragDistance();
    if (dragging && m_item) {
        // Set before the signal, so moves that arrive while a receiver runs the drag do not
        // request another.
        m_dragRequested = true;
        emit m_item->dragRequested(m_item);
    }
    QWidget::mouseMoveEvent(event);
}

void TQCollectionViewItemView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_item)
        m_item->mouseUp(event);
    event->accept();
}

void TQCollectionViewItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_item)
        m_item->mouseDoubleClick(event);
    event->accept();
}

void TQCollectionViewItemView::keyPressEvent(QKeyEvent *event)
{
    if (m_item && m_item->keyDown(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TQCollectionViewItemView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The item is null until setItem is called, so resizes during the view's construction lay out
    // nothing.
    if (m_item)
        m_item->layoutForViewSize();
}
