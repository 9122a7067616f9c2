#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class TQCollectionViewItem;

// The view of a grid item: it hands the pointer, keys and resizes to its item.
class TQCollectionViewItemView : public QWidget
{
    Q_OBJECT

public:
    explicit TQCollectionViewItemView(QWidget *parent = nullptr);

    void setItem(TQCollectionViewItem *item) { m_item = item; }
    TQCollectionViewItem *item() const { return m_item; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TQCollectionViewItem> m_item;
    QPoint m_pressPosition;
    bool m_dragRequested = false;
};
