#pragma once

#include <QPointer>
#include <QRect>
#include <QTreeView>

class TQSidebarContentViewController;

// The sidebar's outline: cells below the first level sit 4 points further in
// and 1 point higher, disclosure triangles 4 points further in. Drops and
// drags of its rows go to its controller.
class TQExpandedOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit TQExpandedOutlineView(QWidget *parent = nullptr);

    // The shift of a cell's frame that starts at x (its left edge).
    static QPoint cellShiftForFrameX_indentation(int x, int indentation);
    static constexpr int kOutlineCellShift = 4;

    QRect frameOfCellAtColumn_row(int column, int row) const;
    QRect frameOfOutlineCellAtRow(int row) const;

    TQSidebarContentViewController *controller() const { return m_controller; }
    void setController(TQSidebarContentViewController *controller) { m_controller = controller; }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QModelIndex indexAtRow(int row) const;

    QPointer<TQSidebarContentViewController> m_controller;
};
