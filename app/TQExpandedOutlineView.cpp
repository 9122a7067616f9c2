/*
 * Shifts the cells and disclosure triangles of a QTreeView and hands drags and drops to a
 * controller. The frame methods find a visible row, take its rectangle from the base class and add
 * the shift. A drop is checked with the controller while it hovers and again on release. Without a
 * controller, drags fall back to QTreeView and drops are refused.
 */
#include "app/TQExpandedOutlineView.h"

#include "app/TQSidebarContentViewController.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>

TQExpandedOutlineView::TQExpandedOutlineView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// With an indentation of 20, a cell at x 20 or beyond moves by (4, -1), while one at x 0 stays
// put.
QPoint TQExpandedOutlineView::cellShiftForFrameX_indentation(int x, int indentation)
{
    return x >= indentation ? QPoint(kOutlineCellShift, -1) : QPoint(0, 0);
}

// Counts visible rows from the top, so children of collapsed items are passed over. A row past the
// end gives an invalid index, and the cost grows with the row number.
QModelIndex TQExpandedOutlineView::indexAtRow(int row) const
{
    QModelIndex index = model() ? model()->index(0, 0) : QModelIndex();
    for (int i = 0; i < row && index.isValid(); ++i)
        index = indexBelow(index);
    return index;
}

QRect TQExpandedOutlineView::frameOfCellAtColumn_row(int column, int row) const
{
    QModelIndex index = indexAtRow(row);
    if (index.isValid() && column != 0)
        index = index.siblingAtColumn(column);
    const QRect frame = visualRect(index);
    return frame.translated(cellShiftForFrameX_indentation(frame.x(), indentation()));
}

QRect TQExpandedOutlineView::frameOfOutlineCellAtRow(int row) const
{
    const QRect cell = visualRect(indexAtRow(row));
    // The triangle fills the strip one indentation wide to the left of the unshifted cell: a cell
    // at x 40 with indentation 20 gives x 20, then 24 after the shift.
    const QRect triangle(cell.x() - indentation(), cell.y(), indentation(), cell.height());
    return triangle.translated(kOutlineCellShift, 0);
}

void TQExpandedOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The same painter goes on to the next row, so the translation must be undone here or the
    // shifts would add up.
    painter->save();
    const QPoint shift = cellShiftForFrameX_indentation(visualRect(index).x(), indentation());
    painter->translate(shift.x(), 0);
    QTreeView::drawRow(painter, option, index);
    painter->restore();
}

void TQExpandedOutlineView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    QTreeView::drawBranches(painter, rect.translated(kOutlineCellShift, 0), index);
}

// A click on a row that cannot be chosen (a header) keeps the selection.
QItemSelectionModel::SelectionFlags TQExpandedOutlineView::selectionCommand(const QModelIndex &index,
                                                                           const QEvent *event) const
{
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void TQExpandedOutlineView::startDrag(Qt::DropActions supportedActions)
{
    if (!m_controller) {
        QTreeView::startDrag(supportedActions);
        return;
    }
    m_controller->startDragOfSelectedRows();
}

// QDragEnterEvent is a QDragMoveEvent, so both share one check. Qt sends move events only after
// the enter event was accepted.
void TQExpandedOutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TQExpandedOutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_controller) {
        event->ignore();
        return;
    }
    const QModelIndex item = indexAt(event->position().toPoint());
    const Qt::DropAction action = m_controller->validateDropOnItem(event->mimeData(), item);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Set before accept(), so that the drag source is told the action the controller chose and not
    // the proposed one.
    event->setDropAction(action);
    event->accept();
}

void TQExpandedOutlineView::dropEvent(QDropEvent *event)
{
    const QModelIndex item = m_controller ? indexAt(event->position().toPoint()) : QModelIndex();
    // The tests run in order and stop at the first failure, so acceptDrop_item_childIndex is not
    // called for a drop that validation refuses.
    if (!m_controller || m_controller->validateDropOnItem(event->mimeData(), item) == Qt::IgnoreAction ||
        !m_controller->acceptDrop_item_childIndex(event->mimeData(), item, -1)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
