/*
 * Fills an underlined table view and an underlined outline view with a small model, shows them and
 * checks what they paint and how a click is answered. The drawing test grabs the viewport as an
 * image, finds the lowest row that differs from the background and compares it with the row
 * geometry the view reports. A view needs its model and must be shown before it is measured or
 * clicked.
 */
#include "library/TQUnderlineOutlineView.h"
#include "library/TQUnderlineTableView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStandardItemModel *underlineViewsModel(QObject *parent)
{
    // The parent owns the model, since a view does not take ownership in setModel.
    auto *model = new QStandardItemModel(2, 2, parent);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, new QStandardItem(QString()));
    return model;
}

// Rows of the viewport that hold anything but the background colour.
int underlineViewsLastMarkedRow(QAbstractItemView &view)
{
    const QImage image = view.viewport()->grab().toImage();
    // The bottom right pixel is the background sample, so that corner must stay empty; an unmarked
    // image gives -1.
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y) != background)
                last = y;
    return last;
}

} // namespace

TEST(TQUnderlineViews, NoGridLinesAreDrawnBelowTheLastRow)
{
    TQUnderlineTableView table;
    table.resize(200, 200);
    table.setModel(underlineViewsModel(&table));
    table.setShowGrid(true);
    table.show();
    const int tableRowsEnd = table.rowViewportPosition(1) + table.rowHeight(1);
    // Without this lower bound a view that paints nothing would pass, as -1 meets the upper bound
    // too.
    EXPECT_GE(underlineViewsLastMarkedRow(table), tableRowsEnd - 2);
    EXPECT_LE(underlineViewsLastMarkedRow(table), tableRowsEnd);

    TQUnderlineOutlineView outline;
    outline.resize(200, 200);
    outline.setModel(underlineViewsModel(&outline));
    outline.show();
    const QRect lastRow = outline.visualRect(outline.model()->index(1, 0));
    EXPECT_EQ(underlineViewsLastMarkedRow(outline), lastRow.bottom());
    EXPECT_EQ(outline.frameOfOutlineCellAtRow(outline.model()->index(0, 0)).x(), -1);
}

TEST(TQUnderlineViews, AClickOnACellEditsItsTextAtOnce)
{
    TQUnderlineTableView table;
    table.resize(200, 200);
    table.setModel(underlineViewsModel(&table));
    table.show();
    const QRect cell = table.visualRect(table.model()->index(1, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_NE(table.viewport()->findChild<QLineEdit *>(), nullptr);
}
