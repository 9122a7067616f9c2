/*
 * Paints a table whose grid ends with its cells, by handing the base class a paint event cut down
 * to the area the rows and columns cover.
 */
#include "library/TQUnderlineTableView.h"

#include <QHeaderView>
#include <QPaintEvent>

TQUnderlineTableView::TQUnderlineTableView(QWidget *parent)
    : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

// The grid is drawn only inside the rows: the clip rectangle ends at the
// last row's bottom and the last column's right edge.
void TQUnderlineTableView::paintEvent(QPaintEvent *event)
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0) {
        // With no last row or column to measure, the grid is switched off for this one paint and
        // the caller's setting is put back.
        const bool grid = showGrid();
        setShowGrid(false);
        QTableView::paintEvent(event);
        setShowGrid(grid);
        return;
    }
    const int bottom = verticalHeader()->sectionViewportPosition(rows - 1) + verticalHeader()->sectionSize(rows - 1);
    const int right = horizontalHeader()->sectionViewportPosition(columns - 1) +
                      horizontalHeader()->sectionSize(columns - 1);
    // The extra pixel keeps the closing line: three rows of 20 end at 60, and a height of 61
    // includes y = 60.
    const QRect rowsArea = event->rect().intersected(QRect(0, 0, right + 1, bottom + 1));
    QPaintEvent clipped(rowsArea);
    QTableView::paintEvent(&clipped);
}
