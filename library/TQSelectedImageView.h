#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class TQCollectionViewItem;

// The thumbnail of a grid item. Over a file of several structures the pointer
// scrubs through them: the width is cut into one band per structure, and the
// band under the pointer shows the stack of previews turned to that structure.
class TQSelectedImageView : public QWidget
{
    Q_OBJECT

public:
    explicit TQSelectedImageView(QWidget *parent = nullptr);

    // The band under a pointer at x of a view `width` wide, for `count`
    // structures; the right edge belongs to the last band.
    static qint64 structureIndexForPointer_width_count(double x, double width, qint64 count);

    void awakeFromNib();
    void resetImage();
    void refreshThumbnailForIndex(qint64 index);
    void makeAnimationImagesWithCount(qsizetype count);

    // What the view draws now (the item's image, or a turned thumbnail).
    QImage shownImage() const { return m_shownImage; }
    void setShownImage(const QImage &image);

    qint64 thumbnailAnimationIndex() const { return m_thumbnailAnimationIndex; }
    const std::optional<QList<QImage>> &animationImages() const { return m_animationImages; }
    // The item that owns this view (its "parent" item, not its parent widget).
    TQCollectionViewItem *parentItem() const { return m_parent; }
    void setParentItem(TQCollectionViewItem *item) { m_parent = item; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qint64 m_thumbnailAnimationIndex = 0;
    std::optional<QList<QImage>> m_animationImages;
    QPointer<TQCollectionViewItem> m_parent;
    QImage m_shownImage;
};
