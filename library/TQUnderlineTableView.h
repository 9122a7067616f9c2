#pragma once

#include <QTableView>

// A table whose grid lines stop at its last row, and whose cells' text is
// edited with one click.
class TQUnderlineTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TQUnderlineTableView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
