/*
 * Draws a tree in which each row is underlined after its normal painting and the branch area is
 * shifted to x = -1, whatever the row's depth.
 */
#include "library/TQUnderlineOutlineView.h"

#include <QPainter>

TQUnderlineOutlineView::TQUnderlineOutlineView(QWidget *parent)
    : QTreeView(parent)
{
}

QRect TQUnderlineOutlineView::frameOfOutlineCellAtRow(const QModelIndex &index) const
{
    const QRect row = visualRect(index);
    // Starts as the strip one indentation wide to the left of the cell; moveLeft keeps the width,
    // so with an indentation of 20 the frame covers x from -1 to 18.
    QRect frame(row.x() - indentation(), row.y(), indentation(), row.height());
    frame.moveLeft(-1);
    return frame;
}

void TQUnderlineOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    // The grid line under the row; rows that do not exist get none.
    const QColor grid = QColor::fromRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this));
    painter->save();
    painter->setPen(grid);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void TQUnderlineOutlineView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    QRect moved = rect;
    moved.moveLeft(-1);
    QTreeView::drawBranches(painter, moved, index);
}
