#pragma once

#include <QTreeView>

// An outline with a grid line under each of its rows and none below the
// last one; its disclosure triangles sit at the left edge.
class TQUnderlineOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit TQUnderlineOutlineView(QWidget *parent = nullptr);

    // The disclosure triangle's frame of the row: the standard one moved to x = -1.
    QRect frameOfOutlineCellAtRow(const QModelIndex &index) const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
};
