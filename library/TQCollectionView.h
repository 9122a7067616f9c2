#pragma once

#include <QListView>
#include <QPointer>

#include "library/TQCollectionViewController.h"

// The icon grid's view: square cells that flow left to right and wrap. Keys,
// the right button, pinches and drops go to its controller; the view has no
// key handling of its own.
class TQCollectionView : public QListView
{
    Q_OBJECT

public:
    explicit TQCollectionView(QWidget *parent = nullptr);

    TQCollectionViewController *delegate() const { return m_delegate; }
    void setDelegate(TQCollectionViewController *controller) { m_delegate = controller; }

    // The grid's section inset (left, top, right, bottom around the cells).
    void setSectionInset(const QMargins &inset);
    QMargins sectionInset() const { return m_sectionInset; }
    // The header pinned above the cells (the first section's); none hides it.
    void setPinnedHeader(QWidget *header, int height);
    QWidget *pinnedHeader() const { return m_pinnedHeader; }

    void keyDown(QKeyEvent *event);
    void rightMouseDown(QMouseEvent *event);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placePinnedHeader();

    QPointer<TQCollectionViewController> m_delegate;
    QMargins m_sectionInset;
    QPointer<QWidget> m_pinnedHeader;
    int m_pinnedHeaderHeight = 0;
};
